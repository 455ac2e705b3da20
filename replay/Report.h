// What one replayed key did, as a JSON line or as a readable block of the table.
#pragma once

#include <optional>
#include <string>

#include "drawing/Projection.h"
#include "geometry/Matrix3.h"
#include "geometry/Tetraedr.h"
#include "replay/KeyArgs.h"

struct StepReport {
    long step = 0;
    const KeyStep* key = nullptr;
    std::optional<Matrix3> matrix;  // what the key applied to the figure, if anything
    Point3 vertices[4];
    ScreenPoint points[4];
};

// The figure as it is after the key, projected with the world origin at origin.
StepReport MakeReport(long step, const KeyStep& key, std::optional<Matrix3> applied,
                      const Tetraedr& figure, ScreenPoint origin);

// Shortest decimal that reads back to the same float.
void AppendFloat(std::string& out, float value);
// {"step":1,"key":"F1","code":112,"vertices":[[x,y,z],...],"points":[[X,Y],...]} and a newline.
void AppendJson(std::string& out, const StepReport& r);
void AppendTable(std::string& out, const StepReport& r);
