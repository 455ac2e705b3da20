// Test fixture: the main form, and the figure as the program started with it.
#pragma once

#include <gtest/gtest.h>

#include "tests/Press.h"

// The program never resets its figure; each test starts from the figure the program started
// with, and puts back what it found.
class StartingFigure : public ::testing::Test {
  protected:
    void SetUp() override {
        ShowMainForm();
        saved_ = *Tetra;
        *Tetra = Tetraedr(100, 100, 100);
    }
    void TearDown() override { *Tetra = saved_; }

  private:
    Tetraedr saved_{0, 0, 0};
};
