// write(2) straight to descriptor 1: no stdio buffer between a failure and its report.
#include "replay/StandardOutput.h"

#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>

// Sends bytes to the standard streams. Write repeats after a short write with the bytes still
// left, and after an interrupted one with the same bytes; another errno stays in error_, so later
// calls write nothing. WriteNotice passes its text to WriteError only for a terminal.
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

void WriteNotice(std::string_view text) {
    if (isatty(STDERR_FILENO)) {
        WriteError(text);
    }
}

void SurviveBrokenPipe() {
    std::signal(SIGPIPE, SIG_IGN);
}
