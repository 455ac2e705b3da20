// Keys already down when the window gets the focus are no key presses, as on Windows: when the
// focus arrives (and on the keyboard-state report after it), SDL's X11 driver brings its idea
// of the keyboard up to date by sending a key-down of its own for each modifier the X server
// has down, which Alt+Tab into the window leaves held. Those key-downs are told apart here;
// SDL's modifier state, which they set, stays as it is, so a key pressed next has them held.
#pragma once

union SDL_Event;

// Given every event SDL queues, in the order queued, with SDL's copies of X events on: whether
// this one is a key-down that no key press made. Always false on drivers other than X11.
bool KeyDownOfAKeyAlreadyDown(const SDL_Event& event);
