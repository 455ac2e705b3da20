// The application icon, stored as text: a size line, a palette, then one character a pixel.
//
//   16 16 2              width, height, number of colours
//   . 00000000      character, then 0xAARRGGBB in hex
//   # FF000000
//   ................
#pragma once

#include <span>

#include "platform/PixelBuffer.h"

// Pixels 0xAARRGGBB; an empty buffer if the text is not a valid icon.
PixelBuffer ReadIcon(std::span<const unsigned char> text);
