// Temporary file beside the target under a short name of its own (so a long target name
// cannot make it too long), written, flushed to disk, then moved over the target in one step;
// on any failure the temporary file is deleted.
#include "platform/os/WholeFile.h"

#include <algorithm>
#include <cwchar>

#include "platform/os/win32/Utf16.h"

namespace {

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
        const HANDLE h = CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                     FILE_ATTRIBUTE_NORMAL, nullptr);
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

}  // namespace

void ReplaceFileWhole(const std::string& path, std::string_view bytes) {
    const std::wstring target = Widen(path);
    std::wstring temp;
    const HANDLE h = CreateTemporary(FolderOf(target), temp);
    auto abandon = [&](DWORD error, bool open) {
        if (open) {
            CloseHandle(h);
        }
        DeleteFileW(temp.c_str());
        Fail(error);
    };
    std::size_t done = 0;
    while (done < bytes.size()) {
        const DWORD chunk =
            static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1u << 30));
        DWORD written = 0;
        if (!WriteFile(h, bytes.data() + done, chunk, &written, nullptr) || written == 0) {
            abandon(GetLastError(), true);
        }
        done += written;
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
}
