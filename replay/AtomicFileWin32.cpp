// Windows: the system's whole-or-nothing replacement, with the same message as elsewhere.
#include "platform/os/WholeFile.h"
#include "replay/AtomicFile.h"

void WriteFileAtomically(const std::string& path, std::string_view bytes) {
    try {
        ReplaceFileWhole(path, bytes);
    } catch (const OsError& e) {
        throw FileError("cannot write " + path + ": " + e.what());
    }
}
