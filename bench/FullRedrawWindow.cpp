// A key-to-pixels yardstick that does more than the program: a bare SDL2 window of the
// main form's size that, on each key, fills its whole surface with the other of two greys and
// shows all of it (the program shows only the rectangle a key changes).
#include <SDL.h>

#include "tools/FormSize.h"

int main(int, char**) {
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        return 1;
    }
    SDL_Window* window =
        SDL_CreateWindow("bare keys", TETRA_FORM_LEFT, TETRA_FORM_TOP, TETRA_FORM_WIDTH,
                         TETRA_FORM_HEIGHT, SDL_WINDOW_RESIZABLE);
    if (window == nullptr) {
        return 1;
    }
    // As the program does: keys go straight to the loop, not through an input method.
    SDL_StopTextInput();
    bool dark = false;
    const auto show = [&] {
        SDL_Surface* surface = SDL_GetWindowSurface(window);
        if (surface == nullptr) {
            return false;
        }
        const Uint8 grey = dark ? 64 : 240;
        SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, grey, grey, grey));
        return SDL_UpdateWindowSurface(window) == 0;
    };
    show();
    SDL_Event e;
    while (SDL_WaitEvent(&e) != 0 && e.type != SDL_QUIT) {
        if (e.type == SDL_KEYDOWN) {
            dark = !dark;
            show();
        } else if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_EXPOSED) {
            show();
        }
    }
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
