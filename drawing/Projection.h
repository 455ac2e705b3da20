// The fixed oblique parallel projection: x right, y up, depth 45 degrees down-left at scale 1.
// Screen coordinates have their origin at the top-left of the client area; y grows downwards.
#pragma once

#include "geometry/Point3.h"

struct ScreenPoint {
    int x = 0;
    int y = 0;

    friend bool operator==(ScreenPoint, ScreenPoint) = default;
};

// Depth shift of a point: the integer part of |z|/sqrt(2), with the sign of z.
int DepthShift(float z);

// Screen point of p with the world origin drawn at (originX, originY).
ScreenPoint Project(Point3 p, int originX, int originY);
