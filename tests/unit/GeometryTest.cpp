// The model's arithmetic, checked bit for bit against values worked out independently.
#include <gtest/gtest.h>

#include "app/Unit1.h"
#include "geometry/Matrix3.h"
#include "geometry/Tetraedr.h"
#include "geometry/TransformObserver.h"
#include "geometry/Transforms.h"
#include "tests/unit/FloatBits.h"
#include "tests/unit/Goldens.h"

namespace {

void ExpectVertices(const Tetraedr& t, const PointBits (&expected)[4]) {
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(BitsOf(t.vertices[i]), expected[i]) << "vertex " << i;
    }
}

PointBits P(float x, float y, float z) {
    return BitsOf(Point3(x, y, z));
}

TEST(Tetraedr, ConstructorPlacesAOnZBOnXCOnY) {
    ExpectVertices(Tetraedr(100, 100, 100),
                   {P(0, 0, 100), P(0, 100, 0), P(100, 0, 0), P(100, 100, 100)});
    ExpectVertices(Tetraedr(1, 2, 3), {P(0, 0, 1), P(0, 3, 0), P(2, 0, 0), P(2, 3, 1)});
}

TEST(Tetraedr, RotationStepIsTheFloatNearestOneEighteenth) {
    EXPECT_EQ(Bits(RotationStep), 0x3D638E39u);
}

TEST(Tetraedr, OneTurnOfRotationStep) {
    Tetraedr t(100, 100, 100);
    t.Rotate(RotationStep);
    ExpectVertices(t, kOneTurnBits);
    EXPECT_NEAR(t.vertices[0].y, -5.5527, 5e-5);
    EXPECT_NEAR(t.vertices[3].z, 105.3984, 5e-5);
}

// 6.278 rad, 0.0054 short of a full turn: rounding accumulates and the figure does not return.
TEST(Tetraedr, HundredThirteenTurnsAccumulateRounding) {
    Tetraedr t(100, 100, 100);
    for (int i = 0; i < 113; ++i) {
        t.Rotate(RotationStep);
    }
    ExpectVertices(t, {{0, 0x3F0A6EF5, 0x42C7FF49},
                       {0, 0x42C7FF49, 0xBF0A6EF5},
                       {0x42C80000, 0, 0},
                       {0x42C80000, 0x42C91426, 0x42C6EA71}});
}

TEST(Tetraedr, RotateByZeroChangesNothing) {
    Tetraedr t(100, 100, 100);
    t.Rotate(0);
    ExpectVertices(t, {P(0, 0, 100), P(0, 100, 0), P(100, 0, 0), P(100, 100, 100)});
}

TEST(Tetraedr, ReflectNegatesYAndTwiceRestoresExactly) {
    Tetraedr t(100, 100, 100);
    t.Rotate(RotationStep);  // fractional coordinates, so any rounding would show
    const Tetraedr turned = t;
    t.Reflect();
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(t.vertices[i].y, -turned.vertices[i].y);
        EXPECT_EQ(Bits(t.vertices[i].z), Bits(turned.vertices[i].z));
    }
    t.Reflect();
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(BitsOf(t.vertices[i]), BitsOf(turned.vertices[i]));
    }
    Tetraedr start(100, 100, 100);
    start.Reflect();
    // 0*0 + 0*(-1) + 0*0 sums to +0: vertex 2 keeps its positive zero.
    ExpectVertices(start, {P(0, 0, 100), P(0, -100, 0), P(100, 0, 0), P(100, -100, 100)});
}

TEST(Tetraedr, OrderOfTurnAndMirrorMatters) {
    Tetraedr turnThenMirror(100, 100, 100);
    turnThenMirror.Rotate(RotationStep);
    turnThenMirror.Reflect();
    Tetraedr mirrorThenTurn(100, 100, 100);
    mirrorThenTurn.Reflect();
    mirrorThenTurn.Rotate(RotationStep);
    // Vertex 1 ends at (0, -99.8457, +5.5527) one way and (0, -99.8457, -5.5527) the other.
    EXPECT_EQ(Bits(turnThenMirror.vertices[1].z), 0x40B1AFB4u);
    EXPECT_EQ(Bits(mirrorThenTurn.vertices[1].z), 0xC0B1AFB4u);
}

TEST(Matrix3, ApplyIsRowVectorTimesMatrix) {
    const float values[3][3] = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}};
    const Point3 p = Matrix3(values).Apply(Point3(1, 10, 100));
    // (1,10,100) * M = (1 + 40 + 700, 2 + 50 + 800, 3 + 60 + 900)
    EXPECT_EQ(BitsOf(p), P(741, 852, 963));
    EXPECT_EQ(BitsOf(ReflectionInXZ().Apply(Point3(1.5f, 2.5f, -3.5f))), P(1.5f, -2.5f, -3.5f));
    const float identity[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    EXPECT_EQ(BitsOf(Matrix3(identity).Apply(Point3(0.1f, -7e30f, 3.0f))), P(0.1f, -7e30f, 3.0f));
}

// The sum is rounded once: 1 + 2^-24 + 2^-24 is 1 + 2^-23 in double, exactly a float. Rounding
// after each addition would give 1 (ties to even), and a fused multiply-add can differ again.
TEST(Matrix3, SumIsRoundedOnceAtTheEnd) {
    const float tiny = 0x1p-24f;
    const float values[3][3] = {{1, 0, 0}, {tiny, 0, 0}, {tiny, 0, 0}};
    EXPECT_EQ(Matrix3(values).Apply(Point3(1, 1, 1)).x, 1.0f + 0x1p-23f);
}

TEST(Transforms, RotationMatrixRoundsCosAndSinSeparately) {
    const Matrix3 m = RotationAboutX(RotationStep);
    EXPECT_EQ(Bits(m.m[0][0]), Bits(1.0f));
    EXPECT_EQ(m.m[1][1], m.m[2][2]);
    EXPECT_EQ(m.m[1][2], -m.m[2][1]);
    EXPECT_EQ(m.m[1][1], static_cast<float>(0.99845718697576));  // cos(0.0555555559694767)
    EXPECT_EQ(m.m[1][2], static_cast<float>(0.05552698241801642));
}

// A report shows the matrix the figure went through, not a second copy of the key table.
TEST(TransformObserver, SeesEachMatrixAsTheFigureAppliesIt) {
    struct Log : TransformObserver {
        std::vector<Matrix3> matrices;
        void Applied(const Matrix3& m) override { matrices.push_back(m); }
    } log;
    SetTransformObserver(&log);
    Tetraedr t(100, 100, 100);
    t.Rotate(RotationStep);
    t.Reflect();
    SetTransformObserver(nullptr);
    t.Rotate(RotationStep);
    ASSERT_EQ(log.matrices.size(), 2u) << "nothing after the observer is gone";
    EXPECT_EQ(log.matrices[0].m[1][2], static_cast<float>(0.05552698241801642));
    EXPECT_EQ(log.matrices[0].m[2][1], -static_cast<float>(0.05552698241801642));
    EXPECT_EQ(log.matrices[1].m[1][1], -1.0f);
    EXPECT_EQ(log.matrices[1].m[0][0], 1.0f);
}

}  // namespace
