// Xlib turns each event it reads from the server into its queue's form through a converter per
// event type, which may leave the event out of the queue; the converters of the core events are
// wrapped here, to leave out, and keep, the window's events that come once a batch is queued.
// Kept events go back to the head of Xlib's queue only when that queue is empty, so none of the
// window's events overtakes another. Events of other windows are never held: an input method
// and the clipboard wait for theirs inside Xlib, which would wait for ever on a held one. Nor
// are generic and extension events (input devices, screen changes), which touch no key.
#include "platform/sdl/X11Backlog.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlibint.h>
// Xlibint.h's own min and max macros would stand in for the standard library's.
#undef min
#undef max

#include <algorithm>
#include <cstddef>
#include <deque>

namespace {

// Events queued at once for SDL: far more than any steady use queues, few enough that looking
// through all of them at each key release costs nothing to speak of.
constexpr std::size_t kBatch = 256;

using Converter = Bool (*)(Display*, XEvent*, xEvent*);

Display* display = nullptr;
Window window = 0;
Converter original[LASTEvent] = {};
std::deque<XEvent> held;
// An SDL event of the program's own, queued when events start to be held: SDL may be reading
// from the server inside its own wait, which would otherwise sleep with nothing queued.
Uint32 heldSince = 0;

// The window's own events, and those of the keyboard, which name no window.
bool OfTheWindow(const XEvent& event) {
    return event.xany.window == window || event.type == KeymapNotify || event.type == MappingNotify;
}

Bool Hold(Display* d, XEvent* event, xEvent* wire) {
    // Converted as it comes: the event's serial number is the connection's at this moment.
    if (original[wire->u.u.type & 0x7F](d, event, wire) == False) {
        return False;
    }
    if (!OfTheWindow(*event) || (held.empty() && static_cast<std::size_t>(QLength(d)) < kBatch)) {
        return True;
    }
    if (held.empty()) {
        SDL_Event wake{};
        wake.type = heldSince;
        SDL_PushEvent(&wake);
    }
    held.push_back(*event);
    return False;
}

bool SdlHasEvents() {
    SDL_Event next;
    return SDL_PeepEvents(&next, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1;
}

}  // namespace

void HoldXEventBacklog(SDL_Window* shown) {
    if (display != nullptr) {
        for (int type = KeyPress; type < GenericEvent; ++type) {
            XESetWireToEvent(display, type, original[type]);
        }
        display = nullptr;
    }
    held.clear();
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (shown == nullptr || SDL_GetWindowWMInfo(shown, &info) != SDL_TRUE ||
        info.subsystem != SDL_SYSWM_X11) {
        return;
    }
    if (heldSince == 0) {
        const Uint32 type = SDL_RegisterEvents(1);
        heldSince = type != static_cast<Uint32>(-1) ? type : static_cast<Uint32>(SDL_USEREVENT);
    }
    display = info.info.x11.display;
    window = info.info.x11.window;
    for (int type = KeyPress; type < GenericEvent; ++type) {
        original[type] = XESetWireToEvent(display, type, Hold);
    }
}

int WaitEventWithBacklog(SDL_Event* event) {
    while (!held.empty() && !SdlHasEvents()) {
        // SDL takes all that Xlib has queued first: the window's events there are older than
        // those held. What it reads from the server meanwhile joins them, so Xlib is left with
        // other windows' events at most, which the batch may go before.
        SDL_PumpEvents();
        const std::size_t n = std::min(held.size(), kBatch);
        for (std::size_t i = n; i-- > 0;) {
            XPutBackEvent(display, &held[i]);
        }
        held.erase(held.begin(), held.begin() + static_cast<std::ptrdiff_t>(n));
        SDL_PumpEvents();
    }
    return SDL_WaitEvent(event);
}
