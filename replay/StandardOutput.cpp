// write(2) straight to descriptor 1: no stdio buffer between a failure and its report.
#include "replay/StandardOutput.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>

bool StandardOutput::Write(std::string_view bytes) {
    while (error_ == 0 && !bytes.empty()) {
        const ssize_t n = write(STDOUT_FILENO, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno != EINTR) {
                error_ = errno;
            }
        } else {
            bytes.remove_prefix(static_cast<std::size_t>(n));
        }
    }
    return error_ == 0;
}

void WriteError(std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stderr);
}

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

void SurviveBrokenPipe() {
    std::signal(SIGPIPE, SIG_IGN);
}
