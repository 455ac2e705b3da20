// Integer line rasterisation, clipped to a pixel buffer before it is stepped.
#pragma once

#include <cstdint>

#include "platform/PixelBuffer.h"

// The first and the last pixel a line set.
struct LineRun {
    int firstX = 0, firstY = 0, lastX = 0, lastY = 0;
};

// Sets the start pixel and every pixel up to, but not including, (x1, y1).
// Along the major axis the minor coordinate is the nearest to the exact line, and on a tie the
// smaller of the two, whichever way the line runs (as the Windows GDI draws). Pixels outside the
// buffer are skipped without stepping to them, so a line's cost is bounded by the buffer's size,
// and clipping never shifts a pixel. Returns the number of pixels set; when it sets any, run
// becomes the first and the last of them.
std::int64_t DrawLine(PixelBuffer& buffer, int x0, int y0, int x1, int y1, std::uint32_t colour,
                      LineRun& run);
