// Windows: output files through the system's whole-or-nothing replacement, with the same
// messages as elsewhere.
#include "platform/os/WholeFile.h"
#include "replay/ArgText.h"
#include "replay/AtomicFile.h"

void WriteOutputFile(const std::string& path, std::string_view bytes) {
    try {
        ReplaceFileWhole(path, bytes);
    } catch (const OsError& e) {
        throw FileError("cannot write " + ShowArgument(path) + ": " + e.what());
    }
}

void RemoveTemporaryFileOnSignals() {
    DeleteTemporaryOnConsoleEvents();
}

bool NamesStandardOutput(const std::string& path) {
    return IsStandardOutputFile(path);
}

bool SameFile(const std::string& a, const std::string& b) {
    return SameFileOrPath(a, b);
}
