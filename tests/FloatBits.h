// Exact comparison of floats by their bit patterns.
#pragma once

#include <bit>
#include <cstdint>

#include "geometry/Point3.h"

// Turns floats into their raw bit patterns so that comparison is exact: 0.0f and -0.0f differ,
// while two NaNs with the same bits compare equal.
inline std::uint32_t Bits(float f) {
    return std::bit_cast<std::uint32_t>(f);
}

struct PointBits {
    std::uint32_t x, y, z;
    friend bool operator==(const PointBits&, const PointBits&) = default;
};

inline PointBits BitsOf(Point3 p) {
    return {Bits(p.x), Bits(p.y), Bits(p.z)};
}

inline void PrintTo(const PointBits& p, std::ostream* os) {
    *os << std::hex << "{0x" << p.x << ", 0x" << p.y << ", 0x" << p.z << "}" << std::dec;
}
