// The checks run before any key is pressed, so a clash costs nothing and clobbers nothing.
#include "replay/Outputs.h"

#include "platform/TerminalText.h"
#include "platform/os/FileIdentity.h"

namespace {

bool ToStdout(const std::string& file) {
    return !file.empty() && (file == "-" || NamesStandardOutput(file));
}

}  // namespace

OutputPlan PlanOutputs(const ReplayOptions& options) {
    OutputPlan plan;
    plan.pngToStdout = ToStdout(options.png);
    plan.svgToStdout = ToStdout(options.svg);
    if (plan.pngToStdout && plan.svgToStdout) {
        throw UsageError("--png and --svg both go to standard output: give a file for one");
    }
    const bool picture = plan.pngToStdout || plan.svgToStdout;
    const char* option = plan.pngToStdout ? "--png" : "--svg";
    if (picture && options.json) {
        throw UsageError(std::string("--json and ") + option +
                         " both go to standard output: give a file for one");
    }
    if (!picture && !options.png.empty() && !options.svg.empty() &&
        SameFile(options.png, options.svg)) {
        throw UsageError("--png and --svg name the same file, " + QuoteForTerminal(options.svg) +
                         ": give each its own");
    }
    plan.report = !picture;
    return plan;
}
