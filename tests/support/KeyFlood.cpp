// Test helper: a deep key backlog, as a burst of input leaves one. Sends N presses and releases
// of one key through XTest, and one of a last key if given, buffered by Xlib and flushed
// together, then waits for the server to have handled them all.
//
//   key-flood KEYSYM N [LAST_KEYSYM]      e.g. key-flood F1 100000 Escape
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: key-flood KEYSYM N [LAST_KEYSYM]\n");
        return 2;
    }
    const long n = std::strtol(argv[2], nullptr, 10);
    Display* d = XOpenDisplay(nullptr);
    int event = 0, error = 0, major = 0, minor = 0;
    if (d == nullptr || !XTestQueryExtension(d, &event, &error, &major, &minor)) {
        std::fprintf(stderr, "key-flood: no display with XTest\n");
        return 2;
    }
    const auto keyOf = [d](const char* name) -> KeyCode {
        const KeySym keysym = XStringToKeysym(name);
        const KeyCode key = keysym == NoSymbol ? 0 : XKeysymToKeycode(d, keysym);
        if (key == 0) {
            std::fprintf(stderr, "key-flood: no key %s on this server\n", name);
            std::exit(2);
        }
        return key;
    };
    const KeyCode key = keyOf(argv[1]);
    const KeyCode last = argc == 4 ? keyOf(argv[3]) : 0;
    if (n < 0) {
        std::fprintf(stderr, "key-flood: a bad count %s\n", argv[2]);
        return 2;
    }
    const auto tap = [d](KeyCode k) {
        XTestFakeKeyEvent(d, k, True, 0);
        XTestFakeKeyEvent(d, k, False, 0);
    };
    for (long i = 0; i < n; ++i) {
        tap(key);
    }
    if (last != 0) {
        tap(last);
    }
    XSync(d, False);
    XCloseDisplay(d);
    return 0;
}
