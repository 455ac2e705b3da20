// Test fixture: the program as it stands right after start-up, whatever earlier tests in the same
// process did to it: the starting figure, the main form open at its described size, no events
// waiting. The program itself never resets its figure; only the tests do.
#pragma once

#include <gtest/gtest.h>

#include "platform/offscreen/Offscreen.h"
#include "tests/unit/Press.h"

class ProgramFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        TForm1* form = ShowMainForm();
        *Tetra = Tetraedr(100, 100, 100);
        ClearOffscreenEvents();
        form->Show();
        // Offscreen there is no frame: the client area has the outer size.
        WindowEvent resize;
        resize.kind = WindowEvent::Kind::Resized;
        resize.width = form->Width;
        resize.height = form->Height;
        form->HandleEvent(resize);
    }
};
