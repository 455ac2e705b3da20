// Telling whether two names reach one file: by the volume and file index the system gives an
// open file, so that links, 8.3 names and letter case all compare equal; two names of files
// not yet made by their folders' identity and their own names, letter case aside.
#include "platform/os/FileIdentity.h"

#include <string_view>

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

// Equal as the file system compares names: each letter by its upper case, Cyrillic included.
bool SameName(std::wstring_view a, std::wstring_view b) {
    return CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(),
                                static_cast<int>(b.size()), TRUE) == CSTR_EQUAL;
}

// The full path by the system's own rules ("..", trailing dots and spaces, NUL as \\.\NUL), and
// where its last part starts. False if the name is none the system takes.
bool FullPath(const std::string& path, std::wstring& full, std::size_t& name) {
    const std::optional<std::wstring> wide = Widen(path);
    if (!wide) {
        return false;
    }
    const DWORD size = GetFullPathNameW(wide->c_str(), 0, nullptr, nullptr);
    if (size == 0) {
        return false;
    }
    full.assign(size, L'\0');
    wchar_t* part = nullptr;
    const DWORD n = GetFullPathNameW(wide->c_str(), size, full.data(), &part);
    if (n == 0 || n >= size) {
        return false;
    }
    name = part != nullptr ? static_cast<std::size_t>(part - full.data()) : n;
    full.resize(n);
    return true;
}

// A device or pipe: \\.\NAME or \\?\NAME other than a drive's path, or a server's pipe share
// (\\server\pipe\NAME). Opened even only to look at it, a pipe would give its one free
// instance to this program, and its server's real reader would be left without it.
bool IsDevice(std::wstring_view full) {
    auto starts = [&](std::wstring_view head) {
        return full.size() >= head.size() && SameName(full.substr(0, head.size()), head);
    };
    std::wstring_view unc;
    if (starts(L"\\\\?\\UNC\\") || starts(L"\\\\.\\UNC\\")) {
        unc = full.substr(8);
    } else if (starts(L"\\\\?\\") || starts(L"\\\\.\\")) {
        return !(full.size() >= 6 && full[5] == L':');
    } else if (starts(L"\\\\")) {
        unc = full.substr(2);
    } else {
        return false;
    }
    const std::size_t share = unc.find_first_of(L"\\/");
    if (share == std::wstring_view::npos) {
        return false;
    }
    const std::wstring_view rest = unc.substr(share + 1);
    const std::wstring_view shareName = rest.substr(0, rest.find_first_of(L"\\/"));
    return SameName(shareName, L"pipe");
}

bool IdOf(const std::wstring& full, FileId& id) {
    if (IsDevice(full)) {
        return false;
    }
    // No access asked: this only reads what the file is, even of a file open elsewhere.
    const HANDLE h =
        CreateFileW(full.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        return false;
    }
    const bool got = IdOf(h, id);
    CloseHandle(h);
    return got;
}

}  // namespace

bool NamesStandardOutput(const std::string& path) {
    FileId named, out;
    std::wstring full;
    std::size_t name = 0;
    return IdOf(GetStdHandle(STD_OUTPUT_HANDLE), out) && FullPath(path, full, name) &&
           IdOf(full, named) && named == out;
}

bool SameFile(const std::string& a, const std::string& b) {
    std::wstring fa, fb;
    std::size_t na = 0, nb = 0;
    if (!FullPath(a, fa, na) || !FullPath(b, fb, nb)) {
        return false;
    }
    FileId ia, ib;
    const bool existsA = IdOf(fa, ia);
    const bool existsB = IdOf(fb, ib);
    if (existsA && existsB) {
        return ia == ib;
    }
    FileId folderA, folderB;
    if (!existsA && !existsB && IdOf(fa.substr(0, na), folderA) &&
        IdOf(fb.substr(0, nb), folderB) && folderA == folderB) {
        return SameName(std::wstring_view(fa).substr(na), std::wstring_view(fb).substr(nb));
    }
    return SameName(fa, fb);
}
