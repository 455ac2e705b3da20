// The three axis strokes that show where the world origin is and which way x, y and z run.
#pragma once

class TCanvas;

// x to the right and y upwards, length pixels each; z down-left, length/2 along each screen axis.
void DrawAxes(TCanvas* canvas, int originX, int originY, int length);
