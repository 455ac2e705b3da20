// Windows: the colour scheme the user chose; COLORREF is 0x00BBGGRR, as TColor.
#include <windows.h>

#include "platform/os/SystemColours.h"

std::uint32_t SystemButtonFace() {
    return GetSysColor(COLOR_BTNFACE) & 0xFFFFFFu;
}
