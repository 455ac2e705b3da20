// The icon build steps' input: the text form of the application icon, read from its file.
#pragma once

#include <fstream>
#include <iterator>
#include <string>

#include "platform/Icon.h"

// An empty picture (width 0) if the file cannot be read or is not a valid icon.
inline PixelBuffer ReadIconFile(const char* path) {
    std::ifstream in(path, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return ReadIcon({reinterpret_cast<const unsigned char*>(text.data()), text.size()});
}
