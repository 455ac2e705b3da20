// The one seam between forms and whatever shows them: start, open a window, deliver its
// events, present a pixel buffer, close. Each backend is its own library; the build picks one.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/PixelBuffer.h"
#include "platform/SysTypes.h"

struct WindowSetup {
    int left = 0;
    int top = 0;
    int width = 0;  // outer size, frame included
    int height = 0;
    std::string caption;                // UTF-8
    const PixelBuffer* icon = nullptr;  // 0xAARRGGBB, or none
    // The client area's colour, plain (0x00BBGGRR): what the window shows before the first
    // present, and where the system exposes it before the next.
    std::uint32_t background = 0;
};

struct WindowEvent {
    enum class Kind {
        KeyDown,         // key, shift
        Resized,         // the client area is now width x height
        Exposed,         // the system repainted the client area
        CloseRequested,  // close button, or a signal to end
    };
    Kind kind = Kind::Exposed;
    WORD key = 0;
    TShiftState shift;
    int width = 0;
    int height = 0;
    std::uint32_t* pixels = nullptr;  // Resized: the window's own pixels, as in ClientSize
};

struct ClientSize {
    int width = 0;
    int height = 0;
    // The client area's own memory, width x height of the canvas's pixel words, rows width
    // apart, where the canvas may draw so that a present copies nothing; it stays the window's
    // until the next Resized event or Close. None where the backend shows memory of the
    // canvas's own.
    std::uint32_t* pixels = nullptr;
};

class WindowBackend {
  public:
    virtual ~WindowBackend() = default;
    // Shows the window; returns the size of its client area. Throws Exception on failure. The
    // caller presents all of the client area next, so the repaints that showing it brings
    // are not reported as Exposed.
    virtual ClientSize Open(const WindowSetup& setup) = 0;
    // Shows the pixels in the client area before it returns; only those inside changed differ
    // from what was last shown, so a backend may copy just that rectangle, or only show it
    // where the pixels are the memory it lent.
    virtual void Present(const PixelBuffer& pixels, PixelRect changed) = 0;
    // Waits for the next event; false when there will be none. A backend whose system must get
    // control back between events (the page: the browser's own event loop) may instead leave
    // the message loop by unwinding when it has no event at hand (emscripten's "unwind", past
    // every C++ frame, running no destructor or catch clause), and call ResumeMessageLoop
    // once one comes.
    virtual bool WaitEvent(WindowEvent& event) = 0;
    virtual void Close() = 0;
};

// Defined by the backend library that the build links in.
// The backend's changes to the whole process before any window (Application->Initialize()
// makes them). The SDL window's, with the two it makes before main, are in
// platform/sdl/Startup.cpp; the others have none.
void InitializeBackend();
std::unique_ptr<WindowBackend> CreateWindowBackend();
// Shows a message in the backend's error box, where it has a display; otherwise does nothing.
void ShowErrorBox(const std::string& title, const std::string& message);

// Defined by the platform, for a backend whose WaitEvent unwinds: runs the main form's message
// loop on from where it stood, showing an Exception that ends it as the entry function does.
void ResumeMessageLoop();
