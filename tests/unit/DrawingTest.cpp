// The projection and the canvas calls of the figure and of the axes.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "app/Unit1.h"
#include "drawing/Axes.h"
#include "drawing/Projection.h"
#include "drawing/ScreenInt.h"
#include "geometry/Tetraedr.h"
#include "tests/unit/Goldens.h"
#include "tests/unit/RecordingCanvas.h"

namespace {

// Checks how space points become integer screen points, and which pen moves the figure and the
// axes make from them. Projection results are compared as numbers, with int's limits standing for
// coordinates that do not fit. Drawing is compared as text: a RecordingCanvas is attached to a
// TCanvas first, the drawing code is then given the TCanvas itself, and the recorder's calls are
// read afterwards. Order therefore counts as much as position.
constexpr int kMin = std::numeric_limits<int>::min();
constexpr int kMax = std::numeric_limits<int>::max();
const float kInf = std::numeric_limits<float>::infinity();
const float kNaN = std::numeric_limits<float>::quiet_NaN();

struct ProjectionCase {
    const char* what = "";
    Point3 p;
    ScreenPoint expected;
};

// With the origin at (200,200), x becomes 200 + x - k and y becomes 200 - y + k, where k is z /
// sqrt 2 cut to a whole number. For (100,100,100) k is 70, giving (230,170). The sum is cut toward
// zero as well, so -200.5 gives 0 where rounding down would give -1.
TEST(Projection, KnownPoints) {
    const ProjectionCase cases[] = {
        {"origin", {0, 0, 0}, {200, 200}},
        {"start vertex 0: k = 70 from 70.71", {0, 0, 100}, {130, 270}},
        {"start vertex 1", {0, 100, 0}, {200, 100}},
        {"start vertex 2", {100, 0, 0}, {300, 200}},
        {"start vertex 3", {100, 100, 100}, {230, 170}},
        {"fraction truncated, not rounded", {99.9f, 0, 0}, {299, 200}},
        {"negative sum truncates toward zero", {-200.5f, 0, 0}, {0, 200}},
        {"y grows upwards", {0, -0.5f, 0}, {200, 200}},
        {"negative depth goes up and right", {0, 0, -100}, {270, 130}},
        {"|z|/sqrt2 just below 1", {0, 0, 1.4f}, {200, 200}},
        {"|z|/sqrt2 just above 1", {0, 0, 1.5f}, {199, 201}},
        {"-1.5 mirrors 1.5", {0, 0, -1.5f}, {201, 199}},
    };
    for (const ProjectionCase& c : cases) {
        EXPECT_EQ(Project(c.p, 200, 200), c.expected) << c.what;
    }
}

TEST(Projection, DepthShiftKeepsMagnitudeAndTakesTheSignOfZ) {
    EXPECT_EQ(DepthShift(100), 70);
    EXPECT_EQ(DepthShift(-100), -70);
    EXPECT_EQ(DepthShift(200), 141);
    EXPECT_EQ(DepthShift(-0.0f), 0);
    // Along the drawn z stroke: a point at depth -d and one at +d are symmetric about the origin.
    for (float z : {0.7f, 3.0f, 55.5f, 1000.25f}) {
        // For z = 55.5 the shift is 39, so the points are (161,239) and (239,161), each 39 from
        // the origin. Rounding down instead of toward zero would make the negative side 40.
        const ScreenPoint front = Project({0, 0, z}, 200, 200);
        const ScreenPoint back = Project({0, 0, -z}, 200, 200);
        EXPECT_EQ(front.x - 200, 200 - back.x) << z;
        EXPECT_EQ(front.y - 200, 200 - back.y) << z;
    }
}

// The depth shift saturates before it is added, and the sum saturates again. At 1e30 the shift is
// kMax, so x is 200 - kMax, which fits, while y would be 200 + kMax and stops at kMax. For -inf
// the magnitude saturates first and then takes the sign, so the shift is -kMax and not kMin.
TEST(Projection, ExtremeCoordinatesSaturate) {
    const ProjectionCase cases[] = {
        {"+inf x", {kInf, 0, 0}, {kMax, 200}},
        {"-inf x", {-kInf, 0, 0}, {kMin, 200}},
        {"+inf y", {0, kInf, 0}, {200, kMin}},
        {"1e30 x", {1e30f, 0, 0}, {kMax, 200}},
        {"-1e30 y", {0, -1e30f, 0}, {200, kMax}},
        {"NaN x", {kNaN, 0, 0}, {kMin, 200}},
        {"NaN z: k is INT_MIN", {0, 0, kNaN}, {kMax, 200 + kMin}},
        {"1e30 z: k saturates", {0, 0, 1e30f}, {200 - kMax, kMax}},
        {"-inf z", {0, 0, -kInf}, {kMax, 200 - kMax}},
    };
    for (const ProjectionCase& c : cases) {
        EXPECT_EQ(Project(c.p, 200, 200), c.expected) << c.what;
    }
}

// Cutting comes before the range check: 2147483647.9 still fits as kMax, and -2147483648.9 as
// kMin. NaN has no nearest int and is given kMin.
TEST(ScreenInt, Conversions) {
    EXPECT_EQ(TruncToInt(2147483647.9), kMax);
    EXPECT_EQ(TruncToInt(2147483648.0), kMax);
    EXPECT_EQ(TruncToInt(-2147483648.9), kMin);
    EXPECT_EQ(TruncToInt(-2147483649.0), kMin);
    EXPECT_EQ(TruncToInt(-0.9), 0);
    EXPECT_EQ(TruncToInt(std::nan("")), kMin);
    // Widened before the addition, because kMax + 1 in plain int would overflow before the
    // function saw it.
    EXPECT_EQ(SaturateToInt(std::int64_t(kMax) + 1), kMax);
    EXPECT_EQ(SaturateToInt(std::int64_t(kMin) - 1), kMin);
}

TEST(TetraedrDraw, EightCallsInFixedOrder) {
    TCanvas canvas;
    canvas.Resize(16, 16);
    RecordingCanvas rec(&canvas);
    Tetraedr(100, 100, 100).Draw(&canvas, 200, 200);
    EXPECT_EQ(rec.calls, kStartFigureCalls);
}

TEST(TetraedrDraw, PointsAfterTurnAndMirror) {
    struct Case {
        const char* what;
        // A plain function pointer is enough because the lambdas below capture nothing.
        void (*apply)(Tetraedr&);
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {"one turn", [](Tetraedr& t) { t.Rotate(RotationStep); }, kOneTurnCalls},
        {"one mirror", [](Tetraedr& t) { t.Reflect(); }, kOneMirrorCalls},
    };
    for (const Case& c : cases) {
        // Never resized, unlike the canvas in the test above: the calls are expected in the record
        // whether or not there are pixels to paint.
        TCanvas canvas;
        RecordingCanvas rec(&canvas);
        Tetraedr t(100, 100, 100);
        c.apply(t);
        t.Draw(&canvas, 200, 200);
        EXPECT_EQ(rec.calls, c.calls) << c.what;
    }
}

struct AxesCase {
    int x, y, length;
    std::vector<std::string> calls;
};

// Strokes run from the origin to (x + length, y), (x, y - length) and (x - half, y + half), and a
// negative length reverses them. Half is cut toward zero, so 7 gives 3 and -7 gives -3. In the
// first extreme case half of kMax is 1073741823, so the z stroke ends within int range at
// (1073741824,-1073741825) while the other two ends saturate.
TEST(DrawAxes, SixCallsAndHalfLengthZStroke) {
    const AxesCase cases[] = {
        {200,
         200,
         200,
         {"MoveTo(200,200)", "LineTo(400,200)", "MoveTo(200,200)", "LineTo(200,0)",
          "MoveTo(200,200)", "LineTo(100,300)"}},
        {0,
         0,
         7,
         {"MoveTo(0,0)", "LineTo(7,0)", "MoveTo(0,0)", "LineTo(0,-7)", "MoveTo(0,0)",
          "LineTo(-3,3)"}},
        {0,
         0,
         -7,
         {"MoveTo(0,0)", "LineTo(-7,0)", "MoveTo(0,0)", "LineTo(0,7)", "MoveTo(0,0)",
          "LineTo(3,-3)"}},
        // Sums beyond the int range saturate.
        {kMax,
         kMin,
         kMax,
         {"MoveTo(2147483647,-2147483648)", "LineTo(2147483647,-2147483648)",
          "MoveTo(2147483647,-2147483648)", "LineTo(2147483647,-2147483648)",
          "MoveTo(2147483647,-2147483648)", "LineTo(1073741824,-1073741825)"}},
        {kMin,
         kMax,
         kMin,
         {"MoveTo(-2147483648,2147483647)", "LineTo(-2147483648,2147483647)",
          "MoveTo(-2147483648,2147483647)", "LineTo(-2147483648,2147483647)",
          "MoveTo(-2147483648,2147483647)", "LineTo(-1073741824,1073741823)"}},
    };
    for (const AxesCase& c : cases) {
        TCanvas canvas;
        canvas.Resize(8, 8);
        RecordingCanvas rec(&canvas);
        DrawAxes(&canvas, c.x, c.y, c.length);
        EXPECT_EQ(rec.calls, c.calls) << c.x << " " << c.y << " " << c.length;
    }
}

TEST(TetraedrDraw, NonFiniteVerticesDrawWithoutFault) {
    TCanvas canvas;
    canvas.Resize(400, 300);
    RecordingCanvas rec(&canvas);
    Tetraedr t(kInf, kNaN, 1e30f);
    t.Rotate(1.0f);  // spreads NaN and infinity through every coordinate
    t.Draw(&canvas, 200, 200);
    // Only the count is checked, not the positions: a coordinate that is not finite must not make
    // the figure skip a stroke.
    EXPECT_EQ(rec.calls.size(), 8u);
}

}  // namespace
