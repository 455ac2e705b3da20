// SVG text of the recorded picture.
#include "replay/Svg.h"

#include <cstdio>

void StrokeRecorder::Filled(TColor colour) {
    background = colour;
    strokes.clear();
}

void StrokeRecorder::MovedTo(int x, int y) {
    penX_ = x;
    penY_ = y;
}

void StrokeRecorder::LinedTo(int x, int y) {
    strokes.push_back({penX_, penY_, x, y, canvas_->PenColor()});
    penX_ = x;
    penY_ = y;
}

namespace {

std::string Hex(TColor colour) {
    const std::uint32_t p = ColorToPixel(colour);
    char text[8];
    std::snprintf(text, sizeof text, "#%06x", static_cast<unsigned>(p & 0xFFFFFF));
    return text;
}

}  // namespace

std::string RenderSvg(int width, int height, const StrokeRecorder& r) {
    const std::string w = std::to_string(width);
    const std::string h = std::to_string(height);
    std::string svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    svg += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + w + "\" height=\"" + h +
           "\" viewBox=\"0 0 " + w + " " + h + "\">\n";
    svg += "  <rect x=\"0\" y=\"0\" width=\"" + w + "\" height=\"" + h + "\" fill=\"" +
           Hex(r.background) + "\"/>\n";
    svg +=
        "  <g transform=\"translate(0.5 0.5)\" stroke-width=\"1\" stroke-linecap=\"butt\" "
        "shape-rendering=\"crispEdges\" fill=\"none\">\n";
    for (const StrokeRecorder::Stroke& s : r.strokes) {
        svg += "    <line x1=\"" + std::to_string(s.x0) + "\" y1=\"" + std::to_string(s.y0) +
               "\" x2=\"" + std::to_string(s.x1) + "\" y2=\"" + std::to_string(s.y1) +
               "\" stroke=\"" + Hex(s.colour) + "\"/>\n";
    }
    svg += "  </g>\n</svg>\n";
    return svg;
}
