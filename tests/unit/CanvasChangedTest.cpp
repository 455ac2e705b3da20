// The canvas's changed rectangle: what a clear and each stroke add to it, and that it holds
// exactly the pixels that differ from what was last shown.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <random>
#include <vector>

#include "platform/Graphics.h"

// Drives a TCanvas through resizes, clears and strokes and checks the rectangle it reports as
// changed. TakeChanged marks the moment the picture counts as shown: it hands back the rectangle
// and begins an empty one, and Changed then reports what was painted since. Expected rectangles
// come either from a table worked out by hand or from comparing pixel buffers saved before and
// after the painting. Right and bottom edges lie one past the last pixel, so a lone pixel at (2,5)
// gives {2,5,3,6}.
void PrintTo(const PixelRect& r, std::ostream* os) {
    *os << "{" << r.left << "," << r.top << "," << r.right << "," << r.bottom << "}";
}

namespace {

// The kind decides which fields count: a Fill reads only the colour, a Line only the four
// coordinates, and Shown reads neither.
struct Step {
    enum Kind { Fill, Line, Shown } kind;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    TColor colour = clWhite;
};

Step FillWith(TColor colour) {
    return {Step::Fill, 0, 0, 0, 0, colour};
}
Step Line(int x0, int y0, int x1, int y1) {
    return {Step::Line, x0, y0, x1, y1};
}
const Step kShown{Step::Shown};

struct Case {
    const char* what;
    std::vector<Step> steps;  // on a new 20 x 16 canvas
    PixelRect changed;
};

// Each line's rectangle follows from its pixels: (2,5) to (2,1) sets rows 5, 4, 3 and 2 of column
// 2, hence {2,2,3,6}. From (-2,3) to (3,-2) only (0,1) and (1,0) fall inside, hence {0,0,2,2}.
TEST(ChangedRect, ClearsAndStrokes) {
    const PixelRect all{0, 0, 20, 16};
    const PixelRect none{};
    // Expected rectangles by hand, from the pixels each line sets (start pixel up to, not
    // including, the end pixel), for lines that meet no rounding tie.
    const Case cases[] = {
        {"a new size is all changed", {}, all},
        {"a first clear covers the client area", {kShown, FillWith(clWhite)}, all},
        {"nothing has changed once shown", {FillWith(clWhite), kShown}, none},
        {"a stroke: its pixels, the end pixel not drawn", {kShown, Line(2, 5, 2, 1)}, {2, 2, 3, 6}},
        {"a shallow stroke: its first and last pixel", {kShown, Line(1, 1, 7, 3)}, {1, 1, 7, 4}},
        {"strokes add up", {kShown, Line(2, 5, 2, 1), Line(1, 1, 7, 3)}, {1, 1, 7, 6}},
        {"a stroke through the area: its visible run", {kShown, Line(-5, 2, 30, 2)}, {0, 2, 20, 3}},
        {"a stroke past a corner: the two pixels inside",
         {kShown, Line(-2, 3, 3, -2)},
         {0, 0, 2, 2}},
        {"a stroke wholly outside adds nothing", {kShown, Line(-5, -1, 30, -1)}, none},
        {"a zero-length stroke adds nothing", {kShown, Line(4, 4, 4, 4)}, none},
        {"a clear in the same colour covers the strokes it paints over",
         {FillWith(clWhite), Line(1, 1, 7, 3), Line(2, 5, 2, 1), kShown, FillWith(clWhite)},
         {1, 1, 7, 6}},
        {"and a stroke after it adds to that",
         {FillWith(clWhite), Line(1, 1, 7, 3), kShown, FillWith(clWhite), Line(9, 7, 9, 5)},
         {1, 1, 10, 8}},
        {"a clear in the same colour with nothing drawn changes nothing",
         {FillWith(clWhite), kShown, FillWith(clWhite)},
         none},
        {"a clear in another colour covers the client area",
         {FillWith(clWhite), Line(1, 1, 7, 3), kShown, FillWith(clBlack)},
         all},
        {"only what was drawn since it was shown",
         {FillWith(clWhite), Line(1, 1, 7, 3), kShown, Line(2, 5, 2, 1)},
         {2, 2, 3, 6}},
    };
    for (const Case& c : cases) {
        // A new canvas for each case keeps one case's strokes and colours out of the next.
        TCanvas canvas;
        canvas.Resize(20, 16);
        for (const Step& s : c.steps) {
            switch (s.kind) {
                case Step::Fill:
                    canvas.Fill(s.colour);
                    break;
                case Step::Line:
                    canvas.MoveTo(s.x0, s.y0);
                    canvas.LineTo(s.x1, s.y1);
                    break;
                case Step::Shown:
                    // The returned rectangle is dropped; the call is made only to start a new one.
                    canvas.TakeChanged();
                    break;
            }
        }
        EXPECT_EQ(canvas.Changed(), c.changed) << c.what;
    }
}

// The first take gives the whole area because Resize alone marks it changed. The third has no
// painting before it, so it shows that the second take emptied the rectangle.
TEST(ChangedRect, TakingItReturnsItAndStartsOver) {
    TCanvas canvas;
    canvas.Resize(10, 8);
    EXPECT_EQ(canvas.TakeChanged(), (PixelRect{0, 0, 10, 8}));
    canvas.MoveTo(1, 1);
    canvas.LineTo(7, 3);
    EXPECT_EQ(canvas.TakeChanged(), (PixelRect{1, 1, 7, 4}));
    EXPECT_EQ(canvas.TakeChanged(), PixelRect{});
}

// The smallest rectangle holding every pixel where a and b differ.
PixelRect Differing(const PixelBuffer& a, const PixelBuffer& b) {
    // Starts inside out, so the first differing pixel sets all four edges: on a 23 x 17 buffer a
    // lone difference at (3,4) turns {23,17,0,0} into {3,4,4,5}. Both buffers must have the same
    // size, since the loops follow a alone.
    PixelRect r{a.width, a.height, 0, 0};
    for (int y = 0; y < a.height; ++y) {
        for (int x = 0; x < a.width; ++x) {
            if (a.At(x, y) != b.At(x, y)) {
                r = {std::min(r.left, x), std::min(r.top, y), std::max(r.right, x + 1),
                     std::max(r.bottom, y + 1)};
            }
        }
    }
    // Equal buffers leave the inside-out start, which is turned into the plain empty rectangle so
    // that it compares equal to the canvas's own.
    return r.Empty() ? PixelRect{} : r;
}

bool Holds(PixelRect outer, PixelRect inner) {
    return inner.Empty() || (outer.left <= inner.left && outer.top <= inner.top &&
                             outer.right >= inner.right && outer.bottom >= inner.bottom);
}

// Random strokes, near and across the edges: the rectangle is exactly where the pixels changed,
// and the clear after them covers all they set.
TEST(ChangedRect, IsWherePixelsChanged) {
    // A fixed seed repeats the same strokes from run to run, so the trial number in a failure
    // message can be found again.
    std::mt19937 random(2026);
    // Wider than the 23 x 17 canvas on each side, so strokes fall inside it, cross its edges or
    // miss it.
    std::uniform_int_distribution<int> coord(-30, 50);
    std::uniform_int_distribution<int> count(0, 4);
    constexpr int kW = 23;
    constexpr int kH = 17;
    TCanvas canvas;
    canvas.Resize(kW, kH);
    canvas.Fill(clWhite);
    for (int trial = 0; trial < 5000; ++trial) {
        const PixelBuffer shown = canvas.Pixels();
        canvas.TakeChanged();
        const int lines = count(random);
        for (int i = 0; i < lines; ++i) {
            canvas.MoveTo(coord(random), coord(random));
            canvas.LineTo(coord(random), coord(random));
        }
        // The exact match relies on a plain white start, which the clear ending each trial
        // restores. A stroke over one left from an earlier trial would set pixels without changing
        // them.
        ASSERT_EQ(canvas.Changed(), Differing(shown, canvas.Pixels())) << "trial " << trial;
        const PixelBuffer drawn = canvas.Pixels();
        canvas.TakeChanged();
        canvas.Fill(clWhite);
        const PixelRect cleared = canvas.Changed();
        ASSERT_TRUE(Holds(cleared, Differing(drawn, canvas.Pixels()))) << "trial " << trial;
        // A clear may report the whole area instead of the exact rectangle, but nothing in
        // between: one that merely reaches a little too far fails here.
        ASSERT_TRUE(cleared == Differing(drawn, canvas.Pixels()) ||
                    cleared == canvas.Pixels().Bounds())
            << "trial " << trial << ": no more than it painted over, or the whole area";
    }
}

}  // namespace
