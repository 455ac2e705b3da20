// PNG encoding by the Windows Imaging Component, where no PNG library is at hand.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/PixelBuffer.h"
#include "platform/os/OsError.h"

// The encoded file, 8-bit RGB, or 8-bit RGBA with the pixels of value transparent fully
// transparent. Throws OsError naming the step that failed.
std::string EncodePngWithWic(const PixelBuffer& pixels,
                             std::optional<std::uint32_t> transparent = std::nullopt);
