// Powers of ten as 64-bit integers, shared by the number readers and writers.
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

} // namespace k207::detail
