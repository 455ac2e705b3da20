// One whole F1 press on the main form's client area, against the cost of clearing it alone, and
// the cost of a new client area.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <limits>

#include "app/MainForm.h"

namespace {

// As the window's event loop handles a key: the handler's drawing (a Repaint that paints over
// the last picture's lines, the axes, the turn, the figure), then the one present of only the
// changed rectangle, here to the offscreen backend, which shows nothing.
void BM_KeyPress(benchmark::State& state) {
    TForm1* form = ShowMainForm();
    for (auto _ : state) {
        form->KeyDown(VK_F1, {});
        benchmark::DoNotOptimize(form->Canvas->Pixels().Pixels().data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_KeyPress);

// The floor of a key press: filling the same buffer with the background colour, nothing else.
void BM_ClearFloor(benchmark::State& state) {
    const TForm1* form = ShowMainForm();
    PixelBuffer buffer(form->ClientWidth(), form->ClientHeight());
    const std::uint32_t face = ColorToPixel(clBtnFace);
    for (auto _ : state) {
        std::fill(buffer.Pixels().begin(), buffer.Pixels().end(), face);
        benchmark::DoNotOptimize(buffer.Pixels().data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ClearFloor);

// A new client area of the canvas's own memory, as the first frame and every resize make one
// where the window lends none (tetra-replay, the page, a surface of another layout): the
// buffer made anew at the form's size, or one pixel wider, in turn, and filled.
void BM_NewClientArea(benchmark::State& state) {
    const TForm1* form = ShowMainForm();
    TCanvas canvas;
    int wider = 0;
    for (auto _ : state) {
        wider = 1 - wider;
        canvas.Resize(form->ClientWidth() + wider, form->ClientHeight());
        canvas.Fill(clBtnFace);
        benchmark::DoNotOptimize(canvas.Pixels().Pixels().data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_NewClientArea);

// A line whose ends are as far outside as ints go costs about one across the window.
void BM_LineFarOutside(benchmark::State& state) {
    const TForm1* form = ShowMainForm();
    TCanvas canvas;
    canvas.Resize(form->ClientWidth(), form->ClientHeight());
    for (auto _ : state) {
        canvas.MoveTo(std::numeric_limits<int>::min(), std::numeric_limits<int>::min() / 3);
        canvas.LineTo(std::numeric_limits<int>::max(), std::numeric_limits<int>::max() / 3);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_LineFarOutside);

}  // namespace

BENCHMARK_MAIN();
