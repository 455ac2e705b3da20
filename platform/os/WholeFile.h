// Whole-or-nothing files where the C library's rename cannot replace a file (Windows): the
// bytes go to a temporary file in the same folder, which replaces the target once flushed.
#pragma once

#include <string>
#include <string_view>

#include "platform/os/OsError.h"

// path in UTF-8; a device or pipe (NUL, CON) is written in place. Throws OsError with the
// system's reason; leaves no temporary file behind.
void ReplaceFileWhole(const std::string& path, std::string_view bytes);

// From now on the console's Ctrl+C, Ctrl+Break and closing delete the temporary file being
// written before the program ends as it would have.
void DeleteTemporaryOnConsoleEvents();

// Whether path names the very file on disk that standard output writes to.
bool IsStandardOutputFile(const std::string& path);

// Whether two paths (UTF-8) name one file: one file on one volume, or the same full path,
// letter case aside, for files that do not exist yet.
bool SameFileOrPath(const std::string& a, const std::string& b);
