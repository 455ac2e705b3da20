// SDL wakes its own waiting event loop with a ClientMessage sent to the window on a second
// X connection. When the window is destroyed before the server has handled that message, the
// server answers BadWindow on that connection, read only as it closes; Xlib's default handler
// would then exit the process with code 1 after a clean close. That error alone is ignored.
//
// Any other request on the watched window that finds it gone means another program destroyed
// it; when the connection is lost, Xlib's default handler calls exit(1), whose exit handlers
// destroy the form while SDL waits for a dead server's answer for ever. Neither can be torn
// down cleanly: both end with the message and _exit, and the server frees what was left.
// SDL shows its error box from a forked process with a connection of its own; that process
// ends silently, and the program, whose connection is lost too, gives the one message.
// A lost connection to a server that still answers is a client killed by another program; the
// server is known by an atom of this process's own, so that a new server that has taken the
// display's number since is not mistaken for it.
#include "platform/sdl/X11Errors.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <unistd.h>

#include <cstdio>

#include "platform/Application.h"
#include "platform/sdl/StartupMemory.h"

namespace {

XErrorHandler previous = nullptr;
Window watched = 0;
pid_t program = 0;
// The name of the atom that marks the watched window's server; empty while none is watched.
char serverMark[64] = "";

constexpr char kDestroyed[] = "the window was destroyed by another program";

[[noreturn]] void EndWith(const char* message) {
    if (getpid() != program) {
        _exit(1);
    }
    std::fprintf(stderr, "%s: %s\n", Application->Title.c_str(), message);
    std::fflush(stderr);
    _exit(1);
}

int Handle(Display* display, XErrorEvent* error) {
    if (error->error_code == BadWindow && error->request_code == X_SendEvent) {
        return 0;
    }
    if ((error->error_code == BadWindow || error->error_code == BadDrawable) && watched != 0 &&
        error->resourceid == watched) {
        EndWith(kDestroyed);
    }
    return previous != nullptr ? previous(display, error) : 0;
}

// Xlib requires that this never returns.
int ConnectionLost(Display* display) {
    // Xlib gives up a connection when it cannot allocate, too.
    if (!StartUpEnded() && MemoryIsShort()) {
        EndWith(NoMemoryMessage().c_str());
    }
    // A server that still answers has dropped this client alone, as it does when another
    // program kills the window's client (xkill).
    if (watched != 0 && serverMark[0] != '\0') {
        Display* again = XOpenDisplay(DisplayString(display));
        if (again != nullptr && XInternAtom(again, serverMark, True) != None) {
            EndWith(kDestroyed);
        }
    }
    EndWith("the connection to the display is lost");
}

}  // namespace

void HandleX11Errors() {
    static const bool installed = [] {
        program = getpid();
        previous = XSetErrorHandler(Handle);
        XSetIOErrorHandler(ConnectionLost);
        return true;
    }();
    (void)installed;
}

void WatchWindow(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    watched = window != nullptr && SDL_GetWindowWMInfo(window, &info) == SDL_TRUE &&
                      info.subsystem == SDL_SYSWM_X11
                  ? info.info.x11.window
                  : 0;
    if (watched != 0) {
        std::snprintf(serverMark, sizeof serverMark, "_TETRA_SERVER_%ld_%lu",
                      static_cast<long>(getpid()), static_cast<unsigned long>(watched));
        XInternAtom(info.info.x11.display, serverMark, False);
    } else {
        serverMark[0] = '\0';
    }
}
