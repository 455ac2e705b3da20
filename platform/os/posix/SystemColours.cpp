// No system colour scheme to follow: the colours of the platform the program comes from.
#include "platform/os/SystemColours.h"

#include "platform/Graphics.h"

std::uint32_t SystemButtonFace() {
    return kDefaultButtonFace;
}
