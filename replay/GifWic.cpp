// Windows: the GIF's blocks written here around each frame's image data, which the system's
// encoder compresses.
#include "platform/Graphics.h"
#include "platform/os/WicGif.h"
#include "replay/Gif.h"

struct GifWriter::Encoder {
    std::string bytes;
    std::vector<TColor> colours;
    std::optional<int> transparent;
};

namespace {

void Put16(std::string& out, int value) {
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>((value >> 8) & 0xFF);
}

}  // namespace

GifWriter::GifWriter(const GifScreen& screen) : encoder_(std::make_unique<Encoder>()) {
    // The system's encoder takes colours, not the canvas's pixel words.
    for (const std::uint32_t p : screen.colours) {
        encoder_->colours.push_back(PixelToRgb(p));
    }
    encoder_->transparent = screen.transparent;
    int bits = 1;  // the table holds 2^bits entries, at least 2
    while ((std::size_t{1} << bits) < screen.colours.size()) {
        ++bits;
    }
    std::string& out = encoder_->bytes;
    out = "GIF89a";
    Put16(out, screen.width);
    Put16(out, screen.height);
    // A global table of 2^bits entries, 8 bits a primary, unsorted.
    out += static_cast<char>(0x80 | 0x70 | (bits - 1));
    out += static_cast<char>(screen.background);
    out += '\0';  // no aspect ratio
    for (std::size_t i = 0; i < (std::size_t{1} << bits); ++i) {
        const TColor c = i < screen.colours.size() ? encoder_->colours[i] : clBlack;
        out += static_cast<char>(RedOf(c));
        out += static_cast<char>(GreenOf(c));
        out += static_cast<char>(BlueOf(c));
    }
    // Loop for ever: the NETSCAPE2.0 application extension, sub-block 1 with the count 0.
    out += std::string(
        "\x21\xFF\x0B"
        "NETSCAPE2.0"
        "\x03\x01\x00\x00\x00",
        19);
}

GifWriter::~GifWriter() = default;

void GifWriter::Add(GifFrame frame) {
    std::string& out = encoder_->bytes;
    // The graphic control extension: how the frame is disposed of, its delay, its transparency.
    out += "\x21\xF9\x04";
    out += static_cast<char>((frame.cleared ? 2 : 1) << 2 | (encoder_->transparent ? 1 : 0));
    Put16(out, frame.delay);
    out += static_cast<char>(encoder_->transparent.value_or(0));
    out += '\0';
    const int width = frame.rect.right - frame.rect.left;
    const int height = frame.rect.bottom - frame.rect.top;
    out += '\x2C';  // the image descriptor: its place and size, no table of its own
    Put16(out, frame.rect.left);
    Put16(out, frame.rect.top);
    Put16(out, width);
    Put16(out, height);
    out += '\0';
    out += GifImageDataWithWic(width, height, frame.indices, encoder_->colours);
}

std::string GifWriter::Finish() {
    encoder_->bytes += '\x3B';
    return std::move(encoder_->bytes);
}
