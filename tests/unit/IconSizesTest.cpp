// The icon drawn at other sizes than its picture's: whole multiples as squares of the picture's
// pixels, shares of cover rounded to nearest, strokes that keep their strength when drawn smaller,
// transparent corners that stay transparent. Figures worked out by hand on small pictures.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tools/IconSizes.h"

namespace {

constexpr std::uint32_t kGround = 0xFFF0F0F0;
constexpr std::uint32_t kInk = 0xFF1E3C8C;
constexpr std::uint32_t kClear = 0x00000000;

PixelBuffer Picture(int size, const std::vector<std::uint32_t>& pixels) {
    PixelBuffer p(size, size);
    std::copy(pixels.begin(), pixels.end(), p.Pixels().begin());
    return p;
}

TEST(IconSizes, AWholeMultipleIsSquaresOfThePicturesPixels) {
    const PixelBuffer picture = Picture(2, {kClear, kGround, kInk, kGround});
    const PixelBuffer big = DrawIconAt(picture, 6);
    ASSERT_EQ(big.width, 6);
    ASSERT_EQ(big.height, 6);
    for (int y = 0; y < 6; ++y) {
        for (int x = 0; x < 6; ++x) {
            EXPECT_EQ(big.At(x, y), picture.At(x / 3, y / 3)) << x << "," << y;
        }
    }
}

TEST(IconSizes, ItsOwnSizeIsThePicture) {
    const PixelBuffer picture = Picture(2, {kClear, kGround, kInk, kGround});
    EXPECT_TRUE(DrawIconAt(picture, 2) == picture);
}

struct Case {
    const char* what;
    std::vector<std::uint32_t> picture;  // 4 x 4
    int size;
    std::uint32_t first;  // the new picture's top-left pixel
};

class Shrunk : public testing::TestWithParam<Case> {};

TEST_P(Shrunk, TopLeftPixel) {
    const Case& c = GetParam();
    EXPECT_EQ(DrawIconAt(Picture(4, c.picture), c.size).At(0, 0), c.first) << c.what;
}

// A 4 x 4 picture of ground; the top-left 2 x 2 block is what varies.
std::vector<std::uint32_t> Block(std::uint32_t a, std::uint32_t b, std::uint32_t c,
                                 std::uint32_t d) {
    std::vector<std::uint32_t> p(16, kGround);
    p[0] = a;
    p[1] = b;
    p[4] = c;
    p[5] = d;
    return p;
}

INSTANTIATE_TEST_SUITE_P(
    IconSizes, Shrunk,
    testing::Values(
        // Half size: one ink pixel of four is a quarter of the cover, doubled: half ink, half
        // ground, each channel rounded to nearest ((0x1E + 0xF0) / 2 = 0x87, and so on).
        Case{"one ink pixel of four", Block(kInk, kGround, kGround, kGround), 2, 0xFF8796BE},
        Case{"two ink pixels of four: the stroke at full strength",
             Block(kInk, kInk, kGround, kGround), 2, kInk},
        Case{"ground alone", Block(kGround, kGround, kGround, kGround), 2, kGround},
        Case{"a transparent pixel of four: three quarters opaque, its colour the ground's",
             Block(kClear, kGround, kGround, kGround), 2, 0xBFF0F0F0},
        Case{"all transparent stays 0", Block(kClear, kClear, kClear, kClear), 2, kClear},
        // Three quarters: each new pixel covers 4/3 picture pixels a side, its top-left one
        // wholly (9 of 16 cells): ink 9/16, times 4/3 is 3/4 of the colour.
        Case{"three quarters, ink in the top-left pixel", Block(kInk, kGround, kGround, kGround), 3,
             0xFF5369A5}));

}  // namespace
