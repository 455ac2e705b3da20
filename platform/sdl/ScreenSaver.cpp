// SDL reads the hint once, as its video subsystem starts; the environment, where it is set,
// comes before a hint given at this priority.
#include "platform/sdl/ScreenSaver.h"

#include <SDL.h>

void LeaveScreenSaverToTheDesktop() {
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
}
