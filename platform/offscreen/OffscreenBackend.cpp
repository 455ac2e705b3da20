// A window with no display: the client area is the canvas's buffer and nothing else.
// Tests and the replay tool run on it; it never delivers an event.
#include "platform/WindowBackend.h"

namespace {

class OffscreenBackend final : public WindowBackend {
  public:
    // No frame: the client area has the window's outer size.
    ClientSize Open(const WindowSpec& spec) override { return {spec.width, spec.height}; }
    void Present(const PixelBuffer&) override {}
    bool WaitEvent(WindowEvent&) override { return false; }
    void Close() override {}
};

}  // namespace

std::unique_ptr<WindowBackend> CreateWindowBackend() {
    return std::make_unique<OffscreenBackend>();
}

void ShowErrorBox(const std::string&, const std::string&) {}
