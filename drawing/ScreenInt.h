// Conversions to screen pixels that are defined for every input.
// Out-of-range values saturate; NaN becomes INT_MIN, as x86's truncating conversion gives.
#pragma once

#include <cstdint>

// Truncates toward zero.
int TruncToInt(double value);
// Narrows an exact wide sum of screen values.
int SaturateToInt(std::int64_t value);
