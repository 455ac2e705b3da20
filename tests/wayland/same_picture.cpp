// Compares a screenshot with the picture it should show, for the Wayland window tests.
// Usage: same-picture SHOT.png EXPECTED.png    the same size and pixels
//        same-picture --fill SHOT.png RRGGBB   every pixel that colour
// Exit 0 when so; 1 when not, with the size or the first pixel that differs and how many do;
// 2 when a file cannot be read.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "tests/ReadPng.h"

int main(int argc, char** argv) {
    const bool fill = argc == 4 && std::strcmp(argv[1], "--fill") == 0;
    if (argc != 3 && !fill) {
        std::fprintf(stderr,
                     "usage: same-picture SHOT.png EXPECTED.png\n"
                     "       same-picture --fill SHOT.png RRGGBB\n");
        return 2;
    }
    const char* shotFile = argv[fill ? 2 : 1];
    const auto shot = ReadPng(shotFile);
    const auto expected = fill ? std::optional<PixelBuffer>{} : ReadPng(argv[2]);
    if (!shot || (!fill && !expected)) {
        std::fprintf(stderr, "same-picture: cannot read %s\n", !shot ? shotFile : argv[2]);
        return 2;
    }
    const auto colour = static_cast<std::uint32_t>(fill ? std::strtoul(argv[3], nullptr, 16) : 0);
    if (!fill && (shot->width != expected->width || shot->height != expected->height)) {
        std::printf("%dx%d, expected %dx%d\n", shot->width, shot->height, expected->width,
                    expected->height);
        return 1;
    }
    long differing = 0;
    for (int y = 0; y < shot->height; ++y) {
        for (int x = 0; x < shot->width; ++x) {
            const std::uint32_t got = shot->At(x, y);
            const std::uint32_t want = fill ? colour : expected->At(x, y);
            if (got != want && differing++ == 0) {
                std::printf("(%d,%d) is %06x, expected %06x\n", x, y, got, want);
            }
        }
    }
    if (differing > 0) {
        std::printf("%ld pixels differ\n", differing);
        return 1;
    }
    return 0;
}
