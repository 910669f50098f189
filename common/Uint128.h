// Unsigned 128-bit integers as two 64-bit halves, in plain C++: the full product of two 64-bit
// integers for the number writer, and the few other operations that the writer's tables and
// the extended-precision arithmetic need. Only the product has a fast path, selected in
// common/FastPaths.h; the result is the same on every path.
#pragma once

#include <bit>
#include <compare>
#include <cstdint>
#include <type_traits>

#include "common/FastPaths.h"

#if defined(K207_HAVE_UMULH)
#include <intrin.h>
#endif

namespace k207::detail {

struct Uint128 {
    // The members in this order make the defaulted comparison numeric.
    uint64_t high = 0;
    uint64_t low = 0;

    constexpr Uint128() = default;
    // Implicit, so that a 64-bit value widens as an integer would.
    constexpr Uint128(uint64_t v) : low(v) {}
    constexpr Uint128(uint64_t h, uint64_t l) : high(h), low(l) {}

    friend constexpr auto operator<=>(const Uint128 &, const Uint128 &) = default;
};

constexpr Uint128 operator+(Uint128 a, Uint128 b) {
    const uint64_t low = a.low + b.low;
    return {a.high + b.high + (low < a.low ? 1u : 0u), low};
}

// Wraps modulo 2^128, like the built-in unsigned types.
constexpr Uint128 operator-(Uint128 a, Uint128 b) {
    return {a.high - b.high - (a.low < b.low ? 1u : 0u), a.low - b.low};
}

constexpr Uint128 operator|(Uint128 a, Uint128 b) {
    return {a.high | b.high, a.low | b.low};
}

constexpr Uint128 operator&(Uint128 a, Uint128 b) {
    return {a.high & b.high, a.low & b.low};
}

// Shifts by 0 to 127 bits.
constexpr Uint128 operator<<(Uint128 a, int n) {
    if (n == 0) {
        return a;
    }
    if (n >= 64) {
        return {a.low << (n - 64), 0};
    }
    return {(a.high << n) | (a.low >> (64 - n)), a.low << n};
}

constexpr Uint128 operator>>(Uint128 a, int n) {
    if (n == 0) {
        return a;
    }
    if (n >= 64) {
        return {0, a.high >> (n - 64)};
    }
    return {a.high >> n, (a.low >> n) | (a.high << (64 - n))};
}

// The number of significant bits: 0 for zero, up to 128.
constexpr int BitWidth(Uint128 a) {
    return a.high != 0 ? 64 + static_cast<int>(std::bit_width(a.high))
                       : static_cast<int>(std::bit_width(a.low));
}

// a x b from four 32-bit partial products, none of whose sums can overflow.
constexpr Uint128 MultiplyPortable(uint64_t a, uint64_t b) {
    constexpr uint64_t kMask = 0xFFFFFFFF;
    const uint64_t aLow = a & kMask;
    const uint64_t aHigh = a >> 32;
    const uint64_t bLow = b & kMask;
    const uint64_t bHigh = b >> 32;
    const uint64_t lowLow = aLow * bLow;
    const uint64_t lowHigh = aLow * bHigh;
    const uint64_t highLow = aHigh * bLow;
    const uint64_t highHigh = aHigh * bHigh;
    const uint64_t cross = (lowLow >> 32) + (lowHigh & kMask) + highLow;
    return {highHigh + (lowHigh >> 32) + (cross >> 32), (cross << 32) | (lowLow & kMask)};
}

// The full product of two 64-bit integers.
constexpr Uint128 Multiply(uint64_t a, uint64_t b) {
#if defined(K207_HAVE_INT128)
    __extension__ typedef unsigned __int128 Native;
    const Native p = static_cast<Native>(a) * b;
    return {static_cast<uint64_t>(p >> 64), static_cast<uint64_t>(p)};
#elif defined(K207_HAVE_UMULH)
    if (std::is_constant_evaluated()) {
        return MultiplyPortable(a, b);
    }
    return {__umulh(a, b), a * b};
#else
    return MultiplyPortable(a, b);
#endif
}

// The high 64 bits of a x b: the number writer's one multiply per value.
constexpr uint64_t MultiplyHigh(uint64_t a, uint64_t b) {
#if defined(K207_HAVE_INT128)
    __extension__ typedef unsigned __int128 Native;
    return static_cast<uint64_t>((static_cast<Native>(a) * b) >> 64);
#elif defined(K207_HAVE_UMULH)
    if (std::is_constant_evaluated()) {
        return MultiplyPortable(a, b).high;
    }
    return __umulh(a, b);
#else
    return MultiplyPortable(a, b).high;
#endif
}

// a x b modulo 2^128.
constexpr Uint128 operator*(Uint128 a, Uint128 b) {
    Uint128 p = Multiply(a.low, b.low);
    p.high += a.high * b.low + a.low * b.high;
    return p;
}

// a / b for b > 0, one quotient bit at a time: for tables built at compile time.
constexpr Uint128 operator/(Uint128 a, Uint128 b) {
    Uint128 quotient;
    Uint128 rest;
    for (int k = 127; k >= 0; --k) {
        const bool carry = (rest.high >> 63) != 0; // rest x 2 would need a 129th bit
        rest = (rest << 1) | ((a >> k) & Uint128{1});
        quotient = quotient << 1;
        if (carry || rest >= b) {
            rest = rest - b;
            quotient.low |= 1;
        }
    }
    return quotient;
}

} // namespace k207::detail
