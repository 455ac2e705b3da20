// The desktop icon as the build lays it out for the icon theme: a PNG in each of the theme's
// fixed-size folders from 16 to 256 pixels (read from the theme's own index.theme), and an SVG
// that librsvg draws as the picture's squares at any size.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "tests/support/ReadPng.h"
#include "tests/unit/ShellText.h"
#include "tools/IconFile.h"

namespace {

namespace fs = std::filesystem;

// The theme's folders of application icons drawn at one size from 16 to 256 pixels, each with
// its size: the sections of index.theme named NxN/apps with Size=N and no Scale but 1.
std::map<std::string, int> ThemeSizes() {
    std::map<std::string, int> sizes;
    std::ifstream in(HICOLOR_INDEX);
    std::string line;
    std::string section;
    std::map<std::string, std::string> keys;
    const auto take = [&] {
        const int size = keys.contains("Size") ? std::stoi(keys["Size"]) : 0;
        const std::string n = std::to_string(size);
        if (section == n + "x" + n + "/apps" && size >= 16 && size <= 256 &&
            (keys["Scale"].empty() || keys["Scale"] == "1")) {
            sizes[section] = size;
        }
        keys.clear();
    };
    while (std::getline(in, line)) {
        if (line.starts_with("[")) {
            take();
            section = line.substr(1, line.find(']') - 1);
        } else if (const auto eq = line.find('='); eq != std::string::npos) {
            keys[line.substr(0, eq)] = line.substr(eq + 1);
        }
    }
    take();
    return sizes;
}

const PixelBuffer& Picture() {
    static const PixelBuffer picture = ReadIconFile(MAINICON);
    return picture;
}

// The picture drawn size x size as squares of its pixels; size a whole multiple of its own.
PixelBuffer Squares(int size) {
    const PixelBuffer& picture = Picture();
    PixelBuffer out;
    out.Resize(size, size);
    const int k = size / picture.width;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            out.At(x, y) = picture.At(x / k, y / k);
        }
    }
    return out;
}

// The scalable icon as librsvg draws it at size x size.
std::optional<PixelBuffer> RenderedSvg(int size) {
    const std::string out = ::testing::TempDir() + "icon-theme-" + std::to_string(size) + ".png";
    const std::string svg = std::string(ICON_THEME) + "/scalable/apps/tetra.svg";
    const std::string command = std::string(RSVG_CONVERT) + " -w " + std::to_string(size) + " -h " +
                                std::to_string(size) + " -o " + ShellQuoted(out) + " " +
                                ShellQuoted(svg);
    if (std::system(command.c_str()) != 0) {
        return std::nullopt;
    }
    std::optional<PixelBuffer> png = ReadPngWithAlpha(ReadWholeFile(out));
    fs::remove(out);
    return png;
}

TEST(IconTheme, EachFixedSizeOfTheThemeHasThePictureAtThatSize) {
    ASSERT_EQ(Picture().width, 32);
    const std::map<std::string, int> sizes = ThemeSizes();
    ASSERT_GE(sizes.size(), 8u) << "too few sizes read from " << HICOLOR_INDEX;
    for (const auto& [folder, size] : sizes) {
        const std::string path = std::string(ICON_THEME) + "/" + folder + "/tetra.png";
        const std::optional<PixelBuffer> png = ReadPngWithAlpha(ReadWholeFile(path));
        ASSERT_TRUE(png.has_value()) << path;
        EXPECT_EQ(png->width, size) << path;
        EXPECT_EQ(png->height, size) << path;
        if (size % 32 == 0) {
            EXPECT_TRUE(*png == Squares(size)) << path;
        }
    }
    // And no folder the theme does not have, where no menu would look.
    std::set<std::string> made;
    for (const fs::directory_entry& size : fs::directory_iterator(ICON_THEME)) {
        made.insert(size.path().filename().string() + "/apps");
    }
    made.erase("scalable/apps");
    std::set<std::string> theme;
    for (const auto& [folder, size] : sizes) {
        theme.insert(folder);
    }
    EXPECT_EQ(made, theme);
}

TEST(IconTheme, TheScalableIconIsThePicturesSquaresAtAnySize) {
    // Its own size and whole multiples: the picture's pixels exactly, alpha included.
    for (const int size : {32, 64, 256}) {
        const std::optional<PixelBuffer> drawn = RenderedSvg(size);
        ASSERT_TRUE(drawn.has_value()) << size;
        ASSERT_EQ(drawn->width, size);
        EXPECT_TRUE(*drawn == Squares(size)) << size;
    }
    // Between them: every pixel one of the picture's colours, none a blend with its neighbour
    // or the ground showing through a seam between two squares.
    std::set<std::uint32_t> colours(Picture().Pixels().begin(), Picture().Pixels().end());
    for (const int size : {40, 48, 100}) {
        const std::optional<PixelBuffer> drawn = RenderedSvg(size);
        ASSERT_TRUE(drawn.has_value()) << size;
        int foreign = 0;
        for (const std::uint32_t p : drawn->Pixels()) {
            foreign += colours.contains(p) ? 0 : 1;
        }
        EXPECT_EQ(foreign, 0) << size;
    }
}

}  // namespace
