// The extended format emulated in integers (see Extended.h). Every operation forms its exact
// result, or a stand-in that rounds the same way, as a 128-bit integer and rounds that once
// to 64 bits. Speed matters little: only blank dimensions and PointDistance come here.
#include "common/Extended.h"

#include <bit>
#include <cmath>
#include <utility>

#include "common/Uint128.h"

namespace k207::detail {

namespace {

constexpr uint64_t kTopBit = uint64_t{1} << 63;

Extended Zero(bool negative) {
    return {0, 0, negative};
}

// The value v x 2^exponent (v non-zero) rounded to 64 bits, to nearest with ties to even.
// A v whose lowest bit stands for a non-zero rest below it (a sticky bit) rounds like the
// exact value, as long as at least two bits are dropped.
Extended Round(Uint128 v, int64_t exponent, bool negative) {
    const int width = BitWidth(v);
    if (width <= 64) {
        return {v.low << (64 - width), static_cast<int32_t>(exponent - (64 - width)), negative};
    }
    const int drop = width - 64;
    uint64_t mantissa = (v >> drop).low;
    const Uint128 rest = v & ((Uint128{1} << drop) - Uint128{1});
    const Uint128 half = Uint128{1} << (drop - 1);
    exponent += drop;
    if (rest > half || (rest == half && (mantissa & 1) != 0)) {
        if (++mantissa == 0) { // all ones rounded up: the next power of two
            mantissa = kTopBit;
            ++exponent;
        }
    }
    return {mantissa, static_cast<int32_t>(exponent), negative};
}

// True when |a| < |b|.
bool Smaller(const Extended &a, const Extended &b) {
    return a.exponent != b.exponent ? a.exponent < b.exponent : a.mantissa < b.mantissa;
}

} // namespace

Extended ToExtended(double v) {
    const auto bits = std::bit_cast<uint64_t>(v);
    const bool negative = (bits >> 63) != 0;
    const auto biased = static_cast<int32_t>((bits >> 52) & 0x7FF);
    const uint64_t fraction = bits & ((uint64_t{1} << 52) - 1);
    if (biased == 0) {
        if (fraction == 0) {
            return Zero(negative);
        }
        // Subnormal: fraction x 2^-1074, normalized.
        const int shift = std::countl_zero(fraction);
        return {fraction << shift, -1074 - shift, negative};
    }
    return {(fraction << 11) | kTopBit, biased - 1075 - 11, negative};
}

double ToDouble(Extended a) {
    const uint64_t sign = a.negative ? kTopBit : 0;
    if (a.mantissa == 0) {
        return std::bit_cast<double>(sign);
    }
    // The double keeps the bits from 2^lowest up: 53 bits, or fewer below the normal range.
    const int64_t top = int64_t{a.exponent} + 63;
    const int64_t lowest = top - 52 > -1074 ? top - 52 : -1074;
    const int64_t drop = lowest - a.exponent; // 11 or more
    uint64_t kept = 0;
    if (drop < 64) {
        kept = a.mantissa >> drop;
        const uint64_t rest = a.mantissa & ((uint64_t{1} << drop) - 1);
        const uint64_t half = uint64_t{1} << (drop - 1);
        if (rest > half || (rest == half && (kept & 1) != 0)) {
            ++kept; // may reach 2^53, the next binade
        }
    } else if (drop == 64) {
        kept = a.mantissa > kTopBit ? 1 : 0; // below half the smallest subnormal, or a tie to 0
    }
    if (kept == 0) {
        return std::bit_cast<double>(sign);
    }
    if (kept < (uint64_t{1} << 52)) {
        return std::bit_cast<double>(sign | kept); // subnormal: lowest is -1074
    }
    int64_t exponent = lowest;
    if (kept == (uint64_t{1} << 53)) {
        kept >>= 1;
        ++exponent;
    }
    const int64_t biased = exponent + 1075;
    if (biased >= 0x7FF) {
        return std::bit_cast<double>(sign | (uint64_t{0x7FF} << 52)); // infinity
    }
    return std::bit_cast<double>(sign | (static_cast<uint64_t>(biased) << 52) |
                                 (kept & ((uint64_t{1} << 52) - 1)));
}

Extended operator+(Extended a, Extended b) {
    if (a.mantissa == 0 || b.mantissa == 0) {
        if (a.mantissa == 0 && b.mantissa == 0) {
            return Zero(a.negative && b.negative);
        }
        return a.mantissa == 0 ? b : a;
    }
    if (Smaller(a, b)) {
        std::swap(a, b);
    }
    // Both mantissas move up 62 bits, so the sum keeps two spare bits on top and the smaller
    // operand, aligned below the larger, keeps 62 bits under the rounding point; what falls
    // off the end still counts as a sticky lowest bit.
    constexpr int kUp = 62;
    const Uint128 larger = Uint128{a.mantissa} << kUp;
    const int64_t shift = int64_t{a.exponent} - b.exponent;
    Uint128 smaller = 1; // shifted out completely: only the sticky bit stays
    if (shift < 64 + kUp) {
        const Uint128 whole = Uint128{b.mantissa} << kUp;
        smaller = whole >> static_cast<int>(shift);
        if ((smaller << static_cast<int>(shift)) != whole) {
            smaller.low |= 1;
        }
    }
    const Uint128 sum = a.negative == b.negative ? larger + smaller : larger - smaller;
    if (sum == Uint128{0}) {
        return Zero(false); // exact cancellation gives +0 when rounding to nearest
    }
    return Round(sum, int64_t{a.exponent} - kUp, a.negative);
}

Extended operator-(Extended a, Extended b) {
    b.negative = !b.negative;
    return a + b;
}

Extended operator*(Extended a, Extended b) {
    const bool negative = a.negative != b.negative;
    if (a.mantissa == 0 || b.mantissa == 0) {
        return Zero(negative);
    }
    return Round(Multiply(a.mantissa, b.mantissa), int64_t{a.exponent} + b.exponent, negative);
}

Extended operator/(Extended a, Extended b) {
    const bool negative = a.negative != b.negative;
    if (a.mantissa == 0) {
        return Zero(negative);
    }
    // The quotient of the mantissas to 66 bits after the point, one bit at a time: the
    // mantissas lie within a factor of two, so it has 66 or 67 bits, and a non-zero remainder
    // becomes the sticky lowest bit.
    constexpr int kFractionBits = 66;
    uint64_t rest = a.mantissa;
    Uint128 quotient;
    if (rest >= b.mantissa) {
        rest -= b.mantissa;
        quotient = 1;
    }
    for (int k = 0; k < kFractionBits; ++k) {
        const bool carry = (rest >> 63) != 0; // twice the rest needs a 65th bit
        rest <<= 1;
        quotient = quotient << 1;
        if (carry || rest >= b.mantissa) {
            rest -= b.mantissa;
            quotient.low |= 1;
        }
    }
    if (rest != 0) {
        quotient.low |= 1;
    }
    return Round(quotient, int64_t{a.exponent} - b.exponent - kFractionBits, negative);
}

Extended Sqrt(Extended a) {
    if (a.mantissa == 0) {
        return a; // sqrt(-0) is -0
    }
    // n = mantissa x 2^up lies in [2^126, 2^128) with exponent - up even, so its integer
    // square root has exactly 64 bits and halves the exponent exactly.
    const int up = (a.exponent & 1) != 0 ? 63 : 64;
    const Uint128 n = Uint128{a.mantissa} << up;
    // Digit by digit, two bits of n per bit of the root; rest = n - root^2 so far.
    uint64_t root = 0;
    Uint128 rest;
    for (int k = 63; k >= 0; --k) {
        rest = (rest << 2) | ((n >> (2 * k)) & Uint128{3});
        const Uint128 trial = (Uint128{root} << 2) | Uint128{1}; // (2 root + 1)^2 - (2 root)^2
        root <<= 1;
        if (rest >= trial) {
            rest = rest - trial;
            root |= 1;
        }
    }
    // sqrt(n) >= root + 1/2 exactly when n - root^2 > root (no ties: n is an integer). The
    // root never rounds up past 64 bits: the largest n, (2^64 - 1) x 2^64, leaves rest = root.
    if (rest > Uint128{root}) {
        ++root;
    }
    return {root, static_cast<int32_t>((int64_t{a.exponent} - up) / 2), false};
}

Extended Trunc(Extended a) {
    if (a.mantissa == 0 || a.exponent >= 0) {
        return a; // zero, or no bits below the point
    }
    if (a.exponent <= -64) {
        return Zero(a.negative); // below one
    }
    // The top bit stays: it stands at 2^(63 + exponent), one or more.
    a.mantissa &= ~((uint64_t{1} << -a.exponent) - 1);
    return a;
}

double ExtendedDistance(double x1, double y1, double x2, double y2) {
    if (!std::isfinite(x1) || !std::isfinite(y1) || !std::isfinite(x2) || !std::isfinite(y2)) {
        // Infinity or NaN on the way in gives infinity or NaN in any precision.
        const double dx = x2 - x1;
        const double dy = y2 - y1;
        return std::sqrt(dx * dx + dy * dy);
    }
    const Extended dx = ToExtended(x2) - ToExtended(x1);
    const Extended dy = ToExtended(y2) - ToExtended(y1);
    return ToDouble(Sqrt(dx * dx + dy * dy));
}

double ExtendedDimensionLength(double d) {
    if (!std::isfinite(d)) {
        return d;
    }
    const Extended steps = Trunc(ToExtended(d) / kExtendedTenthNano + kExtendedHalf);
    return ToDouble(steps * kExtendedTenthNano);
}

} // namespace k207::detail
