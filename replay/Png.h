// PNG images of a client area, exact: colour-mapped when they have at most 256 colours, else
// 8-bit RGB, through libpng (or 8-bit RGB through the system's encoder on Windows); with a
// transparent colour, its palette entry transparent (tRNS), or 8-bit RGBA.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/PixelBuffer.h"

// The encoded file, the pixels of value transparent (if any) fully transparent; throws
// std::runtime_error if the encoder fails.
std::string EncodePng(const PixelBuffer& pixels,
                      std::optional<std::uint32_t> transparent = std::nullopt);
