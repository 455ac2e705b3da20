// The Windows Imaging Component's GIF encoder makes a one-frame file in memory, and its frame's
// image data is taken out of it: the frames' places, delays and the loop are written around it
// by the caller, as wine's encoder (which the Windows build is tested under) writes none of them.
#include "platform/os/WicGif.h"

#include <string_view>

#include "platform/os/win32/Wic.h"

namespace {

[[noreturn]] void Unreadable() {
    throw OsError("cannot encode the GIF: the system's encoder wrote no image data");
}

// The size of a colour table that flags announce: 3 x 2^(n + 1) bytes, if there is one.
std::size_t TableSize(unsigned char flags) {
    return (flags & 0x80) != 0 ? 3u * (2u << (flags & 7)) : 0;
}

// From the GIF file: the image data of its first image.
std::string FirstImageData(std::string_view gif) {
    const auto byte = [&](std::size_t at) {
        if (at >= gif.size()) {
            Unreadable();
        }
        return static_cast<unsigned char>(gif[at]);
    };
    // Skips sub-blocks up to and past their terminator.
    const auto blocks = [&](std::size_t at) {
        for (std::size_t n = byte(at); n != 0; n = byte(at)) {
            at += n + 1;
        }
        return at + 1;
    };
    std::size_t at = 13 + TableSize(byte(10));  // header and logical screen descriptor
    while (byte(at) == 0x21) {                  // extensions: introducer, label, sub-blocks
        at = blocks(at + 2);
    }
    if (byte(at) != 0x2C) {
        Unreadable();
    }
    const std::size_t data = at + 10 + TableSize(byte(at + 9));
    const std::size_t end = blocks(data + 1);  // past the minimum code size
    return std::string(gif.substr(data, end - data));
}

}  // namespace

std::string GifImageDataWithWic(int width, int height, const std::vector<std::uint8_t>& indices,
                                const std::vector<std::uint32_t>& colours) {
    const ComScope com;
    WicEncoding gif(GUID_ContainerFormatGif, static_cast<UINT>(width), static_cast<UINT>(height),
                    "GIF");
    gif.SetPixelFormat(GUID_WICPixelFormat8bppIndexed, "8-bit indexed pixels");
    std::vector<WICColor> table;
    for (const COLORREF c : colours) {  // WICColor is 0xAARRGGBB
        table.push_back(0xFF000000u | (WICColor{GetRValue(c)} << 16) |
                        (WICColor{GetGValue(c)} << 8) | GetBValue(c));
    }
    Com<IWICPalette> palette;
    CheckWic(gif.factory->CreatePalette(palette.Out()), "GIF", "palette");
    CheckWic(palette->InitializeCustom(table.data(), static_cast<UINT>(table.size())), "GIF",
             "palette");
    CheckWic(gif.frame->SetPalette(palette.Get()), "GIF", "palette");
    std::vector<BYTE> rows(indices.begin(), indices.end());
    CheckWic(gif.frame->WritePixels(static_cast<UINT>(height), static_cast<UINT>(width),
                                    static_cast<UINT>(rows.size()), rows.data()),
             "GIF", "pixels");
    return FirstImageData(gif.Finish());
}
