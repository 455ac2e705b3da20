// The matrices of the figure's two transformations, for the figure and for reports.
#pragma once

#include "geometry/Matrix3.h"

// Turn about the x axis by angle radians: y' = y*cos - z*sin, z' = y*sin + z*cos.
Matrix3 RotationAboutX(float angle);
// Mirror in the x-z plane: (x, y, z) -> (x, -y, z).
Matrix3 ReflectionInXZ();
