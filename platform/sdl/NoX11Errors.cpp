// Where SDL has no X11 video driver, there is no X error to handle.
#include "platform/sdl/X11Errors.h"

void HandleX11Errors() {}
void WatchWindow(SDL_Window*) {}
