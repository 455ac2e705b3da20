// What part of the canvas a picture shows, on what background and at what size: one framing,
// applied alike to the PNG, the SVG and every frame of the GIF.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/PixelBuffer.h"

// --background: the window's own colour, another colour, or none (transparent).
struct BackgroundChoice {
    enum class Kind { Window, Colour, None } kind = Kind::Window;
    std::uint32_t colour = 0;  // the canvas's pixel word, for Kind::Colour

    friend bool operator==(const BackgroundChoice&, const BackgroundChoice&) = default;
};

// The picture options as given; nothing given is the whole client area as the window shows it.
struct FramingOptions {
    std::optional<int> cropMargin;  // --crop[=MARGIN]
    std::optional<BackgroundChoice> background;
    std::optional<int> scale;  // --scale N
};

// A margin keeps the outermost strokes off the picture's edge, where they would read as its
// border; 8 pixels is about 2 mm at 96 dots an inch, little enough to leave no visible slab.
constexpr int kDefaultCropMargin = 8;
constexpr int kMaxCropMargin = 100;
constexpr int kMaxScale = 16;

// A picture with nothing but its background, which --crop has nothing to keep of.
struct EmptyPicture {};

struct Framing {
    // The canvas pixels shown, in canvas coordinates; where it reaches past the canvas's edges
    // (a margin), the picture is background.
    PixelRect region;
    int scale = 1;                            // each canvas pixel as scale x scale pixels
    std::uint32_t canvasBackground = 0;       // the pixel value the canvas is cleared to
    std::optional<std::uint32_t> background;  // what that is shown as; nothing: transparent

    int Width() const { return (region.right - region.left) * scale; }
    int Height() const { return (region.bottom - region.top) * scale; }
    // A rectangle of the canvas in the framed picture's pixels.
    PixelRect Scaled(PixelRect r) const {
        return {(r.left - region.left) * scale, (r.top - region.top) * scale,
                (r.right - region.left) * scale, (r.bottom - region.top) * scale};
    }
    // The pixel value that Frame leaves for transparent pixels, if there are any.
    std::optional<std::uint32_t> Transparent() const {
        return background ? std::nullopt : std::optional<std::uint32_t>(canvasBackground);
    }
};

// The bounding rectangle of the pixels inside within (clipped to the buffer) that differ from
// background; empty if there are none.
PixelRect DrawnBounds(const PixelBuffer& pixels, std::uint32_t background, PixelRect within);

// The framing of a canvas of size canvas whose drawn pixels lie in drawn: the canvas whole, or
// with a crop margin drawn grown by it on each side, past the canvas's edges if need be.
// Throws EmptyPicture if a crop is asked for and drawn is empty.
Framing MakeFraming(const FramingOptions& options, PixelRect canvas, PixelRect drawn,
                    std::uint32_t canvasBackground);

// The pixels of part (canvas coordinates, inside framing.region) as the framed picture shows
// them: scale x scale each, background pixels in the background colour (left as the canvas's
// where they are transparent), background too where part is outside the canvas.
PixelBuffer Frame(const PixelBuffer& canvas, PixelRect part, const Framing& framing);
