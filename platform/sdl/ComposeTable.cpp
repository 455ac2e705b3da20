// SDL's X11 video start opens an input method (XOpenIM), and libX11 parses the Compose table
// right then: the locale's (en_US.UTF-8/Compose, half a megabyte, 15 ms of a 22 ms start)
// unless XCOMPOSEFILE names another. Compose sequences only make text, and the window reads
// none: text input is off and keys arrive as scancodes, which SDL delivers with or without a
// table. /dev/null reads as an empty table, with no warning, and costs nothing to parse.
// The input method keeps the table it read, so the variable goes again once SDL has started:
// only what SDL itself starts during that time (libdbus's dbus-launch, where no session bus
// runs) inherits it; the program starts no process of its own.
#include "platform/sdl/ComposeTable.h"

#include <cstdlib>

namespace {
constexpr const char* kName = "XCOMPOSEFILE";
}

ComposeTableSkipped::ComposeTableSkipped() {
    // Present even when empty: a value the user set, which is theirs.
    if (std::getenv(kName) == nullptr) {
        set_ = setenv(kName, "/dev/null", 0) == 0;
    }
}

ComposeTableSkipped::~ComposeTableSkipped() {
    if (set_) {
        unsetenv(kName);
    }
}
