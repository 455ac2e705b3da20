// giflib writing into memory: the screen and its colour table, the loop as the NETSCAPE2.0
// application extension, and each frame behind a graphic control extension with its delay.
#include <gif_lib.h>

#include <stdexcept>
#include <utility>

#include "platform/Graphics.h"
#include "replay/Gif.h"

struct GifWriter::Encoder {
    std::string bytes;
    GifFileType* gif = nullptr;
    std::optional<int> transparent;
};

namespace {

int Append(GifFileType* gif, const GifByteType* data, int size) {
    static_cast<std::string*>(gif->UserData)
        ->append(reinterpret_cast<const char*>(data), static_cast<std::size_t>(size));
    return size;
}

[[noreturn]] void Fail(int error) {
    const char* reason = GifErrorString(error);
    throw std::runtime_error(std::string("cannot encode the GIF: ") +
                             (reason != nullptr ? reason : "giflib failed"));
}

void Check(GifFileType* gif, int result) {
    if (result == GIF_ERROR) {
        Fail(gif->Error);
    }
}

}  // namespace

GifWriter::GifWriter(const GifScreen& screen) : encoder_(std::make_unique<Encoder>()) {
    int error = 0;
    encoder_->gif = EGifOpen(&encoder_->bytes, Append, &error);
    if (encoder_->gif == nullptr) {
        Fail(error);
    }
    GifFileType* gif = encoder_->gif;
    EGifSetGifVersion(gif, true);
    // The table's size is a power of two, at least 2; the entries past the colours are black.
    const int count = static_cast<int>(screen.colours.size());
    std::vector<GifColorType> colours(static_cast<std::size_t>(1) << GifBitSize(count));
    for (std::size_t i = 0; i < screen.colours.size(); ++i) {
        const TColor c = PixelToRgb(screen.colours[i]);
        colours[i] = {RedOf(c), GreenOf(c), BlueOf(c)};
    }
    ColorMapObject* map = GifMakeMapObject(static_cast<int>(colours.size()), colours.data());
    if (map == nullptr) {
        Fail(E_GIF_ERR_NOT_ENOUGH_MEM);
    }
    const int described =
        EGifPutScreenDesc(gif, screen.width, screen.height, 8, screen.background, map);
    GifFreeMapObject(map);
    Check(gif, described);
    // Loop for ever: the sub-block 1, then the count 0 as 16 bits, low byte first.
    const GifByteType loop[] = {1, 0, 0};
    Check(gif, EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE));
    Check(gif, EGifPutExtensionBlock(gif, 11, "NETSCAPE2.0"));
    Check(gif, EGifPutExtensionBlock(gif, sizeof loop, loop));
    Check(gif, EGifPutExtensionTrailer(gif));
    encoder_->transparent = screen.transparent;
}

GifWriter::~GifWriter() {
    if (encoder_->gif != nullptr) {
        EGifCloseFile(encoder_->gif, nullptr);
    }
}

void GifWriter::Add(GifFrame frame) {
    GifFileType* gif = encoder_->gif;
    GraphicsControlBlock control{};
    control.DisposalMode = frame.cleared ? DISPOSE_BACKGROUND : DISPOSE_DO_NOT;
    control.UserInputFlag = false;
    control.DelayTime = frame.delay;
    control.TransparentColor = encoder_->transparent.value_or(NO_TRANSPARENT_COLOR);
    GifByteType extension[4];
    EGifGCBToExtension(&control, extension);
    Check(gif, EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, sizeof extension, extension));
    const int width = frame.rect.right - frame.rect.left;
    const int height = frame.rect.bottom - frame.rect.top;
    Check(gif,
          EGifPutImageDesc(gif, frame.rect.left, frame.rect.top, width, height, false, nullptr));
    // giflib masks each line in place, so it is given the frame's own copy.
    for (int y = 0; y < height; ++y) {
        Check(gif,
              EGifPutLine(gif, frame.indices.data() + static_cast<std::size_t>(y) * width, width));
    }
}

std::string GifWriter::Finish() {
    int error = 0;
    GifFileType* gif = std::exchange(encoder_->gif, nullptr);
    if (EGifCloseFile(gif, &error) == GIF_ERROR) {
        Fail(error);
    }
    return std::move(encoder_->bytes);
}
