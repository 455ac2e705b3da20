// Build step: the desktop's icon of the program, drawn from the text form of the application
// icon: a PNG at each fixed size of the icon theme and an SVG of the picture's pixel squares for
// any other size, laid out as the theme's folders. Usage: icon-to-theme INPUT.icon DIR NAME
// writes DIR/NxN/apps/NAME.png for each size and DIR/scalable/apps/NAME.svg.
#include <png.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "tools/IconFile.h"
#include "tools/IconSizes.h"

namespace {

bool WritePng(const PixelBuffer& icon, const std::string& path) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(icon.width);
    image.height = static_cast<png_uint_32>(icon.height);
    // 0xAARRGGBB words are B, G, R, A bytes in memory on a little-endian machine.
    image.format = PNG_FORMAT_BGRA;
    if (!png_image_write_to_file(&image, path.c_str(), 0, icon.Pixels().data(), 0, nullptr)) {
        std::fprintf(stderr, "icon-to-theme: %s: %s\n", path.c_str(), image.message);
        return false;
    }
    return true;
}

// Each row's runs of one colour as a rectangle of whole pixel squares, transparent runs left
// out. Edges stay on the squares' borders at any size (crispEdges): no seam shows the ground
// between two squares, as antialiased neighbours would.
std::string Svg(const PixelBuffer& icon) {
    const std::string w = std::to_string(icon.width);
    const std::string h = std::to_string(icon.height);
    std::string out =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
        w + "\" height=\"" + h + "\" viewBox=\"0 0 " + w + " " + h +
        "\" shape-rendering=\"crispEdges\">\n";
    for (int y = 0; y < icon.height; ++y) {
        for (int x = 0; x < icon.width;) {
            const std::uint32_t p = icon.At(x, y);
            int end = x + 1;
            while (end < icon.width && icon.At(end, y) == p) {
                ++end;
            }
            const std::uint32_t alpha = p >> 24;
            if (alpha != 0) {
                char colour[64];
                std::snprintf(colour, sizeof colour, "#%06X", p & 0xFFFFFFU);
                out += "<rect x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) +
                       "\" width=\"" + std::to_string(end - x) + "\" height=\"1\" fill=\"" +
                       colour + "\"";
                if (alpha != 0xFF) {
                    // Five decimals give back the same byte when the renderer scales to 255.
                    std::snprintf(colour, sizeof colour, "%.5f", alpha / 255.0);
                    out += std::string(" fill-opacity=\"") + colour + "\"";
                }
                out += "/>\n";
            }
            x = end;
        }
    }
    return out + "</svg>\n";
}

bool WriteText(const std::string& text, const std::string& path) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    if (!out) {
        std::fprintf(stderr, "icon-to-theme: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: icon-to-theme INPUT.icon DIR NAME\n");
        return 2;
    }
    const PixelBuffer icon = ReadIconFile(argv[1]);
    if (icon.width == 0 || icon.height != icon.width) {
        std::fprintf(stderr, "icon-to-theme: %s is not a valid square icon\n", argv[1]);
        return 1;
    }
    const std::filesystem::path dir = argv[2];
    const std::string file = argv[3];
    std::error_code error;
    for (const int size : kThemeIconSizes) {
        const std::string name = std::to_string(size) + "x" + std::to_string(size);
        std::filesystem::create_directories(dir / name / "apps", error);
        if (!WritePng(DrawIconAt(icon, size), (dir / name / "apps" / (file + ".png")).string())) {
            return 1;
        }
    }
    std::filesystem::create_directories(dir / "scalable" / "apps", error);
    return WriteText(Svg(icon), (dir / "scalable" / "apps" / (file + ".svg")).string()) ? 0 : 1;
}
