// The SDL window's start-up: every change it makes to the whole process, in the order the
// program makes them. The entry function reaches it through Application->Initialize(), which
// calls InitializeBackend() below, and through the window's Open and Close.
//
// Before main, as the first of all static initialisers (StartBeforeMain), the two that cannot
// wait for it:
//   - Each of descriptors 0, 1 and 2 that the program was started without is held by a
//     placeholder (ReservedStreams.h), so that the display connection cannot take its number and
//     receive what libraries write to stderr (Xlib's notes on missing extensions, say).
//   - A failed allocation ends the program with a message and exit code 1 (StartupMemory.h), from
//     the figure that Unit1 makes as it is initialised on, instead of an uncaught std::bad_alloc.
// Application->Initialize() (InitializeBackend):
//   - LC_CTYPE becomes a UTF-8 locale, through which SDL turns the caption into the X server's
//     text encoding.
//   - Xlib's error handlers become the program's (X11Errors.h): a window destroyed by another
//     program or a lost connection ends it with a message.
// Before each start of SDL's video subsystem, for the window or for an error box without one
// (PrepareSdlStart):
//   - SDL installs no signal handlers of its own (EndOnSignal.h);
//   - SDL leaves the screen saver and the screen lock to the desktop (ScreenSaver.h);
//   - where no Wayland compositor can be reached, SDL's list of video drivers leaves Wayland out
//     (NoWindow.h), so that it does not try and fail aloud.
// The window's Open, until it returns: XCOMPOSEFILE names an empty Compose table
// (ComposeTable.h), so SDL's start reads none.
// While the window is shown (WindowShown, from Open and Close):
//   - SIGINT and SIGTERM end the program at once with exit code 0 (EndOnSignal.h);
//   - from its first showing on, a failed allocation throws std::bad_alloc as usual.
// An error box: the process SDL forks to show it ends with the program (EndOnSignal.h).
#include "platform/sdl/Startup.h"

#include <langinfo.h>

#include <clocale>
#include <cstring>

#include "platform/WindowBackend.h"
#include "platform/os/ReservedStreams.h"
#include "platform/sdl/EndOnSignal.h"
#include "platform/sdl/NoWindow.h"
#include "platform/sdl/ScreenSaver.h"
#include "platform/sdl/StartupMemory.h"
#include "platform/sdl/X11Errors.h"

namespace {

__attribute__((constructor(101))) void StartBeforeMain() {
    ReserveStandardStreams();
    BeginStartUp();
}

void UseUtf8Ctype() {
    if (std::setlocale(LC_CTYPE, "") != nullptr &&
        std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0) {
        return;
    }
    std::setlocale(LC_CTYPE, "C.UTF-8");
}

}  // namespace

void InitializeBackend() {
    UseUtf8Ctype();
    HandleX11Errors();
}

void PrepareSdlStart() {
    KeepSignalsFromSdl();
    LeaveScreenSaverToTheDesktop();
    SkipUnreachableWayland();
}

void WindowShown(bool shown) {
    EndOnSignalWhileShown(shown);
    if (shown) {
        EndStartUp();
    }
}
