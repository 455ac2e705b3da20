// Build step: turns the text form of the application icon into a PNG for the desktop entry.
// Usage: icon-to-png INPUT.icon OUTPUT.png
#include <png.h>

#include <cstdio>

#include "tools/IconFile.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: icon-to-png INPUT.icon OUTPUT.png\n");
        return 2;
    }
    const PixelBuffer icon = ReadIconFile(argv[1]);
    if (icon.width == 0) {
        std::fprintf(stderr, "icon-to-png: %s is not a valid icon\n", argv[1]);
        return 1;
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(icon.width);
    image.height = static_cast<png_uint_32>(icon.height);
    // 0xAARRGGBB words are B, G, R, A bytes in memory on a little-endian machine.
    image.format = PNG_FORMAT_BGRA;
    if (!png_image_write_to_file(&image, argv[2], 0, icon.Pixels().data(), 0, nullptr)) {
        std::fprintf(stderr, "icon-to-png: %s\n", image.message);
        return 1;
    }
    return 0;
}
