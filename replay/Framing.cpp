// Cropping, background and scale over a canvas's pixels; nothing here knows the file formats.
#include "replay/Framing.h"

#include <algorithm>
#include <vector>

PixelRect DrawnBounds(const PixelBuffer& pixels, std::uint32_t background, PixelRect within) {
    const PixelRect r = within.Within(pixels.width, pixels.height);
    PixelRect found;
    const auto drawn = [background](std::uint32_t p) { return p != background; };
    for (int y = r.top; y < r.bottom; ++y) {
        const std::uint32_t* row = pixels.Data() + static_cast<std::size_t>(y) * pixels.width;
        const std::uint32_t* first = std::find_if(row + r.left, row + r.right, drawn);
        if (first == row + r.right) {
            continue;
        }
        const int left = static_cast<int>(first - row);
        int right = r.right;
        while (row[right - 1] == background) {
            --right;
        }
        found = found.Empty() ? PixelRect{left, y, right, y + 1}
                              : PixelRect{std::min(found.left, left), found.top,
                                          std::max(found.right, right), y + 1};
    }
    return found;
}

Framing MakeFraming(const FramingOptions& options, PixelRect canvas, PixelRect drawn,
                    std::uint32_t canvasBackground) {
    Framing f;
    f.region = canvas;
    f.scale = options.scale.value_or(1);
    f.canvasBackground = canvasBackground;
    const BackgroundChoice background = options.background.value_or(BackgroundChoice{});
    switch (background.kind) {
        case BackgroundChoice::Kind::Window:
            f.background = canvasBackground;
            break;
        case BackgroundChoice::Kind::Colour:
            f.background = background.colour;
            break;
        case BackgroundChoice::Kind::None:
            break;
    }
    if (const std::optional<int> margin = options.cropMargin) {
        if (drawn.Empty()) {
            throw EmptyPicture{};
        }
        f.region = {drawn.left - *margin, drawn.top - *margin, drawn.right + *margin,
                    drawn.bottom + *margin};
    }
    return f;
}

PixelBuffer Frame(const PixelBuffer& canvas, PixelRect part, const Framing& framing) {
    const int n = framing.scale;
    const int columns = part.right - part.left;
    const std::uint32_t shownBackground = framing.background.value_or(framing.canvasBackground);
    PixelBuffer out;
    out.Resize(columns * n, (part.bottom - part.top) * n);
    std::vector<std::uint32_t> row(static_cast<std::size_t>(columns));
    std::uint32_t* to = out.Data();
    for (int y = part.top; y < part.bottom; ++y) {
        for (int x = part.left; x < part.right; ++x) {
            const bool inside = x >= 0 && y >= 0 && x < canvas.width && y < canvas.height;
            const std::uint32_t p = inside ? canvas.At(x, y) : framing.canvasBackground;
            row[static_cast<std::size_t>(x - part.left)] =
                p == framing.canvasBackground ? shownBackground : p;
        }
        std::uint32_t* first = to;
        for (const std::uint32_t p : row) {
            to = std::fill_n(to, n, p);
        }
        for (int copy = 1; copy < n; ++copy) {
            to = std::copy(first, first + out.width, to);
        }
    }
    return out;
}
