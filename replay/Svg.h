// The client area as SVG: the background and every stroke since the last clearing,
// at the canvas's own pixel coordinates, framed as the PNG is.
#pragma once

#include <string>
#include <vector>

#include "platform/Graphics.h"
#include "replay/Framing.h"

// Keeps the strokes drawn since the last Fill: no history beyond the current picture.
class StrokeRecorder : public CanvasObserver {
  public:
    struct Stroke {
        int x0, y0, x1, y1;
        TColor colour;
    };

    explicit StrokeRecorder(TCanvas* canvas) : canvas_(canvas) { canvas_->SetObserver(this); }
    ~StrokeRecorder() override { canvas_->SetObserver(nullptr); }

    void Filled(TColor colour) override;
    void MovedTo(int x, int y) override;
    void LinedTo(int x, int y) override;

    TColor background = clBtnFace;
    std::vector<Stroke> strokes;

  private:
    TCanvas* canvas_;
    int penX_ = 0;
    int penY_ = 0;
};

// The canvas draws a one-pixel line through pixel centres, so the strokes are shifted by half
// a pixel and drawn with crisp edges: each covers the pixels the canvas set. The view box is the
// framing's region and the outer size the framed PNG's, so a scale enlarges without moving any
// stroke; a transparent background is no rectangle at all.
std::string RenderSvg(const StrokeRecorder& recorder, const Framing& framing);
