// The program's main form, built once per test process exactly as the program builds it,
// on the offscreen backend.
#pragma once

#include <gtest/gtest.h>

#include "app/Unit1.h"
#include "platform/Application.h"

inline TForm1* MainForm() {
    if (Form1 == nullptr) {
        Application->Initialize();
        Application->CreateForm(TForm1::ClassType(), &Form1);
        Form1->Show();
    }
    return Form1;
}

inline void Press(WORD key, TShiftState shift = {}) {
    MainForm()->KeyDown(key, shift);
}

// The program never resets its figure; each test starts from the figure the program started
// with, and puts back what it found.
class StartingFigure : public ::testing::Test {
  protected:
    void SetUp() override {
        MainForm();
        saved_ = *Tetra;
        *Tetra = Tetraedr(100, 100, 100);
    }
    void TearDown() override { *Tetra = saved_; }

  private:
    Tetraedr saved_{0, 0, 0};
};
