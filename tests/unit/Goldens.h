// The figure's known positions, each written once: the starting figure, one turn by the
// rotation step and one mirror, as bit patterns of the model and as the canvas calls that draw
// them at the origin (200, 200). Worked out by hand from the formulas, not by the code.
#pragma once

#include <string>
#include <vector>

#include "tests/unit/FloatBits.h"

// One turn of 0.055555556 rad: (0, -5.5527, 99.8457), (0, 99.8457, 5.5527), (100, 0, 0),
// (100, 94.2930, 105.3984); bit patterns from a separate evaluation of the same arithmetic
// (double sums of widened floats, one rounding).
inline const PointBits kOneTurnBits[4] = {{0, 0xC0B1AFB4, 0x42C7B102},
                                          {0, 0x42C7B102, 0x40B1AFB4},
                                          {0x42C80000, 0, 0},
                                          {0x42C80000, 0x42BC9607, 0x42D2CBFD}};

// Edges 0-1, 1-2, 2-0, 0-3, 3-1 as one path, then 2-3.
inline std::vector<std::string> FigureCalls(const char* p0, const char* p1, const char* p2,
                                            const char* p3) {
    const auto at = [](const char* name, const char* p) { return std::string(name) + p; };
    return {at("MoveTo", p0), at("LineTo", p1), at("LineTo", p2), at("LineTo", p0),
            at("LineTo", p3), at("LineTo", p1), at("MoveTo", p2), at("LineTo", p3)};
}

inline const std::vector<std::string> kStartFigureCalls =
    FigureCalls("(130,270)", "(200,100)", "(300,200)", "(230,170)");
inline const std::vector<std::string> kOneTurnCalls =
    FigureCalls("(130,275)", "(197,103)", "(300,200)", "(226,179)");
inline const std::vector<std::string> kOneMirrorCalls =
    FigureCalls("(130,270)", "(200,300)", "(300,200)", "(230,370)");
