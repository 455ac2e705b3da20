// Where SDL is built without libwayland-client at hand, no window is on Wayland.
#include "platform/sdl/WaylandConnection.h"

bool WaylandConnectionLost(SDL_Window*) {
    return false;
}
