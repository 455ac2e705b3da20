// Which of SDL's video drivers show a window, and why none could be opened: the display, the
// driver chosen by SDL_VIDEODRIVER, the open-file limit or a lack of memory; and why it has no
// drawing surface.
#pragma once

#include <string>

// False for SDL's drivers that run without showing anything (offscreen, dummy, evdev).
bool ShowsWindows(const char* driver);
// Before SDL starts, when the user chose no driver: leaves out SDL's Wayland driver where it
// cannot reach a compositor, which it would otherwise try, and fail at, aloud.
void SkipUnreachableWayland();
// What stopped SDL from showing a window; detail is SDL's own account, when it has one.
std::string NoWindowMessage(const std::string& sdlDetail);
// Why the window of `driver` has no drawing surface; detail is SDL's own account, often empty.
std::string NoSurfaceMessage(const char* driver, const std::string& sdlDetail);
