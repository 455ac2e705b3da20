// No system colour scheme to follow.
#include "platform/os/SystemColours.h"

std::optional<std::uint32_t> SystemColour(int /*index*/) {
    return std::nullopt;
}
