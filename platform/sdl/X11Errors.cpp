// SDL wakes its own waiting event loop with a ClientMessage sent to the window on a second
// X connection. When the window is destroyed before the server has handled that message, the
// server answers BadWindow on that connection, read only as it closes; Xlib's default handler
// would then exit the process with code 1 after a clean close. That error alone is ignored.
#include "platform/sdl/X11Errors.h"

#include <X11/Xlib.h>
#include <X11/Xproto.h>

namespace {

XErrorHandler previous = nullptr;

int Handle(Display* display, XErrorEvent* error) {
    if (error->error_code == BadWindow && error->request_code == X_SendEvent) {
        return 0;
    }
    return previous != nullptr ? previous(display, error) : 0;
}

}  // namespace

void TolerateLateWakeUps() {
    static const bool installed = [] {
        previous = XSetErrorHandler(Handle);
        return true;
    }();
    (void)installed;
}
