// Reading a window's pixels back from the X server, for the window tests' probe and the
// key-to-pixels benchmark.
#pragma once

#include <X11/Xlib.h>

#include <cstdint>
#include <optional>

#include "platform/PixelBuffer.h"

// The whole window as the server shows it, 0x00RRGGBB a pixel; nothing if it is not viewable.
std::optional<PixelBuffer> GrabWindow(Display* d, Window w);

// One pixel of the window, 0x00RRGGBB; nothing if it cannot be read.
std::optional<std::uint32_t> GrabPixel(Display* d, Window w, int x, int y);
