// The figure: four vertices, every pair an edge, transformed in place about the world origin.
// Nothing remembers the starting position; each step rounds to single precision.
#pragma once

#include "geometry/Matrix3.h"
#include "geometry/Point3.h"

class TCanvas;

class Tetraedr {
  public:
    Point3 vertices[4];

    // a is the extent along z, b along x, c along y.
    Tetraedr(float a, float b, float c);

    // Turns about the x axis by angle radians; a positive angle turns y towards z.
    void Rotate(float angle);
    // Mirrors in the x-z plane: every y is negated.
    void Reflect();

    // Projects and draws the six edges with the world origin at (originX, originY). Defined with
    // the drawing, in drawing/TetraedrDraw.cpp: the model itself knows nothing of the canvas.
    void Draw(TCanvas* canvas, int originX, int originY) const;

  private:
    // Replaces vertex 0, 1, 2, 3 in turn by vertex * matrix.
    void Transform(Matrix3 matrix);
};
