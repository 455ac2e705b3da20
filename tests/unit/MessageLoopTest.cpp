// The application's message loop on the offscreen window: what each kind of event does to the
// client area, how the loop ends, how a fault in a handler is shown, and which faults end it.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>

#include "platform/offscreen/Offscreen.h"
#include "tests/unit/ProgramFixture.h"

namespace {

WindowEvent Event(WindowEvent::Kind kind, WORD key = 0) {
    WindowEvent e;
    e.kind = kind;
    e.key = key;
    return e;
}

// The form's colour as a pixel.
std::uint32_t Face() {
    return ColorToPixel(Form1->Color);
}

bool Empty(const PixelBuffer& b) {
    const std::uint32_t face = Face();
    const std::span<const std::uint32_t> pixels = b.Pixels();
    return std::all_of(pixels.begin(), pixels.end(), [face](std::uint32_t p) { return p == face; });
}

using MessageLoop = ProgramFixture;

TEST_F(MessageLoop, KeysDrawAndSystemRepaintsLeaveTheAreaEmpty) {
    QueueOffscreenEvent(Event(WindowEvent::Kind::KeyDown, VK_F1));
    Application->Run();  // runs until the queue is empty
    EXPECT_FALSE(Empty(Form1->Canvas->Pixels()));
    EXPECT_NE(Tetra->vertices[0].y, 0.0f) << "F1 turned the figure";

    QueueOffscreenEvent(Event(WindowEvent::Kind::Exposed));
    Application->Run();
    EXPECT_TRUE(Empty(Form1->Canvas->Pixels())) << "the picture is gone after an expose";

    QueueOffscreenEvent(Event(WindowEvent::Kind::KeyDown, VK_RETURN));
    WindowEvent resize = Event(WindowEvent::Kind::Resized);
    resize.width = 300;
    resize.height = 120;
    QueueOffscreenEvent(resize);
    Application->Run();
    EXPECT_EQ(Form1->ClientWidth(), 300);
    EXPECT_EQ(Form1->ClientHeight(), 120);
    EXPECT_TRUE(Empty(Form1->Canvas->Pixels())) << "and after a resize";

    // The origin stays 200 pixels from the top-left corner whatever the size.
    QueueOffscreenEvent(Event(WindowEvent::Kind::KeyDown, 'A'));
    Application->Run();
    EXPECT_EQ(Form1->Canvas->Pixels().At(200, 100), ColorToPixel(clBlack)) << "y stroke";
    EXPECT_EQ(Form1->Canvas->Pixels().At(299, 100), Face());
}

TEST_F(MessageLoop, CloseRequestEndsTheLoopBeforeLaterEvents) {
    QueueOffscreenEvent(Event(WindowEvent::Kind::CloseRequested));
    QueueOffscreenEvent(Event(WindowEvent::Kind::KeyDown, VK_F1));
    Application->Run();
    EXPECT_TRUE(Form1->Closed());
    EXPECT_EQ(Tetra->vertices[0].y, 0.0f) << "the key after the close was not handled";
}

TEST_F(MessageLoop, AFaultInAHandlerIsShownAndTheLoopGoesOn) {
    const TKeyEvent saved = Form1->OnKeyDown;
    int handled = 0;
    Form1->OnKeyDown = [&](TObject*, WORD&, TShiftState) {
        if (++handled == 1) {
            throw Exception("the handler failed");
        }
    };
    QueueOffscreenEvent(Event(WindowEvent::Kind::KeyDown, 'A'));
    QueueOffscreenEvent(Event(WindowEvent::Kind::KeyDown, 'B'));
    ::testing::internal::CaptureStderr();
    Application->Run();
    const std::string err = ::testing::internal::GetCapturedStderr();
    Form1->OnKeyDown = saved;
    EXPECT_EQ(handled, 2);
    EXPECT_EQ(err, "tetra: the handler failed\n");
}

// A fault of the window itself ends the loop: the event after it is not handled, and the fault
// leaves Run for the entry function, which ends the program with 1.
TEST_F(MessageLoop, AFatalFaultEndsTheLoop) {
    WindowEvent tooBig = Event(WindowEvent::Kind::Resized);
    tooBig.width = INT_MAX;  // more pixels than a buffer can hold
    tooBig.height = INT_MAX;
    const struct {
        const char* what;
        WindowEvent event;
        std::string message;
    } kCases[] = {
        {"a buffer too big for the memory", tooBig,
         "the window's drawing surface is lost: no memory for 2147483647 x 2147483647 pixels"},
        {"a handler's fatal fault", Event(WindowEvent::Kind::KeyDown, 'A'), "the window failed"},
    };
    const TKeyEvent saved = Form1->OnKeyDown;
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        Form1->OnKeyDown = [&saved](TObject* sender, WORD& key, TShiftState shift) {
            if (key == 'A') {
                throw FatalException("the window failed");
            }
            saved(sender, key, shift);
        };
        QueueOffscreenEvent(c.event);
        QueueOffscreenEvent(Event(WindowEvent::Kind::KeyDown, VK_F1));
        std::string message = "nothing";
        ::testing::internal::CaptureStderr();
        try {
            Application->Run();
        } catch (const FatalException& e) {
            message = e.Message;
        }
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(message, c.message);
        EXPECT_EQ(err, "") << "shown by the entry function, not by the loop";
        EXPECT_EQ(Tetra->vertices[0].y, 0.0f) << "the key after the fault was not handled";
        EXPECT_EQ(Form1->ClientWidth(), Form1->Width) << "the buffer is as it was";
        EXPECT_EQ(Form1->Canvas->Pixels().Pixels().size(),
                  static_cast<std::size_t>(Form1->Width) * static_cast<std::size_t>(Form1->Height));
        Application->Run();  // the key left in the queue
        Form1->OnKeyDown = saved;
        *Tetra = Tetraedr(100, 100, 100);
    }
}

}  // namespace
