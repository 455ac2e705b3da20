// Construction and the two transformations of the figure.
#include "geometry/Tetraedr.h"

#include "geometry/TransformObserver.h"
#include "geometry/Transforms.h"

// Puts the vertices on alternate corners of a box b by c by a; Rotate and Reflect each hand a
// matrix to Transform, which overwrites them.
Tetraedr::Tetraedr(float a, float b, float c) {
    vertices[0] = Point3(0, 0, a);
    vertices[1] = Point3(0, c, 0);
    vertices[2] = Point3(b, 0, 0);
    vertices[3] = Point3(b, c, a);
}

void Tetraedr::Transform(Matrix3 matrix) {
    // The listener is called while the vertices still hold their old positions.
    NotifyTransform(matrix);
    for (Point3& v : vertices) {
        v = matrix.Apply(v);
    }
}

void Tetraedr::Rotate(float angle) {
    Transform(RotationAboutX(angle));
}

void Tetraedr::Reflect() {
    Transform(ReflectionInXZ());
}
