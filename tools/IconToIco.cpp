// Build step: turns the text form of the application icon into a Windows .ico file for the
// executables' resources: one 32-bit image with its alpha and the mask of its transparent pixels
// at each size Windows asks for, each drawn from the one picture. A host program: the Windows
// build runs it on the machine that builds.
// Usage: icon-to-ico INPUT.icon OUTPUT.ico
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "tools/IconFile.h"
#include "tools/IconSizes.h"

namespace {

// Every number in the file is little-endian, whatever the building machine is.
void Put(std::string& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    }
}

std::uint32_t ImageSize(const PixelBuffer& icon) {
    const auto w = static_cast<std::uint32_t>(icon.width);
    const auto h = static_cast<std::uint32_t>(icon.height);
    const std::uint32_t maskStride = (w + 31) / 32 * 4;  // 1 bit a pixel, rows of whole dwords
    return 40 + w * h * 4 + maskStride * h;
}

// One image: a bitmap header whose height counts the colour rows and the mask rows, the colour
// rows bottom-up (a pixel 0xAARRGGBB as B, G, R, A), then the mask (1: transparent).
void PutImage(std::string& out, const PixelBuffer& icon) {
    const auto w = static_cast<std::uint32_t>(icon.width);
    const auto h = static_cast<std::uint32_t>(icon.height);
    const std::uint32_t maskStride = (w + 31) / 32 * 4;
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
                bits = static_cast<char>(static_cast<unsigned char>(bits) | (0x80U >> (x % 8)));
            }
        }
        out += row;
    }
}

std::string Ico(const std::vector<PixelBuffer>& images) {
    std::string out;
    Put(out, 0, 2);  // icon directory: reserved, type 1 (icon), the number of images
    Put(out, 1, 2);
    Put(out, static_cast<std::uint32_t>(images.size()), 2);
    auto offset = static_cast<std::uint32_t>(6 + 16 * images.size());
    for (const PixelBuffer& icon : images) {
        Put(out, static_cast<std::uint32_t>(icon.width) & 0xFF, 1);  // 256 is written as 0
        Put(out, static_cast<std::uint32_t>(icon.height) & 0xFF, 1);
        Put(out, 0, 1);  // no palette
        Put(out, 0, 1);
        Put(out, 1, 2);   // planes
        Put(out, 32, 2);  // bits a pixel
        Put(out, ImageSize(icon), 4);
        Put(out, offset, 4);
        offset += ImageSize(icon);
    }
    for (const PixelBuffer& icon : images) {
        PutImage(out, icon);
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
    if (icon.width == 0 || icon.height != icon.width) {
        std::fprintf(stderr, "icon-to-ico: %s is not a valid square icon\n", argv[1]);
        return 1;
    }
    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    std::vector<PixelBuffer> images;
    images.reserve(kIconSizes.size());
    for (const int size : kIconSizes) {
        images.push_back(DrawIconAt(icon, size));
    }
    out << Ico(images);
    out.close();
    if (!out) {
        std::fprintf(stderr, "icon-to-ico: cannot write %s\n", argv[2]);
        std::remove(argv[2]);
        return 1;
    }
    return 0;
}
