// Reads a PNG back into pixels, for tests that compare pictures.
#pragma once

#include <optional>
#include <string>

#include "platform/PixelBuffer.h"

// The canvas's pixel words (RgbToPixel's), or nothing if the file is not a readable PNG.
std::optional<PixelBuffer> ReadPng(const std::string& path);
