// Running out of memory while the window program starts (a small ulimit -v) is reported as
// such, with exit code 1, wherever it happens: the figure created before main, the form, SDL's
// and Xlib's start, the window and its surface.
#pragma once

#include <string>

// From now on a failed allocation through operator new ends the program with the message and
// exit code 1 (Startup.cpp calls it before main).
void BeginStartUp();
// The window is up: from here on a failed allocation throws std::bad_alloc as usual.
void EndStartUp();
bool StartUpEnded();
// Whether the process is short of memory now: after a failure whose cause SDL or Xlib does not
// say, it tells a lack of memory from the display's fault.
bool MemoryIsShort();
// "not enough memory to start the program", with the address-space limit where one is set.
std::string NoMemoryMessage();
