// What happens on an X error or a lost X connection, instead of Xlib's defaults: one harmless
// error of SDL's own wake-up mechanism is ignored; a window destroyed by another program or a
// lost connection ends the program at once, with a message that says which.
#pragma once

struct SDL_Window;

// Call before SDL starts its video subsystem; later calls do nothing.
void HandleX11Errors();
// The window whose loss ends the program; nullptr before the program destroys it itself.
void WatchWindow(SDL_Window* window);
