// Writing doubles with 15 significant digits, rounded half away from zero on the exact binary
// value, in the fixed or scientific form of the exchange file. This runs for every coordinate
// written, so the usual values take a short exact integer path and nothing is allocated.
#include <bit>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstring>

#include "common/MyFunc.h"
#include "common/Pow10.h"

namespace k207 {

using detail::kPow10U64;

namespace {

constexpr int kSignificant = 15;
// Values of 10^15 and above have a decimal exponent beyond the fixed form's digits.
constexpr double kFixedLimit = 1e15;
constexpr int kMaxExactPow10 = 22;

// The rounded digits d1..dn (no trailing zero) and the exponent E of 0.d1..dn x 10^E.
struct Decimal {
    char digits[kSignificant + 2] = {};
    int count = 0;
    int exponent = 0;
};

void DropTrailingZeros(Decimal &d) {
    while (d.count > 1 && d.digits[d.count - 1] == '0') {
        --d.count;
    }
}

// Binary exponents in [-24, 49] with a 53-bit m cover 1e-7 <= a < 1e15: every value
// a drawing normally holds.
constexpr double kScaledLow = 1e-7;
constexpr uint64_t kLow15 = 100000000000000;   // 10^14, the smallest 15-digit integer
constexpr uint64_t kHigh15 = 1000000000000000; // 10^15
// 10^-8 .. 10^15 as doubles (the negative powers rounded), for picking the scale.
constexpr int kPow10DoubleMin = -8;
constexpr double kPow10Double[] = {1e-8, 1e-7, 1e-6, 1e-5, 1e-4, 1e-3, 1e-2, 1e-1,
                                   1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                   1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
__extension__ typedef unsigned __int128 Uint128;

// 10^k as a 128-bit integer, k <= 22.
Uint128 Pow10Wide(int k) {
    return k <= 19 ? Uint128{kPow10U64[k]} : Uint128{kPow10U64[19]} * kPow10U64[k - 19];
}

// Exact rounding for 1e-7 <= a < 1e15, where a = m x 2^-s with s in 3..76: the integer
// N = a x 10^k with 15 digits is floor(m x 10^k / 2^s) (m x 10^k < 2^127 for k <= 22),
// and the remainder below 2^s says whether the dropped part is at least one half.
bool ScaledDecimal(double a, Decimal &out) {
    if (a < kScaledLow || a >= kFixedLimit) {
        return false;
    }
    const auto bits = std::bit_cast<uint64_t>(a);
    const int e2 = static_cast<int>(bits >> 52) - 1023; // a in [2^e2, 2^(e2+1))
    const uint64_t m = (bits & ((uint64_t{1} << 52) - 1)) | (uint64_t{1} << 52);
    const int s = 52 - e2;
    // floor(e2 x log10(2)) is floor(log10(a)) or one less; one comparison settles it. The
    // powers below 1 are rounded, so a value next to one may still need the second attempt.
    int e10 = (e2 * 1233) >> 12;
    if (a >= kPow10Double[e10 + 1 - kPow10DoubleMin]) {
        ++e10;
    }
    int k = 14 - e10;
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (k < 0 || k > kMaxExactPow10) {
            return false;
        }
        const Uint128 scaled = Uint128{m} * Pow10Wide(k);
        auto n = static_cast<uint64_t>(scaled >> s);
        if (n >= kHigh15) {
            --k;
            continue;
        }
        if (n < kLow15) {
            ++k;
            continue;
        }
        const Uint128 rest = scaled & ((Uint128{1} << s) - 1);
        if (rest >= (Uint128{1} << (s - 1))) {
            ++n; // half or more, away from zero; 10^15 - 1 may become 10^15
        }
        // Usual values end in many zeros: drop them before printing (n > 0 here).
        int zeros = 0;
        for (int step : {8, 4, 2, 1}) {
            if (n % kPow10U64[step] == 0) {
                n /= kPow10U64[step];
                zeros += step;
            }
        }
        const auto r = std::to_chars(out.digits, out.digits + sizeof out.digits, n);
        out.count = static_cast<int>(r.ptr - out.digits);
        out.exponent = out.count + zeros - k;
        return true;
    }
    return false;
}

// Reads "d.ddde+XX" (or "de-XX") from std::to_chars: the digits and the exponent X.
void ParseScientific(const char *p, const char *end, char *digits, int &count, int &exp10) {
    count = 0;
    for (; p != end && *p != 'e'; ++p) {
        if (*p != '.') {
            digits[count++] = *p;
        }
    }
    ++p; // 'e'
    const bool negative = *p == '-';
    ++p; // sign, always written
    int e = 0;
    for (; p != end; ++p) {
        e = e * 10 + (*p - '0');
    }
    exp10 = negative ? -e : e;
}

// Adds one unit in the 15th digit, carrying into the exponent when all are nines.
void RoundUp(Decimal &d) {
    int k = kSignificant - 1;
    while (k >= 0 && d.digits[k] == '9') {
        d.digits[k--] = '0';
    }
    if (k < 0) {
        d.digits[0] = '1';
        ++d.exponent;
    } else {
        ++d.digits[k];
    }
}

// True when the 16-digit decimal `digits` x 10^q equals `a` exactly. With a = m x 2^e, m odd,
// and the last digit 5 (so the digits are odd), both sides have 2-adic order e = q, and the
// odd parts must agree: m = digits x 5^q, or digits = m x 5^-q.
bool IsExactSixteen(const char *digits, int q, double a) {
    uint64_t d = 0;
    for (int k = 0; k < kSignificant + 1; ++k) {
        d = d * 10 + static_cast<uint64_t>(digits[k] - '0');
    }
    const auto bits = std::bit_cast<uint64_t>(a);
    const auto biased = static_cast<int>(bits >> 52);
    uint64_t m = (bits & ((uint64_t{1} << 52) - 1)) | (uint64_t{1} << 52);
    int e = biased - 1075;
    const int tz = std::countr_zero(m);
    m >>= tz;
    e += tz;
    if (e != q) {
        return false;
    }
    if (q >= 0) {
        // digits >= 10^15, so 25 x digits is already beyond the 53-bit m.
        return q <= 1 && m == d * (q == 0 ? 1 : 5);
    }
    uint64_t p5 = 1;
    for (int k = 0; k < -q; ++k) {
        if (p5 > d) {
            return false;
        }
        p5 *= 5;
    }
    return d % p5 == 0 && d / p5 == m;
}

// Correct 15-digit rounding of the exact value; ties are impossible when this is called.
void PreciseDecimal(double a, Decimal &out) {
    char buf[32];
    const auto r =
        std::to_chars(buf, buf + sizeof buf, a, std::chars_format::scientific, kSignificant - 1);
    int exp10 = 0;
    ParseScientific(buf, r.ptr, out.digits, out.count, exp10);
    out.exponent = exp10 + 1;
    DropTrailingZeros(out);
}

// Any finite a > 0.
void RoundTo15(double a, Decimal &out) {
    if (ScaledDecimal(a, out)) {
        return;
    }
    if (a < DBL_MIN) {
        // Subnormal: the shortest form can be much shorter than the 15-digit rounding
        // (5E-324 for 4.94065645841247E-324), and exact values have hundreds of digits.
        PreciseDecimal(a, out);
        return;
    }
    // The shortest round-trip digits S lie within half an ulp of a, which is under 1.12
    // units of the 16th digit: up to 15 digits S is the rounding itself, otherwise its last
    // one or two digits decide the rounding unless they lie near the midpoint.
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, a, std::chars_format::scientific);
    char digits[20];
    int count = 0;
    int exp10 = 0;
    ParseScientific(buf, r.ptr, digits, count, exp10);
    out.exponent = exp10 + 1;
    if (count <= kSignificant) {
        std::memcpy(out.digits, digits, static_cast<std::size_t>(count));
        out.count = count;
        return;
    }
    int tail = digits[kSignificant] - '0';
    if (count == kSignificant + 1) {
        // Only an exact 16-digit value ending in 5 is a tie; it rounds away from zero.
        const bool tie = tail == 5 && IsExactSixteen(digits, exp10 - kSignificant, a);
        tail = tie ? 99 : tail * 10;
    } else {
        tail = tail * 10 + (digits[kSignificant + 1] - '0');
    }
    // In units of the 17th digit, S is within 11.2 of a, and the midpoint is 50.
    if (tail <= 38 || tail >= 62) {
        std::memcpy(out.digits, digits, kSignificant);
        out.count = kSignificant;
        if (tail >= 62) {
            RoundUp(out);
        }
        DropTrailingZeros(out);
        return;
    }
    PreciseDecimal(a, out);
}

// Short copies inline: a library call per piece costs more than the few chars moved.
inline char *Put(char *p, const char *from, int count) {
    for (int k = 0; k < count; ++k) {
        *p++ = from[k];
    }
    return p;
}

inline char *PutZeros(char *p, int count) {
    for (int k = 0; k < count; ++k) {
        *p++ = '0';
    }
    return p;
}

// Fixed form for exponents -3..15, scientific otherwise.
std::size_t Format(const Decimal &d, bool negative, char *out) {
    char *p = out;
    if (negative) {
        *p++ = '-';
    }
    const int n = d.count;
    const int e = d.exponent;
    if (e >= -3 && e <= 0) {
        *p++ = '0';
        *p++ = '.';
        p = PutZeros(p, -e);
        p = Put(p, d.digits, n);
    } else if (e > 0 && e <= kSignificant) {
        if (n <= e) {
            p = Put(p, d.digits, n);
            p = PutZeros(p, e - n);
        } else {
            p = Put(p, d.digits, e);
            *p++ = '.';
            p = Put(p, d.digits + e, n - e);
        }
    } else {
        *p++ = d.digits[0];
        if (n > 1) {
            *p++ = '.';
            p = Put(p, d.digits + 1, n - 1);
        }
        *p++ = 'E';
        p = std::to_chars(p, out + kFloatCharsMax, e - 1).ptr;
    }
    return static_cast<std::size_t>(p - out);
}

} // namespace

std::size_t FloatToChars(double v, char *out) {
    if (std::isnan(v)) {
        std::memcpy(out, "NAN", 3);
        return 3;
    }
    if (std::isinf(v)) {
        if (v < 0) {
            std::memcpy(out, "-INF", 4);
            return 4;
        }
        std::memcpy(out, "INF", 3);
        return 3;
    }
    if (v == 0.0) {
        out[0] = '0'; // both zeros
        return 1;
    }
    Decimal d;
    RoundTo15(std::fabs(v), d);
    return Format(d, v < 0, out);
}

Text FloatToText(double v) {
    char buf[kFloatCharsMax];
    const std::size_t n = FloatToChars(v, buf);
    return Text(buf, buf + n);
}

} // namespace k207
