// Descriptors 0, 1 and 2 are held from the very start: a program started with one of them closed
// would otherwise get its display connection there, and whatever libraries write to stderr
// (Xlib's notes on missing extensions, say) would go into the connection.
#include "platform/os/StandardStreams.h"

namespace {

// Before any static initialiser of default priority, so before anything can open a file.
__attribute__((constructor(101))) void HoldStandardStreams() {
    ReserveStandardStreams();
}

}  // namespace
