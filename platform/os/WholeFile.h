// Whole-or-nothing files where the C library's rename cannot replace a file (Windows): the
// bytes go to a temporary file in the same folder, which replaces the target once flushed.
#pragma once

#include <string>
#include <string_view>

#include "platform/os/OsError.h"

// path in UTF-8. Throws OsError with the system's reason; leaves no temporary file behind.
void ReplaceFileWhole(const std::string& path, std::string_view bytes);
