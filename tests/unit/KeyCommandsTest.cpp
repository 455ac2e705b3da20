// Keyboard commands through the real main form: the calls each key makes, the figure it
// leaves, and what holds over long random runs.
#include <gtest/gtest.h>

#include <optional>
#include <random>

#include "tests/unit/FloatBits.h"
#include "tests/unit/Goldens.h"
#include "tests/unit/ProgramFixture.h"
#include "tests/unit/RecordingCanvas.h"

namespace {

// A copy of the figure taken in main before any test runs, so later key presses cannot alter it.
// It stays empty if there was no figure by then.
std::optional<Tetraedr> figureAtMain;

class Keys : public ProgramFixture {
  protected:
    // Presses one key and returns the canvas calls it caused, as text in the order they were made.
    std::vector<std::string> Record(WORD key, TShiftState shift = {}) {
        // Must be constructed before the key is pressed, or the first calls would be missed.
        RecordingCanvas rec(Form1->Canvas);
        Press(key, shift);
        return rec.calls;
    }
};

// What every key draws first: the window is cleared, then three axes each start from the origin
// (200,200).
const std::vector<std::string> kClearAndAxes = {
    "Repaint",       "MoveTo(200,200)", "LineTo(400,200)", "MoveTo(200,200)",
    "LineTo(200,0)", "MoveTo(200,200)", "LineTo(100,300)"};

// Appends to a copy, so the shared prefix stays as it is for the next expectation.
std::vector<std::string> ThenFigure(std::vector<std::string> figure) {
    std::vector<std::string> calls = kClearAndAxes;
    calls.insert(calls.end(), figure.begin(), figure.end());
    return calls;
}

TEST(Startup, FigureExistsBeforeMainAndIsTheStartingTetrahedron) {
    ASSERT_TRUE(figureAtMain.has_value());
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(BitsOf(figureAtMain->vertices[i]), BitsOf(Tetraedr(100, 100, 100).vertices[i]));
    }
}

TEST_F(Keys, EachKeyClearsDrawsAxesThenActs) {
    EXPECT_EQ(Record(VK_RETURN), ThenFigure(kStartFigureCalls));
    EXPECT_EQ(Record(VK_RETURN), ThenFigure(kStartFigureCalls)) << "Enter twice draws the same";
    // The first F1 draws the figure already turned: the unturned one is never shown.
    EXPECT_EQ(Record(VK_F1), ThenFigure(kOneTurnCalls));
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(BitsOf(Tetra->vertices[i]), kOneTurnBits[i]) << "vertex " << i;
    }
    *Tetra = Tetraedr(100, 100, 100);
    // The figure was put back to the start because F1 had turned it; F2 would otherwise mirror the
    // turned figure and give other coordinates.
    EXPECT_EQ(Record(VK_F2), ThenFigure(kOneMirrorCalls));
}

TEST_F(Keys, KeysWithoutACommandDrawTheAxesAloneAndKeepTheFigure) {
    for (WORD key :
         {WORD('A'), WORD(VK_SPACE), WORD(VK_F3), WORD(VK_SHIFT), WORD(0), WORD(0xFFFF)}) {
        EXPECT_EQ(Record(key), kClearAndAxes) << "key " << key;
    }
    // Enter draws the figure without changing it, so the starting picture here shows that none of
    // the keys above moved it.
    EXPECT_EQ(Record(VK_RETURN), ThenFigure(kStartFigureCalls));
}

TEST_F(Keys, EscClearsDrawsAxesThenCloses) {
    EXPECT_FALSE(Form1->Closed());
    EXPECT_EQ(Record(VK_ESCAPE), kClearAndAxes);
    EXPECT_TRUE(Form1->Closed());
}

TEST_F(Keys, ShiftAndCtrlDoNotChangeWhatAKeyDoes) {
    TShiftState shift;
    shift << ssShift;
    TShiftState ctrl;
    ctrl << ssCtrl;
    EXPECT_EQ(Record(VK_RETURN, shift), ThenFigure(kStartFigureCalls));
    // The reference for both modifiers. Each F1 turns the figure further, so it is reset before
    // every later press.
    const std::vector<std::string> plain = Record(VK_F1);
    *Tetra = Tetraedr(100, 100, 100);
    EXPECT_EQ(Record(VK_F1, shift), plain);
    *Tetra = Tetraedr(100, 100, 100);
    EXPECT_EQ(Record(VK_F1, ctrl), plain);
}

TEST_F(Keys, HandlerLeavesTheKeyCodeUnchanged) {
    for (WORD key : {WORD(VK_RETURN), WORD(VK_F1), WORD(VK_F2), WORD('Q')}) {
        WORD k = key;
        // Calls the handler directly, with a variable of its own, so that a change made to the key
        // code could be seen afterwards.
        Form1->OnKeyDown(Form1, k, {});
        EXPECT_EQ(k, key);
    }
}

TEST_F(Keys, F2TwiceRestoresAndF1F2DiffersFromF2F1) {
    Press(VK_F1);
    const Tetraedr turned = *Tetra;
    Press(VK_F2);
    Press(VK_F2);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(BitsOf(Tetra->vertices[i]), BitsOf(turned.vertices[i]));
    }
    Press(VK_F2);  // now F1, F2
    const Tetraedr f1f2 = *Tetra;
    *Tetra = Tetraedr(100, 100, 100);
    Press(VK_F2);
    Press(VK_F1);
    // Vertex 1 ends with z = +5.5527 after F1, F2 and -5.5527 after F2, F1. Vertex 2 would not do
    // here: it lies on the x axis and neither command moves it.
    EXPECT_NE(BitsOf(Tetra->vertices[1]), BitsOf(f1f2.vertices[1]));
}

TEST_F(Keys, PictureOfEnterAtStart) {
    Press(VK_RETURN);
    // A reference to the canvas's buffer, so the last check sees what the second key press drew.
    const PixelBuffer& b = Form1->Canvas->Pixels();
    ASSERT_EQ(b.width, Form1->Width);
    ASSERT_EQ(b.height, Form1->Height);
    const std::uint32_t face = ColorToPixel(Form1->Color);
    const std::uint32_t ink = ColorToPixel(clBlack);
    EXPECT_EQ(b.At(0, 0), face);
    EXPECT_EQ(b.At(b.width - 1, b.height - 1), face);
    EXPECT_EQ(b.At(200, 200), ink) << "origin";
    EXPECT_EQ(b.At(399, 200), ink) << "last pixel of the x stroke";
    EXPECT_EQ(b.At(400, 200), face) << "end pixel not drawn";
    // The y stroke runs up to (200,0) and leaves out its end pixel, so y = 1 is the last one
    // inked.
    EXPECT_EQ(b.At(200, 1), ink);
    EXPECT_EQ(b.At(101, 299), ink);
    // Inked although strokes omit their end pixel, because the edge from vertex 3 to vertex 1
    // starts here.
    EXPECT_EQ(b.At(230, 170), ink) << "vertex 3";
    Press('A');
    EXPECT_EQ(b.At(230, 170), face) << "a key without a command leaves the axes alone";
}

TEST_F(Keys, RandomRunsKeepWhatMustHold) {
    // A fixed seed repeats the same run, so the press number in a failure can be reproduced.
    std::mt19937 random(2026);
    // F1 fills three of the eight places and so comes up more often. Esc is left out, as it would
    // close the form.
    const WORD keys[] = {VK_RETURN, VK_F1, VK_F2, VK_F1, VK_F1, 'X', VK_SPACE, VK_F12};
    // Both bounds are inclusive, hence the size less one.
    std::uniform_int_distribution<int> pick(0, std::size(keys) - 1);
    const Tetraedr start(100, 100, 100);
    const bool closed = Form1->Closed();
    for (int i = 0; i < 20000; ++i) {
        TShiftState shift;
        if (i % 7 == 0) {
            shift << ssShift;
        }
        Press(keys[pick(random)], shift);
        for (int v = 0; v < 4; ++v) {
            // The turn is about the x axis and the mirror negates y, so x keeps its exact bits
            // however much rounding builds up in y and z. A fatal check ends the run at the first
            // bad press.
            ASSERT_EQ(Bits(Tetra->vertices[v].x), Bits(start.vertices[v].x)) << "press " << i;
        }
        // This vertex starts at (100,0,0), on the axis of the turn, and even the sign of its zeros
        // must stay.
        ASSERT_EQ(BitsOf(Tetra->vertices[2]), BitsOf(start.vertices[2])) << "press " << i;
    }
    EXPECT_EQ(Form1->Closed(), closed) << "only Esc closes";
}

}  // namespace

int main(int argc, char** argv) {
    // Has to come before the tests run, since they replace and turn the figure. A null pointer
    // leaves the copy empty, and the Startup test then fails instead of crashing.
    if (Tetra != nullptr) {
        figureAtMain = *Tetra;
    }
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
