// A canvas drawing in memory a window backend lends it (the window's own pixels): it draws
// there and nowhere else, a copy of its pixels is the copy's own, and it stops on a resize;
// memory of the buffer's own starts cleared.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/Graphics.h"

namespace {

constexpr std::uint32_t kGuard = 0xDEADBEEF;
constexpr int kW = 5;
constexpr int kH = 3;

// The window's memory, with a guard word before and after the client area.
struct WindowMemory {
    std::vector<std::uint32_t> words = std::vector<std::uint32_t>(kW * kH + 2, kGuard);
    std::uint32_t* Client() { return words.data() + 1; }
    std::uint32_t At(int x, int y) const { return words[1 + static_cast<std::size_t>(y) * kW + x]; }
};

TEST(WindowPixels, TheCanvasDrawsInTheLentMemoryAndNowhereElse) {
    WindowMemory window;
    TCanvas canvas;
    canvas.Resize(kW, kH, window.Client());
    canvas.Fill(RGB(1, 2, 3));
    canvas.MoveTo(1, 1);
    canvas.LineTo(4, 1);  // (1,1), (2,1), (3,1); the end pixel not drawn
    EXPECT_EQ(canvas.Pixels().Pixels().data(), window.Client());
    EXPECT_EQ(window.words.front(), kGuard);
    EXPECT_EQ(window.words.back(), kGuard);
    for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) {
            const bool stroke = y == 1 && x >= 1 && x <= 3;
            EXPECT_EQ(window.At(x, y), RgbToPixel(stroke ? clBlack : RGB(1, 2, 3)))
                << x << "," << y;
        }
    }
}

TEST(WindowPixels, ACopyOfTheCanvasPixelsIsItsOwn) {
    WindowMemory window;
    TCanvas canvas;
    canvas.Resize(kW, kH, window.Client());
    canvas.Fill(RGB(1, 2, 3));
    const PixelBuffer copy = canvas.Pixels();
    canvas.Fill(RGB(4, 5, 6));
    EXPECT_NE(copy.Pixels().data(), window.Client());
    ASSERT_EQ(copy.Pixels().size(), static_cast<std::size_t>(kW) * kH);
    for (const std::uint32_t p : copy.Pixels()) {
        EXPECT_EQ(p, RgbToPixel(RGB(1, 2, 3)));
    }
    EXPECT_EQ(window.At(0, 0), RgbToPixel(RGB(4, 5, 6)));
}

TEST(WindowPixels, AResizeToMemoryOfItsOwnLeavesTheWindowAlone) {
    WindowMemory window;
    TCanvas canvas;
    canvas.Resize(kW, kH, window.Client());
    canvas.Fill(RGB(1, 2, 3));
    canvas.Resize(kW + 1, kH);
    canvas.Fill(RGB(4, 5, 6));
    EXPECT_EQ(canvas.Pixels().width, kW + 1);
    EXPECT_EQ(canvas.Pixels().At(kW, kH - 1), RgbToPixel(RGB(4, 5, 6)));
    for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) {
            EXPECT_EQ(window.At(x, y), RgbToPixel(RGB(1, 2, 3)));
        }
    }
}

// New pixels of the buffer's own are 0, whatever its memory held: made, made smaller after it
// was drawn in, and as large again.
TEST(WindowPixels, NewPixelsOfItsOwnAreCleared) {
    PixelBuffer buffer(kW, kH);
    const auto allZero = [&buffer] {
        const std::span<const std::uint32_t> p = buffer.Pixels();
        return p.size() == static_cast<std::size_t>(buffer.width) * buffer.height &&
               std::all_of(p.begin(), p.end(), [](std::uint32_t v) { return v == 0; });
    };
    EXPECT_TRUE(allZero());
    for (const int width : {kW - 1, kW}) {
        std::fill(buffer.Pixels().begin(), buffer.Pixels().end(), kGuard);
        buffer.Resize(width, kH);
        EXPECT_TRUE(allZero()) << width << " x " << kH;
    }
}

}  // namespace
