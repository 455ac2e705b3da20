// libpng's simplified API, whole images in memory.
#include "tests/ReadPng.h"

#include <png.h>

#include <vector>

#include "platform/Graphics.h"

// Decodes a PNG into packed 8-bit RGB and converts that to the canvas's pixel words; either libpng
// step failing yields nothing.
std::optional<PixelBuffer> ReadPng(const std::string& path) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) {
        return std::nullopt;
    }
    // The format must be set before PNG_IMAGE_SIZE, which computes the buffer from it.
    image.format = PNG_FORMAT_RGB;
    std::vector<unsigned char> rgb(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) {
        png_image_free(&image);
        return std::nullopt;
    }
    PixelBuffer out(static_cast<int>(image.width), static_cast<int>(image.height));
    const std::span<std::uint32_t> pixels = out.Pixels();
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        // Pixel 2 takes bytes 6, 7 and 8.
        pixels[i] = RgbToPixel(RGB(rgb[i * 3], rgb[i * 3 + 1], rgb[i * 3 + 2]));
    }
    return out;
}
