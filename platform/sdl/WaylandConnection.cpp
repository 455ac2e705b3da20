// The connection's own error, which libwayland sets once reading from or writing to the
// compositor has failed, and which no close request or signal sets.
#include "platform/sdl/WaylandConnection.h"

#include <SDL_syswm.h>
#include <wayland-client-core.h>

bool WaylandConnectionLost(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (window == nullptr || SDL_GetWindowWMInfo(window, &info) != SDL_TRUE ||
        info.subsystem != SDL_SYSWM_WAYLAND || info.info.wl.display == nullptr) {
        return false;
    }
    return wl_display_get_error(info.info.wl.display) != 0;
}
