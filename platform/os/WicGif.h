// GIF image data compressed by the Windows Imaging Component, where no GIF library is at hand.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/os/OsError.h"

// The image data of one frame of width x height indices into colours (COLORREF values): the LZW
// minimum code size, the data's sub-blocks and their terminator, as the system's GIF encoder
// writes them. Throws OsError naming the step that failed.
std::string GifImageDataWithWic(int width, int height, const std::vector<std::uint8_t>& indices,
                                const std::vector<std::uint32_t>& colours);
