// Times a program's start-up as a user sees it: microseconds from its fork and exec to its
// window's MapNotify, and to the first moment its whole client area shows the default button face,
// the form's background (the Damage extension tells when it draws).
//
//   first-frame PROGRAM [ARG...]     prints "MAP_US FRAME_US", ends the program with SIGTERM
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>

#include "platform/Graphics.h"

namespace {

using Clock = std::chrono::steady_clock;

// A window can be gone before its damage is asked for; that is no fault of the program.
int IgnoreErrors(Display*, XErrorEvent*) {
    return 0;
}

bool AllBackground(Display* d, Window w, int x, int y, int width, int height) {
    XImage* image = XGetImage(d, w, x, y, static_cast<unsigned>(width),
                              static_cast<unsigned>(height), AllPlanes, ZPixmap);
    if (image == nullptr) {
        return false;
    }
    bool all = true;
    for (int j = 0; j < height && all; ++j) {
        for (int i = 0; i < width && all; ++i) {
            all = (XGetPixel(image, i, j) & 0xFFFFFF) == RgbToPixel(kDefaultButtonFace);
        }
    }
    XDestroyImage(image);
    return all;
}

// Whether a drawing on the window has been reported and not yet taken from the queue.
bool DrawingQueued(Display* d, Window w, int damageEvent) {
    struct Wanted {
        Window window;
        int type;
        bool found;
    } wanted{w, damageEvent + XDamageNotify, false};
    XEvent e;
    // Never true, so nothing leaves the queue: the predicate only looks.
    XCheckIfEvent(
        d, &e,
        [](Display*, XEvent* q, XPointer arg) -> Bool {
            auto& x = *reinterpret_cast<Wanted*>(arg);
            const auto& n = reinterpret_cast<const XDamageNotifyEvent&>(*q);
            x.found = x.found || (q->type == x.type && n.drawable == x.window);
            return False;
        },
        reinterpret_cast<XPointer>(&wanted));
    return wanted.found;
}

// Whether the window, as of the event just taken, shows its frame. The centre pixel first: a
// look that fails should cost little, or it would delay the events behind it and so the time
// they are seen. What it saw may have been drawn after that event; if so, the drawing's own
// report is already queued, and that one, taken next, gets the look and the time. A frame is
// taken to come in one drawing, as each of the programs timed puts its whole image at once.
bool ShowsBackground(Display* d, Window w, int damageEvent) {
    XWindowAttributes a;
    return XGetWindowAttributes(d, w, &a) != 0 && a.map_state == IsViewable &&
           AllBackground(d, w, a.width / 2, a.height / 2, 1, 1) &&
           !DrawingQueued(d, w, damageEvent) && AllBackground(d, w, 0, 0, a.width, a.height);
}

long long Since(Clock::time_point start, Clock::time_point t) {
    return std::chrono::duration_cast<std::chrono::microseconds>(t - start).count();
}

// The next event, or false at the deadline, or once the program (if one is given) has ended:
// one that never shows its frame must not hang the benchmark. Events are taken as soon as they
// come; the program is looked at between them.
bool NextEvent(Display* d, Clock::time_point deadline, const pid_t* program, XEvent& e) {
    while (XPending(d) == 0) {
        int status = 0;
        pollfd p{ConnectionNumber(d), POLLIN, 0};
        if ((program != nullptr && waitpid(*program, &status, WNOHANG) == *program) ||
            Clock::now() > deadline || poll(&p, 1, 20) < 0) {
            return false;
        }
    }
    XNextEvent(d, &e);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: first-frame PROGRAM [ARG...]\n");
        return 2;
    }
    Display* d = XOpenDisplay(nullptr);
    int damageEvent = 0, damageError = 0;
    if (d == nullptr || XDamageQueryExtension(d, &damageEvent, &damageError) == False) {
        std::fprintf(stderr, "first-frame: no display with the Damage extension\n");
        return 2;
    }
    XSetErrorHandler(IgnoreErrors);
    XSelectInput(d, DefaultRootWindow(d), SubstructureNotifyMask);
    XSync(d, False);

    const auto start = Clock::now();
    const pid_t child = fork();
    if (child == 0) {
        execvp(argv[1], argv + 1);
        _exit(127);
    }
    Window mapped = None;
    long long mapUs = -1, frameUs = -1;
    // Every window's drawing is watched from its creation; the pixels are looked at once the
    // window is mapped and after each drawing. The server handles our requests in order, so a
    // drawing is either before the look at the mapped window or reported after it.
    XEvent e;
    while (frameUs < 0 && NextEvent(d, start + std::chrono::seconds(10), &child, e)) {
        const auto at = Clock::now();
        bool look = false;
        if (e.type == CreateNotify) {
            XDamageCreate(d, e.xcreatewindow.window, XDamageReportNonEmpty);
            XFlush(d);
        } else if (e.type == MapNotify && mapped == None) {
            mapped = e.xmap.window;
            mapUs = mapUs < 0 ? Since(start, at) : mapUs;
            look = true;
        } else if (e.type == UnmapNotify && e.xunmap.window == mapped) {
            // SDL replaces its window when a surface needs another visual (OpenGL): the first
            // frame is the one in the window that stays, the first map the one a user saw.
            mapped = None;
        } else if (e.type == damageEvent + XDamageNotify) {
            const auto& n = reinterpret_cast<const XDamageNotifyEvent&>(e);
            XDamageSubtract(d, n.damage, None, None);
            look = n.drawable == mapped;
        }
        if (look && mapped != None && ShowsBackground(d, mapped, damageEvent)) {
            frameUs = Since(start, at);
        }
    }
    // Already gone, and waited for, if it ended without a frame.
    // A program that does not end on SIGTERM within 2 s is killed, so the run goes on.
    if (kill(child, SIGTERM) == 0) {
        int status = 0;
        const auto killAt = Clock::now() + std::chrono::seconds(2);
        while (waitpid(child, &status, WNOHANG) == 0) {
            if (Clock::now() > killAt) {
                kill(child, SIGKILL);
                waitpid(child, &status, 0);
                break;
            }
            poll(nullptr, 0, 5);
        }
    }
    // The server may not yet have seen the program go; the next run must find its window gone
    // and the screen under it repainted.
    const auto deadline = Clock::now() + std::chrono::seconds(2);
    while (mapped != None && NextEvent(d, deadline, nullptr, e) &&
           !(e.type == DestroyNotify && e.xdestroywindow.window == mapped)) {
    }
    XCloseDisplay(d);
    if (frameUs < 0) {
        std::fprintf(stderr, "first-frame: %s ended or took 10 s without showing its frame\n",
                     argv[1]);
        return 1;
    }
    std::printf("%lld %lld\n", mapUs, frameUs);
    return 0;
}
