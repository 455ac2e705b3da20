// PNG images of a client area: 8-bit RGB, through libpng.
#pragma once

#include <optional>
#include <string>

#include "platform/PixelBuffer.h"

// The encoded file; throws std::runtime_error if libpng fails.
std::string EncodePng(const PixelBuffer& pixels);
// Pixels 0x00RRGGBB, or nothing if the file is not a readable PNG.
std::optional<PixelBuffer> ReadPng(const std::string& path);
