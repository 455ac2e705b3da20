// Keys that SDL drops on X11: keycodes its table has no scancode for (Linefeed, media, launcher
// and power keys), read from the X server's own key events instead, by their keysyms.
#pragma once

#include <optional>

#include "platform/SysTypes.h"

union SDL_Event;

// Has SDL pass on every X event it reads, which is where such keys are found.
void ReceiveKeysSdlDrops();
// The virtual-key code of a key press that SDL read from the X server but will not deliver
// itself (0 where Windows has no code for the key); nothing for any other event.
std::optional<WORD> KeySdlDropped(const SDL_Event& event);
