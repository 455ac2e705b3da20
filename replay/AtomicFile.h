// Writes a whole file or nothing: the bytes go to a temporary file beside the target,
// which is renamed over it only once everything is safely written.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

// A file that could not be written: exit code 1.
struct FileError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Throws FileError with the path and the system's reason; leaves no partial file behind.
void WriteFileAtomically(const std::string& path, std::string_view bytes);
