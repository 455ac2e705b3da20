// Windows: no PNG library, so the system's own encoder.
#include "platform/os/WicPng.h"
#include "replay/Png.h"

std::string EncodePng(const PixelBuffer& picture, std::optional<std::uint32_t> transparent) {
    return EncodePngWithWic(picture.Pixels(), picture.width, picture.height, transparent);
}
