// Windows: the colour scheme the user chose; COLORREF is 0x00BBGGRR, as TColor.
#include "platform/os/SystemColours.h"

#include <windows.h>

std::uint32_t SystemButtonFace() {
    return GetSysColor(COLOR_BTNFACE) & 0xFFFFFFu;
}
