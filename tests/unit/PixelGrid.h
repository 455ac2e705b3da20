// Pixel goldens as ASCII art: '#' where the pen drew, '.' for the background.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Graphics.h"

// Pixels are compared by raw value, so one that differs from background in a single bit becomes
// '#', whatever its colour. Rows run from the top down, each b.width characters long; a buffer of
// height 0 gives no rows.
inline std::vector<std::string> GridOf(const PixelBuffer& b, std::uint32_t background) {
    std::vector<std::string> rows;
    for (int y = 0; y < b.height; ++y) {
        std::string row;
        for (int x = 0; x < b.width; ++x) {
            row += b.At(x, y) == background ? '.' : '#';
        }
        rows.push_back(row);
    }
    return rows;
}

inline std::string Joined(const std::vector<std::string>& rows) {
    std::string s;
    for (const std::string& r : rows) {
        s += "  " + r + "\n";
    }
    return s;
}

// The expected rows must agree in number and length as well as in content. On a mismatch both
// grids are printed whole.
inline ::testing::AssertionResult GridIs(const PixelBuffer& b, std::uint32_t background,
                                         const std::vector<std::string>& expected) {
    const std::vector<std::string> actual = GridOf(b, background);
    if (actual == expected) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "expected:\n"
                                         << Joined(expected) << "actual:\n"
                                         << Joined(actual);
}
