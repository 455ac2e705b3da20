// Expose events taken off Xlib's queue directly: SDL has no call that removes only those, and
// pumping its events to filter them would handle every other event before the first picture.
#include "platform/sdl/X11Exposures.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>

void DropExposuresSoFar(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) {
        return;
    }
    Window target = info.info.x11.window;
    XEvent e;
    // Looks at what is queued and what can be read without waiting; no round trip.
    while (XCheckIfEvent(
               info.info.x11.display, &e,
               [](Display*, XEvent* event, XPointer arg) -> Bool {
                   return static_cast<Bool>(event->type == Expose &&
                                            event->xexpose.window ==
                                                *reinterpret_cast<Window*>(arg));
               },
               reinterpret_cast<XPointer>(&target)) == True) {
    }
}
