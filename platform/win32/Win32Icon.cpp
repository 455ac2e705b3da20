// The colour image is a top-down 32-bit DIB, whose B, G, R, A bytes are exactly the memory of
// 0xAARRGGBB words; the mask marks the fully transparent pixels for the paths that ignore alpha.
#include "platform/win32/Win32Icon.h"

#include <cstring>
#include <vector>

HICON CreateIconOfPixels(const PixelBuffer& pixels) {
    const int w = pixels.width;
    const int h = pixels.height;
    if (w <= 0 || h <= 0) {
        return nullptr;
    }
    BITMAPV5HEADER header{};
    header.bV5Size = sizeof header;
    header.bV5Width = w;
    header.bV5Height = -h;  // top-down
    header.bV5Planes = 1;
    header.bV5BitCount = 32;
    header.bV5Compression = BI_BITFIELDS;
    header.bV5RedMask = 0x00FF0000;
    header.bV5GreenMask = 0x0000FF00;
    header.bV5BlueMask = 0x000000FF;
    header.bV5AlphaMask = 0xFF000000;
    void* bits = nullptr;
    HDC screen = GetDC(nullptr);
    HBITMAP colour = CreateDIBSection(screen, reinterpret_cast<const BITMAPINFO*>(&header),
                                      DIB_RGB_COLORS, &bits, nullptr, 0);
    ReleaseDC(nullptr, screen);
    if (colour == nullptr) {
        return nullptr;
    }
    std::memcpy(bits, pixels.Pixels().data(), pixels.Pixels().size_bytes());

    // One bit a pixel, rows padded to 16 bits; 1 is transparent.
    const int stride = (w + 15) / 16 * 2;
    std::vector<unsigned char> maskBits(static_cast<std::size_t>(stride) * h, 0);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            if ((pixels.At(x, y) >> 24) == 0) {
                maskBits[static_cast<std::size_t>(y) * stride + x / 8] |=
                    static_cast<unsigned char>(0x80u >> (x % 8));
            }
        }
    }
    HBITMAP mask = CreateBitmap(w, h, 1, 1, maskBits.data());

    ICONINFO info{};
    info.fIcon = TRUE;
    info.hbmMask = mask;
    info.hbmColor = colour;
    HICON icon = mask != nullptr ? CreateIconIndirect(&info) : nullptr;
    DeleteObject(colour);
    if (mask != nullptr) {
        DeleteObject(mask);
    }
    return icon;
}
