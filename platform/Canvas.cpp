// The canvas's pen and its pixel buffer.
#include <algorithm>

#include "platform/Graphics.h"
#include "platform/Line.h"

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

void TCanvas::LineTo(int x, int y) {
    DrawLine(buffer_, penX_, penY_, x, y, ColorToPixel(penColour_));
    penX_ = x;
    penY_ = y;
    if (observer_ != nullptr) {
        observer_->LinedTo(x, y);
    }
}

void TCanvas::Resize(int width, int height) { buffer_.Resize(width, height); }

void TCanvas::Fill(TColor colour) {
    std::fill(buffer_.pixels.begin(), buffer_.pixels.end(), ColorToPixel(colour));
    if (observer_ != nullptr) {
        observer_->Filled(colour);
    }
}
