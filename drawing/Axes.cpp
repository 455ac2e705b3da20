// Draws the axes: six canvas calls in a fixed order.
#include "drawing/Axes.h"

#include <cstdint>

#include "drawing/ScreenInt.h"
#include "platform/Graphics.h"

void DrawAxes(TCanvas* canvas, int originX, int originY, int length) {
    // Sums are formed wide and saturated, so extreme arguments cannot overflow.
    const std::int64_t x = originX;
    const std::int64_t y = originY;
    const std::int64_t h = length / 2;  // truncates toward zero
    canvas->MoveTo(originX, originY);
    canvas->LineTo(SaturateToInt(x + length), originY);
    canvas->MoveTo(originX, originY);
    canvas->LineTo(originX, SaturateToInt(y - length));
    canvas->MoveTo(originX, originY);
    canvas->LineTo(SaturateToInt(x - h), SaturateToInt(y + h));
}
