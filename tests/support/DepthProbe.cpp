// Test helper for an X server of any depth: a window's pixels, read back, against a colour or a
// picture as that depth can hold them. Each pixel is taken apart by the window's visual and each
// of its channels must be within one step of the channel's precision of what is expected, so a
// 16-bit server's 5 bits of red pass whichever way the colour was rounded to them.
//
//   depth-probe fill WINDOW RRGGBB MS      wait until every client pixel is the one colour
//   depth-probe compare WINDOW FILE.png MS wait until the client area is the picture
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <bit>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>

#include "tests/support/ReadPng.h"

namespace {

using Clock = std::chrono::steady_clock;

// What is expected of each pixel, 0x00RRGGBB.
struct Expected {
    int width = 0;  // 0: any size, every pixel `colour`
    int height = 0;
    std::optional<PixelBuffer> picture;
    std::uint32_t colour = 0;

    std::uint32_t At(int x, int y) const { return picture ? picture->At(x, y) : colour; }
};

// One channel of a visual: where it is in a pixel, and how many bits it has.
struct Channel {
    unsigned long mask;
    int shift;
    int bits;
};

Channel ChannelOf(unsigned long mask) {
    return {mask, std::countr_zero(mask), std::popcount(mask)};
}

// Whether a pixel's channel, widened to 8 bits, is within one step of the 8-bit value.
bool Near(unsigned long pixel, Channel c, std::uint32_t value) {
    const auto raw = static_cast<std::uint32_t>((pixel & c.mask) >> c.shift);
    const std::uint32_t widened = c.bits >= 8 ? raw >> (c.bits - 8) : raw << (8 - c.bits);
    const std::uint32_t step = c.bits >= 8 ? 1 : 1u << (8 - c.bits);
    return (widened > value ? widened - value : value - widened) < step;
}

// The number of pixels that differ, and the first of them in `first`; -1 if it cannot be read.
long Differences(Display* d, Window w, const Expected& expected, std::string& first) {
    XWindowAttributes a;
    if (XGetWindowAttributes(d, w, &a) == 0 || a.map_state != IsViewable) {
        first = "the window is not viewable";
        return -1;
    }
    if (expected.picture && (a.width != expected.width || a.height != expected.height)) {
        first = "size " + std::to_string(a.width) + "x" + std::to_string(a.height);
        return -1;
    }
    XImage* image = XGetImage(d, w, 0, 0, static_cast<unsigned>(a.width),
                              static_cast<unsigned>(a.height), AllPlanes, ZPixmap);
    if (image == nullptr) {
        first = "no image";
        return -1;
    }
    const Channel red = ChannelOf(a.visual->red_mask);
    const Channel green = ChannelOf(a.visual->green_mask);
    const Channel blue = ChannelOf(a.visual->blue_mask);
    long n = 0;
    for (int y = 0; y < a.height; ++y) {
        for (int x = 0; x < a.width; ++x) {
            const unsigned long pixel = XGetPixel(image, x, y);
            const std::uint32_t want = expected.At(x, y);
            if ((!Near(pixel, red, want >> 16) || !Near(pixel, green, (want >> 8) & 0xFF) ||
                 !Near(pixel, blue, want & 0xFF)) &&
                n++ == 0) {
                char text[96];
                std::snprintf(text, sizeof text, "first at (%d,%d): pixel %06lx for %06x", x, y,
                              pixel, want);
                first = text;
            }
        }
    }
    XDestroyImage(image);
    return n;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string command = argc == 5 ? argv[1] : "";
    if (command != "fill" && command != "compare") {
        std::fprintf(stderr, "usage: depth-probe fill WINDOW RRGGBB MS | compare WINDOW FILE MS\n");
        return 2;
    }
    Expected expected;
    if (command == "fill") {
        expected.colour = static_cast<std::uint32_t>(std::strtoul(argv[3], nullptr, 16));
    } else {
        expected.picture = ReadPng(argv[3]);
        if (!expected.picture) {
            std::fprintf(stderr, "depth-probe: cannot read %s\n", argv[3]);
            return 2;
        }
        expected.width = expected.picture->width;
        expected.height = expected.picture->height;
    }
    Display* d = XOpenDisplay(nullptr);
    if (d == nullptr) {
        std::fprintf(stderr, "depth-probe: cannot open the display\n");
        return 2;
    }
    const Window w = std::strtoul(argv[2], nullptr, 0);
    const auto deadline = Clock::now() + std::chrono::milliseconds(std::atoi(argv[4]));
    std::string first;
    long n = 0;
    while ((n = Differences(d, w, expected, first)) != 0 && Clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    XCloseDisplay(d);
    if (n != 0) {
        std::fprintf(stderr, "depth-probe: the window does not show %s: %ld pixels differ, %s\n",
                     argv[3], n, first.c_str());
        return 1;
    }
    return 0;
}
