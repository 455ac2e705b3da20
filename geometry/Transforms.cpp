// Builds the rotation and reflection matrices from local arrays.
#include "geometry/Transforms.h"

#include <cmath>

Matrix3 RotationAboutX(float angle) {
    // cos and sin in double on the widened angle, each rounded to float when stored.
    const double a = angle;
    const float c = static_cast<float>(std::cos(a));
    const float s = static_cast<float>(std::sin(a));
    const float values[3][3] = {{1, 0, 0}, {0, c, s}, {0, -s, c}};
    return Matrix3(values);
}

Matrix3 ReflectionInXZ() {
    const float values[3][3] = {{1, 0, 0}, {0, -1, 0}, {0, 0, 1}};
    return Matrix3(values);
}
