// The repaints that mapping a window brings, taken off the X queue before SDL turns them into
// events: where the whole client area is put after them, they ask for nothing more.
#pragma once

struct SDL_Window;

// Drops the window's Expose events that the X connection has received so far. Call only
// before the client area is put whole; elsewhere than X11 it does nothing.
void DropExposuresSoFar(SDL_Window* window);
