// Powers of ten as 64-bit integers and as exact doubles: the one table of each, shared by the
// number readers and writers.
#pragma once

#include <cstdint>

namespace k207::detail {

// kPow10U64[k] = 10^k for k = 0..19 (10^19 is the largest that fits).
inline constexpr uint64_t kPow10U64[] = {1,
                                         10,
                                         100,
                                         1000,
                                         10000,
                                         100000,
                                         1000000,
                                         10000000,
                                         100000000,
                                         1000000000,
                                         10000000000,
                                         100000000000,
                                         1000000000000,
                                         10000000000000,
                                         100000000000000,
                                         1000000000000000,
                                         10000000000000000,
                                         100000000000000000,
                                         1000000000000000000,
                                         10000000000000000000u};

// kExactPow10[k] = 10^k as a double for k = 0..kMaxExactPow10: every power up to 10^22 is a
// double without rounding (5^22 < 2^53), so one multiplication or division of an exact
// mantissa by it is correctly rounded.
inline constexpr int kMaxExactPow10 = 22;
inline constexpr double kExactPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                         1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                         1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
static_assert(sizeof(kExactPow10) / sizeof(kExactPow10[0]) == kMaxExactPow10 + 1);

} // namespace k207::detail
