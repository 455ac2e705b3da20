// PNG encoding by the Windows Imaging Component, where no PNG library is at hand.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "platform/os/OsError.h"

// The encoded file of width x height pixels 0x00RRGGBB, row after row: 8-bit RGB, or 8-bit RGBA
// with the pixels of value transparent fully transparent. Throws OsError naming the step that
// failed.
std::string EncodePngWithWic(std::span<const std::uint32_t> pixels, int width, int height,
                             std::optional<std::uint32_t> transparent = std::nullopt);
