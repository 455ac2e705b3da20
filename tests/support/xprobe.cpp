// Test helper for the window tests: finds a program's window, reads its pixels back from the X
// server, covers it, and sends it a close request or destroys it.
//
//   xprobe wait-manager MS                wait until the window manager takes on a new window
//   xprobe client-window PID MS           wait until the program has one viewable client
//                                         window (managed, when a window manager runs); print it
//   xprobe wait-fill WINDOW RRGGBB MS     wait until every client pixel has the colour
//   xprobe compare WINDOW FILE.png MS     wait until the client area equals the picture
//   xprobe compare-part WINDOW FILE.png MS   the same against the picture's top-left part of
//                                         the client area's size (a client area inside a frame)
//   xprobe compare-corner WINDOW FILE.png RRGGBB MS
//                                         the same, for a client area larger than the picture:
//                                         the picture at its top-left corner, the colour around
//   xprobe cover WINDOW                   put a red window over the client area, then take it
//                                         away: what the client area showed is lost (an expose)
//   xprobe close WINDOW                   send WM_DELETE_WINDOW, as a window manager would
//   xprobe destroy WINDOW                 destroy it, as another program may
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/os/WholeFile.h"
#include "replay/Png.h"
#include "tests/support/ReadPng.h"
#include "tests/support/XGrab.h"

namespace {

using Clock = std::chrono::steady_clock;

Display* Open() {
    Display* d = XOpenDisplay(nullptr);
    if (d == nullptr) {
        std::fprintf(stderr, "xprobe: cannot open the display\n");
        std::exit(2);
    }
    return d;
}

PixelBuffer TopLeft(const PixelBuffer& b, int width, int height) {
    PixelBuffer part;
    part.Resize(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            part.At(x, y) = b.At(x, y);
        }
    }
    return part;
}

long Differences(const PixelBuffer& a, const PixelBuffer& b, std::string& first) {
    if (a.width != b.width || a.height != b.height) {
        first = "size " + std::to_string(a.width) + "x" + std::to_string(a.height) +
                " instead of " + std::to_string(b.width) + "x" + std::to_string(b.height);
        return -1;
    }
    long n = 0;
    for (int y = 0; y < a.height; ++y) {
        for (int x = 0; x < a.width; ++x) {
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

// Polls until the window shows the expected picture or the time is up. ExpectedFor gives the
// picture for what was grabbed: a fill takes the window's size at each look, since the program
// may still be fitting its window to the manager's frame.
template <typename ExpectedFor>
int WaitFor(Display* d, Window w, ExpectedFor expectedFor, int ms, const char* what) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(ms);
    std::string first = "the window is not viewable";
    long n = -1;
    while (true) {
        if (const auto actual = GrabWindow(d, w)) {
            n = Differences(*actual, expectedFor(*actual), first);
            if (n == 0) {
                return 0;
            }
            if (Clock::now() >= deadline) {
                WriteWholeFile("xprobe-actual.png", EncodePng(*actual));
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

// The picture at the top-left corner of a client area of the given size, the colour elsewhere.
// Only honest where the picture's last row and column hold only that colour, so that nothing
// drawn would have gone on past its edge.
std::optional<PixelBuffer> InCorner(const PixelBuffer& picture, int width, int height,
                                    std::uint32_t colour) {
    if (picture.width == 0 || picture.height == 0) {
        return std::nullopt;
    }
    for (int x = 0; x < picture.width; ++x) {
        if (picture.At(x, picture.height - 1) != colour) {
            return std::nullopt;
        }
    }
    for (int y = 0; y < picture.height; ++y) {
        if (picture.At(picture.width - 1, y) != colour) {
            return std::nullopt;
        }
    }
    PixelBuffer b;
    b.Resize(width, height);
    std::fill(b.Pixels().begin(), b.Pixels().end(), colour);
    for (int y = 0; y < std::min(height, picture.height); ++y) {
        for (int x = 0; x < std::min(width, picture.width); ++x) {
            b.At(x, y) = picture.At(x, y);
        }
    }
    return b;
}

int Cover(Display* d, Window w) {
    constexpr unsigned long kRed = 0xFF0000;  // a pixel value of the 24-bit TrueColor screen
    XWindowAttributes a;
    int x = 0;
    int y = 0;
    Window child = 0;
    if (XGetWindowAttributes(d, w, &a) == 0 ||
        !XTranslateCoordinates(d, w, DefaultRootWindow(d), 0, 0, &x, &y, &child)) {
        return 1;
    }
    XSetWindowAttributes set{};
    set.override_redirect = True;
    set.background_pixel = kRed;
    const Window cover =
        XCreateWindow(d, DefaultRootWindow(d), x, y, static_cast<unsigned>(a.width),
                      static_cast<unsigned>(a.height), 0, CopyFromParent, InputOutput,
                      CopyFromParent, CWOverrideRedirect | CWBackPixel, &set);
    XMapRaised(d, cover);
    XSync(d, False);
    // What the screen shows there now; once the cover is gone, the client area keeps it until
    // the program paints it again.
    const auto shown = GrabWindow(d, cover);
    XDestroyWindow(d, cover);
    XSync(d, False);
    if (!shown || std::count(shown->Pixels().begin(), shown->Pixels().end(), PixelOfRrggbb(kRed)) !=
                      static_cast<long>(shown->Pixels().size())) {
        std::fprintf(stderr, "xprobe: the cover did not hide the client area\n");
        return 1;
    }
    return 0;
}

// Windows come and go while the tree is walked (a window manager creates and reparents them),
// so a window that is gone by the time it is asked about is skipped, not fatal.
int IgnoreErrors(Display*, XErrorEvent*) {
    return 0;
}

std::optional<long> FirstLong(Display* d, Window w, const char* name) {
    Atom type = None;
    int format = 0;
    unsigned long n = 0, left = 0;
    unsigned char* data = nullptr;
    std::optional<long> value;
    if (XGetWindowProperty(d, w, XInternAtom(d, name, False), 0, 1, False, AnyPropertyType, &type,
                           &format, &n, &left, &data) == Success &&
        format == 32 && n == 1) {
        value = *reinterpret_cast<long*>(data);
    }
    if (data != nullptr) {
        XFree(data);
    }
    return value;
}

struct Seen {
    Window window, parent;
    bool viewable, managed;
};

// Every window in the tree that carries the program's _NET_WM_PID.
void WindowsOf(Display* d, Window w, Window parent, long pid, std::vector<Seen>& seen) {
    if (FirstLong(d, w, "_NET_WM_PID") == pid) {
        XWindowAttributes a;
        const bool viewable = XGetWindowAttributes(d, w, &a) != 0 && a.map_state == IsViewable;
        seen.push_back({w, parent, viewable, FirstLong(d, w, "WM_STATE") == NormalState});
    }
    Window root = 0, up = 0, *children = nullptr;
    unsigned n = 0;
    if (XQueryTree(d, w, &root, &up, &children, &n) == 0) {
        return;
    }
    for (unsigned i = 0; i < n; ++i) {
        WindowsOf(d, children[i], w, pid, seen);
    }
    if (children != nullptr) {
        XFree(children);
    }
}

// With a window manager the client window is the one it has taken on (WM_STATE normal), not
// the window as first mapped before the reparenting, nor the manager's frame around it;
// without one it is the viewable top-level window.
int ClientWindow(Display* d, long pid, int ms) {
    XSetErrorHandler(IgnoreErrors);
    const Window root = DefaultRootWindow(d);
    const auto deadline = Clock::now() + std::chrono::milliseconds(ms);
    std::vector<Seen> seen;
    bool manager = false;
    while (true) {
        XWindowAttributes a;
        const auto check = FirstLong(d, root, "_NET_SUPPORTING_WM_CHECK");
        manager = check && XGetWindowAttributes(d, static_cast<Window>(*check), &a) != 0;
        seen.clear();
        WindowsOf(d, root, None, pid, seen);
        std::vector<Window> clients;
        for (const Seen& s : seen) {
            if (s.viewable && (manager ? s.managed : s.parent == root)) {
                clients.push_back(s.window);
            }
        }
        if (clients.size() == 1) {
            std::printf("%lu\n", clients.front());
            return 0;
        }
        if (Clock::now() >= deadline) {
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    std::fprintf(stderr, "xprobe: no single viewable client window of %ld%s after %d ms:%s\n", pid,
                 manager ? " under the window manager" : "", ms, seen.empty() ? " none" : "");
    for (const Seen& s : seen) {
        std::fprintf(stderr, "  0x%lx in 0x%lx: %s, %s\n", s.window, s.parent,
                     s.viewable ? "viewable" : "not viewable", s.managed ? "managed" : "unmanaged");
    }
    return 1;
}

// A window manager announces itself (_NET_SUPPORTING_WM_CHECK) before it handles requests,
// and openbox loses a window mapped in between: ready is when it takes on a window of ours. Each
// try that is not taken on in time is unmapped and mapped again, a request of its own.
int WaitManager(Display* d, int ms) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(ms);
    const Window w = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0);
    while (Clock::now() < deadline) {
        XMapWindow(d, w);
        XSync(d, False);
        const auto retry = Clock::now() + std::chrono::milliseconds(300);
        while (Clock::now() < retry) {
            if (FirstLong(d, w, "WM_STATE") == NormalState) {
                XDestroyWindow(d, w);
                XSync(d, False);
                return 0;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        XUnmapWindow(d, w);
        XSync(d, False);
    }
    std::fprintf(stderr, "xprobe: no window manager took on a window in %d ms\n", ms);
    return 1;
}

int Probe(Display* d, int argc, char** argv) {
    const std::string cmd = argv[1];
    const Window w = std::strtoul(argv[2], nullptr, 0);
    if (cmd == "client-window" && argc == 4) {
        return ClientWindow(d, std::strtol(argv[2], nullptr, 10), std::atoi(argv[3]));
    }
    if (cmd == "wait-fill" && argc == 5) {
        const auto colour = PixelOfRrggbb(std::strtoul(argv[3], nullptr, 16));
        PixelBuffer fill;
        const auto fillFor = [&](const PixelBuffer& actual) -> const PixelBuffer& {
            if (fill.width != actual.width || fill.height != actual.height) {
                fill.Resize(actual.width, actual.height);
                std::fill(fill.Pixels().begin(), fill.Pixels().end(), colour);
            }
            return fill;
        };
        return WaitFor(d, w, fillFor, std::atoi(argv[4]), "an empty client area");
    }
    if ((cmd == "compare" || cmd == "compare-part") && argc == 5) {
        auto expected = ReadPng(argv[3]);
        if (!expected) {
            std::fprintf(stderr, "xprobe: cannot read %s\n", argv[3]);
            return 2;
        }
        if (cmd == "compare-part") {
            const auto actual = GrabWindow(d, w);
            if (actual && actual->width <= expected->width && actual->height <= expected->height) {
                expected = TopLeft(*expected, actual->width, actual->height);
            }
        }
        const auto picture = [&](const PixelBuffer&) -> const PixelBuffer& { return *expected; };
        return WaitFor(d, w, picture, std::atoi(argv[4]), argv[3]);
    }
    if (cmd == "compare-corner" && argc == 6) {
        const auto picture = ReadPng(argv[3]);
        const auto actual = GrabWindow(d, w);
        if (!picture || !actual) {
            std::fprintf(stderr, "xprobe: cannot read %s or the window\n", argv[3]);
            return 2;
        }
        const auto colour = PixelOfRrggbb(std::strtoul(argv[4], nullptr, 16));
        auto expected = InCorner(*picture, actual->width, actual->height, colour);
        if (!expected) {
            std::fprintf(stderr, "xprobe: %s has more than the colour at its edges\n", argv[3]);
            return 2;
        }
        // The client area's size at each look, as for wait-fill.
        const auto inCorner = [&](const PixelBuffer& shown) -> const PixelBuffer& {
            if (expected->width != shown.width || expected->height != shown.height) {
                expected = InCorner(*picture, shown.width, shown.height, colour);
            }
            return *expected;
        };
        return WaitFor(d, w, inCorner, std::atoi(argv[5]), argv[3]);
    }
    if (cmd == "cover") {
        return Cover(d, w);
    }
    if (cmd == "close") {
        XEvent e{};
        e.xclient.type = ClientMessage;
        e.xclient.window = w;
        e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
        e.xclient.format = 32;
        e.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
        e.xclient.data.l[1] = CurrentTime;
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
    if (cmd == "wait-manager" && argc == 3) {
        Display* d = Open();
        const int code = WaitManager(d, std::atoi(argv[2]));
        XCloseDisplay(d);
        return code;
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
