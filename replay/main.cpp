// tetra-replay: replays key presses through the program's own main form, offscreen, and
// writes the figure's numbers and the picture the window would show.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/MainForm.h"
#include "geometry/TransformObserver.h"
#include "platform/os/CommandLine.h"
#include "platform/os/SystemColours.h"
#include "replay/AtomicFile.h"
#include "replay/KeyArgs.h"
#include "replay/Png.h"
#include "replay/Report.h"
#include "replay/Svg.h"

namespace {

constexpr const char* kUsage =
    "Usage: tetra-replay [--png FILE] [--svg FILE] [--json] KEY...\n"
    "Replays key presses in the main window, offscreen, and prints after each key the figure's\n"
    "vertices and the screen points they are drawn at.\n"
    "\n"
    "  --png FILE   write the client area after the last key as a PNG (739 x 480)\n"
    "  --svg FILE   write the same picture as SVG\n"
    "  --json       one JSON object a key on stdout, instead of the table\n"
    "  --help       show this text; --version: show the version\n"
    "\n"
    "KEY: enter, esc, f1 (turn), f2 (mirror), or any other key by name: a-z, 0-9, space, tab,\n"
    "backspace, f3-f24, shift, ctrl, alt, left, right, up, down, home, end, insert, delete,\n"
    "pageup, pagedown; or a virtual-key code 1-254. shift+KEY and ctrl+KEY hold a modifier;\n"
    "KEY*N presses it N times (1 to 1000000). esc closes the window, so it must come last.\n"
    "\n"
    "Exit status: 0 done, 1 a file could not be written, 2 a usage error.\n";

// Buffered stdout that notices a failed write.
class Output {
  public:
    std::string buffer;
    void FlushIfFull() {
        if (buffer.size() >= (1u << 16)) {
            Flush();
        }
    }
    void Flush() {
        if (!buffer.empty() &&
            std::fwrite(buffer.data(), 1, buffer.size(), stdout) != buffer.size()) {
            failed = true;
        }
        buffer.clear();
    }
    bool Finish() {
        Flush();
        return !failed && std::fflush(stdout) == 0 && !std::ferror(stdout);
    }

  private:
    bool failed = false;
};

// The matrix of the last transformation the figure went through.
class LastMatrix : public TransformObserver {
  public:
    LastMatrix() { SetTransformObserver(this); }
    ~LastMatrix() override { SetTransformObserver(nullptr); }
    void Applied(const Matrix3& matrix) override { last = matrix; }

    std::optional<Matrix3> last;
};

int Run(const ReplayOptions& options) {
    TForm1* form = ShowMainForm();
    StrokeRecorder strokes(form->Canvas);
    LastMatrix applied;
    Output out;
    long step = 0;
    for (const KeyStep& key : options.keys) {
        for (long i = 0; i < key.count; ++i) {
            applied.last.reset();
            form->KeyDown(key.code, key.shift);
            const StepReport report =
                MakeReport(++step, key, applied.last, *Tetra, {DrawingOriginX, DrawingOriginY});
            if (options.json) {
                AppendJson(out.buffer, report);
            } else {
                AppendTable(out.buffer, report);
            }
            out.FlushIfFull();
        }
    }
    if (!out.Finish()) {
        std::fprintf(stderr, "tetra-replay: cannot write to standard output: %s\n",
                     std::strerror(errno));
        return 1;
    }
    const PixelBuffer& pixels = form->Canvas->Pixels();
    if (!options.png.empty()) {
        WriteFileAtomically(options.png, EncodePng(pixels));
    }
    if (!options.svg.empty()) {
        WriteFileAtomically(options.svg, RenderSvg(pixels.width, pixels.height, strokes));
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    SetBinaryStandardOutput();
    // The picture's background is the one the window shows on this system.
    SetButtonFaceColour(SystemButtonFace());
    ReplayOptions options;
    try {
        options = ParseArguments(CommandLineArguments(argc, argv));
    } catch (const UsageError& e) {
        std::fprintf(
            stderr,
            "tetra-replay: %s\nUsage: tetra-replay [--png FILE] [--svg FILE] [--json] KEY...\n",
            e.what());
        return 2;
    }
    if (options.help) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (options.version) {
        std::puts("tetra-replay " TETRA_VERSION);
        return 0;
    }
    try {
        return Run(options);
    } catch (const std::exception& e) {  // FileError, the platform's Exception, libpng's faults
        std::fprintf(stderr, "tetra-replay: %s\n", e.what());
        return 1;
    }
}
