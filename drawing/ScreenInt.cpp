// Saturating conversions to int.
#include "drawing/ScreenInt.h"

#include <cmath>
#include <limits>

namespace {
constexpr int kMin = std::numeric_limits<int>::min();
constexpr int kMax = std::numeric_limits<int>::max();
}  // namespace

int TruncToInt(double value) {
    if (std::isnan(value)) {
        return kMin;
    }
    // Both bounds are exact in double; anything truncating into [INT_MIN, INT_MAX] converts.
    if (value >= 2147483648.0) {
        return kMax;
    }
    if (value <= -2147483649.0) {
        return kMin;
    }
    return static_cast<int>(value);
}

int SaturateToInt(std::int64_t value) {
    if (value > kMax) {
        return kMax;
    }
    if (value < kMin) {
        return kMin;
    }
    return static_cast<int>(value);
}
