// A window icon from a block of 0xAARRGGBB pixels.
#pragma once

#include "platform/PixelBuffer.h"
#include "platform/win32/Win32.h"

// An icon of the pixels' own size, with their alpha; null if the system refuses one.
HICON CreateIconOfPixels(const PixelBuffer& pixels);
