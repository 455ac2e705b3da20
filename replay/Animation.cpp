// The pictures are kept as runs, about the size of the GIF they make, and played back onto one
// picture of the canvas's size when the GIF is encoded.
#include "replay/Animation.h"

#include <algorithm>

#include "replay/Gif.h"

namespace {

// Each picture is reduced to the rectangle that differs from the one before, and that rectangle to
// runs of colour indices in one shared byte stream. The constructor keeps the first picture whole;
// Add compares the next with last_ and brings last_ up to date. EncodeGif replays the runs onto
// one buffer in the order they were added, since a later picture makes sense only over the earlier
// ones, then frames the part a GIF frame needs and looks its colours up in the table. Too many
// colours only sets a flag while adding; encoding is what throws.
constexpr std::size_t kMaxColours = 256;

PixelRect Intersection(PixelRect a, PixelRect b) {
    return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
            std::min(a.bottom, b.bottom)};
}

// An empty rectangle is passed over, as its corners would stretch the result: {0, 0, 0, 0} with
// {4, 2, 7, 3} must give {4, 2, 7, 3}, not {0, 0, 7, 3}.
PixelRect Union(PixelRect a, PixelRect b) {
    if (a.Empty()) {
        return b;
    }
    if (b.Empty()) {
        return a;
    }
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
            std::max(a.bottom, b.bottom)};
}

}  // namespace

Animation::Animation(const PixelBuffer& first, std::uint32_t canvasBackground)
    : width_(first.width),
      height_(first.height),
      canvasBackground_(canvasBackground),
      last_(first) {
    const PixelRect all = first.Bounds();
    drawn_ = DrawnBounds(first, canvasBackground, all);
    Keep(first, all);
}

std::uint8_t Animation::IndexOf(std::uint32_t pixel) {
    const auto at = std::find(colours_.begin(), colours_.end(), pixel);
    if (at != colours_.end()) {
        return static_cast<std::uint8_t>(at - colours_.begin());
    }
    // An index is one byte in runs_, so a 257th colour has no number. Index 0 stands in to keep
    // the runs well formed, and EncodeGif throws on the flag before it replays them.
    if (colours_.size() == kMaxColours) {
        tooManyColours_ = true;
        return 0;
    }
    colours_.push_back(pixel);
    return static_cast<std::uint8_t>(colours_.size() - 1);
}

void Animation::Add(const PixelBuffer& pixels, PixelRect changed) {
    // Where the picture differs from the last one; every pixel there is drawn in one of the
    // two, so together they hold all that any picture draws.
    const PixelRect r = changed.Within(width_, height_);
    PixelRect differs;
    for (int y = r.top; y < r.bottom; ++y) {
        const std::size_t at = static_cast<std::size_t>(y) * width_;
        const std::uint32_t* now = pixels.Pixels().data() + at;
        std::uint32_t* before = last_.Pixels().data() + at;
        const auto [first, unused] = std::mismatch(now + r.left, now + r.right, before + r.left);
        if (first == now + r.right) {
            continue;
        }
        int right = r.right;
        // Needs no lower bound: the mismatch at first stops it. Pixels differing at columns 4 and
        // 6 give first at 4 and right at 7.
        while (now[right - 1] == before[right - 1]) {
            --right;
        }
        differs = Union(differs, {static_cast<int>(first - now), y, right, y + 1});
        std::copy(first, now + right, before + (first - now));
    }
    drawn_ = Union(drawn_, differs);
    // Runs even when nothing differs, so that a key without effect still has its entry in
    // pictures_ and its frame in the GIF.
    Keep(pixels, differs);
}

void Animation::Keep(const PixelBuffer& pixels, PixelRect r) {
    pictures_.push_back({r, runs_.size()});
    for (int y = r.top; y < r.bottom; ++y) {
        const std::uint32_t* row = pixels.Row(y).data();
        for (int x = r.left; x < r.right;) {
            const std::uint32_t colour = row[x];
            const int end =
                static_cast<int>(std::find_if(row + x + 1, row + r.right,
                                              [colour](std::uint32_t p) { return p != colour; }) -
                                 row);
            // A length of 300 is written as 0xAC (its low 7 bits, 0x2C, with the high bit set),
            // then 0x02. Replay must read this same layout.
            for (auto length = static_cast<unsigned>(end - x); true; length >>= 7) {
                const bool more = length >= 0x80;
                runs_.push_back(static_cast<std::uint8_t>((length & 0x7F) | (more ? 0x80 : 0)));
                if (!more) {
                    break;
                }
            }
            runs_.push_back(IndexOf(colour));
            x = end;
        }
    }
}

// The buffer must have the canvas's size and already hold the picture before, except for the
// first, which covers it whole. Runs end with their row, so the rectangle alone tells when to stop
// reading.
void Animation::Replay(const Picture& next, PixelBuffer& picture) const {
    const PixelRect r = next.differs;
    std::size_t at = next.runs;
    for (int y = r.top; y < r.bottom; ++y) {
        std::uint32_t* row = picture.Row(y).data();
        for (int x = r.left; x < r.right;) {
            unsigned length = 0;
            for (int shift = 0; true; shift += 7) {
                const std::uint8_t b = runs_[at++];
                length |= static_cast<unsigned>(b & 0x7F) << shift;
                if ((b & 0x80) == 0) {
                    break;
                }
            }
            std::fill_n(row + x, length, colours_[runs_[at++]]);
            x += static_cast<int>(length);
        }
    }
}

std::string Animation::EncodeGif(const FramingOptions& options, int delay) const {
    const Framing framing =
        MakeFraming(options, {0, 0, width_, height_}, drawn_, canvasBackground_);
    // The table holds the background even where no picture shows it: a margin may.
    const bool withBackground =
        std::find(colours_.begin(), colours_.end(), canvasBackground_) != colours_.end();
    // The background needs an entry of its own if no picture shows it, which leaves room for only
    // 255 other colours.
    if (tooManyColours_ || (!withBackground && colours_.size() == kMaxColours)) {
        throw TooManyColours{};
    }
    GifScreen screen;
    screen.width = framing.Width();
    screen.height = framing.Height();
    const std::uint32_t shownBackground = framing.background.value_or(canvasBackground_);
    // The entries keep the order of colours_, with only the background's colour exchanged for the
    // one shown.
    for (const std::uint32_t c : colours_) {
        if (c == canvasBackground_) {
            screen.background = static_cast<int>(screen.colours.size());
        }
        screen.colours.push_back(c == canvasBackground_ ? shownBackground : c);
    }
    if (!withBackground) {
        screen.background = static_cast<int>(screen.colours.size());
        screen.colours.push_back(shownBackground);
    }
    // Here shownBackground is canvasBackground_ itself and the entries are distinct, so only
    // background pixels get the transparent index.
    if (!framing.background) {
        screen.transparent = screen.background;
    }
    GifWriter writer(screen);

    PixelBuffer picture;
    picture.Resize(width_, height_);
    const PixelRect canvas = picture.Bounds();
    for (std::size_t k = 0; k < pictures_.size(); ++k) {
        Replay(pictures_[k], picture);
        PixelRect part;
        if (k == 0) {
            part = framing.region;
        } else if (framing.background) {
            part = pictures_[k].differs;  // inside the region, which holds all that is drawn
        } else {
            // The frame before is cleared, so what has not changed must be drawn again too. A
            // margin can take the region past the canvas, where there are no pixels to search.
            part = DrawnBounds(picture, canvasBackground_, Intersection(canvas, framing.region));
        }
        if (part.Empty()) {  // a frame of one unchanged pixel still shows for its delay
            part = {framing.region.left, framing.region.top, framing.region.left + 1,
                    framing.region.top + 1};
        }
        const PixelBuffer framed = Frame(picture, part, framing);
        GifFrame frame;
        frame.rect = framing.Scaled(part);
        frame.delay = delay;
        frame.cleared = !framing.background;
        const std::span<const std::uint32_t> p = framed.Pixels();
        frame.indices.resize(p.size());
        // Colour and index start as a matching pair; the table has at least the background, so
        // entry 0 exists. The search below succeeds because Frame puts out only colours of this
        // table.
        std::uint32_t colour = screen.colours[0];
        std::uint8_t index = 0;
        for (std::size_t i = 0; i < p.size(); ++i) {
            if (p[i] != colour) {  // runs of one colour are the common case
                colour = p[i];
                index = static_cast<std::uint8_t>(
                    std::find(screen.colours.begin(), screen.colours.end(), colour) -
                    screen.colours.begin());
            }
            frame.indices[i] = index;
        }
        writer.Add(std::move(frame));
    }
    return writer.Finish();
}
