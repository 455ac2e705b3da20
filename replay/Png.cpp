// libpng's simplified API: no setjmp, whole images in memory.
#include "replay/Png.h"

#include <png.h>

#include <memory>
#include <stdexcept>
#include <vector>

std::string EncodePng(const PixelBuffer& pixels) {
    std::vector<unsigned char> rgb(static_cast<std::size_t>(pixels.width) * pixels.height * 3);
    for (std::size_t i = 0; i < pixels.pixels.size(); ++i) {
        const std::uint32_t p = pixels.pixels[i];
        rgb[i * 3 + 0] = static_cast<unsigned char>(p >> 16);
        rgb[i * 3 + 1] = static_cast<unsigned char>(p >> 8);
        rgb[i * 3 + 2] = static_cast<unsigned char>(p);
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(pixels.width);
    image.height = static_cast<png_uint_32>(pixels.height);
    image.format = PNG_FORMAT_RGB;
    // Encoded once, into room for the largest file the image could make, left uncleared (a
    // megabyte, of which the file takes a few kilobytes); libpng says how much it took.
    png_alloc_size_t size = PNG_IMAGE_PNG_SIZE_MAX(image);
    const auto room = std::make_unique_for_overwrite<unsigned char[]>(size);
    if (!png_image_write_to_memory(&image, room.get(), &size, 0, rgb.data(), 0, nullptr)) {
        throw std::runtime_error(std::string("cannot encode the PNG: ") + image.message);
    }
    return {reinterpret_cast<const char*>(room.get()), size};
}
