// Reading integers and floating values from UTF-16 text (or ASCII-compatible bytes) in the one
// strict number syntax of the exchange and settings files, and writing integers. Locale never
// matters: the grammars are checked unit by unit and digits are converted by hand or by
// std::from_chars.
#include <charconv>
#include <cstring>
#include <limits>
#include <system_error>
#include <type_traits>

#include "common/FastPaths.h"
#include "common/Pow10.h"
#include <k207/MyFunc.h>

namespace k207 {

using detail::kExactPow10;
using detail::kMaxExactPow10;
using detail::kPow10U64;

namespace {

// The grammars are ASCII, so UTF-16 units and bytes go through the same code: a unit or
// byte at or above 0x80 is never part of a number.
template <class Unit> inline unsigned UnitValue(Unit c) {
    return static_cast<unsigned>(static_cast<std::make_unsigned_t<Unit>>(c));
}

// Value of a decimal digit, or a number above 9 for any other unit (the subtraction wraps).
template <class Unit> inline unsigned DecimalValue(Unit c) {
    return UnitValue(c) - '0';
}

template <class Unit> inline unsigned HexValue(Unit c) {
    const unsigned d = DecimalValue(c);
    if (d <= 9) {
        return d;
    }
    const unsigned letter = (UnitValue(c) | 0x20u) - 'a'; // folds A-F onto a-f
    return letter <= 5 ? letter + 10 : 16;
}

// Eight significant hexadecimal digits fill the 32-bit pattern.
constexpr int kMaxHexDigits = 8;

template <class Unit> int32_t HexToInt(const Unit *p, const Unit *end, bool negative) {
    if (p == end) {
        return 0; // a prefix without digits
    }
    uint32_t pattern = 0;
    int significant = 0;
    for (; p != end; ++p) {
        const unsigned d = HexValue(*p);
        if (d > 15) {
            return 0;
        }
        if ((significant > 0 || d != 0) && ++significant > kMaxHexDigits) {
            return 0;
        }
        pattern = (pattern << 4) | d;
    }
    return static_cast<int32_t>(negative ? 0u - pattern : pattern);
}

template <class Unit> int32_t DecimalToInt(const Unit *p, const Unit *end, bool negative) {
    if (p == end) {
        return 0; // a lone sign
    }
    // Magnitude bound once the sign is applied: 2147483648 only for a negative value.
    const uint64_t limit = negative ? 2147483648u : 2147483647u;
    uint64_t v = 0;
    for (; p != end; ++p) {
        const unsigned d = DecimalValue(*p);
        if (d > 9) {
            return 0;
        }
        v = v * 10 + d;
        if (v > limit) {
            return 0; // overflow; stopping here also keeps v far from wrapping
        }
    }
    return static_cast<int32_t>(negative ? 0u - static_cast<uint32_t>(v)
                                         : static_cast<uint32_t>(v));
}

constexpr uint64_t kMaxExactMantissa = uint64_t{1} << 53;
// With double arithmetic evaluated in double precision (SSE2), one multiplication or division
// of two exact values is correctly rounded, which makes the short path exact.
#if defined(K207_HAVE_DOUBLE_EVALUATION)
constexpr bool kExactDoubleArithmetic = true;
#else
constexpr bool kExactDoubleArithmetic = false;
#endif
// Up to 19 decimal digits always fit in the 64-bit mantissa accumulator.
constexpr std::ptrdiff_t kMaxFastDigits = 19;
// The exponent stops growing here; any larger value is out of range all the same, and the
// bound keeps every later sum far from overflowing.
constexpr int64_t kExponentCap = 100000000000000; // 1e14
// Halfway points between neighbouring doubles have at most 767 significant digits, so 768
// kept digits plus one non-zero digit standing in for a non-zero rest round exactly as the
// full text does.
constexpr std::size_t kKeptDigits = 768;
// A value of 0.d1d2... x 10^M is beyond the largest double from M = 310 on and below half
// the smallest subnormal up to M = -325.
constexpr int64_t kOverflowMagnitude = 310;
constexpr int64_t kUnderflowMagnitude = -325;

inline double Signed(double v, bool negative) {
    return negative ? -v : v;
}

// Position of the first non-zero digit in the concatenation of the two runs, or their length.
template <class Unit>
std::ptrdiff_t LeadingZeros(const Unit *intBegin, std::ptrdiff_t intLen, const Unit *fracBegin,
                            std::ptrdiff_t fracLen) {
    for (std::ptrdiff_t k = 0; k < intLen; ++k) {
        if (intBegin[k] != '0') {
            return k;
        }
    }
    for (std::ptrdiff_t k = 0; k < fracLen; ++k) {
        if (fracBegin[k] != '0') {
            return intLen + k;
        }
    }
    return intLen + fracLen;
}

// FloatToText rounds the doubles nearest the top of the range to 15 digits as
// "1.79769313486232E308", which lies just above the largest double. So that everything the
// writer writes reads back, a value above the largest double but not above that text reads
// as the largest double (the double nearest to it); anything larger still overflows.
constexpr std::string_view kLargestWrittenDigits = "179769313486232"; // 0.179... x 10^309
constexpr int64_t kLargestWrittenMagnitude = 309;

// True when 0.`digits` x 10^`magnitude` is at most the largest value FloatToText writes.
bool AtMostLargestWritten(std::string_view digits, int64_t magnitude) {
    if (magnitude != kLargestWrittenMagnitude) {
        return magnitude < kLargestWrittenMagnitude;
    }
    for (std::size_t k = 0; k < digits.size(); ++k) {
        const char limit = k < kLargestWrittenDigits.size() ? kLargestWrittenDigits[k] : '0';
        if (digits[k] != limit) {
            return digits[k] < limit;
        }
    }
    return true;
}

// The exact conversion for long mantissas and large exponents: the significant digits (at
// most kKeptDigits and a sticky digit) with a bounded exponent go to std::from_chars.
template <class Unit>
double SlowDecimal(const Unit *intBegin, std::ptrdiff_t intLen, const Unit *fracBegin,
                   std::ptrdiff_t fracLen, int64_t exponent, bool negative) {
    const std::ptrdiff_t lead = LeadingZeros(intBegin, intLen, fracBegin, fracLen);
    const std::ptrdiff_t total = intLen + fracLen;
    if (lead == total) {
        return Signed(0.0, negative);
    }
    const int64_t magnitude = intLen - lead + exponent; // value = 0.d1d2... x 10^magnitude
    if (magnitude >= kOverflowMagnitude) {
        return 0.0;
    }
    if (magnitude <= kUnderflowMagnitude) {
        return Signed(0.0, negative);
    }
    char buf[kKeptDigits + 1 + 16];
    std::size_t n = 0;
    auto digitAt = [&](std::ptrdiff_t k) {
        return k < intLen ? intBegin[k] : fracBegin[k - intLen];
    };
    std::ptrdiff_t k = lead;
    for (; k < total && n < kKeptDigits; ++k) {
        buf[n++] = static_cast<char>(digitAt(k));
    }
    for (; k < total; ++k) {
        if (digitAt(k) != '0') {
            buf[n++] = '1';
            break;
        }
    }
    const std::string_view digits(buf, n);
    buf[n++] = 'e';
    const int64_t scale = magnitude - static_cast<int64_t>(n - 1); // value = digits x 10^scale
    n = static_cast<std::size_t>(std::to_chars(buf + n, buf + sizeof buf, scale).ptr - buf);
    double v = 0.0;
    const auto r = std::from_chars(buf, buf + n, v);
    if (r.ec == std::errc::result_out_of_range) {
        // Unchanged v: either beyond the largest double or rounding to zero.
        if (magnitude > 0) {
            return AtMostLargestWritten(digits, magnitude)
                       ? Signed(std::numeric_limits<double>::max(), negative)
                       : 0.0;
        }
        return Signed(0.0, negative);
    }
    if (r.ec != std::errc() || r.ptr != buf + n) {
        return 0.0; // cannot happen for the digits written above
    }
    return Signed(v, negative);
}

// One '+' or '-' at `p`, if there, is passed; true for '-'.
template <class Unit> bool ReadSign(const Unit *&p, const Unit *const end) {
    if (p != end && (*p == '+' || *p == '-')) {
        return *p++ == '-';
    }
    return false;
}

// The opening of either number: blanks, then a sign (ReadSign).
template <class Unit> bool ReadBlanksAndSign(const Unit *&p, const Unit *const end) {
    while (p != end && *p == ' ') {
        ++p;
    }
    return ReadSign(p, end);
}

template <class Unit> int32_t ParseInt(const Unit *p, const Unit *const end) {
    const bool negative = ReadBlanksAndSign(p, end);
    if (p != end && (*p == '$' || *p == 'x' || *p == 'X')) {
        return HexToInt(p + 1, end, negative);
    }
    if (end - p >= 2 && p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
        return HexToInt(p + 2, end, negative);
    }
    return DecimalToInt(p, end, negative);
}

template <class Unit> double ParseFloat(const Unit *p, const Unit *const end) {
    const bool negative = ReadBlanksAndSign(p, end);
    // The accumulator wraps for more than 19 digits; it is used only when they are fewer.
    uint64_t mantissa = 0;
    const Unit *const intBegin = p;
    for (unsigned d; p != end && (d = DecimalValue(*p)) <= 9; ++p) {
        mantissa = mantissa * 10 + d;
    }
    const std::ptrdiff_t intLen = p - intBegin;
    const Unit *fracBegin = p;
    if (p != end && *p == '.') {
        fracBegin = ++p;
        for (unsigned d; p != end && (d = DecimalValue(*p)) <= 9; ++p) {
            mantissa = mantissa * 10 + d;
        }
    }
    const std::ptrdiff_t fracLen = p - fracBegin;
    int64_t exponent = 0;
    if (p != end && (*p == 'e' || *p == 'E')) {
        ++p;
        const bool expNegative = ReadSign(p, end);
        if (p == end || DecimalValue(*p) > 9) {
            return 0.0;
        }
        for (unsigned d; p != end && (d = DecimalValue(*p)) <= 9; ++p) {
            if (exponent < kExponentCap) {
                exponent = exponent * 10 + d;
            }
        }
        if (expNegative) {
            exponent = -exponent;
        }
    }
    if (p != end || intLen + fracLen == 0) {
        return 0.0; // trailing units, or a mantissa without any digit
    }
    if (intLen + fracLen > kMaxFastDigits &&
        intLen + fracLen - LeadingZeros(intBegin, intLen, fracBegin, fracLen) > kMaxFastDigits) {
        return SlowDecimal(intBegin, intLen, fracBegin, fracLen, exponent, negative);
    }
    if (mantissa == 0) {
        return Signed(0.0, negative);
    }
    int64_t scale = exponent - fracLen; // value = mantissa x 10^scale
    if (kExactDoubleArithmetic && mantissa <= kMaxExactMantissa) {
        if (scale > kMaxExactPow10 && scale <= kMaxExactPow10 + 15) {
            // 12e30: move the surplus power into the mantissa while that stays exact.
            const uint64_t shift = kPow10U64[scale - kMaxExactPow10];
            if (mantissa <= kMaxExactMantissa / shift) {
                mantissa *= shift;
                scale = kMaxExactPow10;
            }
        }
        if (scale >= 0 && scale <= kMaxExactPow10) {
            return Signed(static_cast<double>(mantissa) * kExactPow10[scale], negative);
        }
        if (scale < 0 && scale >= -kMaxExactPow10) {
            return Signed(static_cast<double>(mantissa) / kExactPow10[-scale], negative);
        }
    }
    return SlowDecimal(intBegin, intLen, fracBegin, fracLen, exponent, negative);
}

} // namespace

int32_t TextToInt(TextView s) {
    return ParseInt(s.data(), s.data() + s.size());
}

int32_t TextToInt(std::string_view s) {
    return ParseInt(s.data(), s.data() + s.size());
}

double TextToFloat(TextView s) {
    return ParseFloat(s.data(), s.data() + s.size());
}

double TextToFloat(std::string_view s) {
    return ParseFloat(s.data(), s.data() + s.size());
}

std::size_t IntToChars(int32_t v, char *out) {
    return static_cast<std::size_t>(std::to_chars(out, out + kIntCharsMax, v).ptr - out);
}

Text IntToText(int32_t v) {
    char buf[kIntCharsMax];
    const std::size_t n = IntToChars(v, buf);
    return Text(buf, buf + n);
}

} // namespace k207
