// Whole-or-nothing files where the C library's rename cannot replace a file (Windows): the
// bytes go to a temporary file in the same folder, which replaces the target once flushed.
#pragma once

#include <string>
#include <string_view>

#include "platform/os/OsError.h"

// path in UTF-8. A link is followed and the file it names replaced in that file's folder,
// keeping its attributes and security descriptor; a read-only file is refused, and so is a
// link that names no file; a device or pipe (NUL, CON, \\.\pipe\NAME) is written in place.
// Only a regular file is ever replaced. Throws OsError with the system's reason; leaves no
// temporary file behind.
void ReplaceFileWhole(const std::string& path, std::string_view bytes);

// From now on the console's Ctrl+C, Ctrl+Break and closing delete the temporary file being
// written before the program ends as it would have.
void DeleteTemporaryOnConsoleEvents();

// Whether path names the very file on disk that standard output writes to. A device or pipe
// name is never opened to find out: a pipe would give it its one free instance.
bool IsStandardOutputFile(const std::string& path);

// Whether two paths (UTF-8) name one file: one file on one volume, or for files that do not
// exist yet one folder and one name, letter case aside as the file system sees it (Б and б).
bool SameFileOrPath(const std::string& a, const std::string& b);
