// The Windows GDI's own pictures of given paths: GdiLines.exe run under wine, headless, in a
// wine prefix of the build's own. The reference the canvas's lines are compared with.
#pragma once

#include <string>
#include <vector>

struct GdiStep {
    bool line;  // LineTo, else MoveTo
    int x;
    int y;
};

// A white width x height buffer and the pen's steps on it.
struct GdiRecord {
    int width;
    int height;
    std::vector<GdiStep> steps;
};

// Per record, its rows: '#' black, '.' white, '?' any other colour. When the GDI could not be
// run, no grids and a message that says why.
struct GdiPictures {
    std::vector<std::vector<std::string>> grids;
    std::string error;
};

// name: the stem of the run's input and output files in the build folder.
GdiPictures DrawWithGdi(const std::vector<GdiRecord>& records, const std::string& name);
