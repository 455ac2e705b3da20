// Windows: the standard streams written through the system, a console as text and anything
// else as bytes; there is no SIGPIPE, so a broken pipe is already a failed write.
#include <windows.h>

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

void WriteNotice(std::string_view text) {
    DWORD mode = 0;
    if (GetConsoleMode(GetStdHandle(STD_ERROR_HANDLE), &mode)) {
        WriteError(text);
    }
}

void SurviveBrokenPipe() {}
