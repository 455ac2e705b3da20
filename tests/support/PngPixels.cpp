// The tests' one PNG reader for scripts: a PNG's pixels, read by libpng, written to standard
// output as a binary PPM (P6: "P6 WIDTH HEIGHT 255", then R, G, B bytes a pixel, row by row).
// Usage: png-pixels FILE.png
#include <cstdio>
#include <string>

#include "platform/Graphics.h"
#include "tests/support/ReadPng.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: png-pixels FILE.png\n");
        return 2;
    }
    const auto picture = ReadPng(argv[1]);
    if (!picture) {
        std::fprintf(stderr, "png-pixels: %s is not a PNG that libpng reads\n", argv[1]);
        return 1;
    }
    std::string out =
        "P6\n" + std::to_string(picture->width) + " " + std::to_string(picture->height) + "\n255\n";
    for (int y = 0; y < picture->height; ++y) {
        for (int x = 0; x < picture->width; ++x) {
            const TColor c = PixelToRgb(picture->At(x, y));
            out += static_cast<char>(RedOf(c));
            out += static_cast<char>(GreenOf(c));
            out += static_cast<char>(BlueOf(c));
        }
    }
    return std::fwrite(out.data(), 1, out.size(), stdout) == out.size() && std::fflush(stdout) == 0
               ? 0
               : 1;
}
