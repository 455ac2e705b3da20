// Line rasterisation on the canvas: goldens for the stepping rules, and clipping checked
// against an unclipped reference that walks every pixel of the line. tests/gdi holds the
// comparison with the Windows GDI itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>

#include "platform/Graphics.h"
#include "tests/unit/PixelGrid.h"

namespace {

const std::uint32_t kBackground = ColorToPixel(clWhite);

struct Path {
    std::vector<std::pair<int, int>> points;  // MoveTo the first, LineTo the rest
};

PixelBuffer Draw(int w, int h, const Path& path) {
    TCanvas canvas;
    canvas.Resize(w, h);
    canvas.Fill(clWhite);
    canvas.MoveTo(path.points[0].first, path.points[0].second);
    for (std::size_t i = 1; i < path.points.size(); ++i) {
        canvas.LineTo(path.points[i].first, path.points[i].second);
    }
    return canvas.Pixels();
}

struct GoldenCase {
    const char* what;
    int w, h;
    Path path;
    std::vector<std::string> grid;
};

// The pictures are those the GDI drew (tests/gdi/GdiLines.exe under wine on the same paths).
TEST(LineTo, Goldens) {
    // clang-format off
    const GoldenCase cases[] = {
        {"shallow, down-right: a tie takes the smaller y", 7, 4, {{{0, 0}, {6, 3}}}, {
            "##.....",
            "..##...",
            "....##.",
            "......."}},
        {"shallow, up-left: the same ties, the same smaller y", 7, 4, {{{6, 3}, {0, 0}}}, {
            ".#.....",
            "..##...",
            "....##.",
            "......#"}},
        {"steep, down-left: a tie takes the smaller x", 4, 7, {{{3, 0}, {0, 6}}}, {
            "...#",
            "..#.",
            "..#.",
            ".#..",
            ".#..",
            "#...",
            "...."}},
        {"steep, up-right: the same smaller x, never x = 3", 4, 7, {{{0, 6}, {3, 0}}}, {
            "....",
            "..#.",
            "..#.",
            ".#..",
            ".#..",
            "#...",
            "#..."}},
        {"end pixel not drawn", 6, 3, {{{1, 1}, {4, 1}}}, {
            "......",
            ".###..",
            "......"}},
        {"a closed path has no gap", 6, 6, {{{1, 1}, {4, 1}, {4, 4}, {1, 4}, {1, 1}}}, {
            "......",
            ".####.",
            ".#..#.",
            ".#..#.",
            ".####.",
            "......"}},
        {"diagonal", 4, 4, {{{0, 3}, {3, 0}}}, {
            "....",
            "..#.",
            ".#..",
            "#..."}},
        {"zero length draws nothing", 3, 3, {{{1, 1}, {1, 1}}}, {
            "...",
            "...",
            "..."}},
        {"enters left, leaves right", 5, 4, {{{-3, -1}, {7, 4}}}, {
            "#....",
            ".##..",
            "...##",
            "....."}},
        {"enters bottom, leaves top", 5, 4, {{{2, 10}, {1, -10}}}, {
            ".#...",
            "..#..",
            "..#..",
            "..#.."}},
        {"wholly outside", 4, 3, {{{-5, -1}, {10, -1}}}, {
            "....",
            "....",
            "...."}},
    };
    // clang-format on
    for (const GoldenCase& c : cases) {
        EXPECT_TRUE(GridIs(Draw(c.w, c.h, c.path), kBackground, c.grid)) << c.what;
    }
}

// One line into each octant from the centre, ends two steps apart on the minor axis, so each
// has two ties; the picture is the GDI's.
TEST(LineTo, EightOctants) {
    TCanvas canvas;
    canvas.Resize(9, 9);
    canvas.Fill(clWhite);
    const std::pair<int, int> ends[] = {{8, 2}, {8, 6}, {0, 2}, {0, 6},
                                        {6, 0}, {2, 0}, {6, 8}, {2, 8}};
    for (const auto& [x, y] : ends) {
        canvas.MoveTo(4, 4);
        canvas.LineTo(x, y);
    }
    // clang-format off
    EXPECT_TRUE(GridIs(canvas.Pixels(), kBackground, {
        ".........",
        "..#..#...",
        ".#.#.#.#.",
        "..#####..",
        "...###...",
        ".####.##.",
        "...#.#...",
        "..#..#...",
        "........."}));
    // clang-format on
}

TEST(LineTo, MovesThePen) {
    TCanvas canvas;
    canvas.Resize(4, 4);
    canvas.MoveTo(-7, 9);
    EXPECT_EQ(canvas.PenX(), -7);
    EXPECT_EQ(canvas.PenY(), 9);
    canvas.LineTo(std::numeric_limits<int>::max(), 3);
    EXPECT_EQ(canvas.PenX(), std::numeric_limits<int>::max());
    EXPECT_EQ(canvas.PenY(), 3);
}

// Every pixel of the unclipped line, stepped one by one with the minor coordinate
// start + i * dminor / dmajor rounded to nearest, a half down to the smaller coordinate.
void ReferenceLine(PixelBuffer& b, int x0, int y0, int x1, int y1, std::uint32_t colour) {
    const long dx = long(x1) - x0;
    const long dy = long(y1) - y0;
    const long n = std::max(std::labs(dx), std::labs(dy));
    for (long i = 0; i < n; ++i) {
        const bool xMajor = std::labs(dx) >= std::labs(dy);
        // i * minor / n is exact or far from a half, so double division rounds it right.
        const auto nearest = [&](long start, long minor) {
            return start + static_cast<long>(std::ceil(
                               static_cast<double>(i * minor) / static_cast<double>(n) - 0.5));
        };
        const long x = xMajor ? x0 + (dx > 0 ? i : -i) : nearest(x0, dx);
        const long y = xMajor ? nearest(y0, dy) : y0 + (dy > 0 ? i : -i);
        if (x >= 0 && y >= 0 && x < b.width && y < b.height) {
            b.At(static_cast<int>(x), static_cast<int>(y)) = colour;
        }
    }
}

TEST(LineTo, ClippingNeverShiftsAPixel) {
    std::mt19937 random(12345);
    constexpr int kW = 23;
    constexpr int kH = 17;
    // Near the buffer, far from it on either side, and a mix.
    const std::uniform_int_distribution<int> ranges[] = {
        std::uniform_int_distribution<int>(-5, kW + 5),
        std::uniform_int_distribution<int>(-4000, 4000),
    };
    for (int trial = 0; trial < 20000; ++trial) {
        auto near = ranges[0];
        auto far = ranges[1];
        auto pick = [&](bool f) { return f ? far(random) : near(random); };
        const int mode = trial % 4;
        const int x0 = pick(mode & 1), y0 = pick(mode & 1), x1 = pick(mode & 2),
                  y1 = pick(mode & 2);
        TCanvas canvas;
        canvas.Resize(kW, kH);
        canvas.Fill(clWhite);
        canvas.MoveTo(x0, y0);
        canvas.LineTo(x1, y1);
        PixelBuffer expected(kW, kH);
        std::fill(expected.Pixels().begin(), expected.Pixels().end(), kBackground);
        ReferenceLine(expected, x0, y0, x1, y1, ColorToPixel(clBlack));
        ASSERT_TRUE(canvas.Pixels() == expected)
            << "line (" << x0 << "," << y0 << ") to (" << x1 << "," << y1 << ")\nexpected:\n"
            << Joined(GridOf(expected, kBackground)) << "actual:\n"
            << Joined(GridOf(canvas.Pixels(), kBackground));
    }
}

// Drawn by hand from the rule: the GDI under wine draws nothing or the wrong pixels this far out.
TEST(LineTo, ExtremeEndsTouchOnlyTheirPixelsInside) {
    constexpr int kMax = std::numeric_limits<int>::max();
    constexpr int kMin = std::numeric_limits<int>::min();
    // Up and to the right from the corner: only the start pixel is inside.
    EXPECT_TRUE(GridIs(Draw(3, 3, {{{0, 0}, {kMax, kMin}}}), kBackground, {"#..", "...", "..."}));
    // The exact diagonal, 2^31 - 1 steps long.
    EXPECT_TRUE(
        GridIs(Draw(4, 3, {{{0, 0}, {kMax, kMax}}}), kBackground, {"#...", ".#..", "..#."}));
    // From far outside to far outside, crossing the buffer along a row.
    EXPECT_TRUE(
        GridIs(Draw(4, 3, {{{kMin, 1}, {kMax, 1}}}), kBackground, {"....", "####", "...."}));
    // Steep, from the bottom far away to the top far away.
    EXPECT_TRUE(GridIs(Draw(3, 3, {{{1, kMax}, {1, kMin}}}), kBackground, {".#.", ".#.", ".#."}));
}

}  // namespace

namespace {

// Clearing after drawing leaves no pixel of any line behind, whether the canvas paints the
// lines over or fills the whole buffer.
TEST(Fill, LeavesNoTraceOfWhatWasDrawn) {
    std::mt19937 random(7);
    std::uniform_int_distribution<int> coord(-60, 100);
    for (int lines : {1, 14, 500, 5000}) {
        TCanvas canvas;
        canvas.Resize(64, 48);
        canvas.Fill(clBtnFace);
        for (int i = 0; i < lines; ++i) {
            canvas.MoveTo(coord(random), coord(random));
            canvas.LineTo(coord(random), coord(random));
        }
        for (TColor colour : {clBtnFace, clBtnFace, clWhite}) {
            canvas.Fill(colour);
            const std::uint32_t pixel = ColorToPixel(colour);
            const auto p = canvas.Pixels().Pixels();
            EXPECT_EQ(std::count(p.begin(), p.end(), pixel), static_cast<long>(p.size()))
                << lines << " lines";
            canvas.MoveTo(0, 0);
            canvas.LineTo(63, 47);
        }
    }
}

}  // namespace
