// Compares a screenshot with the picture it should show, for the Wayland window tests.
// Usage: same-picture SHOT.png EXPECTED.png
// Exit 0 when both have the same size and pixels; 1 when not, with the size or the first pixel
// that differs and how many do; 2 when a file cannot be read.
#include <cstdio>

#include "tests/ReadPng.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: same-picture SHOT.png EXPECTED.png\n");
        return 2;
    }
    const auto shot = ReadPng(argv[1]);
    const auto expected = ReadPng(argv[2]);
    if (!shot || !expected) {
        std::fprintf(stderr, "same-picture: cannot read %s\n", !shot ? argv[1] : argv[2]);
        return 2;
    }
    if (shot->width != expected->width || shot->height != expected->height) {
        std::printf("%dx%d, expected %dx%d\n", shot->width, shot->height, expected->width,
                    expected->height);
        return 1;
    }
    long differing = 0;
    for (int y = 0; y < shot->height; ++y) {
        for (int x = 0; x < shot->width; ++x) {
            const std::uint32_t got = shot->At(x, y);
            const std::uint32_t want = expected->At(x, y);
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
