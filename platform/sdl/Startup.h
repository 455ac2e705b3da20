// The steps of the SDL window's start-up that its Open, Close and error box take: Startup.cpp
// holds the whole of it, and says what each step changes for the process and when.
#pragma once

// Before each start of SDL's video subsystem: SDL_Quit forgets these, so the window and an
// error box shown without one both set them again.
void PrepareSdlStart();
// The window is shown (true, as Open returns) or gone (false, as it closes).
void WindowShown(bool shown);
