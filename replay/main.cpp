// tetra-replay: replays key presses through the program's own main form, offscreen, and
// writes the figure's numbers and the picture the window would show.
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "app/MainForm.h"
#include "geometry/TransformObserver.h"
#include "platform/os/CommandLine.h"
#include "replay/AtomicFile.h"
#include "replay/KeyArgs.h"
#include "replay/Outputs.h"
#include "replay/Png.h"
#include "replay/Report.h"
#include "replay/StandardOutput.h"
#include "replay/Svg.h"

namespace {

constexpr const char* kUsage =
    "Usage: tetra-replay [--png FILE] [--svg FILE] [--json] KEY...\n"
    "Replays key presses in the main window, offscreen, and prints after each key the figure's\n"
    "vertices and the screen points they are drawn at.\n"
    "\n"
    "  --png FILE   write the window's client area after the last key as a PNG\n"
    "  --svg FILE   write the same picture as SVG\n"
    "  --json       one JSON object a key on stdout, instead of the table\n"
    "  --help       show this text; --version: show the version\n"
    "\n"
    "FILE: - is standard output, which then holds the picture instead of the table (with\n"
    "--json, or for both pictures, a usage error). A regular file is replaced whole or not\n"
    "at all, keeping its mode; other hard links to it keep the old picture. A symbolic link\n"
    "is followed. A device or FIFO is written in place, and so is, on Linux, a descriptor\n"
    "given as /dev/fd/N (a shell's >(...)). A file you may not write is refused, even in a\n"
    "folder you may write.\n"
    "\n"
    "KEY: enter, esc, f1 (turn), f2 (mirror), or any other key by name: a-z, 0-9, space, tab,\n"
    "backspace, f3-f24, shift, ctrl, alt, left, right, up, down, home, end, insert, delete,\n"
    "pageup, pagedown; or a virtual-key code as vk1 to vk254, or as 10 to 254 (a single digit\n"
    "is its digit key). shift+KEY and ctrl+KEY hold a modifier; KEY*N presses it N times\n"
    "(1 to 1000000). esc closes the window, so it must come last.\n"
    "\n"
    "Exit status: 0 done; 1 a file or standard output could not be written (the other\n"
    "outputs are still written: a closed pipe stops the table, not the pictures); 2 a usage\n"
    "error, such as an option given twice. On any signal that ends the program (SIGINT,\n"
    "SIGTERM, SIGALRM, SIGUSR1, ...) a half-written file is removed and the signal ends it.\n";

constexpr std::size_t kFlushSize = 1u << 16;

void ReportStdoutFailure(int error) {
    WriteError(std::string("tetra-replay: cannot write to standard output: ") +
               std::strerror(error) + "\n");
}

// Text for standard output alone: 0 if it was written, else 1 with the reason on stderr.
int Print(std::string_view text) {
    StandardOutput out;
    if (!out.Write(text)) {
        ReportStdoutFailure(out.Error());
        return 1;
    }
    return 0;
}

// The matrix of the last transformation the figure went through.
class LastMatrix : public TransformObserver {
  public:
    LastMatrix() { SetTransformObserver(this); }
    ~LastMatrix() override { SetTransformObserver(nullptr); }
    void Applied(const Matrix3& matrix) override { last = matrix; }

    std::optional<Matrix3> last;
};

// One picture to standard output or to its file; false, with the reason on stderr, if not.
bool WritePicture(const std::string& file, bool toStdout, std::string_view bytes,
                  StandardOutput& out) {
    if (toStdout) {
        if (!out.Write(bytes)) {
            ReportStdoutFailure(out.Error());
            return false;
        }
        return true;
    }
    try {
        WriteOutputFile(file, bytes);
        return true;
    } catch (const FileError& e) {
        WriteError(std::string("tetra-replay: ") + e.what() + "\n");
        return false;
    }
}

int Run(const ReplayOptions& options, const OutputPlan& plan) {
    TForm1* form = ShowMainForm();
    StrokeRecorder strokes(form->Canvas);
    LastMatrix applied;
    StandardOutput out;
    std::string buffer;
    const bool pictures = !options.png.empty() || !options.svg.empty();
    // Stops the report at its first failed write; the keys go on only for the pictures.
    auto flush = [&] {
        if (!out.Write(buffer)) {
            ReportStdoutFailure(out.Error());
        }
        buffer.clear();
        return !out.Failed();
    };
    long step = 0;
    for (const KeyStep& key : options.keys) {
        for (long i = 0; i < key.count; ++i) {
            applied.last.reset();
            form->KeyDown(key.code, key.shift);
            ++step;
            if (!plan.report || out.Failed()) {
                continue;
            }
            const StepReport report =
                MakeReport(step, key, applied.last, *Tetra, {DrawingOriginX, DrawingOriginY});
            if (options.json) {
                AppendJson(buffer, report);
            } else {
                AppendTable(buffer, report);
            }
            if (buffer.size() >= kFlushSize && !flush() && !pictures) {
                return 1;
            }
        }
    }
    if (plan.report && !out.Failed()) {
        flush();
    }
    bool ok = !out.Failed();
    const PixelBuffer& pixels = form->Canvas->Pixels();
    if (!options.png.empty()) {
        ok = WritePicture(options.png, plan.pngToStdout, EncodePng(pixels), out) && ok;
    }
    if (!options.svg.empty()) {
        ok = WritePicture(options.svg, plan.svgToStdout,
                          RenderSvg(pixels.width, pixels.height, strokes), out) &&
             ok;
    }
    return ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    ReserveStandardStreams();
    SetBinaryStandardOutput();
    ReplayOptions options;
    OutputPlan plan;
    try {
        options = ParseArguments(CommandLineArguments(argc, argv));
        if (!options.help && !options.version) {
            plan = PlanOutputs(options);
        }
    } catch (const UsageError& e) {
        WriteError(std::string("tetra-replay: ") + e.what() +
                   "\nUsage: tetra-replay [--png FILE] [--svg FILE] [--json] KEY...\n");
        return 2;
    }
    if (options.help) {
        return Print(kUsage);
    }
    if (options.version) {
        return Print("tetra-replay " TETRA_VERSION "\n");
    }
    RemoveTemporaryFileOnSignals();
    if ((!options.png.empty() && !plan.pngToStdout) ||
        (!options.svg.empty() && !plan.svgToStdout)) {
        SurviveBrokenPipe();
    }
    try {
        return Run(options, plan);
    } catch (const std::exception& e) {  // the platform's Exception, libpng's faults
        WriteError(std::string("tetra-replay: ") + e.what() + "\n");
        return 1;
    }
}
