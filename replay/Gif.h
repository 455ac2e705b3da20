// Animated GIF files, frame by frame, looping forever: through giflib, or on Windows through
// the system's GIF encoder.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/PixelBuffer.h"

// The logical screen every frame is drawn on, and the one colour table of all frames.
struct GifScreen {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> colours;  // pixel words of the canvas, 1 to 256 entries
    int background = 0;                  // the entry the screen starts as
    std::optional<int> transparent;      // the entry that is not drawn
};

struct GifFrame {
    PixelRect rect;  // where on the screen
    // rect's width x height entries of the colour table, row after row.
    std::vector<std::uint8_t> indices;
    int delay = 0;  // hundredths of a second it is shown for
    // Whether its rectangle is cleared to the background (transparent where there is a
    // transparent entry) once it has been shown; otherwise the next frame is drawn over it.
    bool cleared = false;
};

class GifWriter {
  public:
    // Throws std::runtime_error (on Windows OsError) if the encoder fails, here and below.
    explicit GifWriter(const GifScreen& screen);
    GifWriter(const GifWriter&) = delete;
    GifWriter& operator=(const GifWriter&) = delete;
    ~GifWriter();

    void Add(GifFrame frame);
    // The file, once every frame is added.
    std::string Finish();

  private:
    struct Encoder;
    std::unique_ptr<Encoder> encoder_;
};
