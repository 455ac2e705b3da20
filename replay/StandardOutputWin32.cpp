// Windows: the standard streams written through the system, a console as text and anything
// else as bytes; there is no SIGPIPE, so a broken pipe is already a failed write.
#include <fcntl.h>
#include <io.h>

#include <string>

#include "platform/os/StandardStream.h"
#include "replay/StandardOutput.h"

bool StandardOutput::Write(std::string_view bytes) {
    if (error_ == 0 && !bytes.empty()) {
        error_ = WriteStandardStream(1, bytes);
    }
    return error_ == 0;
}

// Standard error stays text with the system's line ends, as the C runtime wrote it.
void WriteError(std::string_view text) {
    std::string lines;
    for (const char c : text) {
        if (c == '\n') {
            lines += '\r';
        }
        lines += c;
    }
    WriteStandardStream(2, lines);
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
