// The user's words for what befell an output file, made from the facts the writing carried up.
#pragma once

#include <string>

#include "platform/os/WholeFileError.h"

// "cannot write 'PATH': " and what was wrong, the path escaped for the terminal.
std::string FileErrorMessage(const WholeFileError& error);

// "waiting for a reader of 'PATH'": a FIFO that nobody reads yet.
std::string WaitingMessage(const std::string& path);
