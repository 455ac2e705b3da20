// A block of 32-bit pixels, 0x00RRGGBB, row after row from the top-left corner.
#pragma once

#include <cstdint>
#include <limits>
#include <stdexcept>
#include <vector>

// A rectangle of pixels: left and top inside it, right and bottom just outside.
struct PixelRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    bool Empty() const { return right <= left || bottom <= top; }
    friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

struct PixelBuffer {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;

    // Throws std::bad_alloc or std::length_error where the memory is short, and then leaves
    // the buffer as it was.
    void Resize(int w, int h) {
        const auto columns = static_cast<std::size_t>(w);
        const auto rows = static_cast<std::size_t>(h);
        // Where std::size_t has 32 bits (WebAssembly), the count itself may not fit.
        if (rows != 0 && columns > std::numeric_limits<std::size_t>::max() / rows) {
            throw std::length_error("too many pixels");
        }
        pixels.assign(columns * rows, 0);
        width = w;
        height = h;
    }
    PixelRect Bounds() const { return {0, 0, width, height}; }
    std::uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};
