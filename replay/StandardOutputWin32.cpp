// Windows: the standard streams written through the system, a console as text and anything
// else as bytes; there is no SIGPIPE, so a broken pipe is already a failed write.
#include <fcntl.h>
#include <io.h>

#include "platform/os/StandardStream.h"
#include "replay/StandardOutput.h"

bool StandardOutput::Write(std::string_view bytes) {
    if (error_ == 0 && !bytes.empty()) {
        error_ = WriteStandardStream(1, bytes);
    }
    return error_ == 0;
}

void WriteError(std::string_view text) {
    WriteStandardStream(2, text);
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
