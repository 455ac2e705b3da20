// PNG encoding by the Windows Imaging Component, where no PNG library is at hand.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "platform/os/OsError.h"

// The encoded file, 8-bit RGB, of width x height pixels 0x00RRGGBB, row after row. Throws
// OsError naming the step that failed.
std::string EncodePngWithWic(std::span<const std::uint32_t> pixels, int width, int height);
