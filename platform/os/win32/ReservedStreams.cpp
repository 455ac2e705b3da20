// The standard streams' descriptors held from the start (Windows' C runtime).
#include "platform/os/ReservedStreams.h"

#include <fcntl.h>
#include <io.h>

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
