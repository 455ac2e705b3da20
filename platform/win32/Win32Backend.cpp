// The Win32 window: a frame at the description's outer rectangle whose client area shows the
// canvas's pixels, and the window's messages turned into the form's events. The window procedure
// only queues events; the form handles them from WaitEvent's caller, outside the system's call.
#include <algorithm>
#include <deque>
#include <exception>
#include <string>
#include <utility>

#include "platform/Graphics.h"
#include "platform/SysUtils.h"
#include "platform/WindowBackend.h"
#include "platform/os/win32/Utf16.h"
#include "platform/win32/Win32.h"
#include "platform/win32/Win32Icon.h"

namespace {

constexpr wchar_t kClassName[] = L"TetraWindow";

// "cannot WHAT", with the system's reason where it gave one.
std::string Failure(const std::string& what) {
    const DWORD code = GetLastError();
    std::string text = "cannot " + what;
    if (code != 0) {
        text += " (error " + std::to_string(code) + ": " + SystemMessage(code) + ")";
    }
    return text;
}

bool KeyHeld(int key) {
    return (static_cast<unsigned short>(GetKeyState(key)) & 0x8000u) != 0;
}

TShiftState CurrentShift() {
    TShiftState s;
    if (KeyHeld(VK_SHIFT)) {
        s << ssShift;
    }
    if (KeyHeld(VK_CONTROL)) {
        s << ssCtrl;
    }
    if (KeyHeld(VK_MENU)) {
        s << ssAlt;
    }
    return s;
}

class Win32Backend final : public WindowBackend {
  public:
    ~Win32Backend() override { Close(); }

    ClientSize Open(const WindowSetup& setup) override;
    void Present(const PixelBuffer& pixels, PixelRect changed) override;
    bool WaitEvent(WindowEvent& event) override;
    void Close() override;

  private:
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM w, LPARAM l);
    LRESULT Handle(UINT message, WPARAM w, LPARAM l);
    void Queue(const WindowEvent& event);
    void Queue(WindowEvent::Kind kind) {
        WindowEvent event;
        event.kind = kind;
        Queue(event);
    }

    HWND window_ = nullptr;
    HICON icon_ = nullptr;
    std::deque<WindowEvent> events_;
    bool dispatching_ = false;  // inside WaitEvent's DispatchMessageW
    std::exception_ptr fault_;  // caught inside the window procedure, thrown from WaitEvent
};

ATOM RegisterWindowClass() {
    static const ATOM atom = [] {
        WNDCLASSEXW c{};
        c.cbSize = sizeof c;
        c.lpfnWndProc = DefWindowProcW;  // replaced per window once it is created
        c.hInstance = GetModuleHandleW(nullptr);
        c.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
        c.hIcon = LoadIconW(c.hInstance, L"MAINICON");
        c.lpszClassName = kClassName;
        // No background brush: the client area is only ever painted with the canvas.
        return RegisterClassExW(&c);
    }();
    return atom;
}

ClientSize Win32Backend::Open(const WindowSetup& setup) {
    if (RegisterWindowClass() == 0) {
        throw Exception(Failure("register the window class"));
    }
    // On Windows the description's rectangle is the frame's own, so it is taken as it is.
    window_ = CreateWindowExW(0, kClassName, WidenText(setup.caption).c_str(), WS_OVERLAPPEDWINDOW,
                              setup.left, setup.top, setup.width, setup.height, nullptr, nullptr,
                              GetModuleHandleW(nullptr), nullptr);
    if (window_ == nullptr) {
        throw Exception(Failure("create the window"));
    }
    SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    SetWindowLongPtrW(window_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Procedure));
    if (setup.icon != nullptr) {
        icon_ = CreateIconOfPixels(*setup.icon);
        if (icon_ != nullptr) {
            // The system scales the one picture for the title bar and the task switcher.
            SendMessageW(window_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon_));
            SendMessageW(window_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon_));
        }
    }
    // As the starting shortcut asks: normal, minimised or maximised.
    ShowWindow(window_, SW_SHOWDEFAULT);
    // The caller presents all of the client area next: the paint that showing asks for is done.
    ValidateRect(window_, nullptr);
    RECT client{};
    GetClientRect(window_, &client);
    // The caller clears the client area of the size returned; what showing it reported is moot.
    events_.clear();
    return {client.right - client.left, client.bottom - client.top};
}

// The canvas's pixel words are 32-bit BI_RGB's: B, G, R and an unused byte, 0x00RRGGBB.
static_assert(RgbToPixel(RGB(0x12, 0x34, 0x56)) == 0x123456u);

void Win32Backend::Present(const PixelBuffer& pixels, PixelRect changed) {
    if (window_ == nullptr) {
        return;
    }
    const auto [left, top, right, bottom] = changed.Within(pixels.width, pixels.height);
    if (right <= left || bottom <= top) {
        return;
    }
    // Just the changed rows, as a top-down DIB of its own, so no source origin convention
    // (bottom-up or top-down) comes into it.
    const int rows = bottom - top;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = pixels.width;
    info.bmiHeader.biHeight = -rows;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    // Straight from the canvas's own memory: nothing is copied on this side.
    const std::uint32_t* first =
        pixels.Pixels().subspan(static_cast<std::size_t>(top) * pixels.width).data();
    HDC dc = GetDC(window_);
    if (dc == nullptr) {
        throw Exception(Failure("draw in the window"));
    }
    SetDIBitsToDevice(dc, left, top, static_cast<DWORD>(right - left), static_cast<DWORD>(rows),
                      left, 0, 0, static_cast<UINT>(rows), first, &info, DIB_RGB_COLORS);
    ReleaseDC(window_, dc);
    GdiFlush();
}

void Win32Backend::Queue(const WindowEvent& event) {
    events_.push_back(event);
    // A message not dispatched by WaitEvent was sent from inside GetMessageW, which then waits on
    // for a posted one: post one to wake it. Such are a message from another thread (a resize or a
    // close from another program) and the system's own on this thread (a resize by the window
    // manager, which wine reports while it reads the display's events).
    if (!dispatching_ || InSendMessage()) {
        PostMessageW(window_, WM_NULL, 0, 0);
    }
}

bool Win32Backend::WaitEvent(WindowEvent& event) {
    while (events_.empty()) {
        if (fault_) {
            std::rethrow_exception(std::exchange(fault_, nullptr));
        }
        MSG message;
        if (window_ == nullptr || GetMessageW(&message, nullptr, 0, 0) <= 0) {
            return false;  // closed, WM_QUIT, or the queue is gone
        }
        TranslateMessage(&message);
        dispatching_ = true;
        DispatchMessageW(&message);
        dispatching_ = false;
    }
    event = events_.front();
    events_.pop_front();
    return true;
}

void Win32Backend::Close() {
    if (HWND const window = std::exchange(window_, nullptr)) {
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        DestroyWindow(window);
    }
    if (HICON const icon = std::exchange(icon_, nullptr)) {
        DestroyIcon(icon);
    }
    events_.clear();
}

LRESULT CALLBACK Win32Backend::Procedure(HWND window, UINT message, WPARAM w, LPARAM l) {
    auto* const self = reinterpret_cast<Win32Backend*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (self == nullptr) {
        return DefWindowProcW(window, message, w, l);
    }
    try {
        return self->Handle(message, w, l);
    } catch (...) {
        self->fault_ = std::current_exception();
        return DefWindowProcW(window, message, w, l);
    }
}

LRESULT Win32Backend::Handle(UINT message, WPARAM w, LPARAM l) {
    switch (message) {
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN: {
            WindowEvent event;
            event.kind = WindowEvent::Kind::KeyDown;
            event.key = static_cast<WORD>(w);
            event.shift = CurrentShift();
            Queue(event);
            // The system's own handling of a system key would enter menu mode (F10, Alt);
            // only Alt+F4 is left to it, which closes the window through WM_CLOSE.
            if (message == WM_SYSKEYDOWN && w == VK_F4 && (l & (1 << 29)) != 0) {
                break;
            }
            return 0;
        }
        case WM_SYSKEYUP:
        case WM_SYSCHAR:  // no menu to choose from, so no beep either
            return 0;
        case WM_SIZE:
            // Minimised, the window keeps its canvas; restoring reports the size again.
            if (w != SIZE_MINIMIZED) {
                WindowEvent event;
                event.kind = WindowEvent::Kind::Resized;
                event.width = LOWORD(l);
                event.height = HIWORD(l);
                Queue(event);
            }
            return 0;
        case WM_ERASEBKGND:
            return 1;  // the canvas covers the client area; no colour of the system's own
        case WM_PAINT: {
            // A repaint the system asks for clears the picture: the form paints nothing itself.
            PAINTSTRUCT paint;
            BeginPaint(window_, &paint);
            EndPaint(window_, &paint);
            Queue(WindowEvent::Kind::Exposed);
            return 0;
        }
        case WM_CLOSE:  // close button, Alt+F4, a request to end; the loop closes the window
            Queue(WindowEvent::Kind::CloseRequested);
            return 0;
        default:
            break;
    }
    return DefWindowProcW(window_, message, w, l);
}

}  // namespace

// The window class is registered as the first window opens; nothing else is process-wide.
void InitializeBackend() {}

std::unique_ptr<WindowBackend> CreateWindowBackend() {
    return std::make_unique<Win32Backend>();
}

void ShowErrorBox(const std::string& title, const std::string& message) {
    MessageBoxW(nullptr, WidenText(message).c_str(), WidenText(title).c_str(),
                MB_OK | MB_ICONERROR | MB_SETFOREGROUND);
}
