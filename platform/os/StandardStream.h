// Writing to a standard stream as what it is (Windows): a console is given text, a file or a
// pipe the bytes as they are.
#pragma once

#include <string_view>

// Writes all of bytes to descriptor fd (1 or 2). On a console the UTF-8 text goes through
// WriteConsoleW, which shows every letter whatever the console's code page; elsewhere the
// bytes are written unchanged. 0, or the errno value of the failure: EPIPE once the reader
// of a pipe has gone, ENOSPC for a full disk, EBADF for a stream that cannot be written.
int WriteStandardStream(int fd, std::string_view bytes);
