// Reads the yardsticks' pictures with libpng and finds the rectangle a key changes.
#include "bench/Pictures.h"

#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>

namespace {

[[noreturn]] void Fail(const char* program, const std::string& why) {
    std::fprintf(stderr, "%s: %s\n", program, why.c_str());
    std::exit(1);
}

// Reads in two steps: the first call takes only the header, whose size the pixel buffer needs
// before the second decodes into it.
Picture Read(const char* path, const char* program) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path)) {
        Fail(program, std::string("cannot read ") + path + ": " + image.message);
    }
    // B, G, R, A bytes are the little-endian words 0xAARRGGBB; the top byte is left as 0.
    image.format = PNG_FORMAT_BGRA;
    Picture p{static_cast<int>(image.width), static_cast<int>(image.height), {}};
    p.pixels.resize(static_cast<std::size_t>(p.width) * static_cast<std::size_t>(p.height));
    // The row stride of 0 means tightly packed rows, which is how the buffer is sized.
    if (!png_image_finish_read(&image, nullptr, p.pixels.data(), 0, nullptr)) {
        Fail(program, std::string("cannot read ") + path + ": " + image.message);
    }
    // Clears alpha, so an opaque 0xFF102030 becomes 0x00102030.
    for (std::uint32_t& pixel : p.pixels) {
        pixel &= 0xFFFFFFu;
    }
    return p;
}

}  // namespace

KeyPictures ReadKeyPictures(const char* first, const char* second, const char* program) {
    KeyPictures k{{Read(first, program), Read(second, program)}, 0, {}};
    const Picture& a = k.pictures[0];
    const Picture& b = k.pictures[1];
    // An empty picture must stop here, since the search for the commonest colour below
    // dereferences its result.
    if (a.width != b.width || a.height != b.height || a.pixels.empty()) {
        Fail(program, "the two pictures are not of one size");
    }
    std::map<std::uint32_t, std::size_t> count;
    for (const std::uint32_t p : a.pixels) {
        ++count[p];
    }
    // Counted in the first picture alone; on a tie the smallest colour value wins, as the map is
    // ordered and max_element keeps the first maximum.
    k.background = std::max_element(count.begin(), count.end(), [](const auto& x, const auto& y) {
                       return x.second < y.second;
                   })->first;
    // Starts inside out, so the first differing pixel sets all four edges; right and bottom are
    // exclusive.
    int left = a.width, top = a.height, right = 0, bottom = 0;
    for (int y = 0; y < a.height; ++y) {
        for (int x = 0; x < a.width; ++x) {
            const std::size_t i = static_cast<std::size_t>(y) * a.width + x;
            if (a.pixels[i] != k.background || b.pixels[i] != k.background) {
                left = std::min(left, x);
                top = std::min(top, y);
                right = std::max(right, x + 1);
                bottom = std::max(bottom, y + 1);
            }
        }
    }
    // Still 0 against the full width if no pixel differed.
    if (right <= left) {
        Fail(program, "the pictures show nothing but their background");
    }
    // Differing columns 3 to 7 give left 3, right 8 and width 5.
    k.changed = {left, top, right - left, bottom - top};
    return k;
}
