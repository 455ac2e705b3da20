// SDL wakes its own waiting event loop with a ClientMessage sent to the window on a second
// X connection. When the window is destroyed before the server has handled that message, the
// server answers BadWindow on that connection, read only as it closes; Xlib's default handler
// would then exit the process with code 1 after a clean close. That error alone is ignored.
//
// When the connection is lost (the server died or dropped us), Xlib's default handler calls
// exit(1); the exit handlers then destroy the form, and SDL waits for the dead server's answer
// for ever. Nothing on a dead connection can be torn down: the message, then _exit.
#include "platform/sdl/X11Errors.h"

#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <unistd.h>

#include <cstdio>

#include "platform/Application.h"

namespace {

XErrorHandler previous = nullptr;

int Handle(Display* display, XErrorEvent* error) {
    if (error->error_code == BadWindow && error->request_code == X_SendEvent) {
        return 0;
    }
    return previous != nullptr ? previous(display, error) : 0;
}

// Xlib requires that this never returns.
int ConnectionLost(Display* /*display*/) {
    std::fprintf(stderr, "%s: the connection to the display is lost\n", Application->Title.c_str());
    std::fflush(stderr);
    _exit(1);
}

}  // namespace

void HandleX11Errors() {
    static const bool installed = [] {
        previous = XSetErrorHandler(Handle);
        XSetIOErrorHandler(ConnectionLost);
        return true;
    }();
    (void)installed;
}
