// Key presses on the program's main form, offscreen, delivered as the window delivers them.
#pragma once

#include "app/MainForm.h"
#include "platform/Application.h"

inline void Press(WORD key, TShiftState shift = {}) {
    ShowMainForm()->KeyDown(key, shift);
}
