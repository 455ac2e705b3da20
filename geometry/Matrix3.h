// A 3x3 single-precision matrix that transforms points taken as row vectors.
// m[r][c] is row r, column c.
#pragma once

#include "geometry/Point3.h"

struct Matrix3 {
    float m[3][3];

    explicit Matrix3(const float values[3][3]);

    // p * M: each component is summed left to right in double and rounded to float once.
    Point3 Apply(Point3 p) const;
};
