// The program's main form, built once per process exactly as the program builds it, on the
// offscreen backend: for tests and benchmarks.
#pragma once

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
