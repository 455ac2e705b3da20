// The checks run before any key is pressed, so a clash costs nothing and clobbers nothing.
#include "replay/Outputs.h"

#include <iterator>

#include "platform/TerminalText.h"
#include "platform/os/FileIdentity.h"

namespace {

// An empty name is an output not asked for, so it is ruled out before NamesStandardOutput is
// called.
bool ToStdout(const std::string& file) {
    return !file.empty() && (file == "-" || NamesStandardOutput(file));
}

}  // namespace

OutputPlan PlanOutputs(const ReplayOptions& options) {
    OutputPlan plan;
    // The members are references, so setting toStdout through this table fills in the plan itself,
    // even though the table is const.
    struct Output {
        const char* option;
        const std::string& file;
        bool& toStdout;
    };
    const Output outputs[] = {
        {"--png", options.png, plan.pngToStdout},
        {"--svg", options.svg, plan.svgToStdout},
        {"--gif", options.gif, plan.gifToStdout},
        {"--csv", options.csv, plan.csvToStdout},
        {"--markdown", options.markdown, plan.markdownToStdout},
        {"--latex", options.latex, plan.latexToStdout},
    };
    // The output that has standard output so far; a second one throws, so there is at most one
    // when the loop ends.
    const Output* toStdout = nullptr;
    for (const Output& o : outputs) {
        o.toStdout = ToStdout(o.file);
        if (o.toStdout && toStdout != nullptr) {
            throw UsageError(std::string(toStdout->option) + " and " + o.option +
                             " both go to standard output: give a file for one");
        }
        toStdout = o.toStdout ? &o : toStdout;
        // Stays true once one output goes to a real file.
        plan.files = plan.files || (!o.file.empty() && !o.toStdout);
    }
    // This holds for the tables as well as the pictures: --json with "--csv -" is refused too.
    if (toStdout != nullptr && options.json) {
        throw UsageError(std::string("--json and ") + toStdout->option +
                         " both go to standard output: give a file for one");
    }
    // b starts just after a, so each pair is compared once, 15 pairs for the six outputs. The
    // toStdout flags must be settled by now, because only outputs going to real files are
    // compared.
    for (const Output& a : outputs) {
        for (const Output* b = &a + 1; b != std::end(outputs); ++b) {
            if (!a.file.empty() && !b->file.empty() && !a.toStdout && !b->toStdout &&
                SameFile(a.file, b->file)) {
                throw UsageError(std::string(a.option) + " and " + b->option +
                                 " name the same file, " + QuoteForTerminal(b->file) +
                                 ": give each its own");
            }
        }
    }
    // A table in another form on standard output is the report there, in that form.
    plan.report = !plan.pngToStdout && !plan.svgToStdout && !plan.gifToStdout;
    return plan;
}
