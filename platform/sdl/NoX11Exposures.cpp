// Where SDL has no X11 video driver, there is no X queue to take repaints off.
#include "platform/sdl/X11Exposures.h"

void DropExposuresSoFar(SDL_Window*) {}
