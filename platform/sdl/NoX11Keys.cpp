// Without X11 there is no X event to read a key from: SDL delivers every key it gets.
#include "platform/sdl/X11Keys.h"

void ReceiveKeysSdlDrops() {}

std::optional<WORD> KeySdlDropped(const SDL_Event&) {
    return std::nullopt;
}
