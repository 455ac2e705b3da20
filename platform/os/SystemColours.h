// The colours the system gives its windows, for programs that draw as a window would.
#pragma once

#include <cstdint>

// The button face of the system's windows as a TColor (0x00BBGGRR; no Graphics.h here, whose
// names windows.h takes); Graphics.h's kDefaultButtonFace where the system has no colour scheme.
std::uint32_t SystemButtonFace();
