// Exact comparison of floats by their bit patterns.
#pragma once

#include <cstdint>
#include <cstring>

#include "geometry/Point3.h"

// std::memcpy, not std::bit_cast, which the web build's C++ library lacks.
inline std::uint32_t Bits(float f) {
    std::uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    return bits;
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
