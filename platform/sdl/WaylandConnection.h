// Whether the compositor a window was shown by has gone: SDL's Wayland driver reports a lost
// connection as a quit request, the same event as a close button or SIGTERM.
#pragma once

struct SDL_Window;

// True when the window is on Wayland and its connection to the compositor has failed.
bool WaylandConnectionLost(SDL_Window* window);
