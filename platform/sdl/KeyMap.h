// Windows virtual-key codes of physical keys, named by USB HID usage (SDL's scancodes).
// Keys are mapped by position, so a Russian layout gives the same codes as a Latin one.
#pragma once

#include "platform/SysTypes.h"

// 0 for a key without an equivalent.
WORD VirtualKeyOfScancode(int scancode);
