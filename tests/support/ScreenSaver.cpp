// Test helper: the X server's own screen saver, as a window program may hold it off (the
// MIT-SCREEN-SAVER extension's suspend).
//
//   x-screen-saver SECONDS MS   has the saver come on after SECONDS without input, then waits
//                               until it is on; exit 1 if it is not on within MS
// One connection for both: a server left without clients resets its settings.
#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace {

bool SaverOn(Display* d) {
    XScreenSaverInfo* info = XScreenSaverAllocInfo();
    const bool on = info != nullptr && XScreenSaverQueryInfo(d, DefaultRootWindow(d), info) != 0 &&
                    info->state == ScreenSaverOn;
    XFree(info);
    return on;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: x-screen-saver SECONDS MS\n");
        return 2;
    }
    Display* d = XOpenDisplay(nullptr);
    int event = 0, error = 0;
    if (d == nullptr || XScreenSaverQueryExtension(d, &event, &error) == False) {
        std::fprintf(stderr, "x-screen-saver: no display with MIT-SCREEN-SAVER\n");
        return 2;
    }
    const int ms = std::atoi(argv[2]);
    XSetScreenSaver(d, std::atoi(argv[1]), 0, DontPreferBlanking, AllowExposures);
    int code = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!SaverOn(d)) {
        if (std::chrono::steady_clock::now() >= deadline) {
            std::fprintf(stderr, "x-screen-saver: the saver is not on after %d ms\n", ms);
            code = 1;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    XCloseDisplay(d);
    return code;
}
