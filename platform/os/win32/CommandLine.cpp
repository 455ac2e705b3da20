// Windows: the C runtime's argv is in the ANSI code page, which cannot hold every file name;
// the wide command line can, so the arguments are split from it and converted to UTF-8 (a
// name that is not Unicode text kept apart, to be refused rather than changed).
#include "platform/os/CommandLine.h"

// clang-format off
#include <windows.h>  // first: shellapi.h uses its types
#include <shellapi.h>
// clang-format on
#include <fcntl.h>
#include <io.h>

#include <cstdio>

#include "platform/os/win32/Utf16.h"

std::vector<std::string> CommandLineArguments(int argc, char** argv) {
    int n = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &n);
    if (wide == nullptr) {
        return std::vector<std::string>(argv + 1, argv + argc);
    }
    std::vector<std::string> args;
    for (int i = 1; i < n; ++i) {
        args.push_back(NarrowName(wide[i]));
    }
    LocalFree(wide);
    return args;
}

void SetBinaryStandardOutput() {
    std::fflush(stdout);
    _setmode(_fileno(stdout), _O_BINARY);
}
