// Colours, fonts and the canvas: the drawing surface of a form's client area.
// Screen coordinates start at the top-left corner; y grows downwards.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/PixelBuffer.h"

// 0x00BBGGRR for a plain colour; system colours carry kSystemColour and an index.
using TColor = std::uint32_t;
constexpr TColor kSystemColour = 0x80000000u;
constexpr TColor clBlack = 0x000000;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clWindowText = kSystemColour | 8;
constexpr TColor clBtnFace = kSystemColour | 15;

constexpr TColor RGB(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    return TColor(r) | (TColor(g) << 8) | (TColor(b) << 16);
}
// The button face where no system colour scheme gives one: the colour of the platform the
// program comes from, and so the background of its window.
constexpr TColor kDefaultButtonFace = RGB(240, 240, 240);
// The parts of a plain colour.
constexpr std::uint8_t RedOf(TColor rgb) {
    return static_cast<std::uint8_t>(rgb & 0xFFu);
}
constexpr std::uint8_t GreenOf(TColor rgb) {
    return static_cast<std::uint8_t>((rgb >> 8) & 0xFFu);
}
constexpr std::uint8_t BlueOf(TColor rgb) {
    return static_cast<std::uint8_t>((rgb >> 16) & 0xFFu);
}

// The canvas's pixel word is the display's own, so that a backend shows the canvas's memory as
// it is. Its byte order is chosen as the program is built and written here alone: the browser's
// canvas takes R, G, B, A bytes, which WebAssembly's little-endian memory reads as the word
// 0xAABBGGRR (alpha 255, opaque); GDI, X11, Wayland's XRGB8888 and the offscreen window take
// 0x00RRGGBB. Nothing but these two functions and the backends may assume either: pixels are
// made with RgbToPixel (or ColorToPixel) and read with PixelToRgb.
#if defined(__EMSCRIPTEN__)
constexpr std::uint32_t RgbToPixel(TColor rgb) {
    return 0xFF000000u | (rgb & 0xFFFFFFu);
}
constexpr TColor PixelToRgb(std::uint32_t pixel) {
    return pixel & 0xFFFFFFu;
}
#else
constexpr std::uint32_t RgbToPixel(TColor rgb) {
    return (TColor(RedOf(rgb)) << 16) | (TColor(GreenOf(rgb)) << 8) | BlueOf(rgb);
}
constexpr TColor PixelToRgb(std::uint32_t pixel) {
    return RGB(static_cast<std::uint8_t>(pixel >> 16), static_cast<std::uint8_t>(pixel >> 8),
               static_cast<std::uint8_t>(pixel));
}
#endif
// A plain colour as it is; a system colour as the system's colour scheme has it now (platform/os's
// SystemColour), or where the system has none, as this program has it: kDefaultButtonFace, and
// black for text.
TColor ColorToRGB(TColor colour);
// The pixel word of any colour: RgbToPixel(ColorToRGB(colour)).
std::uint32_t ColorToPixel(TColor colour);

enum TFontStyle { fsBold, fsItalic, fsUnderline, fsStrikeOut };
using TFontCharset = std::uint8_t;
constexpr TFontCharset ANSI_CHARSET = 0;
constexpr TFontCharset DEFAULT_CHARSET = 1;

// Kept for what the form's description says; nothing here draws text.
struct TFont {
    TFontCharset Charset = DEFAULT_CHARSET;
    TColor Color = clWindowText;
    int Height = -13;
    std::string Name = "MS Sans Serif";
    std::uint8_t Style = 0;  // bit set of TFontStyle
};

// Told of everything drawn on a canvas, in order: used to record and to export strokes.
class CanvasObserver {
  public:
    virtual ~CanvasObserver() = default;
    virtual void Filled(TColor colour) = 0;
    virtual void MovedTo(int x, int y) = 0;
    virtual void LinedTo(int x, int y) = 0;
};

class TCanvas {
  public:
    // Moves the pen; draws nothing.
    void MoveTo(int x, int y);
    // Draws with the pen from its position up to, not including, (x, y); then moves it there.
    // Any coordinates are allowed: the line is clipped to the client area.
    void LineTo(int x, int y);

    // The pen is black, one pixel wide, solid; nothing in the program changes it.
    TColor PenColor() const { return penColor_; }
    int PenX() const { return penX_; }
    int PenY() const { return penY_; }

    TFont Font;

    // Platform side: size, clearing and the pixels the backend shows.
    // Resize draws from now on in windowPixels, where the backend lends the window's own
    // (width x height, rows width apart, as the window has them), else in memory of its own, all
    // 0. It throws FatalException where the memory is short, and keeps the old pixels.
    void Resize(int width, int height, std::uint32_t* windowPixels = nullptr);
    void Fill(TColor colour);
    const PixelBuffer& Pixels() const { return buffer_; }
    void SetObserver(CanvasObserver* observer) { observer_ = observer; }
    // The bounding rectangle of the pixels set since the pixels were last shown; empty if none.
    PixelRect Changed() const { return changed_; }
    // Returns Changed() and starts over: called as the pixels are shown.
    PixelRect TakeChanged();

  private:
    struct Segment {
        int x0, y0, x1, y1;
    };

    PixelBuffer buffer_;
    // While set, the buffer holds this colour except for the lines in drawn_, so a Fill of the
    // same colour can paint just those lines over: the same pixels, far fewer of them.
    std::optional<std::uint32_t> filledWith_;
    std::vector<Segment> drawn_;
    std::int64_t drawnPixels_ = 0;
    PixelRect changed_;
    TColor penColor_ = clBlack;
    int penX_ = 0;
    int penY_ = 0;
    CanvasObserver* observer_ = nullptr;
};
