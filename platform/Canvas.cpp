// The canvas's pen and its pixel buffer.
#include <algorithm>
#include <new>
#include <stdexcept>
#include <string>

#include "platform/Graphics.h"
#include "platform/Line.h"
#include "platform/SysUtils.h"

TColor ColorToRGB(TColor colour) {
    switch (colour) {
        case clBtnFace:
            return RGB(240, 240, 240);
        case clWindowText:
            return clBlack;
        default:
            return colour & 0xFFFFFFu;
    }
}

std::uint32_t ColorToPixel(TColor colour) {
    const TColor c = ColorToRGB(colour);
    const std::uint32_t r = c & 0xFF;
    const std::uint32_t g = (c >> 8) & 0xFF;
    const std::uint32_t b = (c >> 16) & 0xFF;
    return (r << 16) | (g << 8) | b;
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

}  // namespace

void TCanvas::LineTo(int x, int y) {
    const std::int64_t set = DrawLine(buffer_, penX_, penY_, x, y, ColorToPixel(penColour_));
    if (filledWith_ && set > 0) {
        drawnPixels_ += set;
        // Past a few lines, or an eighth of the buffer, a whole fill is as cheap: forget them.
        if (drawn_.size() < kMaxRemembered &&
            drawnPixels_ * 8 < static_cast<std::int64_t>(buffer_.pixels.size())) {
            drawn_.push_back({penX_, penY_, x, y});
        } else {
            filledWith_.reset();
        }
    }
    penX_ = x;
    penY_ = y;
    if (observer_ != nullptr) {
        observer_->LinedTo(x, y);
    }
}

void TCanvas::Resize(int width, int height) {
    try {
        buffer_.Resize(width, height);
    } catch (const std::bad_alloc&) {
        throw LostBuffer(width, height);
    } catch (const std::length_error&) {
        throw LostBuffer(width, height);
    }
    filledWith_.reset();
}

void TCanvas::Fill(TColor colour) {
    const std::uint32_t pixel = ColorToPixel(colour);
    if (filledWith_ == pixel) {
        for (const Segment& s : drawn_) {
            DrawLine(buffer_, s.x0, s.y0, s.x1, s.y1, pixel);
        }
    } else {
        std::fill(buffer_.pixels.begin(), buffer_.pixels.end(), pixel);
    }
    filledWith_ = pixel;
    drawn_.clear();
    drawnPixels_ = 0;
    if (observer_ != nullptr) {
        observer_->Filled(colour);
    }
}
