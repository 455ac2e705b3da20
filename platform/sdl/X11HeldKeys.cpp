// SDL queues its copy of each X event it reads before acting on it, and a key press's own
// key-down right after that copy; its own key-downs at the focus follow the copy of a FocusIn or
// a KeymapNotify instead. It sends them only for the modifiers, by what the keyboard map makes
// of the key, so other key-downs always come from key presses: an input method may take a key
// press and have SDL send its key-down with no copy before it.
#include "platform/sdl/X11HeldKeys.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include <cstring>
#include <utility>

namespace {

// Whether the event queued last was SDL's copy of an X key press.
bool afterKeyPress = false;

bool IsModifier(SDL_Keycode key) {
    switch (key) {
        case SDLK_LCTRL:
        case SDLK_RCTRL:
        case SDLK_LSHIFT:
        case SDLK_RSHIFT:
        case SDLK_LALT:
        case SDLK_RALT:
        case SDLK_LGUI:
        case SDLK_RGUI:
        case SDLK_MODE:
            return true;
        default:
            return false;
    }
}

}  // namespace

bool KeyDownOfAKeyAlreadyDown(const SDL_Event& event) {
    // The program's own events come between SDL's at any time; other drivers make no copies.
    const char* const driver = SDL_GetCurrentVideoDriver();
    if (event.type >= SDL_USEREVENT || driver == nullptr || std::strcmp(driver, "x11") != 0) {
        return false;
    }
    const bool keyPress = event.type == SDL_SYSWMEVENT && event.syswm.msg != nullptr &&
                          event.syswm.msg->subsystem == SDL_SYSWM_X11 &&
                          event.syswm.msg->msg.x11.event.type == KeyPress;
    const bool pressed = std::exchange(afterKeyPress, keyPress);
    return event.type == SDL_KEYDOWN && !pressed && IsModifier(event.key.keysym.sym);
}
