// The Windows API for the Win32 backend. Included after the class library's own headers, which
// name key codes and RGB as the Windows headers' macros do.
#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
