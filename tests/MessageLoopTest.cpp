// The application's message loop on the offscreen window: what each kind of event does to the
// client area, how the loop ends, and how a fault in a handler is shown.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/offscreen/Offscreen.h"
#include "tests/ProgramFixture.h"

namespace {

// Queues events for the offscreen window, runs the application's loop, and then inspects the
// canvas, the figure and the error output. Events must be queued before Run, which returns once
// the queue is empty or the form has closed; a later Run carries on with the same form. A client
// area counts as empty when every pixel has the face colour.
const std::uint32_t kFace = 0xF0F0F0;

WindowEvent Event(WindowEvent::Kind kind, WORD key = 0) {
    WindowEvent e;
    e.kind = kind;
    e.key = key;
    return e;
}

bool Empty(const PixelBuffer& b) {
    return std::all_of(b.pixels.begin(), b.pixels.end(),
                       [](std::uint32_t p) { return p == kFace; });
}

using MessageLoop = ProgramFixture;

TEST_F(MessageLoop, KeysDrawAndSystemRepaintsLeaveTheAreaEmpty) {
    QueueOffscreenEvent(Event(WindowEvent::Kind::KeyDown, VK_F1));
    Application->Run();  // runs until the queue is empty
    EXPECT_FALSE(Empty(Form1->Canvas->Pixels()));
    // Vertex 0 starts at y = 0, so any turn shows there.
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
    EXPECT_EQ(Form1->Canvas->Pixels().At(200, 100), 0u) << "y stroke";
    // Column 299 is the last one at width 300, and row 100 lies above the x axis stroke.
    EXPECT_EQ(Form1->Canvas->Pixels().At(299, 100), kFace);
}

TEST_F(MessageLoop, CloseRequestEndsTheLoopBeforeLaterEvents) {
    QueueOffscreenEvent(Event(WindowEvent::Kind::CloseRequested));
    QueueOffscreenEvent(Event(WindowEvent::Kind::KeyDown, VK_F1));
    Application->Run();
    EXPECT_TRUE(Form1->Closed());
    // Had F1 been handled, y would no longer be 0.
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
    // The handler refers to the local variable handled, so it must be taken off the form before
    // this test returns.
    Form1->OnKeyDown = saved;
    EXPECT_EQ(handled, 2);
    EXPECT_EQ(err, "tetra: the handler failed\n");
}

}  // namespace
