// Writing an output file whole or not at all, without clobbering what is not a plain file: a
// regular file is replaced in one step by a complete one, a device or pipe written in place.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/os/WholeFileError.h"

// Writes bytes to path (UTF-8). Links are followed to the file they name. A regular file (or a
// new one) is written to a temporary file in that file's folder, flushed to disk and put in its
// place in one step; the old file's mode and, where permitted, its owner (on Windows its
// attributes and security descriptor) are kept; a file the user may not write is refused even
// if its folder is writable. Whatever takes the name meanwhile is kept and never deleted:
// writers of this program in one folder take turns to put their files in place, so that none
// puts another's picture back or replaces it unseen. Other hard links to the old file keep its
// bytes: whole-or-nothing wins over keeping the link. A directory is refused; a device or pipe
// (a FIFO, NUL, \\.\pipe\NAME) is written in place, and on Linux so is a descriptor the
// program was given (/dev/fd/N). A FIFO without a reader is waited for, and waiting is called
// once first where given.
// Throws WholeFileError; leaves no temporary file of its own behind (one that holds someone
// else's file, which could not be given its name back, is named in the error).
void WriteWholeFile(const std::string& path, std::string_view bytes,
                    const std::function<void()>& waiting = nullptr);

// From now on every signal whose default action ends the program (on Windows the console's
// Ctrl+C, Ctrl+Break and closing) removes the temporary file being written, then ends the
// program as it would have. Signals ignored at start, or with a handler already (a
// sanitizer's), are left as they are.
void RemoveTemporaryFileOnSignals();
