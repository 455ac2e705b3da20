// Windows: a temporary file beside the file a name leads to (links followed) under a short name
// of its own, written, flushed to disk, then put in its place in one step by the system's
// whole-or-nothing replacement; on any failure the temporary file is deleted. Devices and pipes
// are written as they are.
#include "platform/os/WholeFile.h"

#include <algorithm>
#include <atomic>
#include <cwchar>
#include <optional>

#include "platform/os/win32/Utf16.h"

namespace {

// The temporary file being written, for the console handler, which runs on a thread of its own.
// Shared for deletion, so that the handler can delete it while it is still open.
wchar_t gTemp[32768 + 64];  // the longest path the system takes, and the name
std::atomic<bool> gTempSet{false};

BOOL WINAPI DeleteTemporary(DWORD) {
    if (gTempSet.load()) {
        DeleteFileW(gTemp);
    }
    return FALSE;  // then the system's own handler ends the program
}

[[noreturn]] void Fail(WholeFileStep step, DWORD error,
                       WholeFileProblem problem = WholeFileProblem::kRefused) {
    throw WholeFileError(step, static_cast<int>(error), problem);
}

// The folder part of path, separator included: "" for a bare name, "C:" for "C:name".
std::wstring FolderOf(const std::wstring& path) {
    const std::size_t cut = path.find_last_of(L"\\/:");
    return cut == std::wstring::npos ? std::wstring() : path.substr(0, cut + 1);
}

// Opens a new file ".tetra-XXXXXXXX.tmp" in folder that no one else has; name receives it.
HANDLE CreateTemporary(const std::wstring& folder, std::wstring& name) {
    const unsigned seed = GetCurrentProcessId() * 2654435761u ^ GetTickCount();
    for (unsigned attempt = 0; attempt < 100; ++attempt) {
        wchar_t tail[32];
        std::swprintf(tail, 32, L".tetra-%08x.tmp", seed + attempt * 40503u);
        name = folder + tail;
        const HANDLE h = CreateFileW(name.c_str(), GENERIC_WRITE, FILE_SHARE_DELETE, nullptr,
                                     CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h != INVALID_HANDLE_VALUE) {
            return h;
        }
        const DWORD error = GetLastError();
        if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) {
            Fail(WholeFileStep::kCreate, error);
        }
    }
    Fail(WholeFileStep::kCreate, ERROR_FILE_EXISTS);
}

// 0, or the system's error code of the write that failed.
DWORD WriteAll(HANDLE h, std::string_view bytes) {
    while (!bytes.empty()) {
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
        DWORD written = 0;
        if (!WriteFile(h, bytes.data(), chunk, &written, nullptr) || written == 0) {
            return GetLastError();
        }
        bytes.remove_prefix(written);
    }
    return 0;
}

// The path of the file h is open on, links followed: "\\?\C:\folder\name".
std::wstring FinalPath(HANDLE h) {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = GetFinalPathNameByHandleW(h, path.data(), static_cast<DWORD>(path.size()),
                                                  FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
        if (n == 0) {
            Fail(WholeFileStep::kFind, GetLastError());
        }
        if (n < path.size()) {
            path.resize(n);
            return path;
        }
        path.resize(n);
    }
}

// Whether a name that cannot be opened is still in its folder: a link to no file, which is not
// to be replaced (wine's move without MOVEFILE_REPLACE_EXISTING would replace it). Wine finds
// such a link but gives no entry for it (ERROR_NO_MORE_FILES); a folder that may not be listed
// tells nothing, and is left to the move.
bool NameTaken(const std::wstring& target) {
    WIN32_FIND_DATAW found;
    const HANDLE h = FindFirstFileW(target.c_str(), &found);
    if (h != INVALID_HANDLE_VALUE) {
        FindClose(h);
        return true;
    }
    return GetLastError() == ERROR_NO_MORE_FILES;
}

// Opens path for its identity only (no access, so no one's sharing is in the way), the name
// itself rather than what a link there leads to; INVALID_HANDLE_VALUE if it cannot be opened.
HANDLE OpenIdentity(const std::wstring& path) {
    return CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                       nullptr, OPEN_EXISTING,
                       FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
}

// Whether path is still the very file old describes, not something put there meanwhile: a link
// there is opened as itself, and has an index of its own. (A file may be a reparse point and
// still be a plain file, as cloud-synced files are.)
bool StillTheFile(const std::wstring& path, const BY_HANDLE_FILE_INFORMATION& old) {
    const HANDLE h = OpenIdentity(path);
    if (h == INVALID_HANDLE_VALUE) {
        return false;
    }
    BY_HANDLE_FILE_INFORMATION now;
    const bool same = GetFileInformationByHandle(h, &now) &&
                      now.dwVolumeSerialNumber == old.dwVolumeSerialNumber &&
                      now.nFileIndexHigh == old.nFileIndexHigh &&
                      now.nFileIndexLow == old.nFileIndexLow;
    CloseHandle(h);
    return same;
}

// The turn of this program's writers in one folder, from the check of what the name holds to
// the replacement, so that no writer replaces a picture another put there after its check: a
// mutex named after the folder's volume and file index. A folder that cannot be opened to name
// it goes without. (Another program that moves a file onto the name in the instant between the
// check and ReplaceFileW is not kept out: its file is replaced.)
class FolderTurn {
  public:
    explicit FolderTurn(const std::wstring& folder) {
        const HANDLE h = OpenIdentity(folder);
        if (h == INVALID_HANDLE_VALUE) {
            return;
        }
        BY_HANDLE_FILE_INFORMATION info;
        const bool known = GetFileInformationByHandle(h, &info);
        CloseHandle(h);
        if (!known) {
            return;
        }
        wchar_t name[64];
        std::swprintf(name, 64, L"Local\\tetra-replay-%08lx-%08lx%08lx", info.dwVolumeSerialNumber,
                      info.nFileIndexHigh, info.nFileIndexLow);
        mutex_ = CreateMutexW(nullptr, FALSE, name);
        const DWORD waited =
            mutex_ != nullptr ? WaitForSingleObject(mutex_, INFINITE) : WAIT_FAILED;
        // An abandoned mutex is owned all the same: its writer ended in its turn.
        if (waited != WAIT_OBJECT_0 && waited != WAIT_ABANDONED && mutex_ != nullptr) {
            CloseHandle(mutex_);
            mutex_ = nullptr;
        }
    }
    FolderTurn(const FolderTurn&) = delete;
    FolderTurn& operator=(const FolderTurn&) = delete;
    ~FolderTurn() {
        if (mutex_ != nullptr) {
            ReleaseMutex(mutex_);
            CloseHandle(mutex_);
        }
    }

  private:
    HANDLE mutex_ = nullptr;
};

// bytes whole into the new file target in folder: under a temporary name first, then moved to
// its own name, or replacing the file at target (old, its description) with the temporary file
// taking on its attributes and, by ReplaceFileW, its security descriptor. Whatever took the
// name meanwhile (a link, another program's file) is kept: ReplaceFileW would follow a link and
// do away with the file it names.
void WriteThroughTemporary(const std::wstring& folder, const std::wstring& target,
                           std::string_view bytes, const BY_HANDLE_FILE_INFORMATION* old,
                           DWORD attributes) {
    std::wstring temp;
    const HANDLE h = CreateTemporary(folder, temp);
    if (temp.size() < std::size(gTemp)) {
        std::wmemcpy(gTemp, temp.c_str(), temp.size() + 1);
        gTempSet.store(true);
    }
    auto abandon = [&](WholeFileStep step, DWORD error, bool open) {
        if (open) {
            CloseHandle(h);
        }
        DeleteFileW(temp.c_str());
        gTempSet.store(false);
        const bool taken = step == WholeFileStep::kReplace &&
                           (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS);
        Fail(step, error, taken ? WholeFileProblem::kNameTaken : WholeFileProblem::kRefused);
    };
    if (const DWORD error = WriteAll(h, bytes); error != 0) {
        abandon(WholeFileStep::kWrite, error, true);
    }
    if (!FlushFileBuffers(h)) {
        abandon(WholeFileStep::kWrite, GetLastError(), true);
    }
    if (!CloseHandle(h)) {
        abandon(WholeFileStep::kWrite, GetLastError(), false);
    }
    std::optional<FolderTurn> turn;
    if (old != nullptr) {
        // ReplaceFileW merges the attributes too, but wine's does not. The DACL is left to it
        // alone: wine keeps none, and one copied by hand would become a wider Unix mode than the
        // file had (0600 as 0775).
        if (!SetFileAttributesW(temp.c_str(), attributes)) {
            abandon(WholeFileStep::kWrite, GetLastError(), false);
        }
        turn.emplace(folder);
        if (!StillTheFile(target, *old)) {
            if (NameTaken(target)) {
                abandon(WholeFileStep::kReplace, ERROR_ALREADY_EXISTS, false);
            }
            old = nullptr;  // the old file removed meanwhile: its name is taken as a new one
        }
    }
    if (old != nullptr) {
        if (!ReplaceFileW(target.c_str(), temp.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS,
                          nullptr, nullptr)) {
            abandon(WholeFileStep::kReplace, GetLastError(), false);
        }
    } else if (!MoveFileExW(temp.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH)) {
        // Something took the name meanwhile: it is kept.
        abandon(WholeFileStep::kReplace, GetLastError(), false);
    }
    gTempSet.store(false);
}

// The whole file at target, a path in UTF-16.
void Write(const std::wstring& target, std::string_view bytes) {
    // Opened as the system decides what the name is: links followed, devices and pipes (NUL,
    // CON, \\.\pipe\...) connected once, and a file the user may not write refused here.
    const HANDLE h = CreateFileW(target.c_str(), GENERIC_WRITE,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                 OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        if (error != ERROR_FILE_NOT_FOUND) {
            Fail(WholeFileStep::kOpen, error);
        }
        if (NameTaken(target)) {
            Fail(WholeFileStep::kFind, ERROR_CANT_RESOLVE_FILENAME);
        }
        WriteThroughTemporary(FolderOf(target), target, bytes, nullptr, 0);
        return;
    }
    if (GetFileType(h) != FILE_TYPE_DISK) {
        const DWORD error = WriteAll(h, bytes);
        CloseHandle(h);
        if (error != 0) {
            Fail(WholeFileStep::kWrite, error);
        }
        return;
    }
    BY_HANDLE_FILE_INFORMATION info;
    if (!GetFileInformationByHandle(h, &info)) {
        const DWORD error = GetLastError();
        CloseHandle(h);
        Fail(WholeFileStep::kOpen, error);
    }
    // Read-only is the user's "do not write this". Windows refuses to open such a file for
    // writing, but wine run as root opens it, so the attribute itself is asked.
    if ((info.dwFileAttributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)) != 0) {
        CloseHandle(h);
        Fail(WholeFileStep::kOpen, ERROR_ACCESS_DENIED);
    }
    std::wstring final;
    try {
        final = FinalPath(h);
    } catch (...) {
        CloseHandle(h);
        throw;
    }
    CloseHandle(h);
    // Held open until the file is replaced, so that its index is not given to another file.
    const HANDLE held = OpenIdentity(final);
    if (held == INVALID_HANDLE_VALUE) {
        Fail(WholeFileStep::kOpen, GetLastError());
    }
    // Archive marks a file changed since its last backup, as this one now is.
    constexpr DWORD kKept =
        FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
    try {
        WriteThroughTemporary(FolderOf(final), final, bytes, &info,
                              (info.dwFileAttributes & kKept) | FILE_ATTRIBUTE_ARCHIVE);
    } catch (...) {
        CloseHandle(held);
        throw;
    }
    CloseHandle(held);
}

}  // namespace

// Nothing is waited for: a pipe is connected at once, or not at all.
void WriteWholeFile(const std::string& path, std::string_view bytes,
                    const std::function<void()>& /*waiting*/) {
    try {
        const std::optional<std::wstring> target = Widen(path);
        if (!target) {
            Fail(WholeFileStep::kFind, 0,
                 HoldsLoneSurrogate(path) ? WholeFileProblem::kLoneSurrogate
                                          : WholeFileProblem::kNotUtf8);
        }
        Write(*target, bytes);
    } catch (WholeFileError& e) {
        e.path = path;  // the steps know the file only as they reached it
        throw;
    }
}

void RemoveTemporaryFileOnSignals() {
    SetConsoleCtrlHandler(DeleteTemporary, TRUE);
}

std::string SystemReason(int code) {
    return SystemMessage(static_cast<DWORD>(code));
}
