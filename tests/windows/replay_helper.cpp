// What the tests of tetra-replay.exe need from the Windows side, which a shell under wine cannot
// give: a named pipe served by another program, a command line holding any UTF-16 (a lone
// surrogate too), and a console whose screen is read back.
//   replay_helper serve-pipe NAME          serves \\.\pipe\NAME (one instance), prints what it
//                                          receives; says "listening" on stderr when ready
//   replay_helper run [--console FILE] EXE ARG...
//       runs EXE with ARGs, \uXXXX in them a UTF-16 unit, and exits with its code; with
//       --console its standard streams are the console (this program's, or a new one) with code
//       page 866, a Russian Windows console's, and the lines of the console's screen are
//       written to FILE in UTF-8 once EXE has ended
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

namespace {

void WriteBytes(HANDLE out, const std::string& bytes) {
    DWORD written = 0;
    WriteFile(out, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
}

std::string Utf8(const std::wstring& text) {
    if (text.empty()) {
        return {};
    }
    const int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                      nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), bytes.data(), n,
                        nullptr, nullptr);
    return bytes;
}

int ServePipe(const wchar_t* name) {
    const std::wstring path = std::wstring(L"\\\\.\\pipe\\") + name;
    const HANDLE pipe = CreateNamedPipeW(path.c_str(), PIPE_ACCESS_INBOUND,
                                         PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT, 1, 0,
                                         1 << 16, 0, nullptr);
    if (pipe == INVALID_HANDLE_VALUE) {
        std::fprintf(stderr, "CreateNamedPipeW: error %lu\n", GetLastError());
        return 1;
    }
    std::fprintf(stderr, "listening\n");
    std::fflush(stderr);
    if (!ConnectNamedPipe(pipe, nullptr) && GetLastError() != ERROR_PIPE_CONNECTED) {
        std::fprintf(stderr, "ConnectNamedPipe: error %lu\n", GetLastError());
        return 1;
    }
    const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    char buffer[4096];
    DWORD got = 0;
    while (ReadFile(pipe, buffer, sizeof buffer, &got, nullptr) && got > 0) {
        WriteBytes(out, std::string(buffer, got));
    }
    CloseHandle(pipe);
    return 0;
}

// \uXXXX as the one UTF-16 unit it names; the rest as it is.
std::wstring Unescape(const wchar_t* arg) {
    std::wstring out;
    for (const wchar_t* p = arg; *p != 0; ++p) {
        if (p[0] == L'\\' && p[1] == L'u' && std::wcslen(p) >= 6) {
            out += static_cast<wchar_t>(std::wcstoul(std::wstring(p + 2, 4).c_str(), nullptr, 16));
            p += 5;
        } else {
            out += *p;
        }
    }
    return out;
}

// One argument quoted as CommandLineToArgvW reads it back.
std::wstring Quoted(const std::wstring& arg) {
    std::wstring out = L"\"";
    std::size_t slashes = 0;
    for (const wchar_t c : arg) {
        if (c == L'\\') {
            ++slashes;
            continue;
        }
        out.append(c == L'"' ? slashes * 2 + 1 : slashes, L'\\');
        slashes = 0;
        out += c;
    }
    out.append(slashes * 2, L'\\');
    return out + L"\"";
}

// The console's screen, a line a row without its trailing blanks, up to the last written row.
std::string ScreenText(HANDLE screen) {
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (!GetConsoleScreenBufferInfo(screen, &info)) {
        return "GetConsoleScreenBufferInfo failed\n";
    }
    std::string text;
    for (SHORT row = 0; row <= info.dwCursorPosition.Y; ++row) {
        std::wstring line(static_cast<std::size_t>(info.dwSize.X), L' ');
        DWORD got = 0;
        ReadConsoleOutputCharacterW(screen, line.data(), info.dwSize.X, COORD{0, row}, &got);
        line.resize(got);
        line.erase(line.find_last_not_of(L' ') + 1);
        text += Utf8(line) + "\n";
    }
    return text;
}

int Run(int argc, wchar_t** argv) {
    int first = 2;
    const wchar_t* screenFile = nullptr;
    if (argc > first + 1 && std::wcscmp(argv[first], L"--console") == 0) {
        screenFile = argv[first + 1];
        first += 2;
    }
    const bool console = screenFile != nullptr;
    if (argc <= first) {
        std::fprintf(stderr, "run: no program\n");
        return 2;
    }
    std::wstring command = Quoted(argv[first]);
    for (int i = first + 1; i < argc; ++i) {
        command += L" " + Quoted(Unescape(argv[i]));
    }
    STARTUPINFOW start = {};
    start.cb = sizeof start;
    start.dwFlags = STARTF_USESTDHANDLES;
    HANDLE screen = INVALID_HANDLE_VALUE;
    if (console) {
        SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
        auto open = [&] {
            return CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE,
                               FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, OPEN_EXISTING, 0,
                               nullptr);
        };
        CONSOLE_SCREEN_BUFFER_INFO info;
        screen = open();
        if (screen == INVALID_HANDLE_VALUE || !GetConsoleScreenBufferInfo(screen, &info)) {
            FreeConsole();
            if (!AllocConsole()) {
                std::fprintf(stderr, "AllocConsole: error %lu\n", GetLastError());
                return 2;
            }
            screen = open();
        }
        SetConsoleOutputCP(866);
        start.hStdInput =
            CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                        &inherit, OPEN_EXISTING, 0, nullptr);
        start.hStdOutput = screen;
        start.hStdError = screen;
    } else {
        for (const DWORD which : {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE}) {
            SetHandleInformation(GetStdHandle(which), HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);
        }
        start.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
        start.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
        start.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    }
    PROCESS_INFORMATION process = {};
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                        &start, &process)) {
        std::fprintf(stderr, "CreateProcessW: error %lu\n", GetLastError());
        return 2;
    }
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = 2;
    GetExitCodeProcess(process.hProcess, &code);
    if (console) {
        const HANDLE file = CreateFileW(screenFile, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                        FILE_ATTRIBUTE_NORMAL, nullptr);
        WriteBytes(file, ScreenText(screen));
        CloseHandle(file);
    }
    return static_cast<int>(code);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc == 3 && std::wcscmp(argv[1], L"serve-pipe") == 0) {
        return ServePipe(argv[2]);
    }
    if (argc >= 3 && std::wcscmp(argv[1], L"run") == 0) {
        return Run(argc, argv);
    }
    std::fprintf(stderr,
                 "usage: replay_helper serve-pipe NAME | run [--console FILE] EXE ARG...\n");
    return 2;
}
