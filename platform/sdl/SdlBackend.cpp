// The SDL2 window: a software window surface that the canvas draws in, and SDL's events turned
// into the form's key-down, resize, expose and close events. What it changes for the whole
// process, and when, is in Startup.cpp.
#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <utility>

#include "platform/Graphics.h"
#include "platform/SysUtils.h"
#include "platform/WindowBackend.h"
#include "platform/sdl/ComposeTable.h"
#include "platform/sdl/EndOnSignal.h"
#include "platform/sdl/KeyMap.h"
#include "platform/sdl/NoWindow.h"
#include "platform/sdl/Startup.h"
#include "platform/sdl/StartupMemory.h"
#include "platform/sdl/WaylandConnection.h"
#include "platform/sdl/X11Background.h"
#include "platform/sdl/X11Backlog.h"
#include "platform/sdl/X11Errors.h"
#include "platform/sdl/X11Exposures.h"
#include "platform/sdl/X11Keys.h"

namespace {

// Set once a window has found that there is no display, so an error box is not tried again.
bool noDisplay = false;

// The canvas's pixel words are SDL_PIXELFORMAT_RGB888's, 0x00RRGGBB, in this build.
static_assert(RgbToPixel(RGB(0x12, 0x34, 0x56)) == 0x123456u);

// Whether the canvas can draw in the surface itself: its pixels are 0x00RRGGBB words, rows
// back to back, as the canvas's are.
bool Lendable(const SDL_Surface* surface) {
    return surface->format->format == SDL_PIXELFORMAT_RGB888 && surface->pitch == surface->w * 4 &&
           surface->pixels != nullptr && !SDL_MUSTLOCK(surface);
}

// Whether SDL has queued a SIZE_CHANGED of a window, which replaces its surface.
bool SizeChangeQueued() {
    bool queued = false;
    SDL_FilterEvents(
        [](void* found, SDL_Event* e) -> int {
            if (e->type == SDL_WINDOWEVENT && e->window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                *static_cast<bool*>(found) = true;
            }
            return 1;  // keeps every event
        },
        &queued);
    return queued;
}

TShiftState ShiftOf(Uint16 mod) {
    TShiftState s;
    if ((mod & KMOD_SHIFT) != 0) {
        s << ssShift;
    }
    if ((mod & KMOD_CTRL) != 0) {
        s << ssCtrl;
    }
    if ((mod & KMOD_ALT) != 0) {
        s << ssAlt;
    }
    return s;
}

// No box for it: a box needs memory too.
void ThrowIfMemoryIsShort() {
    if (MemoryIsShort()) {
        throw FatalException(NoMemoryMessage());
    }
}

// The window cannot be drawn in any more: a fault of the window, which ends the program.
[[noreturn]] void ThrowSurfaceLost() {
    throw FatalException(std::string("the window's drawing surface is lost: ") + SDL_GetError());
}

class SdlBackend final : public WindowBackend {
  public:
    ~SdlBackend() override { Close(); }

    ClientSize Open(const WindowSetup& setup) override;
    void Present(const PixelBuffer& pixels, PixelRect changed) override;
    bool WaitEvent(WindowEvent& event) override;
    void Close() override;

  private:
    void FitOuterSize();
    // The window's surface, lent to the canvas where it can draw there; null otherwise.
    std::uint32_t* Lend(SDL_Surface* surface);
    void ShowLent(PixelRect changed, int width, int height);

    WindowSetup setup_;
    SDL_Window* window_ = nullptr;
    // The surface's pixels, while the canvas draws in them; SDL frees them only when asked for
    // the surface after a resize, which only a SIZE_CHANGED event does here.
    std::uint32_t* lent_ = nullptr;
    bool asked_ = false;  // for a new surface since the last one was lent
    // The surface last presented to, and its size: pixels outside a changed rectangle are
    // already on it.
    const SDL_Surface* shownSurface_ = nullptr;
    int shownWidth_ = 0;
    int shownHeight_ = 0;
    bool initialised_ = false;
    bool frameFitted_ = false;
};

ClientSize SdlBackend::Open(const WindowSetup& setup) {
    setup_ = setup;
    PrepareSdlStart();
    // Xlib does not check every allocation of its start (its locale tables among them), so
    // with less headroom than that start takes it would crash rather than fail.
    ThrowIfMemoryIsShort();
    // Until Open returns: SDL's start reads no Compose table, which no key of ours goes through.
    const ComposeTableSkipped composeTableSkipped;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        noDisplay = true;
        throw Exception(NoWindowMessage(SDL_GetError()));
    }
    initialised_ = true;
    if (!ShowsWindows(SDL_GetCurrentVideoDriver())) {
        noDisplay = true;
        Close();
        throw Exception(NoWindowMessage(""));
    }
    // The software surface is much faster under X than the default OpenGL path. Other drivers
    // (Wayland) have no software surface of their own, so there it would leave none at all.
    // SDL reads the hint at the first SDL_GetWindowSurface.
    if (std::strcmp(SDL_GetCurrentVideoDriver(), "x11") == 0) {
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    }
    // Until the window manager reports its frame, the client area takes the whole outer size,
    // which is exactly right where there is no window manager.
    window_ = SDL_CreateWindow(setup.caption.c_str(), setup.left, setup.top, setup.width,
                               setup.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN);
    if (window_ == nullptr) {
        const std::string error = SDL_GetError();
        Close();
        ThrowIfMemoryIsShort();
        throw Exception("cannot create the window: " + error);
    }
    WatchWindow(window_);
    SetWindowBackground(window_, setup.background);
    if (setup.icon != nullptr && setup.icon->width > 0) {
        SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(
            const_cast<std::uint32_t*>(setup.icon->Pixels().data()), setup.icon->width,
            setup.icon->height, 32, setup.icon->width * 4, SDL_PIXELFORMAT_ARGB8888);
        if (icon != nullptr) {
            SDL_SetWindowIcon(window_, icon);
            SDL_FreeSurface(icon);
        }
    }
    // No input method between a key and the handler.
    SDL_StopTextInput();
    SDL_ShowWindow(window_);
    SDL_Surface* const surface = SDL_GetWindowSurface(window_);
    if (surface == nullptr) {
        const std::string message = NoSurfaceMessage(SDL_GetCurrentVideoDriver(), SDL_GetError());
        Close();
        ThrowIfMemoryIsShort();
        throw Exception(message);
    }
    // Making the surface waited for the server, so the repaints that mapping brought have
    // come; the caller presents all of the client area after them, so they need no present of
    // their own: neither they nor the SHOWN that SDL has queued are delivered.
    DropExposuresSoFar(window_);
    SDL_FilterEvents(
        [](void*, SDL_Event* e) -> int {
            return static_cast<int>(e->type != SDL_WINDOWEVENT ||
                                    (e->window.event != SDL_WINDOWEVENT_SHOWN &&
                                     e->window.event != SDL_WINDOWEVENT_EXPOSED));
        },
        nullptr);
    ReceiveKeysSdlDrops();
    HoldXEventBacklog(window_);
    WindowShown(true);
    return {surface->w, surface->h, Lend(surface)};
}

std::uint32_t* SdlBackend::Lend(SDL_Surface* surface) {
    asked_ = false;
    lent_ = Lendable(surface) ? static_cast<std::uint32_t*>(surface->pixels) : nullptr;
    shownSurface_ = surface;
    shownWidth_ = surface->w;
    shownHeight_ = surface->h;
    return lent_;
}

void SdlBackend::ShowLent(PixelRect changed, int width, int height) {
    const auto [left, top, right, bottom] = changed.Within(width, height);
    if (right <= left || bottom <= top) {
        return;
    }
    const SDL_Rect rect{left, top, right - left, bottom - top};
    if (SDL_UpdateWindowSurfaceRects(window_, &rect, 1) == 0) {
        return;
    }
    // A resize SDL has seen makes the surface invalid until it is asked for again, which frees
    // the pixels the canvas draws in; the SIZE_CHANGED that comes with it lends the new one
    // and has all of it shown. Asked for once, in case SDL replaced it without one.
    if (SizeChangeQueued()) {
        return;
    }
    if (!std::exchange(asked_, true)) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
        e.window.windowID = SDL_GetWindowID(window_);
        if (SDL_PushEvent(&e) == 1) {
            return;
        }
    }
    ThrowSurfaceLost();
}

void SdlBackend::FitOuterSize() {
    int top = 0, left = 0, bottom = 0, right = 0;
    if (SDL_GetWindowBordersSize(window_, &top, &left, &bottom, &right) != 0 ||
        (top == 0 && left == 0 && bottom == 0 && right == 0)) {
        return;
    }
    frameFitted_ = true;
    const int w = setup_.width - left - right;
    const int h = setup_.height - top - bottom;
    if (w > 0 && h > 0) {
        SDL_SetWindowSize(window_, w, h);
    }
    SDL_SetWindowPosition(window_, setup_.left + left, setup_.top + top);
}

void SdlBackend::Present(const PixelBuffer& pixels, PixelRect changed) {
    if (window_ == nullptr) {
        return;
    }
    if (lent_ != nullptr && pixels.Pixels().data() == lent_) {
        ShowLent(changed, pixels.width, pixels.height);
        return;
    }
    // The canvas has pixels of its own, to be copied. The surface is fetched every time: a
    // resize replaces it.
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (surface == nullptr) {
        ThrowSurfaceLost();
    }
    // A new surface has shown nothing yet, so all of it is copied.
    if (surface != shownSurface_ || surface->w != shownWidth_ || surface->h != shownHeight_) {
        changed = pixels.Bounds();
        shownSurface_ = surface;
        shownWidth_ = surface->w;
        shownHeight_ = surface->h;
    }
    const auto [left, top, right, bottom] =
        changed.Within(std::min(surface->w, pixels.width), std::min(surface->h, pixels.height));
    if (right <= left || bottom <= top) {
        return;
    }
    SDL_LockSurface(surface);
    // The changed rectangle's first pixel; its rows follow, width pixels apart.
    const std::uint32_t* const from =
        pixels.Pixels()
            .subspan(static_cast<std::size_t>(top) * static_cast<std::size_t>(pixels.width) +
                     static_cast<std::size_t>(left))
            .data();
    auto* const to = static_cast<Uint8*>(surface->pixels) +
                     static_cast<std::ptrdiff_t>(top) * surface->pitch +
                     static_cast<std::ptrdiff_t>(left) * surface->format->BytesPerPixel;
    SDL_ConvertPixels(right - left, bottom - top, SDL_PIXELFORMAT_RGB888, from, pixels.width * 4,
                      surface->format->format, to, surface->pitch);
    SDL_UnlockSurface(surface);
    const SDL_Rect rect{left, top, right - left, bottom - top};
    if (SDL_UpdateWindowSurfaceRects(window_, &rect, 1) != 0) {
        ThrowSurfaceLost();
    }
}

bool SdlBackend::WaitEvent(WindowEvent& event) {
    const auto deliver = [&event](WindowEvent::Kind kind) {
        event = WindowEvent{};
        event.kind = kind;
        return true;
    };
    SDL_Event e;
    while (window_ != nullptr && WaitEventWithBacklog(&e) != 0) {
        switch (e.type) {
            case SDL_QUIT:  // the close button of the last window, SIGINT or SIGTERM
                // SDL's Wayland driver says the same when the compositor has gone.
                if (WaylandConnectionLost(window_)) {
                    throw FatalException("the connection to the display is lost");
                }
                return deliver(WindowEvent::Kind::CloseRequested);
            case SDL_KEYDOWN:
                deliver(WindowEvent::Kind::KeyDown);
                event.key = VirtualKeyOfScancode(e.key.keysym.scancode);
                event.shift = ShiftOf(e.key.keysym.mod);
                frameFitted_ = true;  // the user has the window; leave it where it is
                return true;
            case SDL_SYSWMEVENT:
                if (const auto key = KeySdlDropped(e)) {
                    deliver(WindowEvent::Kind::KeyDown);
                    event.key = *key;
                    event.shift = ShiftOf(SDL_GetModState());
                    frameFitted_ = true;
                    return true;
                }
                break;
            case SDL_WINDOWEVENT:
                if (!frameFitted_) {
                    FitOuterSize();
                }
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_SIZE_CHANGED: {
                        // The canvas is moved to the new surface before it draws again.
                        SDL_Surface* const surface = SDL_GetWindowSurface(window_);
                        if (surface == nullptr) {
                            ThrowSurfaceLost();
                        }
                        deliver(WindowEvent::Kind::Resized);
                        event.width = surface->w;
                        event.height = surface->h;
                        event.pixels = Lend(surface);
                        return true;
                    }
                    case SDL_WINDOWEVENT_EXPOSED:
                    case SDL_WINDOWEVENT_SHOWN:
                    case SDL_WINDOWEVENT_RESTORED:
                        return deliver(WindowEvent::Kind::Exposed);
                    case SDL_WINDOWEVENT_CLOSE:
                        return deliver(WindowEvent::Kind::CloseRequested);
                    default:
                        break;
                }
                break;
            default:
                break;
        }
    }
    if (window_ != nullptr) {
        throw FatalException(std::string("the window's events are lost: ") + SDL_GetError());
    }
    return false;
}

void SdlBackend::Close() {
    // Cleared before SDL is called: Xlib ends the process on an X error, and the exit handlers
    // that then destroy the form come back here, where they must find nothing left to close.
    lent_ = nullptr;
    if (SDL_Window* const window = std::exchange(window_, nullptr)) {
        WindowShown(false);
        WatchWindow(nullptr);
        HoldXEventBacklog(nullptr);
        SDL_DestroyWindow(window);
    }
    if (std::exchange(initialised_, false)) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        SDL_Quit();
    }
}

}  // namespace

std::unique_ptr<WindowBackend> CreateWindowBackend() {
    return std::make_unique<SdlBackend>();
}

void ShowErrorBox(const std::string& title, const std::string& message) {
    // Only where a real display answers; with none, stderr has said it all. SDL is started
    // and stopped here only when no window has it running: the window goes on after the box.
    const bool ownVideo = SDL_WasInit(SDL_INIT_VIDEO) == 0;
    if (ownVideo) {
        PrepareSdlStart();
    }
    if (noDisplay || (ownVideo && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)) {
        return;
    }
    if (ShowsWindows(SDL_GetCurrentVideoDriver())) {
        const ChildrenEndWithTheProgram boxEndsWithTheProgram;
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), message.c_str(), nullptr);
    }
    if (ownVideo) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        SDL_Quit();
    }
}
