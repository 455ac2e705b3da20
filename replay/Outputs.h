// Where the outputs go: which of them takes standard output, and the usage errors of two
// outputs on one file.
#pragma once

#include "replay/KeyArgs.h"

struct OutputPlan {
    bool report = true;  // the table or the JSON lines on standard output
    bool pngToStdout = false;
    bool svgToStdout = false;
    bool gifToStdout = false;
    // A table in another form that takes the text table's place on standard output.
    bool csvToStdout = false;
    bool markdownToStdout = false;
    bool latexToStdout = false;
    bool files = false;  // some output goes to a file
};

// Throws UsageError if two outputs would land in one file or both on standard output. A
// picture sent to standard output takes the place of the table; --json beside it is an error.
OutputPlan PlanOutputs(const ReplayOptions& options);
