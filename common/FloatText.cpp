// Writing doubles with 15 significant digits, rounded half away from zero on the exact binary
// value, in the fixed or scientific form of the exchange file. This runs for every number
// written, so the usual values take one exact integer multiply and nothing is allocated.
#include <array>
#include <bit>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstring>

#include "common/FastPaths.h"
#include "common/FloatChars.h"
#include "common/Uint128.h"
#include <k207/MyFunc.h>

namespace k207 {

namespace {

using detail::Uint128;

constexpr int kSignificant = 15;

constexpr int kExponentBias = 1023;

// The usual range is the binades 2^e2 .. 2^(e2+1) with e2 in [-43, 49], about 1.1e-13 to
// 1.1e15, minus the values from 10^15 up. There a = m x 2^(e2-52) with m < 2^53, and the
// 15-digit integer a x 10^k, k = 14 - floor(log10 a) in 0..27, comes from m x 5^k: both
// factors fit 64 bits, so their product is exact in 128 (common/Uint128.h).
constexpr int kFastMinE2 = -43;
constexpr int kFastMaxE2 = 49;
constexpr int kMaxPow5 = 27;

// 5^k shifted up to fill 64 bits, so that with m also shifted up (by 11) the product has its
// top bit at 126 or 127, and twice a x 10^k (below 2^51) is its high 64 bits shifted right by
// `shift` less the biased binary exponent, 12 to 18. The bits below the half are not needed:
// half away from zero rounds up on the half bit alone.
struct Scale {
    uint64_t factor;
    int shift;
};

constexpr std::array<Scale, kMaxPow5 + 1> MakeScales() {
    std::array<Scale, kMaxPow5 + 1> table{};
    uint64_t p5 = 1;
    for (int k = 0; k <= kMaxPow5; ++k) {
        const int up = std::countl_zero(p5);
        // a x 10^k = (m << 11) x (5^k << up) / 2^(63 + up - k - e2); one bit less for twice.
        table[static_cast<std::size_t>(k)] = {p5 << up, up - k - 2 + kExponentBias};
        p5 *= 5;
    }
    return table;
}
constexpr auto kScales = MakeScales();

constexpr Uint128 Pow(unsigned base, int count) {
    Uint128 p = 1;
    for (int k = 0; k < count; ++k) {
        p = p * Uint128{base};
    }
    return p;
}

// The scale k = 14 - floor(log10 a) for every a of one binade: `k` while the mantissa m,
// shifted up to fill 64 bits, is below `threshold`, k - 1 from it on (never, when no power of
// ten lies inside). Exact integer comparisons, so no value next to a power of ten lands on
// the wrong side.
struct Binade {
    uint64_t threshold;
    std::size_t k;
};

// Largest j with 10^j <= 2^e2, by cross-multiplying the positive powers.
constexpr int FloorLog10Pow2(int e2) {
    int j = e2 >= 0 ? 0 : -1;
    auto fits = [e2](int t) { // 10^t <= 2^e2
        return Pow(10, t > 0 ? t : 0) * Pow(2, e2 < 0 ? -e2 : 0) <=
               Pow(2, e2 > 0 ? e2 : 0) * Pow(10, t < 0 ? -t : 0);
    };
    while (fits(j + 1)) {
        ++j;
    }
    while (!fits(j)) {
        --j;
    }
    return j;
}

constexpr std::array<Binade, kFastMaxE2 - kFastMinE2 + 1> MakeBinades() {
    std::array<Binade, kFastMaxE2 - kFastMinE2 + 1> table{};
    for (int e2 = kFastMinE2; e2 <= kFastMaxE2; ++e2) {
        const int e10 = FloorLog10Pow2(e2);
        // The first m with m x 2^(e2-52) >= 10^(e10+1): ceil(10^(e10+1) x 2^(52-e2)).
        const int j = e10 + 1;
        const Uint128 num = Pow(10, j > 0 ? j : 0) * Pow(2, 52 - e2);
        const Uint128 den = Pow(10, j < 0 ? -j : 0);
        const Uint128 first = (num + den - 1) / den;
        const uint64_t never = ~uint64_t{0}; // above every m << 11
        table[static_cast<std::size_t>(e2 - kFastMinE2)] = {
            first < (Uint128{1} << 53) ? first.low << 11 : never,
            static_cast<std::size_t>(kSignificant - 1 - e10)};
    }
    return table;
}
constexpr auto kBinades = MakeBinades();

// The eight decimal digits of n < 10^8 as byte values 0..9, the first digit in the lowest
// byte: two lanes of four digits, then four of two, then eight of one. Each step splits all
// lanes at once, q = v / d by a multiply and shift that is exact in the lane's range (v below
// 10^4 for d = 100, below 100 for d = 10), and moves the remainder v - q x d up half a lane:
// (v << w) + q x (1 - (d << w)) in wrapping arithmetic.
constexpr uint64_t EightDigits(uint32_t n) {
    const uint64_t top = n / 10000;
    uint64_t x = (uint64_t{n} << 32) + top * (1 - (uint64_t{10000} << 32));
    uint64_t q = ((x * 10486) >> 20) & 0x0000007F0000007F;
    x = (x << 16) + q * (1 - (uint64_t{100} << 16));
    q = ((x * 103) >> 10) & 0x000F000F000F000F;
    return (x << 8) + q * (1 - (uint64_t{10} << 8));
}

constexpr uint64_t kAsciiZeros = 0x3030303030303030;

// The digits travel packed in integers, the first char in the lowest byte. Every piece of
// the text is one 8-byte store, so up to 8 chars past the piece are scratch: a caller's
// buffer holds kFloatCharsMax chars, and the longest form ends its last store 24 chars in
// (sign, 14 digits, point, 8 bytes).
// Copies the characters of `s` without its terminator: the output is a counted run of
// chars, not a C string.
template <std::size_t N> char *PutChars(char *p, const char (&s)[N]) {
    // NOLINTNEXTLINE(bugprone-not-null-terminated-result): counted output, no terminator
    std::memcpy(p, s, N - 1);
    return p + (N - 1);
}

inline void Store8(char *p, uint64_t chars) {
    if constexpr (detail::kLittleEndianWords) {
        std::memcpy(p, &chars, sizeof chars);
    } else {
        for (int k = 0; k < 8; ++k) {
            p[k] = static_cast<char>(chars >> (8 * k));
        }
    }
}

inline uint64_t Load8(const char *p) {
    uint64_t chars = 0;
    if constexpr (detail::kLittleEndianWords) {
        std::memcpy(&chars, p, sizeof chars);
    } else {
        for (int k = 0; k < 8; ++k) {
            chars |= uint64_t{static_cast<unsigned char>(p[k])} << (8 * k);
        }
    }
    return chars;
}

// The exponent of the scientific form: a sign when negative, then one to three digits.
char *PutExponent(char *p, int x) {
    *p = '-';
    p += x < 0;
    auto u = static_cast<unsigned>(x < 0 ? -x : x);
    if (u >= 100) {
        *p++ = static_cast<char>('0' + u / 100);
        u %= 100;
        *p++ = static_cast<char>('0' + u / 10);
        u %= 10;
    } else if (u >= 10) {
        *p++ = static_cast<char>('0' + u / 10);
        u %= 10;
    }
    *p++ = static_cast<char>('0' + u);
    return p;
}

// The 15 digit chars d1..d15, d1..d7 in `head` (its top byte is scratch) and d8..d15 in
// `tail`, each first digit in the lowest byte; the first `count` of them significant and the
// rest '0'. Writes 0.d1d2... x 10^exp in fixed form for exponents -3..15, scientific
// otherwise, and returns the end.
K207_ALWAYS_INLINE char *Layout(uint64_t head, uint64_t tail, int count, int exp, char *p) {
    // The integer part is written with the zeros already in place after its digits.
    if (exp >= 1 && exp <= 7) {
        Store8(p, head);
        if (count <= exp) {
            return p + exp;
        }
        p[exp] = '.';
        Store8(p + exp + 1, head >> (8 * exp));
        Store8(p + 8, tail);
        return p + count + 1;
    }
    if (exp >= 8 && exp <= kSignificant) {
        Store8(p, head);
        Store8(p + 7, tail);
        if (count <= exp) {
            return p + exp;
        }
        p[exp] = '.';
        Store8(p + exp + 1, tail >> (8 * (exp - 7)));
        return p + count + 1;
    }
    if (exp >= -3 && exp <= 0) {
        PutChars(p, "0.000000");
        Store8(p + 2 - exp, head);
        Store8(p + 9 - exp, tail);
        return p + 2 - exp + count;
    }
    *p = static_cast<char>(head);
    if (count > 1) {
        p[1] = '.';
        Store8(p + 2, head >> 8);
        Store8(p + 8, tail);
        p += count + 1;
    } else {
        p += 1;
    }
    *p++ = 'E';
    return PutExponent(p, exp - 1);
}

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

// Any finite a > 0 outside the usual range.
void RoundRare(double a, Decimal &out) {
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

// Zeros, NaN, infinities and the finite values outside the usual range.
K207_NOINLINE std::size_t WriteRare(double v, char *out) {
    if (v == 0.0) {
        out[0] = '0'; // both zeros
        return 1;
    }
    if (std::isnan(v)) {
        return static_cast<std::size_t>(PutChars(out, "NAN") - out);
    }
    if (std::isinf(v)) {
        if (v < 0) {
            return static_cast<std::size_t>(PutChars(out, "-INF") - out);
        }
        return static_cast<std::size_t>(PutChars(out, "INF") - out);
    }
    Decimal d;
    RoundRare(std::fabs(v), d);
    char chars[kSignificant + 1];
    std::memset(chars, '0', sizeof chars);
    std::memcpy(chars, d.digits, static_cast<std::size_t>(d.count));
    const uint64_t head = Load8(chars);
    const uint64_t tail = Load8(chars + 7);
    char *p = out;
    if (v < 0) {
        *p++ = '-';
    }
    return static_cast<std::size_t>(Layout(head, tail, d.count, d.exponent, p) - out);
}

// The short path, for the values drawings hold most. A value a = |v| below 10^5 that is the
// double nearest to n / 1000 for an integer n has the written form of that decimal: a lies
// within half an ulp (under 1.2e-16 a) of n / 1000, far inside half a unit of its fifteenth
// digit (over 5e-16 a), so the 15-digit rounding of a is n / 1000 itself, and from 0.001 on
// the form is fixed. The candidate n is a x 1000 rounded, and one correctly rounded division
// proves it: n / 1000 == a exactly when a is that nearest double. Where it is not (more
// decimals, a computed value, a larger value), the general path decides.
K207_ALWAYS_INLINE bool ShortDigits(double v, char *out, std::size_t &len) {
#if defined(K207_HAVE_DOUBLE_EVALUATION)
    const double a = std::fabs(v);
    if (!(a < 1e5)) {
        return false; // also NaN
    }
    // Only a candidate: the division below proves it, whichever way the addition rounded.
    const auto n = static_cast<uint32_t>(a * 1000.0 + 0.5); // NOLINT(bugprone-incorrect-roundings)
    if (static_cast<double>(n) / 1000.0 != a) {
        return false;
    }
    char *p = out;
    *p = '-';
    p += std::signbit(v) && n != 0 ? 1 : 0;
    // The eight digits of n: the integer part in bytes 0 to 4, without leading zeros but the
    // units (a bit in byte 4 stops the count there), and the three decimals in bytes 5 to 7.
    const uint64_t digits = EightDigits(n);
    const auto zeros = static_cast<unsigned>(std::countr_zero(digits | uint64_t{1} << 32)) / 8;
    Store8(p, (digits >> (8 * zeros)) | kAsciiZeros);
    p += 5 - zeros;
    const uint64_t decimals = digits >> 40;
    if (decimals != 0) {
        *p = '.';
        Store8(p + 1, decimals | kAsciiZeros);
        // Up to the last decimal that is not zero.
        p += 1 + (71 - std::countl_zero(decimals)) / 8;
    }
    len = static_cast<std::size_t>(p - out);
    return true;
#else
    (void)v;
    (void)out;
    (void)len;
    return false;
#endif
}

// The general path: any double.
K207_ALWAYS_INLINE std::size_t GeneralDigits(double v, char *out) {
    const auto bits = std::bit_cast<uint64_t>(v);
    const auto biased = static_cast<int>(bits >> 52 & 0x7FF);
    const auto index = static_cast<std::size_t>(
        static_cast<unsigned>(biased - kExponentBias - kFastMinE2)); // wraps below the range
    if (index >= kBinades.size()) {
        return WriteRare(v, out);
    }
    const uint64_t m = (bits << 11) | (uint64_t{1} << 63); // the mantissa, shifted up
    const Binade &binade = kBinades[index];
    const std::size_t k = binade.k - (m >= binade.threshold ? 1 : 0);
    if (k > kMaxPow5) {
        return WriteRare(v, out); // 10^15 and up (k wrapped below 0), in the top binade
    }
    // n = a x 10^k rounded, from twice its value: a tie (the half bit alone) rounds up, away
    // from zero.
    const Scale &scale = kScales[k];
    const uint64_t twice = detail::MultiplyHigh(m, scale.factor) >> (scale.shift - biased);
    const uint64_t n = (twice + 1) >> 1;
    int exp = kSignificant - static_cast<int>(k); // of 0.d1d2... x 10^exp
    const uint64_t high = n / 100000000;
    uint64_t head = EightDigits(static_cast<uint32_t>(high)) >> 8; // 7 digits
    const auto low = static_cast<uint32_t>(n - high * 100000000);
    // Trailing zero digits are the zero bytes on top. Short values, most coordinates, have no
    // digits past the seventh.
    uint64_t tail = 0;
    unsigned count;
    if (low != 0) {
        tail = EightDigits(low);
        count = 8 + static_cast<unsigned>(63 - std::countl_zero(tail)) / 8;
    } else {
        if (head == 0) {
            // n = 10^15 (999999999999999.5 x 10^j rounded up): the leading 1 of high = 10^7
            // is beyond the seven digits kept. Written as 1, one decade up.
            head = 1;
            ++exp;
        }
        count = 1 + static_cast<unsigned>(63 - std::countl_zero(head)) / 8;
    }
    char *p = out;
    *p = '-';
    p += bits >> 63;
    return static_cast<std::size_t>(
        Layout(head | kAsciiZeros, tail | kAsciiZeros, static_cast<int>(count), exp, p) - out);
}

} // namespace

bool detail::ShortFloatToChars(double v, char *out, std::size_t &len) {
    return ShortDigits(v, out, len);
}

std::size_t detail::GeneralFloatToChars(double v, char *out) {
    return GeneralDigits(v, out);
}

std::size_t FloatToChars(double v, char *out) {
    std::size_t len = 0;
    if (ShortDigits(v, out, len)) {
        return len;
    }
    return GeneralDigits(v, out);
}

Text FloatToText(double v) {
    char buf[kFloatCharsMax];
    const std::size_t n = FloatToChars(v, buf);
    return Text(buf, buf + n);
}

} // namespace k207
