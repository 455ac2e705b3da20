// Build step: turns the text form of the application icon into a Windows .ico file (one 32-bit
// image with its alpha, and the mask of its transparent pixels), for the executable's resources.
// A host program: the Windows build runs it on the machine that builds.
// Usage: icon-to-ico INPUT.icon OUTPUT.ico
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>

#include "tools/IconFile.h"

namespace {

// Every number in the file is little-endian, whatever the building machine is.
void Put(std::string& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    }
}

std::string Ico(const PixelBuffer& icon) {
    const auto w = static_cast<std::uint32_t>(icon.width);
    const auto h = static_cast<std::uint32_t>(icon.height);
    const std::uint32_t maskStride = (w + 31) / 32 * 4;  // 1 bit a pixel, rows of whole dwords
    const std::uint32_t imageSize = 40 + w * h * 4 + maskStride * h;
    std::string out;
    Put(out, 0, 2);  // icon directory: reserved, type 1 (icon), one image
    Put(out, 1, 2);
    Put(out, 1, 2);
    Put(out, w & 0xFF, 1);  // 256 is written as 0
    Put(out, h & 0xFF, 1);
    Put(out, 0, 1);  // no palette
    Put(out, 0, 1);
    Put(out, 1, 2);   // planes
    Put(out, 32, 2);  // bits a pixel
    Put(out, imageSize, 4);
    Put(out, 6 + 16, 4);  // the image follows the one entry
    // The image: a bitmap header whose height counts the colour rows and the mask rows.
    Put(out, 40, 4);
    Put(out, w, 4);
    Put(out, 2 * h, 4);
    Put(out, 1, 2);
    Put(out, 32, 2);
    Put(out, 0, 4);  // uncompressed
    Put(out, w * h * 4 + maskStride * h, 4);
    Put(out, 0, 4);
    Put(out, 0, 4);
    Put(out, 0, 4);
    Put(out, 0, 4);
    // Rows bottom-up; a pixel 0xAARRGGBB is stored as B, G, R, A.
    for (int y = icon.height - 1; y >= 0; --y) {
        for (int x = 0; x < icon.width; ++x) {
            Put(out, icon.At(x, y), 4);
        }
    }
    for (int y = icon.height - 1; y >= 0; --y) {
        std::string row(maskStride, '\0');
        for (int x = 0; x < icon.width; ++x) {
            if ((icon.At(x, y) >> 24) == 0) {  // 1: transparent where alpha is ignored
                char& bits = row[static_cast<std::size_t>(x / 8)];
                bits = static_cast<char>(bits | (0x80 >> (x % 8)));
            }
        }
        out += row;
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: icon-to-ico INPUT.icon OUTPUT.ico\n");
        return 2;
    }
    const PixelBuffer icon = ReadIconFile(argv[1]);
    if (icon.width == 0) {
        std::fprintf(stderr, "icon-to-ico: %s is not a valid icon\n", argv[1]);
        return 1;
    }
    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    out << Ico(icon);
    out.close();
    if (!out) {
        std::fprintf(stderr, "icon-to-ico: cannot write %s\n", argv[2]);
        std::remove(argv[2]);
        return 1;
    }
    return 0;
}
