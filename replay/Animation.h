// Every picture of a run, kept as the rectangle each key changed, and the animated GIF of them:
// one frame a picture, each exactly the picture as it was, framed alike.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/PixelBuffer.h"
#include "replay/Framing.h"

// The pictures have more colours than the 256 a GIF's colour table holds.
struct TooManyColours {};

// 10 frames a second: a full turn of 113 keys in about 11 s, each step still seen on its own.
constexpr int kDefaultDelayMs = 100;

class Animation {
  public:
    // Starts with the picture before any key; its pixels of canvasBackground are background.
    Animation(const PixelBuffer& first, std::uint32_t canvasBackground);

    // The next picture, which differs from the one before only inside changed (the canvas's
    // changed rectangle); of it, the rectangle of the pixels that differ is kept.
    void Add(const PixelBuffer& pixels, PixelRect changed);

    // The GIF: the screen is the pictures framed (a crop holds what any of them draws), the
    // first frame all of it, each later one only the rectangle of the pixels that differ from
    // the picture before (within what the key changed), shown delay hundredths
    // of a second each, looping. With a transparent background, a changed pixel cannot be
    // drawn transparent over the one before, so each frame is instead cleared once shown and
    // the next is all that its picture draws. Throws EmptyPicture, TooManyColours, or the
    // encoder's std::runtime_error.
    std::string EncodeGif(const FramingOptions& options, int delay) const;

  private:
    struct Picture {
        PixelRect differs;     // from the picture before; the first: all of it
        std::size_t runs = 0;  // where its rows start in runs_
    };

    std::uint8_t IndexOf(std::uint32_t pixel);
    // Keeps the pixels of r as the next picture's runs.
    void Keep(const PixelBuffer& pixels, PixelRect r);
    // Draws the next picture's runs over the one before it.
    void Replay(const Picture& next, PixelBuffer& picture) const;

    int width_;
    int height_;
    std::uint32_t canvasBackground_;
    std::vector<std::uint32_t> colours_;  // in order of first appearance
    bool tooManyColours_ = false;
    std::vector<Picture> pictures_;
    // Each changed rectangle row after row, as runs of one colour: the length (7 bits a byte,
    // low bits first, the high bit set on all but the last byte), then the colour's index.
    std::vector<std::uint8_t> runs_;
    PixelRect drawn_;   // every pixel that differs from the background in any picture
    PixelBuffer last_;  // the last picture added
};
