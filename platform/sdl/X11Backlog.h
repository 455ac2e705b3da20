// A deep backlog of X events, such as a burst of keys queued at once, reaches SDL one bounded
// batch at a time, in the order the server sent it. Xlib would take in the whole of it at once:
// then SDL's X11 driver looks through every event queued for each key release it handles (its
// key-repeat check), which makes catching up take the square of the keys' number, and SDL's own
// queue drops whatever goes beyond its 65,535 events, keys among them.
#pragma once

struct SDL_Window;
union SDL_Event;

// From the window shown on, core X events that find a batch already in Xlib's queue wait in
// memory of the program's own, with all that comes after them; nullptr ends it, and drops them.
void HoldXEventBacklog(SDL_Window* window);
// SDL_WaitEvent, but where SDL has nothing queued it first reads the next batch of the X events
// held back: a wait never sleeps on what is already here.
int WaitEventWithBacklog(SDL_Event* event);
