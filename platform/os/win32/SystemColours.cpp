// Windows: the colour scheme the user chose; COLORREF is 0x00BBGGRR, as TColor.
#include "platform/os/SystemColours.h"

#include <windows.h>

std::optional<std::uint32_t> SystemColour(int index) {
    return static_cast<std::uint32_t>(GetSysColor(index)) & 0xFFFFFFu;
}
