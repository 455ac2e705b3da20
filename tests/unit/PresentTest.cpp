// What the main form shows through its message loop: one present per event, and a screen that
// copies only the rectangle it is given still ends up with exactly the canvas's pixels.
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <random>

#include "platform/offscreen/Offscreen.h"
#include "tests/unit/ProgramFixture.h"

void PrintTo(const PixelRect& r, std::ostream* os) {
    *os << "{" << r.left << "," << r.top << "," << r.right << "," << r.bottom << "}";
}

namespace {

constexpr std::uint32_t kLost = 0x123456;  // what a window holds once the system lost it

// A screen that keeps what it was last shown and takes only the changed rectangle of each
// present, as the SDL and Win32 windows do.
class Screen {
  public:
    Screen() : shown(ShowMainForm()->Canvas->Pixels()) {
        WatchOffscreenPresents([this](const PixelBuffer& pixels, PixelRect changed) {
            ++presents;
            last = changed;
            const bool inside = changed.Empty() ||
                                (changed.left >= 0 && changed.top >= 0 &&
                                 changed.right <= pixels.width && changed.bottom <= pixels.height);
            outside =
                outside || !inside || pixels.width != shown.width || pixels.height != shown.height;
            if (!inside) {
                return;
            }
            for (int y = changed.top; y < changed.bottom; ++y) {
                for (int x = changed.left; x < changed.right; ++x) {
                    shown.At(x, y) = pixels.At(x, y);
                }
            }
        });
    }
    ~Screen() { WatchOffscreenPresents({}); }

    // The system repaints or resizes the window: what it showed is gone.
    void Lose(int width, int height) {
        shown.Resize(width, height);
        std::fill(shown.Pixels().begin(), shown.Pixels().end(), kLost);
    }

    PixelBuffer shown;
    int presents = 0;
    PixelRect last;
    bool outside = false;  // a rectangle outside the pixels, or pixels of another size
};

class Presents : public ProgramFixture {
  protected:
    // The screen starts watching once the fixture has put the form back to its start.
    void SetUp() override {
        ProgramFixture::SetUp();
        screen_.emplace();
    }
    void TearDown() override { screen_.reset(); }

    // Delivers one event through the message loop; returns the rectangle it presented.
    PixelRect Deliver(const WindowEvent& event) {
        if (event.kind == WindowEvent::Kind::Exposed) {
            screen_->Lose(screen_->shown.width, screen_->shown.height);
        } else if (event.kind == WindowEvent::Kind::Resized) {
            screen_->Lose(event.width, event.height);
        }
        const int before = screen_->presents;
        QueueOffscreenEvent(event);
        Application->Run();
        EXPECT_EQ(screen_->presents - before, 1) << "presents for one event";
        EXPECT_FALSE(screen_->outside);
        EXPECT_TRUE(screen_->shown == Form1->Canvas->Pixels())
            << "the screen differs from the canvas";
        return screen_->last;
    }
    PixelRect Key(WORD key) {
        WindowEvent e;
        e.kind = WindowEvent::Kind::KeyDown;
        e.key = key;
        return Deliver(e);
    }
    PixelRect Expose() { return Deliver(WindowEvent{}); }
    PixelRect Resize(int width, int height) {
        WindowEvent e;
        e.kind = WindowEvent::Kind::Resized;
        e.width = width;
        e.height = height;
        return Deliver(e);
    }
    std::optional<Screen> screen_;
};

// By hand: the axes from (200,200) to (400,200), (200,0) and (100,300), end pixels not drawn,
// hold x 101..399 and y 1..299; the starting figure's corners (130,270), (200,100), (300,200),
// (230,170) lie inside that; mirrored, its lowest corner is (230,370).
TEST_F(Presents, EachEventShowsOnceWhereItChanged) {
    Expose();  // whatever earlier tests drew is gone
    EXPECT_EQ(Key(VK_RETURN), (PixelRect{101, 1, 400, 300})) << "axes and the starting figure";
    EXPECT_EQ(Key(VK_F2), (PixelRect{101, 1, 400, 371})) << "the old picture and the mirrored";
    EXPECT_EQ(Key('A'), (PixelRect{101, 1, 400, 371})) << "the mirrored picture and the axes";
    EXPECT_EQ(Key('A'), (PixelRect{101, 1, 400, 300})) << "the axes over the axes";
    EXPECT_EQ(Expose(), (PixelRect{0, 0, Form1->Width, Form1->Height}))
        << "an expose shows the whole area";
    EXPECT_EQ(Resize(300, 120), (PixelRect{0, 0, 300, 120})) << "so does a resize";
    EXPECT_EQ(Key('A'), (PixelRect{200, 1, 201, 120})) << "only the y stroke is inside";
    EXPECT_EQ(Resize(800, 500), (PixelRect{0, 0, 800, 500}));
    EXPECT_EQ(Key(VK_RETURN), (PixelRect{101, 1, 400, 371})) << "larger: the mirrored picture";
}

TEST_F(Presents, RandomEventsLeaveTheScreenAsTheCanvas) {
    std::mt19937 random(10);
    const WORD keys[] = {VK_RETURN, VK_F1, VK_F2, 'X'};
    std::uniform_int_distribution<int> pick(0, 19);
    std::uniform_int_distribution<int> width(0, 800);
    std::uniform_int_distribution<int> height(0, 600);
    for (int i = 0; i < 1000 && !HasFailure(); ++i) {
        const int p = pick(random);
        if (p == 0) {
            Expose();
        } else if (p == 1) {
            Resize(width(random), height(random));
        } else {
            Key(keys[static_cast<std::size_t>(p) % std::size(keys)]);
        }
    }
}

TEST_F(Presents, AFailingHandlerStillShowsWhatItDrew) {
    Key('A');
    const TKeyEvent saved = Form1->OnKeyDown;
    Form1->OnKeyDown = [](TObject*, WORD&, TShiftState) {
        Form1->Repaint();
        Form1->Canvas->MoveTo(10, 10);
        Form1->Canvas->LineTo(20, 10);
        throw Exception("the handler failed");
    };
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(Key('B'), (PixelRect{10, 1, 400, 300})) << "the axes cleared, the line drawn";
    ::testing::internal::GetCapturedStderr();
    Form1->OnKeyDown = saved;
}

}  // namespace
