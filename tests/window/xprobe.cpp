// Test helper for the window tests: reads a window's pixels back from the X server, sends it
// a close request, and times a program's start-up to its first mapped window.
//
//   xprobe wait-fill WINDOW RRGGBB MS     wait until every client pixel has the colour
//   xprobe compare WINDOW FILE.png MS     wait until the client area equals the picture
//   xprobe close WINDOW                   send WM_DELETE_WINDOW, as a window manager would
//   xprobe destroy WINDOW                 destroy it, as another program may
//   xprobe map-time PROGRAM [ARG...]      start it, print microseconds to its first MapNotify
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>

#include "replay/AtomicFile.h"
#include "replay/Png.h"
#include "tests/ReadPng.h"

namespace {

using Clock = std::chrono::steady_clock;

// Ends the process with code 2 when there is no display, so callers need no null check; code 1 is
// left for a window that shows the wrong picture.
Display* Open() {
    Display* d = XOpenDisplay(nullptr);
    if (d == nullptr) {
        std::fprintf(stderr, "xprobe: cannot open the display\n");
        std::exit(2);
    }
    return d;
}

// Empty when the window is not viewable or its image cannot be had, which WaitFor takes as "not
// yet". The map state is checked first because XGetImage on an unviewable window is an X error,
// and the default handler would end the process.
std::optional<PixelBuffer> Grab(Display* d, Window w) {
    XWindowAttributes a;
    if (XGetWindowAttributes(d, w, &a) == 0 || a.map_state != IsViewable) {
        return std::nullopt;
    }
    XImage* image = XGetImage(d, w, 0, 0, static_cast<unsigned>(a.width),
                              static_cast<unsigned>(a.height), AllPlanes, ZPixmap);
    if (image == nullptr) {
        return std::nullopt;
    }
    PixelBuffer b;
    b.Resize(a.width, a.height);
    for (int y = 0; y < a.height; ++y) {
        for (int x = 0; x < a.width; ++x) {
            // XGetPixel deals with the image's byte order and row padding; the mask drops what a
            // 32-bit pixel holds above its 24 colour bits.
            b.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(a.width) +
                     static_cast<std::size_t>(x)] = XGetPixel(image, x, y) & 0xFFFFFF;
        }
    }
    // Frees the pixel data along with the image; WaitFor grabs again about every 20 ms.
    XDestroyImage(image);
    return b;
}

// The number of differing pixels, or -1 when the sizes differ, which also keeps At within both
// buffers. first is written only when something differs.
long Differences(const PixelBuffer& a, const PixelBuffer& b, std::string& first) {
    if (a.width != b.width || a.height != b.height) {
        first = "size " + std::to_string(a.width) + "x" + std::to_string(a.height) +
                " instead of " + std::to_string(b.width) + "x" + std::to_string(b.height);
        return -1;
    }
    long n = 0;
    for (int y = 0; y < a.height; ++y) {
        for (int x = 0; x < a.width; ++x) {
            // n counts differing pixels alone, as && skips n++ for equal ones; with three of them
            // n ends at 3 and the text describes the first.
            if (a.At(x, y) != b.At(x, y) && n++ == 0) {
                char text[96];
                std::snprintf(text, sizeof text, "first at (%d,%d): %06x instead of %06x", x, y,
                              a.At(x, y), b.At(x, y));
                first = text;
            }
        }
    }
    return n;
}

// Polls until the window shows the expected picture or the time is up.
int WaitFor(Display* d, Window w, const PixelBuffer& expected, int ms, const char* what) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(ms);
    std::string first = "the window is not viewable";
    long n = -1;
    while (true) {
        if (const auto actual = Grab(d, w)) {
            n = Differences(*actual, expected, first);
            if (n == 0) {
                return 0;
            }
            // Checked after the comparison, so even with 0 ms the window is looked at once and a
            // match on the last look still counts.
            if (Clock::now() >= deadline) {
                WriteOutputFile("xprobe-actual.png", EncodePng(*actual));
                break;
            }
        } else if (Clock::now() >= deadline) {
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    std::fprintf(stderr, "xprobe: the window does not show %s: %ld pixels differ, %s\n", what, n,
                 first.c_str());
    return 1;
}

// The first window mapped directly under the root stops the clock, whichever program owns it, so
// nothing else should be mapping windows meanwhile.
int MapTime(char** argv) {
    Display* d = Open();
    XSelectInput(d, DefaultRootWindow(d), SubstructureNotifyMask);
    // Waits until the server has taken the event selection; otherwise a fast program's MapNotify
    // could be missed. The round trip stays out of the measured time.
    XSync(d, False);
    const auto start = Clock::now();
    const pid_t child = fork();
    if (child == 0) {
        execvp(argv[0], argv);
        // Reached only if execvp fails; _exit keeps the child from running the parent's exit
        // handlers or flushing its copied stdio buffers.
        _exit(127);
    }
    XEvent e;
    do {
        XNextEvent(d, &e);
    } while (e.type != MapNotify);
    const auto us =
        std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start).count();
    std::printf("%lld\n", static_cast<long long>(us));
    kill(child, SIGTERM);
    int status = 0;
    waitpid(child, &status, 0);
    XCloseDisplay(d);
    return 0;
}

int Probe(Display* d, int argc, char** argv) {
    const std::string cmd = argv[1];
    // Base 0 accepts a window id in decimal or as 0x hex.
    const Window w = std::strtoul(argv[2], nullptr, 0);
    if (cmd == "wait-fill" && argc == 5) {
        // The expected picture takes its size from the window, once, so a resize during the wait
        // counts as a difference.
        const auto want = Grab(d, w);
        PixelBuffer expected;
        expected.Resize(want ? want->width : 1, want ? want->height : 1);
        std::fill(expected.pixels.begin(), expected.pixels.end(),
                  std::strtoul(argv[3], nullptr, 16));
        return WaitFor(d, w, expected, std::atoi(argv[4]), "an empty client area");
    }
    if (cmd == "compare" && argc == 5) {
        const auto expected = ReadPng(argv[3]);
        if (!expected) {
            std::fprintf(stderr, "xprobe: cannot read %s\n", argv[3]);
            return 2;
        }
        return WaitFor(d, w, *expected, std::atoi(argv[4]), argv[3]);
    }
    if (cmd == "close") {
        XEvent e{};
        e.xclient.type = ClientMessage;
        e.xclient.window = w;
        e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
        e.xclient.format = 32;
        e.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
        e.xclient.data.l[1] = CurrentTime;
        // With an empty event mask the message goes to the client that created the window, which
        // decides itself whether to close.
        XSendEvent(d, w, False, NoEventMask, &e);
        XSync(d, False);
        return 0;
    }
    if (cmd == "destroy") {
        XDestroyWindow(d, w);
        XSync(d, False);
        return 0;
    }
    std::fprintf(stderr, "xprobe: unknown command %s\n", cmd.c_str());
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string cmd = argc > 1 ? argv[1] : "";
    // Handled before the shared path because it takes a program instead of a window and opens its
    // own display connection. argv + 2 is still null-terminated, as execvp needs.
    if (cmd == "map-time" && argc > 2) {
        return MapTime(argv + 2);
    }
    if (argc < 3) {
        std::fprintf(stderr, "usage: see the head of xprobe.cpp\n");
        return 2;
    }
    Display* d = Open();
    const int code = Probe(d, argc, argv);
    XCloseDisplay(d);
    return code;
}
