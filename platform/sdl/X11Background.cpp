// The background pixel is the colour as SDL maps it for the window's pixel format, so the
// server's paint and SDL's put of the same colour give the same pixels, at any depth.
#include "platform/sdl/X11Background.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>

void SetWindowBackground(SDL_Window* window, TColor colour) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    const Uint32 format = SDL_GetWindowPixelFormat(window);
    if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11 ||
        format == SDL_PIXELFORMAT_UNKNOWN || SDL_ISPIXELFORMAT_INDEXED(format)) {
        return;
    }
    SDL_PixelFormat* const pixels = SDL_AllocFormat(format);
    if (pixels == nullptr) {
        return;
    }
    const Uint32 pixel =
        SDL_MapRGB(pixels, colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
    SDL_FreeFormat(pixels);
    XSetWindowBackground(info.info.x11.display, info.info.x11.window, pixel);
}
