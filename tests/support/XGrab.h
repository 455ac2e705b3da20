// Reading a window's pixels back from the X server, for the window tests' probe and the
// key-to-pixels benchmark.
#pragma once

#include <X11/Xlib.h>

#include <cstdint>
#include <optional>

#include "platform/PixelBuffer.h"

// The canvas's pixel word of a colour written 0x00RRGGBB, as the 24-bit TrueColor server gives
// its pixels and the probe's arguments give colours.
std::uint32_t PixelOfRrggbb(unsigned long rrggbb);

// The whole window as the server shows it, in the canvas's pixel words; nothing if it is not
// viewable.
std::optional<PixelBuffer> GrabWindow(Display* d, Window w);

// One pixel of the window, as a canvas pixel word; nothing if it cannot be read.
std::optional<std::uint32_t> GrabPixel(Display* d, Window w, int x, int y);
