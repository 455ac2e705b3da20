// PNG encoding by the Windows Imaging Component, where no PNG library is at hand.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "platform/os/OsError.h"

// The encoded file of width x height colours, row after row, as COLORREF values (0x00BBGGRR):
// 8-bit RGB, or 8-bit RGBA with the pixels of colour transparent fully transparent. Throws
// OsError naming the step that failed.
std::string EncodePngWithWic(std::span<const std::uint32_t> colours, int width, int height,
                             std::optional<std::uint32_t> transparent = std::nullopt);
