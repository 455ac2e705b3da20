// libpng's simplified API, whole images in memory.
#include "tests/support/ReadPng.h"

#include <png.h>

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/Graphics.h"

namespace {

// Finishes reading an image begun with png_image_begin_read_*: its bytes in the format asked
// for, as many a pixel as the format has channels; nothing if libpng cannot read it.
std::optional<std::vector<unsigned char>> Finish(png_image& image, png_uint_32 format) {
    image.format = format;
    std::vector<unsigned char> bytes(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, bytes.data(), 0, nullptr)) {
        png_image_free(&image);
        return std::nullopt;
    }
    return bytes;
}

// A picture of the image's size, each pixel made from its channels' bytes, first one highest.
PixelBuffer Pixels(const png_image& image, const std::vector<unsigned char>& bytes,
                   std::size_t channels) {
    PixelBuffer out(static_cast<int>(image.width), static_cast<int>(image.height));
    const std::span<std::uint32_t> pixels = out.Pixels();
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        std::uint32_t pixel = 0;
        for (std::size_t c = 0; c < channels; ++c) {
            pixel = (pixel << 8) | bytes[i * channels + c];
        }
        pixels[i] = pixel;
    }
    return out;
}

}  // namespace

std::optional<PixelBuffer> ReadPng(const std::string& path) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) {
        return std::nullopt;
    }
    const auto rgb = Finish(image, PNG_FORMAT_RGB);
    if (!rgb) {
        return std::nullopt;
    }
    PixelBuffer out(static_cast<int>(image.width), static_cast<int>(image.height));
    const std::span<std::uint32_t> pixels = out.Pixels();
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        pixels[i] = RgbToPixel(RGB((*rgb)[i * 3], (*rgb)[i * 3 + 1], (*rgb)[i * 3 + 2]));
    }
    return out;
}

std::optional<PixelBuffer> ReadPngWithAlpha(std::string_view png) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, png.data(), png.size())) {
        return std::nullopt;
    }
    const auto argb = Finish(image, PNG_FORMAT_ARGB);
    if (!argb) {
        return std::nullopt;
    }
    return Pixels(image, *argb, 4);
}
