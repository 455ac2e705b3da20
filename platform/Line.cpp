// Bresenham stepping over just the visible run of a line, started from its closed form.
#include "platform/Line.h"

#include <algorithm>

namespace {

// Products of two 33-bit values; only the typedef form takes __extension__.
__extension__ typedef __int128 Wide;  // NOLINT(modernize-use-using)

template <class T>
T FloorDiv(T n, T d) {  // d > 0
    T q = n / d;
    if (n % d != 0 && n < 0) {
        --q;
    }
    return q;
}

template <class T>
T CeilDiv(T n, T d) {  // d > 0
    T q = n / d;
    if (n % d != 0 && n > 0) {
        ++q;
    }
    return q;
}

// The range of steps i for which start + sign*f(i) lies in [0, size): f is the step count along
// that axis, so the bound on f is returned as [lo, hi] with lo possibly negative.
void AxisBounds(std::int64_t start, int sign, std::int64_t size, std::int64_t& lo,
                std::int64_t& hi) {
    if (sign > 0) {
        lo = -start;
        hi = size - 1 - start;
    } else {
        lo = start - (size - 1);
        hi = start;
    }
}

}  // namespace

std::int64_t DrawLine(PixelBuffer& buffer, int x0, int y0, int x1, int y1, std::uint32_t colour,
                      LineRun& run) {
    const std::int64_t dx = static_cast<std::int64_t>(x1) - x0;
    const std::int64_t dy = static_cast<std::int64_t>(y1) - y0;
    if ((dx == 0 && dy == 0) || buffer.width <= 0 || buffer.height <= 0) {
        return 0;
    }
    const bool xMajor = (dx < 0 ? -dx : dx) >= (dy < 0 ? -dy : dy);
    const std::int64_t dMajor = xMajor ? dx : dy;
    const std::int64_t dMinor = xMajor ? dy : dx;
    const std::int64_t major0 = xMajor ? x0 : y0;
    const std::int64_t minor0 = xMajor ? y0 : x0;
    const std::int64_t majorSize = xMajor ? buffer.width : buffer.height;
    const std::int64_t minorSize = xMajor ? buffer.height : buffer.width;
    const int sMajor = dMajor < 0 ? -1 : 1;
    const int sMinor = dMinor < 0 ? -1 : 1;
    const std::int64_t b = dMajor < 0 ? -dMajor : dMajor;  // steps; b > 0
    const std::int64_t a = dMinor < 0 ? -dMinor : dMinor;  // a <= b

    // Steps i in [0, b) whose major coordinate is inside the buffer.
    std::int64_t lo = 0;
    std::int64_t hi = 0;
    AxisBounds(major0, sMajor, majorSize, lo, hi);
    lo = std::max<std::int64_t>(lo, 0);
    hi = std::min<std::int64_t>(hi, b - 1);

    // Minor offset r(i) = floor((2ia + c) / 2b), the nearest to i*a/b; on a tie the smaller
    // coordinate: the smaller offset going up the minor axis (c = b - 1), the larger going
    // down (c = b). It must lie in [rLo, rHi].
    const std::int64_t c = sMinor > 0 ? b - 1 : b;
    std::int64_t rLo = 0;
    std::int64_t rHi = 0;
    AxisBounds(minor0, sMinor, minorSize, rLo, rHi);
    if (rHi < 0 || lo > hi) {
        return 0;
    }
    rLo = std::max<std::int64_t>(rLo, 0);
    if (a == 0) {
        if (rLo > 0) {
            return 0;
        }
    } else {
        // Products of two 33-bit values need 128 bits; lines of ordinary size do not.
        constexpr std::int64_t kNarrow = std::int64_t(1) << 29;
        const bool narrow = b < kNarrow && rHi < kNarrow;
        const Wide first = narrow ? CeilDiv<std::int64_t>(2 * b * rLo - c, 2 * a)
                                  : CeilDiv<Wide>(Wide(2) * b * rLo - c, Wide(2) * a);
        const Wide last =
            narrow ? FloorDiv<std::int64_t>(2 * b * rHi + 2 * b - 1 - c, 2 * a)
                   : FloorDiv<Wide>(Wide(2) * b * rHi + Wide(2) * b - 1 - c, Wide(2) * a);
        const Wide wideLo = std::max<Wide>(lo, first);
        const Wide wideHi = std::min<Wide>(hi, last);
        if (wideLo > wideHi) {
            return 0;
        }
        // Both now lie within [lo, hi] of the major axis, so they fit.
        lo = static_cast<std::int64_t>(wideLo);
        hi = static_cast<std::int64_t>(wideHi);
    }
    if (lo > hi) {
        return 0;
    }

    // Error term of step lo, then plain incremental stepping.
    std::int64_t r = 0;
    std::int64_t rem = 0;
    if (lo < (std::int64_t(1) << 29)) {  // a < 2^32, so 2 * lo * a < 2^62
        const std::int64_t num = 2 * lo * a + c;
        r = num / (2 * b);
        rem = num % (2 * b);
    } else {
        const Wide num = Wide(2) * lo * a + c;
        r = static_cast<std::int64_t>(num / (Wide(2) * b));
        rem = static_cast<std::int64_t>(num % (Wide(2) * b));
    }
    const std::int64_t width = buffer.width;
    const std::int64_t x = xMajor ? major0 + sMajor * lo : minor0 + sMinor * r;
    const std::int64_t y = xMajor ? minor0 + sMinor * r : major0 + sMajor * lo;
    const std::ptrdiff_t stepMajor = xMajor ? sMajor : sMajor * width;
    const std::ptrdiff_t stepMinor = xMajor ? sMinor * width : sMinor;
    std::ptrdiff_t at = y * width + x;
    std::ptrdiff_t last = at;
    std::uint32_t* const pixels = buffer.Pixels().data();
    const std::int64_t twoA = 2 * a;
    const std::int64_t twoB = 2 * b;
    for (std::int64_t i = lo; i <= hi; ++i) {
        pixels[at] = colour;
        last = at;
        at += stepMajor;
        rem += twoA;
        if (rem >= twoB) {
            rem -= twoB;
            at += stepMinor;
        }
    }
    run = {static_cast<int>(x), static_cast<int>(y), static_cast<int>(last % width),
           static_cast<int>(last / width)};
    return hi - lo + 1;
}
