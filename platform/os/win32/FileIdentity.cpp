// Telling whether two names reach one file: by the volume and file index the system gives an
// open file, so that links, 8.3 names and letter case all compare equal.
#include <cwctype>
#include <filesystem>

#include "platform/os/WholeFile.h"
#include "platform/os/win32/Utf16.h"

namespace {

struct FileId {
    DWORD volume = 0;
    DWORD high = 0;
    DWORD low = 0;
    bool operator==(const FileId&) const = default;
};

bool IdOf(HANDLE h, FileId& id) {
    BY_HANDLE_FILE_INFORMATION info;
    if (GetFileType(h) != FILE_TYPE_DISK || !GetFileInformationByHandle(h, &info)) {
        return false;
    }
    id = {info.dwVolumeSerialNumber, info.nFileIndexHigh, info.nFileIndexLow};
    return true;
}

bool IdOf(const std::string& path, FileId& id) {
    std::wstring wide;
    try {
        wide = Widen(path);
    } catch (const OsError&) {
        return false;
    }
    // No access asked: this only reads what the file is, even of a file open elsewhere.
    const HANDLE h =
        CreateFileW(wide.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        return false;
    }
    const bool got = IdOf(h, id);
    CloseHandle(h);
    return got;
}

std::wstring FullPathFolded(const std::string& path, bool& ok) {
    std::error_code error;
    std::wstring full =
        std::filesystem::weakly_canonical(std::filesystem::absolute(Widen(path), error), error)
            .wstring();
    ok = !error;
    for (wchar_t& c : full) {
        c = c == L'/' ? L'\\' : static_cast<wchar_t>(std::towlower(c));
    }
    return full;
}

}  // namespace

bool IsStandardOutputFile(const std::string& path) {
    FileId named, out;
    return IdOf(path, named) && IdOf(GetStdHandle(STD_OUTPUT_HANDLE), out) && named == out;
}

bool SameFileOrPath(const std::string& a, const std::string& b) {
    FileId ia, ib;
    if (IdOf(a, ia) && IdOf(b, ib)) {
        return ia == ib;
    }
    try {
        bool okA = false, okB = false;
        const std::wstring fa = FullPathFolded(a, okA);
        const std::wstring fb = FullPathFolded(b, okB);
        return okA && okB && fa == fb;
    } catch (const OsError&) {
        return false;
    }
}
