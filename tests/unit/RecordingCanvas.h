// Logs what is drawn on a canvas, one call a string: "Repaint", "MoveTo(x,y)", "LineTo(x,y)".
#pragma once

#include <string>
#include <vector>

#include "platform/Graphics.h"

class RecordingCanvas : public CanvasObserver {
  public:
    // The canvas gets this object's own address, so the recorder must stay where it was built, and
    // the canvas must outlive it because the destructor clears the observer there.
    explicit RecordingCanvas(TCanvas* canvas) : canvas_(canvas) { canvas_->SetObserver(this); }
    ~RecordingCanvas() override { canvas_->SetObserver(nullptr); }

    // The colour is dropped: fills in different colours log the same string.
    void Filled(TColor) override { calls.push_back("Repaint"); }
    void MovedTo(int x, int y) override { calls.push_back(Call("MoveTo", x, y)); }
    void LinedTo(int x, int y) override { calls.push_back(Call("LineTo", x, y)); }

    std::vector<std::string> calls;

  private:
    static std::string Call(const char* name, int x, int y) {
        return std::string(name) + "(" + std::to_string(x) + "," + std::to_string(y) + ")";
    }
    TCanvas* canvas_;
};
