// libpng's simplified API: no setjmp, whole images in memory. A picture of at most 256 colours
// is written colour-mapped (libpng packs 1, 2 or 4 bits a pixel for 2, 4 or 16 entries), any
// other as 8-bit RGB.
#include "replay/Png.h"

#include <png.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <vector>

#include "platform/Graphics.h"

namespace {

constexpr std::size_t kMaxEntries = 256;

struct Indexed {
    std::vector<unsigned char> indices;                // one byte a pixel, row after row
    std::array<unsigned char, kMaxEntries * 3> map{};  // R, G, B of each entry
    std::size_t entries = 0;
};

// The picture as indices into its colours in order of first appearance, or nothing if it has
// more than 256. Runs of one colour are the common case, so the last hit is tried first.
std::optional<Indexed> IndexColours(std::span<const std::uint32_t> pixels) {
    Indexed out;
    out.indices.resize(pixels.size());
    std::array<TColor, kMaxEntries> colours{};
    TColor last = 0;
    unsigned char lastIndex = 0;
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        const TColor p = PixelToRgb(pixels[i]);
        if (out.entries == 0 || p != last) {
            std::size_t k = 0;
            while (k < out.entries && colours[k] != p) {
                ++k;
            }
            if (k == out.entries) {
                if (k == kMaxEntries) {
                    return std::nullopt;
                }
                colours[k] = p;
                out.map[k * 3 + 0] = RedOf(p);
                out.map[k * 3 + 1] = GreenOf(p);
                out.map[k * 3 + 2] = BlueOf(p);
                ++out.entries;
            }
            last = p;
            lastIndex = static_cast<unsigned char>(k);
        }
        out.indices[i] = lastIndex;
    }
    return out;
}

std::string Write(png_image& image, const void* rows, const void* colourMap) {
    // Encoded once, into room for the largest file the image could make, left uncleared;
    // libpng says how much it took.
    png_alloc_size_t size = PNG_IMAGE_PNG_SIZE_MAX(image);
    const auto room = std::make_unique_for_overwrite<unsigned char[]>(size);
    if (!png_image_write_to_memory(&image, room.get(), &size, 0, rows, 0, colourMap)) {
        throw std::runtime_error(std::string("cannot encode the PNG: ") + image.message);
    }
    return {reinterpret_cast<const char*>(room.get()), size};
}

// R, G, B, A of each entry or pixel: opaque, but for the transparent colour.
std::vector<unsigned char> WithAlpha(const unsigned char* rgb, std::size_t count,
                                     std::uint32_t transparent) {
    const TColor t = PixelToRgb(transparent);
    const unsigned char clear[] = {RedOf(t), GreenOf(t), BlueOf(t)};
    std::vector<unsigned char> rgba(count * 4);
    for (std::size_t i = 0; i < count; ++i) {
        const unsigned char* const p = rgb + i * 3;
        std::copy(p, p + 3, rgba.begin() + static_cast<std::ptrdiff_t>(i * 4));
        rgba[i * 4 + 3] = std::equal(p, p + 3, clear) ? 0 : 255;
    }
    return rgba;
}

}  // namespace

std::string EncodePng(const PixelBuffer& picture, std::optional<std::uint32_t> transparent) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(picture.width);
    image.height = static_cast<png_uint_32>(picture.height);
    const std::span<const std::uint32_t> pixels = picture.Pixels();
    if (const std::optional<Indexed> indexed = IndexColours(pixels)) {
        image.colormap_entries = static_cast<png_uint_32>(indexed->entries);
        if (transparent) {
            image.format = PNG_FORMAT_RGBA_COLORMAP;
            return Write(image, indexed->indices.data(),
                         WithAlpha(indexed->map.data(), indexed->entries, *transparent).data());
        }
        image.format = PNG_FORMAT_RGB_COLORMAP;
        return Write(image, indexed->indices.data(), indexed->map.data());
    }
    std::vector<unsigned char> rgb(pixels.size() * 3);
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        const TColor p = PixelToRgb(pixels[i]);
        rgb[i * 3 + 0] = RedOf(p);
        rgb[i * 3 + 1] = GreenOf(p);
        rgb[i * 3 + 2] = BlueOf(p);
    }
    if (transparent) {
        image.format = PNG_FORMAT_RGBA;
        return Write(image, WithAlpha(rgb.data(), pixels.size(), *transparent).data(), nullptr);
    }
    image.format = PNG_FORMAT_RGB;
    return Write(image, rgb.data(), nullptr);
}
