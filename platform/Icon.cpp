// Reads the text form of an icon.
#include "platform/Icon.h"

#include <cstdlib>
#include <map>
#include <sstream>
#include <string>

PixelBuffer ReadIcon(std::span<const unsigned char> bytes) {
    std::istringstream in(std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    PixelBuffer icon;
    int w = 0;
    int h = 0;
    int colours = 0;
    if (!(in >> w >> h >> colours) || w <= 0 || h <= 0 || w > 256 || h > 256 || colours <= 0) {
        return icon;
    }
    std::map<char, std::uint32_t> palette;
    for (int i = 0; i < colours; ++i) {
        char c = 0;
        std::string hex;
        if (!(in >> c >> hex)) {
            return icon;
        }
        char* end = nullptr;
        const unsigned long value = std::strtoul(hex.c_str(), &end, 16);
        if (hex.size() != 8 || *end != '\0') {
            return icon;
        }
        palette[c] = static_cast<std::uint32_t>(value);
    }
    PixelBuffer out;
    out.Resize(w, h);
    for (int y = 0; y < h; ++y) {
        std::string row;
        if (!(in >> row) || static_cast<int>(row.size()) != w) {
            return icon;
        }
        for (int x = 0; x < w; ++x) {
            const auto it = palette.find(row[static_cast<std::size_t>(x)]);
            if (it == palette.end()) {
                return icon;
            }
            out.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) +
                       static_cast<std::size_t>(x)] = it->second;
        }
    }
    return out;
}
