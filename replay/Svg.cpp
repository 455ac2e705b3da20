// SVG text of the recorded picture.
#include "replay/Svg.h"

#include <cstdio>

// Records the canvas's drawing as line segments and writes them out as SVG. A fill empties the
// list, a move only places the pen, and a line stores a segment from the pen and leaves the pen at
// its end, so consecutive lines join up. RenderSvg writes the segments in the order drawn, so
// later ones cover earlier ones.
void StrokeRecorder::Filled(TColor colour) {
    background = colour;
    strokes.clear();
}

void StrokeRecorder::MovedTo(int x, int y) {
    penX_ = x;
    penY_ = y;
}

void StrokeRecorder::LinedTo(int x, int y) {
    // The colour is read now, since the pen may change before the picture is rendered, and the pen
    // still holds the line's start until the next two statements.
    strokes.push_back({penX_, penY_, x, y, canvas_->PenColor()});
    penX_ = x;
    penY_ = y;
}

namespace {

std::string Hex(TColor rgb) {
    // Exactly '#', six digits and the terminating null: channels 255, 128 and 0 give "#ff8000".
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", unsigned{RedOf(rgb)}, unsigned{GreenOf(rgb)},
                  unsigned{BlueOf(rgb)});
    return text;
}

}  // namespace

std::string RenderSvg(const StrokeRecorder& r, const Framing& framing) {
    const PixelRect& view = framing.region;
    const std::string x = std::to_string(view.left);
    const std::string y = std::to_string(view.top);
    // A region from left 10 to right 110 is 100 wide.
    const std::string w = std::to_string(view.right - view.left);
    const std::string h = std::to_string(view.bottom - view.top);
    std::string svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    svg += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(framing.Width()) +
           "\" height=\"" + std::to_string(framing.Height()) + "\" viewBox=\"" + x + " " + y + " " +
           w + " " + h + "\">\n";
    if (framing.background) {
        // Written first, because SVG paints in document order, and outside the group, so the
        // half-pixel shift leaves it alone.
        svg += "  <rect x=\"" + x + "\" y=\"" + y + "\" width=\"" + w + "\" height=\"" + h +
               "\" fill=\"" + Hex(PixelToRgb(*framing.background)) + "\"/>\n";
    }
    svg +=
        "  <g transform=\"translate(0.5 0.5)\" stroke-width=\"1\" stroke-linecap=\"butt\" "
        "shape-rendering=\"crispEdges\" fill=\"none\">\n";
    for (const StrokeRecorder::Stroke& s : r.strokes) {
        svg += "    <line x1=\"" + std::to_string(s.x0) + "\" y1=\"" + std::to_string(s.y0) +
               "\" x2=\"" + std::to_string(s.x1) + "\" y2=\"" + std::to_string(s.y1) +
               "\" stroke=\"" + Hex(ColorToRGB(s.colour)) + "\"/>\n";
    }
    svg += "  </g>\n</svg>\n";
    return svg;
}
