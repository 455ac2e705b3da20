// Reads a PNG back into pixels, for tests that compare pictures: libpng's reader, the tests' one.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/PixelBuffer.h"

// The canvas's pixel words (RgbToPixel's), or nothing if the file is not a readable PNG.
std::optional<PixelBuffer> ReadPng(const std::string& path);

// A PNG's bytes with their transparency: pixels 0xAARRGGBB, or nothing if they are not a
// readable PNG.
std::optional<PixelBuffer> ReadPngWithAlpha(std::string_view png);
