// The console is told apart by GetConsoleMode, which only a console handle answers; the
// system's error codes become the errno values the C library's messages name.
#include "platform/os/StandardStream.h"

#include <io.h>

#include <algorithm>
#include <cerrno>
#include <string>

#include "platform/os/win32/Utf16.h"

namespace {

int ErrnoOf(DWORD error) {
    switch (error) {
        case ERROR_BROKEN_PIPE:
        case ERROR_NO_DATA:             // "the pipe is being closed": its reader has gone
        case ERROR_PIPE_NOT_CONNECTED:  // the same, as wine reports it
            return EPIPE;
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL:
            return ENOSPC;
        case ERROR_INVALID_HANDLE:
        case ERROR_ACCESS_DENIED:
            return EBADF;
        default:
            return EIO;
    }
}

int WriteToConsole(HANDLE h, std::string_view bytes) {
    const std::wstring text = WidenText(bytes);
    std::wstring_view rest(text);
    while (!rest.empty()) {
        DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(rest.size(), 8192));
        if (chunk < rest.size() && rest[chunk - 1] >= 0xd800 && rest[chunk - 1] <= 0xdbff) {
            --chunk;  // a pair of surrogates is one character: never split
        }
        DWORD written = 0;
        if (!WriteConsoleW(h, rest.data(), chunk, &written, nullptr) || written == 0) {
            return ErrnoOf(GetLastError());
        }
        rest.remove_prefix(written);
    }
    return 0;
}

}  // namespace

int WriteStandardStream(int fd, std::string_view bytes) {
    const auto h = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
    if (h == INVALID_HANDLE_VALUE || h == nullptr) {
        return EBADF;
    }
    DWORD mode = 0;
    if (GetConsoleMode(h, &mode)) {
        return WriteToConsole(h, bytes);
    }
    while (!bytes.empty()) {
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
        DWORD written = 0;
        if (!WriteFile(h, bytes.data(), chunk, &written, nullptr)) {
            return ErrnoOf(GetLastError());
        }
        if (written == 0) {
            return EIO;
        }
        bytes.remove_prefix(written);
    }
    return 0;
}
