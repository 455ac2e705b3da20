// Windows: no PNG library, so the system's own encoder, given the pixels' colours.
#include <algorithm>
#include <vector>

#include "platform/Graphics.h"
#include "platform/os/WicPng.h"
#include "replay/Png.h"

std::string EncodePng(const PixelBuffer& picture, std::optional<std::uint32_t> transparent) {
    const std::span<const std::uint32_t> pixels = picture.Pixels();
    std::vector<std::uint32_t> colours(pixels.size());
    std::transform(pixels.begin(), pixels.end(), colours.begin(), PixelToRgb);
    return EncodePngWithWic(
        colours, picture.width, picture.height,
        transparent ? std::optional<std::uint32_t>(PixelToRgb(*transparent)) : std::nullopt);
}
