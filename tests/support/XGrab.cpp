// The window's pixels through XGetImage: slow, but what the server really shows.
#include "tests/support/XGrab.h"

#include <X11/Xutil.h>

#include <cstddef>

#include "platform/Graphics.h"

// Reads a window back from the server as XImages and turns each X pixel, taken as 0xRRGGBB, into
// the word RgbToPixel gives; the casts drop anything above bit 23, so 0xFFFF8000 becomes red 255,
// green 128, blue 0.
std::uint32_t PixelOfRrggbb(unsigned long rrggbb) {
    return RgbToPixel(RGB(static_cast<std::uint8_t>(rrggbb >> 16),
                          static_cast<std::uint8_t>(rrggbb >> 8),
                          static_cast<std::uint8_t>(rrggbb)));
}

std::optional<PixelBuffer> GrabWindow(Display* d, Window w) {
    XWindowAttributes a;
    // XGetImage on a window that is not viewable raises BadMatch, which ends the program under
    // Xlib's default error handler, so this is checked first.
    if (XGetWindowAttributes(d, w, &a) == 0 || a.map_state != IsViewable) {
        return std::nullopt;
    }
    XImage* image = XGetImage(d, w, 0, 0, static_cast<unsigned>(a.width),
                              static_cast<unsigned>(a.height), AllPlanes, ZPixmap);
    if (image == nullptr) {
        return std::nullopt;
    }
    PixelBuffer b;
    b.Resize(a.width, a.height);
    for (int y = 0; y < a.height; ++y) {
        for (int x = 0; x < a.width; ++x) {
            b.At(x, y) = PixelOfRrggbb(XGetPixel(image, x, y));
        }
    }
    XDestroyImage(image);
    return b;
}

// Makes no viewability or bounds check: the window must be viewable and (x, y) inside it, or
// XGetImage raises BadMatch.
std::optional<std::uint32_t> GrabPixel(Display* d, Window w, int x, int y) {
    XImage* image = XGetImage(d, w, x, y, 1, 1, AllPlanes, ZPixmap);
    if (image == nullptr) {
        return std::nullopt;
    }
    // The image is one pixel, indexed from its own corner, hence (0, 0) and not (x, y).
    const std::uint32_t p = PixelOfRrggbb(XGetPixel(image, 0, 0));
    XDestroyImage(image);
    return p;
}
