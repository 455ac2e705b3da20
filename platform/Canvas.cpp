// The canvas's pen and its pixel buffer.
#include <algorithm>
#include <new>
#include <span>
#include <stdexcept>
#include <string>
#include <utility>

#include "platform/Graphics.h"
#include "platform/Line.h"
#include "platform/SysUtils.h"
#include "platform/os/SystemColours.h"

// Only the two named system colours are looked up on the platform, each with a fixed fallback for
// when it has no answer. Every other value is cut to its low 24 bits.
TColor ColorToRGB(TColor colour) {
    const auto index = static_cast<int>(colour & ~kSystemColour);
    switch (colour) {
        case clBtnFace:
            return SystemColour(index).value_or(kDefaultButtonFace);
        case clWindowText:
            return SystemColour(index).value_or(clBlack);
        default:
            return colour & 0xFFFFFFu;
    }
}

std::uint32_t ColorToPixel(TColor colour) {
    return RgbToPixel(ColorToRGB(colour));
}

void TCanvas::MoveTo(int x, int y) {
    penX_ = x;
    penY_ = y;
    if (observer_ != nullptr) {
        observer_->MovedTo(x, y);
    }
}

namespace {

constexpr std::size_t kMaxRemembered = 4096;

FatalException LostBuffer(int width, int height) {
    return FatalException("the window's drawing surface is lost: no memory for " +
                          std::to_string(width) + " x " + std::to_string(height) + " pixels");
}

// The smallest rectangle that holds r and the pixels of a line's run.
PixelRect Including(PixelRect r, const LineRun& run) {
    // Right and bottom are exclusive, hence the + 1. A run may go either way: from (5, 2) back to
    // (3, 2) gives left 3, top 2, right 6, bottom 3.
    const PixelRect line{std::min(run.firstX, run.lastX), std::min(run.firstY, run.lastY),
                         std::max(run.firstX, run.lastX) + 1, std::max(run.firstY, run.lastY) + 1};
    // The coordinates of an empty rectangle must not count, or the result could stretch to a place
    // where nothing was drawn.
    if (r.Empty()) {
        return line;
    }
    return {std::min(r.left, line.left), std::min(r.top, line.top), std::max(r.right, line.right),
            std::max(r.bottom, line.bottom)};
}

}  // namespace

// Reading the changed area also empties it, so the same change is not handed out twice.
PixelRect TCanvas::TakeChanged() {
    return std::exchange(changed_, PixelRect{});
}

void TCanvas::LineTo(int x, int y) {
    LineRun run;
    const std::int64_t set = DrawLine(buffer_, penX_, penY_, x, y, ColorToPixel(penColor_), run);
    if (set > 0) {
        changed_ = Including(changed_, run);
    }
    // The segments are worth keeping only while the buffer is known to be one colour plus these
    // lines. At 640 x 480, 307200 pixels, recording stops once the lines have set 38400 pixels,
    // counting overlaps again.
    if (filledWith_ && set > 0) {
        drawnPixels_ += set;
        // Past a few lines, or an eighth of the buffer, a whole fill is as cheap: forget them.
        if (drawn_.size() < kMaxRemembered &&
            drawnPixels_ * 8 < static_cast<std::int64_t>(buffer_.Pixels().size())) {
            drawn_.push_back({penX_, penY_, x, y});
        } else {
            // With no known fill colour, later lines are not recorded and the next Fill writes the
            // whole buffer.
            filledWith_.reset();
        }
    }
    penX_ = x;
    penY_ = y;
    if (observer_ != nullptr) {
        observer_->LinedTo(x, y);
    }
}

void TCanvas::Resize(int width, int height, std::uint32_t* windowPixels) {
    try {
        if (windowPixels != nullptr) {
            buffer_.UseLent(windowPixels, width, height);
        } else {
            buffer_.Resize(width, height);
        }
    } catch (const std::bad_alloc&) {
        throw LostBuffer(width, height);
    } catch (const std::length_error&) {
        throw LostBuffer(width, height);
    }
    // The remembered fill does not describe the resized buffer. If it were kept, a Fill of the
    // same colour would erase just the old lines and leave the rest as it is.
    filledWith_.reset();
    changed_ = buffer_.Bounds();
}

void TCanvas::Fill(TColor colour) {
    const std::uint32_t pixel = ColorToPixel(colour);
    if (filledWith_ == pixel) {
        // Each was set when drawn, so each sets pixels again.
        for (const Segment& s : drawn_) {
            LineRun run;
            // The same end points in the same order retrace the pixels the line set, now in the
            // fill colour.
            DrawLine(buffer_, s.x0, s.y0, s.x1, s.y1, pixel, run);
            changed_ = Including(changed_, run);
        }
    } else {
        const std::span<std::uint32_t> all = buffer_.Pixels();
        std::fill(all.begin(), all.end(), pixel);
        changed_ = buffer_.Bounds();
    }
    // Both branches leave the buffer in one colour, so recording starts afresh from an empty list.
    filledWith_ = pixel;
    drawn_.clear();
    drawnPixels_ = 0;
    if (observer_ != nullptr) {
        observer_->Filled(colour);
    }
}
