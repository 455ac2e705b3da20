// Windows: the C runtime's descriptor 1, already in binary mode, written straight through; there
// is no SIGPIPE, so a broken pipe is already a failed write.
#include <fcntl.h>
#include <io.h>

#include <cerrno>

#include "replay/StandardOutput.h"

bool StandardOutput::Write(std::string_view bytes) {
    while (error_ == 0 && !bytes.empty()) {
        const unsigned chunk = bytes.size() < (1u << 30) ? unsigned(bytes.size()) : 1u << 30;
        const int n = _write(1, bytes.data(), chunk);
        if (n < 0) {
            error_ = errno != 0 ? errno : EIO;
        } else if (n == 0) {
            error_ = EIO;
        } else {
            bytes.remove_prefix(static_cast<std::size_t>(n));
        }
    }
    return error_ == 0;
}

void ReserveStandardStreams() {
    for (int fd = 0; fd <= 2; ++fd) {
        if (_get_osfhandle(fd) == -1) {
            // Opened so that a write to it fails, as on a closed stream.
            const int got = _open("NUL", fd == 0 ? _O_WRONLY : _O_RDONLY);
            if (got >= 0 && got != fd) {
                _dup2(got, fd);
                _close(got);
            }
        }
    }
}

void SurviveBrokenPipe() {}
