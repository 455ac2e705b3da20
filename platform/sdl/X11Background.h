// The window's background in the X server, given before it is shown: the server then paints the
// client area in the form's colour as it maps the window and wherever the window is exposed,
// before the program has put a pixel there, as Windows erases a window's background. SDL makes
// its X windows without one, so until the first put they showed whatever lay beneath.
#pragma once

#include "platform/Graphics.h"

struct SDL_Window;

// `colour` is a plain colour. Only where the window is on X and its pixels hold red, green and
// blue (not a palette's index); elsewhere it does nothing.
void SetWindowBackground(SDL_Window* window, TColor colour);
