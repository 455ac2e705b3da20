// Descriptors 0, 1 and 2 are held from the very start: a program started with one of them closed
// would otherwise get its display connection there, and whatever libraries write to stderr
// (Xlib's notes on missing extensions, say) would go into the connection.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace {

// Before any static initialiser of default priority, so before anything can open a file.
__attribute__((constructor(101))) void ReserveStandardStreams() {
    for (int fd = 0; fd <= 2; ++fd) {
        if (fcntl(fd, F_GETFD) < 0 && errno == EBADF) {
            // Opened for the other direction, so that using it fails instead of vanishing.
            const int got = open("/dev/null", fd == 0 ? O_WRONLY : O_RDONLY);
            if (got >= 0 && got != fd) {
                dup2(got, fd);
                close(got);
            }
        }
    }
}

}  // namespace
