// A window with no display: the client area is the canvas's buffer and nothing else.
// Tests and the replay tool run on it; it delivers only the events queued for it, and tells a
// watcher of each present.
#include <deque>
#include <utility>

#include "platform/offscreen/Offscreen.h"

namespace {

std::deque<WindowEvent>& Queue() {
    static std::deque<WindowEvent> queue;
    return queue;
}

PresentWatcher& Watcher() {
    static PresentWatcher watcher;
    return watcher;
}

class OffscreenBackend final : public WindowBackend {
  public:
    // No frame: the client area has the window's outer size.
    ClientSize Open(const WindowSetup& setup) override { return {setup.width, setup.height}; }
    void Present(const PixelBuffer& pixels, PixelRect changed) override {
        if (Watcher()) {
            Watcher()(pixels, changed);
        }
    }
    bool WaitEvent(WindowEvent& event) override {
        if (Queue().empty()) {
            return false;
        }
        event = Queue().front();
        Queue().pop_front();
        return true;
    }
    void Close() override {}
};

}  // namespace

void QueueOffscreenEvent(const WindowEvent& event) {
    Queue().push_back(event);
}

void ClearOffscreenEvents() {
    Queue().clear();
}

void WatchOffscreenPresents(PresentWatcher watcher) {
    Watcher() = std::move(watcher);
}

// Nothing to start: the offscreen window changes nothing of the process.
void InitializeBackend() {}

std::unique_ptr<WindowBackend> CreateWindowBackend() {
    return std::make_unique<OffscreenBackend>();
}

void ShowErrorBox(const std::string&, const std::string&) {}
