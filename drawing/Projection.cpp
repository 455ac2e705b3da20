// Projection of one model point to a screen pixel.
#include "drawing/Projection.h"

#include <cmath>

#include "drawing/ScreenInt.h"

int DepthShift(float z) {
    const double zd = z;
    const int magnitude = TruncToInt(std::sqrt(zd * zd * 0.5));
    // Negative depth shifts up and to the right, so the projection stays linear
    // and points behind the picture plane are not folded onto the front.
    return zd < 0 ? -magnitude : magnitude;
}

ScreenPoint Project(Point3 p, int originX, int originY) {
    const int k = DepthShift(p.z);
    const double x = (static_cast<double>(originX) + p.x) - k;
    const double y = (static_cast<double>(originY) - p.y) + k;
    return ScreenPoint{TruncToInt(x), TruncToInt(y)};
}
