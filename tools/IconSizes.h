// The application icon at the sizes Windows and the desktop's icon theme ask for, each drawn
// from the one picture: every pixel of the picture is a square, and a pixel of the new size
// takes the share of each square that it covers. Whole multiples (256 is 8 times 32) stay
// sharp-edged squares, other sizes get edges of the exact partial cover, never an
// interpolation's blur. Drawn smaller, a stroke one picture pixel wide would fade into the
// ground, so the strokes (every colour but the ground, the picture's most common opaque one)
// keep their full strength in the pixels they cross.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <numeric>

#include "platform/PixelBuffer.h"

// Explorer, the taskbar, Alt+Tab and the title bar, from 100 % to 300 % display scaling.
inline constexpr std::array<int, 7> kIconSizes = {16, 20, 24, 32, 40, 48, 256};
// The fixed sizes of the desktop's icon theme (hicolor) from 16 to 256 pixels, where menus, docks
// and app grids look first; other sizes are drawn from the theme's scalable icon.
inline constexpr std::array<int, 12> kThemeIconSizes = {16, 22, 24, 32,  36,  48,
                                                        64, 72, 96, 128, 192, 256};

namespace icon_sizes {

struct Sum {  // colours weighted by their alpha
    std::uint64_t cells = 0, a = 0, r = 0, g = 0, b = 0;
    void Add(std::uint32_t p) {
        const std::uint64_t alpha = p >> 24;
        ++cells;
        a += alpha;
        r += alpha * ((p >> 16) & 0xFF);
        g += alpha * ((p >> 8) & 0xFF);
        b += alpha * (p & 0xFF);
    }
};

inline std::uint32_t Ground(const PixelBuffer& picture) {
    std::map<std::uint32_t, int> count;
    for (const std::uint32_t p : picture.Pixels()) {
        if ((p >> 24) == 0xFF) {
            ++count[p];
        }
    }
    std::uint32_t ground = 0;
    int most = 0;
    for (const auto& [p, n] : count) {
        if (n > most) {
            ground = p;
            most = n;
        }
    }
    return ground;
}

}  // namespace icon_sizes

// The square picture drawn at size x size; pixels 0xAARRGGBB.
inline PixelBuffer DrawIconAt(const PixelBuffer& picture, int size) {
    using icon_sizes::Sum;
    const int from = picture.width;
    const int gcd = std::gcd(from, size);
    const int up = size / gcd;    // each picture pixel is up x up cells of a fine grid
    const int down = from / gcd;  // each new pixel is down x down cells of it
    const std::uint32_t ground = icon_sizes::Ground(picture);
    PixelBuffer out(size, size);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            Sum all;
            Sum ink;
            for (int j = y * down; j < (y + 1) * down; ++j) {
                for (int i = x * down; i < (x + 1) * down; ++i) {
                    const std::uint32_t p = picture.At(i / up, j / up);
                    all.Add(p);
                    if ((p >> 24) != 0 && p != ground) {
                        ink.Add(p);
                    }
                }
            }
            if (all.a == 0) {
                continue;  // fully transparent: left 0
            }
            // The strokes' share of the opaque part, strengthened by the factor the picture
            // shrinks by, at most whole.
            double share = static_cast<double>(ink.a) / static_cast<double>(all.a);
            if (size < from && ink.a != 0) {
                share = std::min(1.0, share * from / size);
            }
            const auto channel = [&](std::uint64_t allSum, std::uint64_t inkSum, int shift) {
                const double rest = all.a == ink.a ? 0.0
                                                   : static_cast<double>(allSum - inkSum) /
                                                         static_cast<double>(all.a - ink.a);
                const double stroke =
                    ink.a == 0 ? 0.0 : static_cast<double>(inkSum) / static_cast<double>(ink.a);
                const double v = share * stroke + (1 - share) * rest;
                return static_cast<std::uint32_t>(std::lround(v)) << shift;
            };
            const double alpha = static_cast<double>(all.a) / static_cast<double>(all.cells);
            out.At(x, y) = static_cast<std::uint32_t>(std::lround(alpha)) << 24 |
                           channel(all.r, ink.r, 16) | channel(all.g, ink.g, 8) |
                           channel(all.b, ink.b, 0);
        }
    }
    return out;
}
