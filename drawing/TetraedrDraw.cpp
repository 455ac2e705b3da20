// Draws the figure's six edges: eight canvas calls in a fixed order.
#include "drawing/Projection.h"
#include "geometry/Tetraedr.h"
#include "platform/Graphics.h"

void Tetraedr::Draw(TCanvas* canvas, int originX, int originY) const {
    int X[4] = {0, 0, 0, 0};
    int Y[4] = {0, 0, 0, 0};
    for (int i = 0; i < 4; ++i) {
        const ScreenPoint p = Project(vertices[i], originX, originY);
        X[i] = p.x;
        Y[i] = p.y;
    }
    // Edges 0-1, 1-2, 2-0, 0-3, 3-1 as one path, then 2-3.
    canvas->MoveTo(X[0], Y[0]);
    canvas->LineTo(X[1], Y[1]);
    canvas->LineTo(X[2], Y[2]);
    canvas->LineTo(X[0], Y[0]);
    canvas->LineTo(X[3], Y[3]);
    canvas->LineTo(X[1], Y[1]);
    canvas->MoveTo(X[2], Y[2]);
    canvas->LineTo(X[3], Y[3]);
}
