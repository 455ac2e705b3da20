// The canvas's lines against the Windows GDI's own, pixel for pixel: the same segments drawn
// by MoveToEx/LineTo under wine and by TCanvas, inside the buffer, across its edges, from far
// outside, and through the exact ties of every octant.
#include <gtest/gtest.h>

#include <random>
#include <sstream>

#include "platform/Graphics.h"
#include "tests/unit/PixelGrid.h"
#include "tests/unit/Press.h"
#include "tests/unit/gdi/GdiReference.h"

namespace {

// How far out an end may lie: a line with one end inside the buffer may come from 2^30 away;
// one that passes through with both ends outside from 2^27 away on either side. From 2^28 away
// the GDI under wine puts such a line's pixels off the exact line (its own overflow, not a rule
// to follow), so these stay a factor of two short of that.
constexpr int kFar = 1 << 30;
constexpr int kFarAcross = 1 << 27;

GdiRecord Segment(int w, int h, int x0, int y0, int x1, int y1) {
    return {w, h, {{false, x0, y0}, {true, x1, y1}}};
}

// A picture in the reference program's characters, the background standing for its white.
std::vector<std::string> Grid(const PixelBuffer& pixels, std::uint32_t background) {
    const std::uint32_t black = ColorToPixel(clBlack);
    std::vector<std::string> rows;
    for (int y = 0; y < pixels.height; ++y) {
        std::string row;
        for (int x = 0; x < pixels.width; ++x) {
            const std::uint32_t p = pixels.At(x, y);
            row += p == background ? '.' : p == black ? '#' : '?';
        }
        rows.push_back(row);
    }
    return rows;
}

std::vector<std::string> CanvasGrid(const GdiRecord& r) {
    TCanvas canvas;
    canvas.Resize(r.width, r.height);
    canvas.Fill(clWhite);
    for (const GdiStep& s : r.steps) {
        if (s.line) {
            canvas.LineTo(s.x, s.y);
        } else {
            canvas.MoveTo(s.x, s.y);
        }
    }
    return Grid(canvas.Pixels(), ColorToPixel(clWhite));
}

std::string Described(const GdiRecord& r) {
    std::ostringstream s;
    s << r.width << " x " << r.height << ":";
    for (const GdiStep& step : r.steps) {
        s << (step.line ? " LineTo(" : " MoveTo(") << step.x << ", " << step.y << ")";
    }
    return s.str();
}

// Both pictures when they are small, else the pixels where they differ.
std::string Differences(const std::vector<std::string>& gdi, const std::vector<std::string>& ours) {
    if (gdi.size() <= 32 && gdi[0].size() <= 48) {
        return "GDI:\n" + Joined(gdi) + "canvas:\n" + Joined(ours);
    }
    std::ostringstream s;
    int listed = 0;
    for (std::size_t y = 0; y < gdi.size(); ++y) {
        for (std::size_t x = 0; x < gdi[y].size(); ++x) {
            if (gdi[y][x] != ours[y][x] && listed++ < 20) {
                s << "  (" << x << ", " << y << "): GDI " << gdi[y][x] << ", canvas " << ours[y][x]
                  << "\n";
            }
        }
    }
    s << "  " << listed << " pixels differ\n";
    return s.str();
}

// ours: the canvas's picture of each record, by default drawn here from its steps.
void ExpectSameAsGdi(const std::vector<GdiRecord>& records,
                     std::vector<std::vector<std::string>> ours = {}) {
    const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    const GdiPictures gdi = DrawWithGdi(records, name);
    ASSERT_TRUE(gdi.error.empty()) << gdi.error;
    int wrong = 0;
    for (std::size_t i = 0; i < records.size(); ++i) {
        if (ours.size() <= i) {
            ours.push_back(CanvasGrid(records[i]));
        }
        if (ours[i] != gdi.grids[i]) {
            ADD_FAILURE() << Described(records[i]) << "\n" << Differences(gdi.grids[i], ours[i]);
            if (++wrong == 10) {
                FAIL() << "stopped after 10 differing pictures of " << records.size();
            }
        }
    }
}

TEST(GdiLines, RandomInsideTheBuffer) {
    constexpr int kW = 32;
    constexpr int kH = 24;
    std::mt19937 random(20261222);
    std::uniform_int_distribution<int> x(0, kW - 1);
    std::uniform_int_distribution<int> y(0, kH - 1);
    std::uniform_int_distribution<int> near(-4, 4);
    std::vector<GdiRecord> records;
    records.reserve(3000);
    for (int i = 0; i < 2000; ++i) {
        records.push_back(Segment(kW, kH, x(random), y(random), x(random), y(random)));
    }
    // Short ones, where ties are frequent.
    for (int i = 0; i < 1000; ++i) {
        const int x0 = x(random);
        const int y0 = y(random);
        const int x1 = std::clamp(x0 + near(random), 0, kW - 1);
        const int y1 = std::clamp(y0 + near(random), 0, kH - 1);
        records.push_back(Segment(kW, kH, x0, y0, x1, y1));
    }
    ExpectSameAsGdi(records);
}

TEST(GdiLines, CrossingEachEdge) {
    constexpr int kW = 24;
    constexpr int kH = 16;
    std::mt19937 random(8);
    std::uniform_int_distribution<int> x(0, kW - 1);
    std::uniform_int_distribution<int> y(0, kH - 1);
    std::uniform_int_distribution<int> out(1, 40);
    std::uniform_int_distribution<int> along(-12, 40);
    // A point beyond the left, right, top or bottom edge.
    const auto beyond = [&](int edge) -> std::pair<int, int> {
        switch (edge) {
            case 0:
                return {-out(random), along(random)};
            case 1:
                return {kW - 1 + out(random), along(random)};
            case 2:
                return {along(random), -out(random)};
            default:
                return {along(random), kH - 1 + out(random)};
        }
    };
    std::vector<GdiRecord> records;
    for (int i = 0; i < 1600; ++i) {
        const int edge = i % 4;
        const auto [ox, oy] = beyond(edge);
        switch (i / 4 % 4) {
            case 0:  // from inside out
                records.push_back(Segment(kW, kH, x(random), y(random), ox, oy));
                break;
            case 1:  // from outside in
                records.push_back(Segment(kW, kH, ox, oy, x(random), y(random)));
                break;
            default: {  // across, to the opposite edge or the next one
                const auto [px, py] = beyond(i / 4 % 4 == 2 ? edge ^ 1 : (edge + 2) % 4);
                records.push_back(Segment(kW, kH, ox, oy, px, py));
            }
        }
    }
    ExpectSameAsGdi(records);
}

TEST(GdiLines, FromFarOutside) {
    constexpr int kW = 32;
    constexpr int kH = 24;
    std::mt19937 random(30);
    std::uniform_int_distribution<int> far(-kFar, kFar);
    std::uniform_int_distribution<int> farAcross(-kFarAcross, kFarAcross);
    std::uniform_int_distribution<int> x(0, kW - 1);
    std::uniform_int_distribution<int> y(0, kH - 1);
    std::uniform_int_distribution<int> off(-3, 3);
    std::vector<GdiRecord> records;
    for (int i = 0; i < 600; ++i) {
        // A far end A and a point P inside: the line from A to P, from P to A, or from A past
        // P to about as far beyond.
        const int px = x(random);
        const int py = y(random);
        if (i % 3 != 2) {
            const int ax = far(random);
            const int ay = far(random);
            records.push_back(i % 3 == 0 ? Segment(kW, kH, ax, ay, px, py)
                                         : Segment(kW, kH, px, py, ax, ay));
        } else {
            const int ax = farAcross(random);
            const int ay = farAcross(random);
            records.push_back(
                Segment(kW, kH, ax, ay, 2 * px - ax + off(random), 2 * py - ay + off(random)));
        }
    }
    ExpectSameAsGdi(records);
}

TEST(GdiLines, ExactTiesInEveryOctant) {
    constexpr int kSize = 32;
    constexpr int kCentre = kSize / 2;
    // Steps along the major axis (b) and the minor one (a); the pairs whose line passes exactly
    // between two pixels somewhere, as i*a/b is a half for some i when b/gcd(a, b) is even.
    std::vector<std::pair<int, int>> ties;
    for (int b = 2; b <= 12; ++b) {
        for (int a = 1; a < b; ++a) {
            if ((b / std::gcd(a, b)) % 2 == 0) {
                ties.emplace_back(b, a);
            }
        }
    }
    const std::size_t shortOnes = ties.size();
    // Far ones through the buffer: a odd, so the tie at i = b/2 lies at its centre.
    for (int a : {1, 3, (1 << 20) + 1, 2 * kFarAcross - 1}) {
        ties.emplace_back(2 * kFarAcross, a);
    }
    // Far ones into the buffer: a/b = m/2^k with m odd has a tie every 2^(k-1) steps from
    // either end.
    for (int a : {kFar / 2, kFar / 4, kFar / 4 * 3, kFar / 8 * 5}) {
        ties.emplace_back(kFar, a);
    }
    std::vector<GdiRecord> records;
    for (std::size_t t = 0; t < ties.size(); ++t) {
        const auto [b, a] = ties[t];
        for (int octant = 0; octant < 8; ++octant) {
            const int sMajor = octant & 1 ? -1 : 1;
            const int sMinor = octant & 2 ? -1 : 1;
            const bool xMajor = (octant & 4) == 0;
            const int dx = xMajor ? sMajor * b : sMinor * a;
            const int dy = xMajor ? sMinor * a : sMajor * b;
            if (b == kFar) {  // ends at the centre
                records.push_back(
                    Segment(kSize, kSize, kCentre - dx, kCentre - dy, kCentre, kCentre));
                continue;
            }
            // Short ones start at the centre, those through the buffer have their middle there.
            const int x0 = kCentre - (t < shortOnes ? 0 : dx / 2);
            const int y0 = kCentre - (t < shortOnes ? 0 : dy / 2);
            records.push_back(Segment(kSize, kSize, x0, y0, x0 + dx, y0 + dy));
            if (t < shortOnes) {
                // The same line cut by each edge: its middle on the edge's first or last row.
                for (const auto& [ex, ey] : {std::pair{0, kCentre},
                                             {kSize - 1, kCentre},
                                             {kCentre, 0},
                                             {kCentre, kSize - 1}}) {
                    const int sx = ex - dx / 2;
                    const int sy = ey - dy / 2;
                    records.push_back(Segment(kSize, kSize, sx, sy, sx + dx, sy + dy));
                }
            }
        }
    }
    ExpectSameAsGdi(records);
}

// What the main form shows after each of a run of random keys, against the GDI's drawing of the
// very calls that key made on its canvas.
class Steps : public CanvasObserver {
  public:
    void Filled(TColor) override { steps.clear(); }
    void MovedTo(int x, int y) override { steps.push_back({false, x, y}); }
    void LinedTo(int x, int y) override { steps.push_back({true, x, y}); }
    std::vector<GdiStep> steps;
};

TEST(GdiLines, TheMainFormAfterRandomKeys) {
    TForm1* form = ShowMainForm();
    Steps steps;
    form->Canvas->SetObserver(&steps);
    std::mt19937 random(44);
    const WORD keys[] = {VK_F1, VK_F1, VK_F2, VK_RETURN};
    std::uniform_int_distribution<std::size_t> key(0, std::size(keys) - 1);
    std::vector<GdiRecord> records;
    std::vector<std::vector<std::string>> ours;
    for (int i = 0; i < 24; ++i) {
        Press(keys[key(random)]);
        const PixelBuffer& pixels = form->Canvas->Pixels();
        records.push_back({pixels.width, pixels.height, steps.steps});
        ours.push_back(Grid(pixels, ColorToPixel(form->Color)));
    }
    form->Canvas->SetObserver(nullptr);
    ExpectSameAsGdi(records, ours);
}

}  // namespace
