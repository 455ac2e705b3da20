// The screen saver and the screen lock belong to the desktop: SDL would hold both off while its
// video runs, as a game wants, through the X server's screen-saver extension and a D-Bus
// ScreenSaver.Inhibit call at start; a window left open on a shared machine must let it lock.
#pragma once

// Before SDL starts its video subsystem. SDL_VIDEO_ALLOW_SCREENSAVER=0, set by the user, still
// has SDL hold them off.
void LeaveScreenSaverToTheDesktop();
