// Temporary file beside the target under a short name of its own (so a long target name
// cannot make it too long), written, flushed to disk, then moved over the target in one step;
// on any failure the temporary file is deleted.
#include "platform/os/WholeFile.h"

#include <algorithm>
#include <atomic>
#include <cwchar>

#include "platform/os/win32/Utf16.h"

namespace {

// The temporary file being written, for the console handler, which runs on a thread of its own.
// Shared for deletion, so that the handler can delete it while it is still open.
wchar_t gTemp[MAX_PATH + 64];
std::atomic<bool> gTempSet{false};

BOOL WINAPI DeleteTemporary(DWORD) {
    if (gTempSet.load()) {
        DeleteFileW(gTemp);
    }
    return FALSE;  // then the system's own handler ends the program
}

[[noreturn]] void Fail(DWORD error) {
    throw OsError(SystemMessage(error));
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
            Fail(error);
        }
    }
    Fail(ERROR_FILE_EXISTS);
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

// A device or pipe that exists (NUL, CON, \\.\pipe\...) is no file to replace: it is written
// in place, as the system itself decides what the name is. True if it was.
bool WroteInPlace(const std::wstring& target, std::string_view bytes) {
    const HANDLE h = CreateFileW(target.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                 nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        return false;
    }
    if (GetFileType(h) == FILE_TYPE_DISK) {
        CloseHandle(h);
        return false;
    }
    const DWORD error = WriteAll(h, bytes);
    CloseHandle(h);
    if (error != 0) {
        Fail(error);
    }
    return true;
}

}  // namespace

void ReplaceFileWhole(const std::string& path, std::string_view bytes) {
    const std::wstring target = Widen(path);
    if (WroteInPlace(target, bytes)) {
        return;
    }
    std::wstring temp;
    const HANDLE h = CreateTemporary(FolderOf(target), temp);
    if (temp.size() < std::size(gTemp)) {
        std::wmemcpy(gTemp, temp.c_str(), temp.size() + 1);
        gTempSet.store(true);
    }
    auto abandon = [&](DWORD error, bool open) {
        if (open) {
            CloseHandle(h);
        }
        DeleteFileW(temp.c_str());
        gTempSet.store(false);
        Fail(error);
    };
    if (const DWORD error = WriteAll(h, bytes); error != 0) {
        abandon(error, true);
    }
    if (!FlushFileBuffers(h)) {
        abandon(GetLastError(), true);
    }
    if (!CloseHandle(h)) {
        abandon(GetLastError(), false);
    }
    if (!MoveFileExW(temp.c_str(), target.c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        abandon(GetLastError(), false);
    }
    gTempSet.store(false);
}

void DeleteTemporaryOnConsoleEvents() {
    SetConsoleCtrlHandler(DeleteTemporary, TRUE);
}
