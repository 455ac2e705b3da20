// The reasons SDL gives for having no window name its drivers, not the cause the user can
// mend; this works the cause out, most specific first.
#include "platform/sdl/NoWindow.h"

#include <SDL.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "platform/TerminalText.h"
#include "platform/sdl/StartupMemory.h"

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

// Whether SDL's list of drivers names the one for a display the environment names: x11 for
// DISPLAY, wayland for WAYLAND_DISPLAY.
bool ChoosesDriverOfNamedDisplay(std::string_view list, bool x11, bool wayland) {
    while (true) {
        const std::size_t comma = list.find(',');
        const std::string_view name = list.substr(0, comma);
        if ((x11 && name.size() == 3 && SDL_strncasecmp(name.data(), "x11", 3) == 0) ||
            (wayland && name.size() == 7 && SDL_strncasecmp(name.data(), "wayland", 7) == 0)) {
            return true;
        }
        if (comma == std::string_view::npos) {
            return false;
        }
        list.remove_prefix(comma + 1);
    }
}

// Whether the environment variable is set to something, not empty.
bool VariableSet(const char* variable) {
    const char* value = std::getenv(variable);
    return value != nullptr && *value != '\0';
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

void SkipUnreachableWayland() {
    if (VariableSet("SDL_VIDEODRIVER")) {
        return;  // the user's choice, tried as given
    }
    // libwayland finds its socket by an absolute WAYLAND_DISPLAY or in XDG_RUNTIME_DIR; with
    // neither, it can only fail, and says so on stderr before SDL goes on to the next driver.
    const char* name = std::getenv("WAYLAND_DISPLAY");
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if ((name != nullptr && name[0] == '/') || (runtime != nullptr && runtime[0] == '/')) {
        return;
    }
    std::string others;
    for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
        const char* driver = SDL_GetVideoDriver(i);
        if (ShowsWindows(driver) && SDL_strcasecmp(driver, "wayland") != 0) {
            others.append(others.empty() ? "" : ",").append(driver);
        }
    }
    if (!others.empty()) {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, others.c_str());
    }
}

std::string NoWindowMessage(const std::string& sdlDetail) {
    if (MemoryIsShort()) {
        return NoMemoryMessage();
    }
    const char* chosen = std::getenv("SDL_VIDEODRIVER");
    // SDL's word for the list SkipUnreachableWayland gave it, which the user never named.
    const char* given = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    const bool ownList = (chosen == nullptr || *chosen == '\0') && given != nullptr &&
                         sdlDetail == std::string(given) + " not available";
    const std::string detail = ownList ? std::string() : EscapeForTerminal(sdlDetail);
    const bool x11Named = VariableSet("DISPLAY");
    const bool waylandNamed = VariableSet("WAYLAND_DISPLAY");
    // A display is named, but the driver chosen is not the one that reaches it (kmsdrm, say).
    if (chosen != nullptr && *chosen != '\0' &&
        (!ChoosesAWindowDriver(chosen) ||
         ((x11Named || waylandNamed) &&
          !ChoosesDriverOfNamedDisplay(chosen, x11Named, waylandNamed)))) {
        return "the video driver chosen by SDL_VIDEODRIVER (" + EscapeForTerminal(chosen) +
               ") cannot show a window" + (detail.empty() ? "" : " (" + detail + ")") +
               "; unset SDL_VIDEODRIVER, or set it to x11 or wayland";
    }
    if (x11Named || waylandNamed) {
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

std::string NoSurfaceMessage(const char* driver, const std::string& sdlDetail) {
    const std::string name = driver != nullptr ? driver : "current";
    std::string why = EscapeForTerminal(sdlDetail);
    // Only x11 has a software surface of its own; the others draw through an accelerated
    // one, which this setting rules out when false or "software", and then SDL says nothing.
    const char* acceleration = SDL_GetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION);
    const bool ruledOut =
        acceleration != nullptr &&
        (SDL_GetHintBoolean(SDL_HINT_FRAMEBUFFER_ACCELERATION, SDL_TRUE) == SDL_FALSE ||
         SDL_strcasecmp(acceleration, "software") == 0);
    if (why.empty() && ruledOut && name != "x11") {
        why = "SDL_FRAMEBUFFER_ACCELERATION=" + EscapeForTerminal(acceleration) +
              " rules out the only drawing surface of SDL's " + name +
              " video driver; unset SDL_FRAMEBUFFER_ACCELERATION";
    } else if (why.empty()) {
        why = "SDL's " + name + " video driver gave no reason";
    }
    return "cannot create the window's drawing surface: " + why;
}
