// Cropping, background and scale over a canvas's pixels; nothing here knows the file formats.
#include "replay/Framing.h"

#include <algorithm>

// Chooses the rectangle and colours to show, then paints them. DrawnBounds finds the tight
// rectangle of pixels unlike the background, which MakeFraming takes as drawn and widens by the
// margin when cropping. Frame paints a part of that region at the chosen scale. A Framing without
// a background means transparent: Frame leaves the canvas's own background colour there, for the
// encoder to mark.
PixelRect DrawnBounds(const PixelBuffer& pixels, std::uint32_t background, PixelRect within) {
    const PixelRect r = within.Within(pixels.width, pixels.height);
    PixelRect found;
    const auto drawn = [background](std::uint32_t p) { return p != background; };
    for (int y = r.top; y < r.bottom; ++y) {
        const std::uint32_t* row = pixels.Row(y).data();
        const std::uint32_t* first = std::find_if(row + r.left, row + r.right, drawn);
        if (first == row + r.right) {
            continue;
        }
        const int left = static_cast<int>(first - row);
        int right = r.right;
        // Stops at the latest on the drawn pixel that first points to.
        while (row[right - 1] == background) {
            --right;
        }
        // Rows come top down, so the first drawn row fixes the top and each later one moves the
        // bottom.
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
        // May reach past the canvas: drawn.left 0 with a margin of 2 gives -2. Frame fills such
        // pixels with background.
        f.region = {drawn.left - *margin, drawn.top - *margin, drawn.right + *margin,
                    drawn.bottom + *margin};
    }
    return f;
}

PixelBuffer Frame(const PixelBuffer& canvas, PixelRect part, const Framing& framing) {
    const int n = framing.scale;
    const std::uint32_t from = framing.canvasBackground;
    const std::uint32_t shown = framing.background.value_or(from);
    PixelBuffer out;
    out.Resize((part.right - part.left) * n, (part.bottom - part.top) * n);
    std::uint32_t* to = out.Pixels().data();
    for (int y = part.top; y < part.bottom; ++y) {
        // The row's pixels inside the canvas, between background beyond its edges.
        const bool inside = y >= 0 && y < canvas.height;
        // With a canvas 10 wide and a part from -2 to 12, left is 0 and right is 10: 2 background
        // pixels, 10 of the canvas, 2 of background. A row outside the canvas gets left equal to
        // right, so the last fill paints it whole.
        const int left = inside ? std::clamp(part.left, 0, canvas.width) : part.left;
        const int right = inside ? std::clamp(part.right, 0, canvas.width) : part.left;
        std::uint32_t* const first = to;
        to = std::fill_n(to, (left - part.left) * n, shown);
        const std::uint32_t* row = canvas.Row(inside ? y : 0).data();
        const auto show = [from, shown](std::uint32_t p) { return p == from ? shown : p; };
        if (n == 1) {
            to = std::transform(row + left, row + right, to, show);
        } else {
            for (int x = left; x < right; ++x) {
                to = std::fill_n(to, n, show(row[x]));
            }
        }
        to = std::fill_n(to, (part.right - std::max(right, left)) * n, shown);
        // The row just painted is already n times as wide; n - 1 copies make it n times as high.
        for (int copy = 1; copy < n; ++copy) {
            to = std::copy(first, first + out.width, to);
        }
    }
    return out;
}
