// tetra-replay: replays key presses through the program's own main form, offscreen, and
// writes the figure's numbers and the picture the window would show.
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "app/MainForm.h"
#include "geometry/TransformObserver.h"
#include "platform/TerminalText.h"
#include "platform/offscreen/Offscreen.h"
#include "platform/os/CommandLine.h"
#include "platform/os/WholeFile.h"
#include "replay/Animation.h"
#include "replay/FileMessage.h"
#include "replay/Framing.h"
#include "replay/KeyArgs.h"
#include "replay/Outputs.h"
#include "replay/Png.h"
#include "replay/Report.h"
#include "replay/StandardOutput.h"
#include "replay/Svg.h"
#include "replay/Tables.h"

namespace {

// Replays a list of key presses through the main form and writes what came of them. main turns the
// arguments into options and an output plan, answers help and version itself, and leaves the rest
// to Run. During the key loop the form does the work, while observers collect strokes, the applied
// matrix and animation frames, and the reports go into text buffers. After the last key come the
// table files, then the PNG, the SVG and the GIF. An output that fails in an expected way makes
// the exit status 1, but the ones after it are still tried.
constexpr const char* kUsage =
    "Usage: tetra-replay [--png FILE] [--svg FILE] [--json] KEY...\n"
    "       tetra-replay [OPTION]... KEY...\n"
    "Replays key presses in the main window, offscreen, and prints after each key the figure's\n"
    "vertices and the screen points they are drawn at.\n"
    "\n"
    "  --png FILE   write the window's client area after the last key as a PNG\n"
    "  --svg FILE   write the same picture as SVG\n"
    "  --gif FILE   write every picture as an animated GIF, looping: the window before the\n"
    "               first key, then one frame a key, each the picture --png gives there\n"
    "  --delay MS   how long each frame of the GIF shows: 20 to 655350 ms, in steps of 10\n"
    "               (a GIF counts hundredths of a second); 100 if not given\n"
    "  --crop[=MARGIN]  cut the pictures to what is drawn, plus MARGIN pixels on each side\n"
    "               (0 to 100; 8 if not given); a GIF to what any of its frames draws\n"
    "  --background COLOUR  the pictures' background: #rrggbb, white, button-face (the\n"
    "               window's own, as without the option) or none (transparent)\n"
    "  --scale N    each pixel of the pictures as N x N pixels (1 to 16); the SVG as large\n"
    "  --csv FILE   write the table for a spreadsheet: a header row, then one row a key\n"
    "  --markdown FILE  write the table as Markdown, one table a key\n"
    "  --latex FILE  write the table as LaTeX, one tabular a key (no package needed)\n"
    "  --json       one JSON object a key on stdout, instead of the table\n"
    "  --help       show this text; --version: show the version\n"
    "\n"
    "FILE: - is standard output, which then holds that output instead of the table (with\n"
    "--json, or for two outputs, a usage error). A regular file is replaced whole or not\n"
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
    "Examples:\n"
    "  tetra-replay --png figure.png --crop --background white --scale 4 f2 f1\n"
    "  tetra-replay --svg figure.svg --crop=2 --background none f2 f1\n"
    "  tetra-replay --gif turn.gif --crop --delay 50 f1*113\n"
    "  tetra-replay --csv steps.csv --markdown steps.md --latex steps.tex f1*3\n"
    "\n"
    "Exit status: 0 done; 1 a file or standard output could not be written, or a cropped\n"
    "picture holds nothing but its background (the other outputs are still written: a\n"
    "closed pipe stops the table, not the pictures); 2 a usage error, such as an option\n"
    "given twice. On any signal that ends the program (SIGINT, SIGTERM, SIGALRM, SIGUSR1,\n"
    "...) a half-written file is removed and the signal ends it.\n";

// 65536 bytes: the table gathers up to about this size before it is written, so a long replay
// needs few system calls.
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
    // Registers itself for its whole lifetime. The destructor sets the observer to null and does
    // not restore an earlier one, so two of these must not overlap.
    LastMatrix() { SetTransformObserver(this); }
    ~LastMatrix() override { SetTransformObserver(nullptr); }
    // Each call overwrites the one before, so if a single key led to several transformations, only
    // the last would be reported.
    void Applied(const Matrix3& matrix) override { last = matrix; }

    std::optional<Matrix3> last;
};

// One picture to standard output or to its file; false, with the reason on stderr, if not.
bool WritePicture(const std::string& file, bool toStdout, std::string_view bytes,
                  StandardOutput& out) {
    // out is shared with the table, so a failure from earlier makes this return false without
    // writing.
    if (toStdout) {
        if (!out.Write(bytes)) {
            ReportStdoutFailure(out.Error());
            return false;
        }
        return true;
    }
    try {
        // Only a WholeFileError is handled here; any other exception passes up to the caller.
        WriteWholeFile(file, bytes,
                       [&] { WriteNotice("tetra-replay: " + WaitingMessage(file) + "\n"); });
        return true;
    } catch (const WholeFileError& e) {
        WriteError("tetra-replay: " + FileErrorMessage(e) + "\n");
        return false;
    }
}

// An output made only now, which may have nothing to show: false, with the reason on stderr,
// if it is not written.
bool WriteMade(const std::string& file, bool toStdout, const std::function<std::string()>& make,
               StandardOutput& out) {
    const std::string where = toStdout ? "to standard output" : QuoteForTerminal(file);
    try {
        // make() finishes before WritePicture starts, so when there is nothing to show the target
        // file has not been touched.
        return WritePicture(file, toStdout, make(), out);
    } catch (const EmptyPicture&) {
        WriteError("tetra-replay: cannot write " + where +
                   ": the picture holds nothing but its background, so --crop keeps nothing\n");
    } catch (const TooManyColours&) {
        WriteError("tetra-replay: cannot write " + where +
                   ": the pictures have more than the 256 colours a GIF holds\n");
    }
    return false;
}

// A table in another form, written to its file once every key is in.
struct TableFile {
    // A reference into the options, which must therefore outlive this; bytes holds the whole table
    // until the keys are done.
    const std::string& file;
    TableFormat format;
    std::string bytes;
};

int Run(const ReplayOptions& options, const OutputPlan& plan) {
    // The form comes first, because the recorder attaches itself to its canvas; on return the
    // recorder detaches again.
    TForm1* form = ShowMainForm();
    StrokeRecorder strokes(form->Canvas);
    LastMatrix applied;
    StandardOutput out;
    // Standard output carries a single form of the table: JSON if asked for, else the one the plan
    // sends there, else plain text.
    const TableFormat format = options.json            ? TableFormat::Json
                               : plan.csvToStdout      ? TableFormat::Csv
                               : plan.markdownToStdout ? TableFormat::Markdown
                               : plan.latexToStdout    ? TableFormat::Latex
                                                       : TableFormat::Text;
    // For CSV the header row already waits here, ahead of the first step.
    std::string buffer = TableStart(format);
    std::vector<TableFile> tables;
    for (const auto& [file, tableFormat, toStdout] :
         {std::tuple(&options.csv, TableFormat::Csv, plan.csvToStdout),
          std::tuple(&options.markdown, TableFormat::Markdown, plan.markdownToStdout),
          std::tuple(&options.latex, TableFormat::Latex, plan.latexToStdout)}) {
        if (!file->empty() && !toStdout) {
            // The tuple holds a pointer, so this reference binds to the string in options and not
            // to a temporary that ends with the loop.
            tables.push_back({*file, tableFormat, TableStart(tableFormat)});
        }
    }
    // The same pixel value serves the animation, the search for what is drawn and the framing, so
    // they agree on what counts as background.
    const std::uint32_t background = ColorToPixel(form->Color);
    std::optional<Animation> animation;
    if (!options.gif.empty()) {
        // Made before the first key, so that the GIF opens with the window as it first appears;
        // later frames arrive through the callback whenever the form presents its picture.
        animation.emplace(form->Canvas->Pixels(), background);
        WatchOffscreenPresents(
            [&](const PixelBuffer& pixels, PixelRect changed) { animation->Add(pixels, changed); });
    }
    // Stops the report at its first failed write; the keys go on only for the files.
    auto flush = [&] {
        // The callers test Failed() before they flush again, so the reason is printed once.
        if (!out.Write(buffer)) {
            ReportStdoutFailure(out.Error());
        }
        // Emptied even after a failure, since the bytes can no longer go anywhere.
        buffer.clear();
        return !out.Failed();
    };
    long step = 0;
    for (const KeyStep& key : options.keys) {
        for (long i = 0; i < key.count; ++i) {
            // Must come before the key: a key that transforms nothing then leaves this empty
            // instead of repeating the previous key's matrix.
            applied.last.reset();
            form->KeyDown(key.code, key.shift);
            ++step;
            // Worked out anew for each press, as a flush during the loop may have failed.
            const bool report = plan.report && !out.Failed();
            if (!report && tables.empty()) {
                // The key has still been pressed, which the pictures depend on; only the report is
                // skipped.
                continue;
            }
            const StepReport made =
                MakeReport(step, key, applied.last, *Tetra, {DrawingOriginX, DrawingOriginY});
            // The table files get every step, whether or not standard output still takes the
            // report.
            for (TableFile& table : tables) {
                AppendStep(table.bytes, table.format, made);
            }
            if (!report) {
                continue;
            }
            AppendStep(buffer, format, made);
            // The order of the tests matters: flush runs only on a full buffer, and its failure
            // ends the run only if no files are wanted. With f1*1000000 and a full disk behind
            // standard output, the loop stops at the first failed write, but with --png it goes on
            // to the last key.
            if (buffer.size() >= kFlushSize && !flush() && !plan.files) {
                return 1;
            }
        }
    }
    // No more frames from here on; this also drops the callback's reference to the local
    // animation.
    WatchOffscreenPresents(nullptr);
    // Writes what is left below the flush size, which for a short replay is the entire table.
    if (plan.report && !out.Failed()) {
        flush();
    }
    bool ok = !out.Failed();
    for (const TableFile& table : tables) {
        // The call stands to the left of &&, so it runs even when an earlier output has failed;
        // the other way round, one failure would skip all later files. The pictures below follow
        // the same pattern.
        ok = WritePicture(table.file, false, table.bytes, out) && ok;
    }
    const PixelBuffer& pixels = form->Canvas->Pixels();
    // The PNG and the SVG show one framing of the picture after the last key.
    const PixelRect drawn =
        options.framing.cropMargin ? DrawnBounds(pixels, background, pixels.Bounds()) : PixelRect{};
    // Called from inside the make functions, so an exception thrown while framing reaches
    // WriteMade's handlers and costs only that one picture.
    const auto framing = [&] {
        return MakeFraming(options.framing, pixels.Bounds(), drawn, background);
    };
    if (!options.png.empty()) {
        ok = WriteMade(
                 options.png, plan.pngToStdout,
                 [&] {
                     const Framing f = framing();
                     // One framing gives both the pixels and the transparent value, so the two
                     // always match.
                     return EncodePng(Frame(pixels, f.region, f), f.Transparent());
                 },
                 out) &&
             ok;
    }
    if (!options.svg.empty()) {
        ok = WriteMade(
                 options.svg, plan.svgToStdout, [&] { return RenderSvg(strokes, framing()); },
                 out) &&
             ok;
    }
    if (animation) {
        // A delay of 50 ms becomes 5. The division loses nothing for the steps of 10 that the
        // usage text asks for.
        const int delay = options.delay.value_or(kDefaultDelayMs) / 10;  // hundredths of a second
        ok = WriteMade(
                 options.gif, plan.gifToStdout,
                 [&] { return animation->EncodeGif(options.framing, delay); }, out) &&
             ok;
    }
    return ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    // Has to come before any file is opened: the system hands out the lowest free descriptor, so
    // if standard output had been closed, a picture's file could become descriptor 1 and receive
    // the table.
    ReserveStandardStreams();
    SetBinaryStandardOutput();
    ReplayOptions options;
    OutputPlan plan;
    try {
        options = ParseArguments(CommandLineArguments(argc, argv));
        // Help and version write no outputs, so they skip the planning and its possible usage
        // errors.
        if (!options.help && !options.version) {
            plan = PlanOutputs(options);
        }
    } catch (const UsageError& e) {
        WriteError(std::string("tetra-replay: ") + e.what() +
                   "\nUsage: tetra-replay [--png FILE] [--svg FILE] [--json] KEY...\n");
        // Returned before the form is shown or an output is opened.
        return 2;
    }
    if (options.help) {
        return Print(kUsage);
    }
    if (options.version) {
        return Print("tetra-replay " TETRA_VERSION "\n");
    }
    // Set up before Run, the first place where an output file is written.
    RemoveTemporaryFileOnSignals();
    if (plan.files) {
        // Without files to finish, SIGPIPE keeps its usual effect and ends the program as soon as
        // its reader is gone, as when the table is piped into head.
        SurviveBrokenPipe();
    }
    try {
        return Run(options, plan);
    } catch (const std::exception& e) {  // the platform's Exception, libpng's faults
        // An exception that gets this far has cut Run short, so the outputs that were still to
        // come are not written.
        WriteError(std::string("tetra-replay: ") + e.what() + "\n");
        return 1;
    }
}
