// The start-up yardstick: a bare SDL2 program that opens a window of the main form's size
// on the same software surface path, and waits to be ended.
#include <SDL.h>

#include "platform/Graphics.h"
#include "tools/FormSize.h"

int main(int, char**) {
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        return 1;
    }
    SDL_Window* window = SDL_CreateWindow("bare", TETRA_FORM_LEFT, TETRA_FORM_TOP, TETRA_FORM_WIDTH,
                                          TETRA_FORM_HEIGHT, SDL_WINDOW_RESIZABLE);
    if (window == nullptr) {
        return 1;
    }
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    SDL_FillRect(surface, nullptr,
                 SDL_MapRGB(surface->format, kDefaultButtonFace & 0xFF,
                            (kDefaultButtonFace >> 8) & 0xFF, kDefaultButtonFace >> 16));
    SDL_UpdateWindowSurface(window);
    SDL_Event e;
    while (SDL_WaitEvent(&e) != 0 && e.type != SDL_QUIT) {
    }
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
