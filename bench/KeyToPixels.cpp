// Key-to-pixels latency in a real X server: the time from an F2 sent through XTest until the
// window shows the picture it brings, for the program and its yardsticks, taking turns.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/XGrab.h"

namespace {

using Clock = std::chrono::steady_clock;

// Presses before the timed ones: the first pictures of each program are not the steady state.
constexpr int kWarmUp = 5;
// Between a release and the next press, so that each press finds the program idle.
constexpr auto kGap = std::chrono::milliseconds(10);
constexpr auto kTimeOut = std::chrono::seconds(5);

// Thrown rather than exiting, so that the program under measurement is ended on the way out.
struct Failure {
    std::string why;
};

[[noreturn]] void Fail(const std::string& why) {
    throw Failure{why};
}

using Image = PixelBuffer;

std::uint32_t PixelAt(Display* d, Window w, int x, int y) {
    const auto p = GrabPixel(d, w, x, y);
    if (!p) {
        Fail("the window cannot be read back");
    }
    return *p;
}

// Waits until the window shows a picture that differs from `from` and holds for 100 ms.
Image Settled(Display* d, Window w, const std::optional<Image>& from) {
    const auto deadline = Clock::now() + kTimeOut;
    std::optional<Image> last;
    auto since = Clock::now();
    while (Clock::now() < deadline) {
        auto now = GrabWindow(d, w);
        if (now && (!from || *now != *from)) {
            if (last && *now == *last) {
                if (Clock::now() - since >= std::chrono::milliseconds(100)) {
                    return *now;
                }
            } else {
                last = std::move(now);
                since = Clock::now();
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    Fail("the window does not settle on a new picture");
}

class Program {
  public:
    Program(Display* d, const std::vector<char*>& command) {
        const char* const path = command.front();
        XSelectInput(d, DefaultRootWindow(d), SubstructureNotifyMask);
        XSync(d, True);  // nothing left over from the program before
        pid_ = fork();
        if (pid_ == 0) {
            execv(path, command.data());
            _exit(127);
        }
        if (pid_ < 0) {
            Fail("cannot start a program");
        }
        const auto deadline = Clock::now() + kTimeOut;
        pollfd connection{ConnectionNumber(d), POLLIN, 0};
        while (window_ == 0) {
            // A program that dies before it maps a window is an error, not a wait for ever.
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = 0;
                Fail(std::string(path) + " ended before it showed a window");
            }
            if (Clock::now() > deadline) {
                kill(pid_, SIGKILL);
                Fail(std::string(path) + " shows no window");
            }
            if (XPending(d) == 0) {
                poll(&connection, 1, 50);
                continue;
            }
            XEvent e;
            XNextEvent(d, &e);
            if (e.type == MapNotify) {
                window_ = e.xmap.window;
            }
        }
        XSelectInput(d, DefaultRootWindow(d), NoEventMask);
        XSync(d, False);
    }
    ~Program() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            int status = 0;
            waitpid(pid_, &status, 0);
        }
    }
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    Window window() const { return window_; }

  private:
    pid_t pid_ = 0;
    Window window_ = 0;
};

// Where to look for a press that turns `from` into `to`, and what it shows there then. A pixel
// of the new strokes (not the new picture's most common colour, its background) only turns
// once the new picture is out, even where a blank frame is shown on the way; a picture of one
// colour has no strokes, and any pixel it changes will do.
struct Probe {
    int x = 0;
    int y = 0;
    std::uint32_t shows = 0;
};

Probe ProbeFor(const Image& from, const Image& to) {
    std::map<std::uint32_t, std::size_t> count;
    const std::span<const std::uint32_t> toPixels = to.Pixels();
    const std::span<const std::uint32_t> fromPixels = from.Pixels();
    for (const std::uint32_t p : toPixels) {
        ++count[p];
    }
    const std::uint32_t background =
        std::max_element(count.begin(), count.end(), [](const auto& a, const auto& b) {
            return a.second < b.second;
        })->first;
    std::optional<std::size_t> changed;
    for (std::size_t i = 0; i < toPixels.size(); ++i) {
        if (toPixels[i] != fromPixels[i]) {
            if (toPixels[i] != background) {
                changed = i;
                break;
            }
            if (!changed) {
                changed = i;
            }
        }
    }
    if (!changed) {
        Fail("F2 changes nothing in the window");
    }
    const auto width = static_cast<std::size_t>(to.width);
    return {static_cast<int>(*changed % width), static_cast<int>(*changed / width),
            toPixels[*changed]};
}

// Microseconds of each timed press.
std::vector<double> Measure(Display* d, const std::vector<char*>& command, int presses) {
    const Program program(d, command);
    const Window w = program.window();
    const KeyCode f2 = XKeysymToKeycode(d, XK_F2);
    Image shown = Settled(d, w, std::nullopt);
    XSetInputFocus(d, w, RevertToParent, CurrentTime);
    XSync(d, False);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));

    const auto tap = [&] {
        XTestFakeKeyEvent(d, f2, True, 0);
        XTestFakeKeyEvent(d, f2, False, 0);
        XSync(d, False);
    };
    // Two presses to learn the two pictures, and a pixel in which they differ.
    tap();
    const Image first = Settled(d, w, shown);
    tap();
    shown = Settled(d, w, first);
    if (shown.width != first.width || shown.height != first.height) {
        Fail("the window changed its size");
    }
    // The pictures alternate: the next press shows `first` again, the one after `shown`.
    const Probe probes[2] = {ProbeFor(shown, first), ProbeFor(first, shown)};

    std::vector<double> times;
    for (int i = 0; i < kWarmUp + presses; ++i) {
        const Probe& probe = probes[i % 2];
        if (PixelAt(d, w, probe.x, probe.y) == probe.shows) {
            Fail("the window shows the next picture before the press");
        }
        const auto start = Clock::now();
        XTestFakeKeyEvent(d, f2, True, 0);
        XFlush(d);
        while (PixelAt(d, w, probe.x, probe.y) != probe.shows) {
            if (Clock::now() - start > kTimeOut) {
                Fail("a press did not change the window");
            }
        }
        const auto end = Clock::now();
        XTestFakeKeyEvent(d, f2, False, 0);
        XSync(d, False);
        if (i >= kWarmUp) {
            times.push_back(std::chrono::duration<double, std::micro>(end - start).count());
        }
        std::this_thread::sleep_for(kGap);
    }
    return times;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 == 1 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

double Quantile(std::vector<double> v, double q) {
    std::sort(v.begin(), v.end());
    return v[static_cast<std::size_t>(q * static_cast<double>(v.size() - 1))];
}

// The last part of a path.
std::string NameOf(const char* path) {
    const std::string p = path;
    return p.substr(p.find_last_of('/') + 1);
}

}  // namespace

// key-to-pixels ROUNDS PRESSES PROGRAM [ARG...] [-- YARDSTICK [ARG...]]...: each round times
// PRESSES presses of each program, started afresh, in an order that turns round by one each
// round, so all see the same load on a shared machine; prints each round's medians, the medians
// over all presses and the ratio of the first program's to each other's. Needs DISPLAY, a
// server with XTest and no window manager (a program's window is the first window mapped on
// the root), and programs whose pictures alternate between two on F2, as the program's mirror
// does and the yardsticks do.
int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr,
                     "usage: key-to-pixels ROUNDS PRESSES PROGRAM [ARG...] "
                     "[-- YARDSTICK [ARG...]]...\n");
        return 2;
    }
    const int rounds = std::atoi(argv[1]);
    const int presses = std::atoi(argv[2]);
    if (rounds < 1 || presses < 1) {
        std::fprintf(stderr, "key-to-pixels: ROUNDS and PRESSES are positive numbers\n");
        return 2;
    }
    std::vector<std::vector<char*>> commands(1);
    for (int i = 3; i < argc; ++i) {
        if (std::string(argv[i]) == "--") {
            commands.emplace_back();
        } else {
            commands.back().push_back(argv[i]);
        }
    }
    for (auto& c : commands) {
        if (c.empty()) {
            std::fprintf(stderr, "key-to-pixels: a program is missing after --\n");
            return 2;
        }
        c.push_back(nullptr);
    }
    Display* d = XOpenDisplay(nullptr);
    if (d == nullptr) {
        std::fprintf(stderr, "key-to-pixels: cannot open the display\n");
        return 1;
    }
    int event = 0, error = 0, major = 0, minor = 0;
    if (!XTestQueryExtension(d, &event, &error, &major, &minor)) {
        std::fprintf(stderr, "key-to-pixels: the X server has no XTest\n");
        return 1;
    }
    const std::size_t n = commands.size();
    std::vector<std::string> names;
    names.reserve(n);
    for (const auto& c : commands) {
        names.push_back(NameOf(c.front()));
    }
    std::vector<std::vector<double>> all(n);
    std::printf("%d presses of F2 per round, %d rounds, taking turns\n", presses, rounds);
    std::fflush(stdout);
    try {
        for (int r = 0; r < rounds; ++r) {
            std::vector<double> median(n);
            for (std::size_t k = 0; k < n; ++k) {
                const std::size_t which = (static_cast<std::size_t>(r) + k) % n;
                const auto times = Measure(d, commands[which], presses);
                median[which] = Median(times);
                all[which].insert(all[which].end(), times.begin(), times.end());
            }
            std::printf("round %d medians:", r + 1);
            for (std::size_t i = 0; i < n; ++i) {
                std::printf(" %s %.0f us%s", names[i].c_str(), median[i], i + 1 < n ? "," : "\n");
            }
            std::fflush(stdout);
        }
    } catch (const Failure& f) {
        std::fprintf(stderr, "key-to-pixels: %s\n", f.why.c_str());
        return 1;
    }
    for (std::size_t i = 0; i < n; ++i) {
        std::printf("%-22s median %5.0f us (10%% %.0f us, 90%% %.0f us) over %zu presses\n",
                    names[i].c_str(), Median(all[i]), Quantile(all[i], 0.1), Quantile(all[i], 0.9),
                    all[i].size());
    }
    for (std::size_t i = 1; i < n; ++i) {
        std::printf("%s / %s: %.2f\n", names[0].c_str(), names[i].c_str(),
                    Median(all[0]) / Median(all[i]));
    }
    XCloseDisplay(d);
    return 0;
}
