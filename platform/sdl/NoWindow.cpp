// The reasons SDL gives for having no window name its drivers, not the cause the user can
// mend; this works the cause out, most specific first.
#include "platform/sdl/NoWindow.h"

#include <SDL.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace {

// One connection to the display server, and SDL's second one that wakes its event loop.
constexpr int kDescriptorsForAWindow = 2;

bool IsKnownWindowDriver(std::string_view name) {
    for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
        const char* driver = SDL_GetVideoDriver(i);
        if (driver != nullptr && ShowsWindows(driver) && name.size() == std::strlen(driver) &&
            SDL_strncasecmp(driver, name.data(), name.size()) == 0) {
            return true;
        }
    }
    return false;
}

// SDL takes a comma-separated list of drivers and tries each in turn.
bool ChoosesAWindowDriver(std::string_view list) {
    while (true) {
        const std::size_t comma = list.find(',');
        if (IsKnownWindowDriver(list.substr(0, comma))) {
            return true;
        }
        if (comma == std::string_view::npos) {
            return false;
        }
        list.remove_prefix(comma + 1);
    }
}

// Control characters shown as \xNN: the text is the user's, and goes to a terminal.
std::string Printable(std::string_view text) {
    std::string out;
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7F) {
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", u);
            out += escaped;
        } else {
            out += c;
        }
    }
    return out;
}

// The errno of the first socket that could not be created, or 0 when there are enough.
int DescriptorShortage() {
    int opened[kDescriptorsForAWindow];
    int n = 0;
    int error = 0;
    for (; n < kDescriptorsForAWindow; ++n) {
        opened[n] = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (opened[n] < 0) {
            error = errno;
            break;
        }
    }
    while (n > 0) {
        close(opened[--n]);
    }
    return error == EMFILE || error == ENFILE ? error : 0;
}

}  // namespace

bool ShowsWindows(const char* driver) {
    return driver != nullptr && std::strcmp(driver, "offscreen") != 0 &&
           std::strcmp(driver, "dummy") != 0 && std::strcmp(driver, "evdev") != 0;
}

std::string NoWindowMessage(const std::string& sdlDetail) {
    const std::string detail = Printable(sdlDetail);
    const char* chosen = std::getenv("SDL_VIDEODRIVER");
    if (chosen != nullptr && *chosen != '\0' && !ChoosesAWindowDriver(chosen)) {
        return "the video driver chosen by SDL_VIDEODRIVER (" + Printable(chosen) +
               ") cannot show a window" + (detail.empty() ? "" : " (" + detail + ")") +
               "; unset SDL_VIDEODRIVER, or set it to x11 or wayland";
    }
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    const bool displayNamed =
        (display != nullptr && *display != '\0') || (wayland != nullptr && *wayland != '\0');
    if (displayNamed) {
        const int shortage = DescriptorShortage();
        if (shortage == EMFILE) {
            rlimit limit{};
            getrlimit(RLIMIT_NOFILE, &limit);
            return "the open-file limit is too low to open the window (" +
                   std::to_string(limit.rlim_cur) + " files, see ulimit -n); raise it";
        }
        if (shortage == ENFILE) {
            return "the system has no file descriptor left to open the window with";
        }
    }
    return "no display to open the window on (" +
           (detail.empty() ? std::string("DISPLAY and WAYLAND_DISPLAY reach no display server")
                           : detail) +
           "); run the program in a graphical session, or set DISPLAY";
}
