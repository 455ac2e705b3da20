// Standard output written with every failure noticed at once, and the standard streams kept
// from being taken over by files the program opens.
#pragma once

#include <string_view>

#include "platform/os/ReservedStreams.h"

class StandardOutput {
  public:
    // Writes all of bytes; false, with Error() the system's reason, if this or an earlier
    // write failed. Nothing more is written after a failure.
    bool Write(std::string_view bytes);
    bool Failed() const { return error_ != 0; }
    int Error() const { return error_; }

  private:
    int error_ = 0;
};

// A message on standard error, unbuffered; on Windows a console is given it as text, so that
// Cyrillic names read right whatever its code page.
void WriteError(std::string_view text);

// A message for someone watching, such as what the program waits for: written as WriteError
// does where standard error is a terminal (or a console), left out of a script's log.
void WriteNotice(std::string_view text);

// A reader that goes away must not end the program before the asked-for files are written:
// a write to a broken pipe then fails with EPIPE instead of raising SIGPIPE.
void SurviveBrokenPipe();
