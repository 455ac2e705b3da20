// SDL's X11 video start opens an input method (XOpenIM), and libX11 parses the Compose table
// right then: the locale's (en_US.UTF-8/Compose, half a megabyte, 15 ms of a 22 ms start)
// unless XCOMPOSEFILE names another. SDL's Wayland start reads one through xkbcommon, which
// honours the same variable. Compose sequences only make text, and the window reads none: text
// input is off and keys arrive as scancodes, which SDL delivers with or without a table.
// The table named instead is one blank line in memory: both libraries read it without a word
// and parse it in no time (xkbcommon cannot map an empty file, so /dev/null will not do).
// The input method keeps the table it read, so the variable goes again once SDL has started:
// only what SDL itself starts during that time (libdbus's dbus-launch, where no session bus
// runs) inherits it, and finds no such file of its own; the program starts no process itself.
#include "platform/sdl/ComposeTable.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace {
constexpr const char* kName = "XCOMPOSEFILE";

// A file with no sequences, open as descriptor `fd`; /dev/null (which libX11 reads as an empty
// table) where there is no /proc to name the memory file by.
std::string EmptyTable(int& fd) {
    fd = memfd_create("empty-compose-table", MFD_CLOEXEC);
    if (fd >= 0) {
        std::string path = "/proc/self/fd/" + std::to_string(fd);
        if (write(fd, "\n", 1) == 1 && access(path.c_str(), R_OK) == 0) {
            return path;
        }
        close(fd);
        fd = -1;
    }
    return "/dev/null";
}
}  // namespace

ComposeTableSkipped::ComposeTableSkipped() {
    // Present even when empty: a value the user set, which is theirs.
    if (std::getenv(kName) == nullptr) {
        set_ = setenv(kName, EmptyTable(fd_).c_str(), 0) == 0;
    }
}

ComposeTableSkipped::~ComposeTableSkipped() {
    if (set_) {
        unsetenv(kName);
    }
    if (fd_ >= 0) {
        close(fd_);
    }
}
