// The Windows Imaging Component's PNG encoder writing into a memory stream; the pixels are
// handed over as 24-bit BGR rows, top row first (32-bit BGRA where one colour is transparent).
#include "platform/os/WicPng.h"

#include <vector>

#include "platform/os/win32/Wic.h"

namespace {

std::string Encode(std::span<const std::uint32_t> colours, UINT width, UINT height,
                   std::optional<std::uint32_t> transparent) {
    const UINT channels = transparent ? 4 : 3;
    const UINT stride = width * channels;
    std::vector<BYTE> bgr(static_cast<std::size_t>(stride) * height);
    for (std::size_t i = 0; i < colours.size(); ++i) {
        const COLORREF c = colours[i];
        bgr[i * channels + 0] = GetBValue(c);
        bgr[i * channels + 1] = GetGValue(c);
        bgr[i * channels + 2] = GetRValue(c);
        if (transparent) {
            bgr[i * channels + 3] = (c & 0xFFFFFFu) == (*transparent & 0xFFFFFFu) ? 0 : 255;
        }
    }

    WicEncoding png(GUID_ContainerFormatPng, width, height, "PNG");
    if (transparent) {
        png.SetPixelFormat(GUID_WICPixelFormat32bppBGRA, "32-bit BGRA");
    } else {
        png.SetPixelFormat(GUID_WICPixelFormat24bppBGR, "24-bit BGR");
    }
    CheckWic(png.frame->WritePixels(height, stride, static_cast<UINT>(bgr.size()), bgr.data()),
             "PNG", "pixels");
    return png.Finish();
}

}  // namespace

std::string EncodePngWithWic(std::span<const std::uint32_t> colours, int width, int height,
                             std::optional<std::uint32_t> transparent) {
    const ComScope com;
    return Encode(colours, static_cast<UINT>(width), static_cast<UINT>(height), transparent);
}
