// Where the outputs go: which of them takes standard output, and the usage errors of two
// outputs on one file.
#pragma once

#include "replay/KeyArgs.h"

struct OutputPlan {
    bool report = true;  // the table or the JSON lines on standard output
    bool pngToStdout = false;
    bool svgToStdout = false;
};

// Throws UsageError if two outputs would land in one file or both on standard output. A
// picture sent to standard output takes the place of the table; --json beside it is an error.
OutputPlan PlanOutputs(const ReplayOptions& options);
