// Where SDL has no X11 video driver, there is no X error to tolerate.
#include "platform/sdl/X11Errors.h"

void TolerateLateWakeUps() {}
