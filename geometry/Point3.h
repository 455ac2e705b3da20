// A point in model space: three single-precision coordinates.
// x grows to the right, y upwards, z along the diagonal drawn down and to the left.
#pragma once

struct Point3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    Point3() = default;
    Point3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
};
