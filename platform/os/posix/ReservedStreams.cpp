// The standard streams' descriptors held from the start (POSIX).
#include "platform/os/ReservedStreams.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

void ReserveStandardStreams() {
    for (int fd = 0; fd <= 2; ++fd) {
        if (fcntl(fd, F_GETFD) < 0 && errno == EBADF) {
            // Opened read-only, so a write to it fails; for stdin, write-only for the same reason.
            const int got = open("/dev/null", fd == 0 ? O_WRONLY : O_RDONLY);
            if (got >= 0 && got != fd) {
                dup2(got, fd);
                close(got);
            }
        }
    }
}
