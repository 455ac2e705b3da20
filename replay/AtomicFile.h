// Writing an output file without clobbering what is not a plain file: a regular file is
// replaced whole or not at all; a device, FIFO or socket is written in place.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

// A file that could not be written: exit code 1.
struct FileError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Symbolic links are followed to the file they name. A regular file (or a new one) is written
// to a temporary file `.tetra-XXXXXX` in that file's folder, which is renamed over it once
// complete; its mode and, where permitted, its owner are kept, and a file the user may not open
// for writing is refused even if its folder is writable; whatever takes the name meanwhile
// is kept ("File exists"). Other hard links to it keep the old bytes:
// whole-or-nothing wins over keeping the link. A directory is refused; anything else that
// exists (character device, FIFO, socket) is opened and written in place. A descriptor
// the program was given (/dev/fd/N) is written through to what it is open on.
// Throws FileError with the path and the system's reason; leaves no temporary file behind.
void WriteOutputFile(const std::string& path, std::string_view bytes);

// From now on every signal whose default action ends the program removes the temporary file
// being written, then ends the program as the signal would have. Signals ignored at start, or
// with a handler already (a sanitizer's), are left as they are.
void RemoveTemporaryFileOnSignals();

// Whether path names standard output: /dev/stdout, /dev/fd/1, /proc/self/fd/1, or the very
// regular file, FIFO or socket that standard output is (not merely the same terminal or
// /dev/null: those take two writers without harm).
bool NamesStandardOutput(const std::string& path);

// Whether two paths name one file: the same after resolving links and "..", or one inode.
bool SameFile(const std::string& a, const std::string& b);
