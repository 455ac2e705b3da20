// The key-to-pixels yardstick on SDL2: a bare window of the pictures' size on the same software
// surface path as the program that, on each key, copies the rectangle the key changes from the
// next of the program's two F2 pictures into its surface and shows that rectangle, as the
// program puts it. Copying from a picture made beforehand stands for the program's drawing.
//   same-rect-window FIRST.png SECOND.png
#include <SDL.h>

#include <cstdio>
#include <cstring>

#include "bench/Pictures.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: same-rect-window FIRST.png SECOND.png\n");
        return 2;
    }
    const KeyPictures k = ReadKeyPictures(argv[1], argv[2], "same-rect-window");
    const int width = k.pictures[0].width;
    const int height = k.pictures[0].height;
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        return 1;
    }
    SDL_Window* window =
        SDL_CreateWindow("same rectangle", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width,
                         height, SDL_WINDOW_RESIZABLE);
    if (window == nullptr) {
        return 1;
    }
    // As the program does: keys go straight to the loop, not through an input method.
    SDL_StopTextInput();
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    if (surface == nullptr || surface->format->format != SDL_PIXELFORMAT_RGB888 ||
        surface->w != width || surface->h != height) {
        std::fprintf(stderr, "same-rect-window: needs a 32-bit surface of the pictures' size\n");
        return 1;
    }
    SDL_FillRect(surface, nullptr, k.background);
    SDL_UpdateWindowSurface(window);
    const SDL_Rect rect{k.changed.left, k.changed.top, k.changed.width, k.changed.height};
    int next = 0;
    SDL_Event e;
    while (SDL_WaitEvent(&e) != 0 && e.type != SDL_QUIT) {
        if (e.type != SDL_KEYDOWN) {
            continue;
        }
        const Picture& p = k.pictures[next];
        next = 1 - next;
        auto* const to = static_cast<unsigned char*>(surface->pixels);
        for (int y = rect.y; y < rect.y + rect.h; ++y) {
            std::memcpy(to + static_cast<std::ptrdiff_t>(y) * surface->pitch +
                            static_cast<std::ptrdiff_t>(rect.x) * 4,
                        p.pixels.data() + static_cast<std::size_t>(y) * width + rect.x,
                        static_cast<std::size_t>(rect.w) * 4);
        }
        SDL_UpdateWindowSurfaceRects(window, &rect, 1);
    }
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
