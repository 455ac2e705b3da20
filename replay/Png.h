// PNG images of a client area: 8-bit RGB, through libpng.
#pragma once

#include <string>

#include "platform/PixelBuffer.h"

// The encoded file; throws std::runtime_error if libpng fails.
std::string EncodePng(const PixelBuffer& pixels);
