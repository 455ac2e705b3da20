// The command keys' table: filled before main, read afterwards; one thread only.
#include "platform/CommandKeys.h"

namespace {

// Constant-initialised, so registration from any static initialiser finds it ready.
std::span<const TCommandKey> registered;

}  // namespace

bool RegisterCommandKeys(std::span<const TCommandKey> keys) {
    registered = keys;
    return true;
}

std::span<const TCommandKey> CommandKeys() {
    return registered;
}
