// SDL reports each X event it reads as a system window-manager event, before acting on it; a
// key press it knows is followed at once by its own key-down event, from the same X event.
// A key press with no key-down behind it is one SDL drops, and is delivered from here.
#include "platform/sdl/X11Keys.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/XF86keysym.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>

#include "platform/sdl/X11HeldKeys.h"

namespace {

struct Entry {
    KeySym keysym;
    WORD key;
};

// Windows' codes of the keys that have one; a key not listed has none.
constexpr Entry kKeys[] = {
    {XF86XK_AudioPlay, VK_MEDIA_PLAY_PAUSE},
    {XF86XK_AudioPause, VK_MEDIA_PLAY_PAUSE},
    {XF86XK_AudioStop, VK_MEDIA_STOP},
    {XF86XK_AudioNext, VK_MEDIA_NEXT_TRACK},
    {XF86XK_AudioPrev, VK_MEDIA_PREV_TRACK},
    {XF86XK_AudioMute, VK_VOLUME_MUTE},
    {XF86XK_AudioLowerVolume, VK_VOLUME_DOWN},
    {XF86XK_AudioRaiseVolume, VK_VOLUME_UP},
    {XF86XK_Back, VK_BROWSER_BACK},
    {XF86XK_Forward, VK_BROWSER_FORWARD},
    {XF86XK_Refresh, VK_BROWSER_REFRESH},
    {XF86XK_Stop, VK_BROWSER_STOP},
    {XF86XK_Search, VK_BROWSER_SEARCH},
    {XF86XK_Favorites, VK_BROWSER_FAVORITES},
    {XF86XK_HomePage, VK_BROWSER_HOME},
    {XF86XK_Mail, VK_LAUNCH_MAIL},
    {XF86XK_AudioMedia, VK_LAUNCH_MEDIA_SELECT},
    {XF86XK_MyComputer, VK_LAUNCH_APP1},
    {XF86XK_Calculator, VK_LAUNCH_APP2},
    {XF86XK_Sleep, VK_SLEEP},
};

WORD VirtualKeyOfKeysym(KeySym keysym) {
    for (const Entry& e : kKeys) {
        if (e.keysym == keysym) {
            return e.key;
        }
    }
    return 0;
}

// Only key presses are kept of SDL's copies of X events: each event queued costs the waiting
// loop another round. SDL's key-downs of keys already down at the focus go too.
int KeepKeyPresses(void* /*unused*/, SDL_Event* event) {
    if (KeyDownOfAKeyAlreadyDown(*event)) {
        return 0;
    }
    return event->type != SDL_SYSWMEVENT ||
           (event->syswm.msg != nullptr && event->syswm.msg->subsystem == SDL_SYSWM_X11 &&
            event->syswm.msg->msg.x11.event.type == KeyPress);
}

}  // namespace

void ReceiveKeysSdlDrops() {
    SDL_SetEventFilter(KeepKeyPresses, nullptr);
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
}

std::optional<WORD> KeySdlDropped(const SDL_Event& event) {
    if (event.type != SDL_SYSWMEVENT || event.syswm.msg == nullptr ||
        event.syswm.msg->subsystem != SDL_SYSWM_X11) {
        return std::nullopt;
    }
    XEvent x = event.syswm.msg->msg.x11.event;
    if (x.type != KeyPress) {
        return std::nullopt;
    }
    SDL_Event next;
    if (SDL_PeepEvents(&next, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1 &&
        next.type == SDL_KEYDOWN) {
        return std::nullopt;
    }
    // The key's first keysym, whatever the shift state: keys are known by what they are.
    return VirtualKeyOfKeysym(XLookupKeysym(&x.xkey, 0));
}
