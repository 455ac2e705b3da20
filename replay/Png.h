// PNG images of a client area, exact: colour-mapped when they have at most 256 colours, else
// 8-bit RGB, through libpng (or 8-bit RGB through the system's encoder on Windows).
#pragma once

#include <string>

#include "platform/PixelBuffer.h"

// The encoded file; throws std::runtime_error if the encoder fails.
std::string EncodePng(const PixelBuffer& pixels);
