// Windows: the standard streams written through the system, a console as text and anything
// else as bytes; there is no SIGPIPE, so a broken pipe is already a failed write.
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

void SurviveBrokenPipe() {}
