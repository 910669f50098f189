// The exchange file's usual number, a plain decimal of at most sixteen bytes such as
// "12797.7352056169", read in a few vector instructions instead of a branch per digit.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "common/FastPaths.h"
#include "common/Pow10.h"

#if defined(K207_HAVE_SSE2) && defined(K207_HAVE_DOUBLE_EVALUATION)
#include <emmintrin.h>
#define K207_HAVE_SHORT_DECIMAL 1
#endif

namespace k207::detail {

// How many bytes before the end of the token the reader loads: a caller guarantees that the
// kShortDecimalReach bytes that end with the token are readable memory, whatever the token's
// length.
inline constexpr std::size_t kShortDecimalReach = 16;

// Reads `token` when it is a plain decimal ("-"? digits with at most one point, at most
// sixteen bytes after the minus, at least one digit) whose digits fit the 53-bit mantissa:
// sets `value` to exactly what TextToFloat gives and returns true. Returns false for anything
// else (exponents, more digits, other bytes), and always where the build has no such path;
// the caller then takes the general reader.
//
// How: the sixteen bytes that end with the token are loaded at once and '0' subtracted; what
// stands before the number is cleared to digit 0 (a leading zero changes nothing); the point,
// if any, is found by a compare and the digits before it are moved one place towards the end
// over it, which leaves sixteen digit values and the number of fraction digits. They become an
// integer in three multiply-add steps over all lanes at once, as in the SIMD decimal parsers of
// Wojciech Mula and Daniel Lemire (simdjson, fast_float): neighbouring digits into pairs
// (10 a + b), pairs into fours (100 a + b, pmaddwd), fours into eights (10000 a + b). Sixteen
// digits and at most fifteen of them after the point make the value mantissa / 10^fraction,
// one correctly rounded division of two exact doubles.
K207_ALWAYS_INLINE bool ShortDecimalToDouble(std::string_view token, double &value) {
#if defined(K207_HAVE_SHORT_DECIMAL)
    static_assert(kShortDecimalReach == sizeof(__m128i));
    // Sixteen 0x00 then sixteen 0xFF: from byte 16 - n on, the last n bytes of a block.
    alignas(16) static constexpr unsigned char kLast[32] = {
        0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,
        0,    0,    0,    0,    0,    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
        0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    const bool negative = !token.empty() && token[0] == '-';
    const std::size_t len = token.size() - (negative ? 1 : 0);
    if (len < 1 || len > 16) {
        return false;
    }
    const char *const end = token.data() + token.size();
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i *>(end - 16));
    const __m128i body = _mm_loadu_si128(reinterpret_cast<const __m128i *>(kLast + len));
    __m128i digits = _mm_and_si128(_mm_sub_epi8(x, _mm_set1_epi8('0')), body);
    const auto dots = static_cast<unsigned>(
        _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(x, _mm_set1_epi8('.')), body)));
    if ((dots & (dots - 1)) != 0 || len <= (dots != 0 ? 1u : 0u)) {
        return false; // two points, or a point alone
    }
    std::size_t fraction = 0;
    if (dots != 0) {
        // Close the gap: bytes 0 to the point take the byte before them (byte 0 a zero), the
        // bytes after the point stay.
        const auto dot = static_cast<std::size_t>(std::countr_zero(dots));
        fraction = 15 - dot;
        const __m128i after = _mm_loadu_si128(reinterpret_cast<const __m128i *>(kLast + 15 - dot));
        digits = _mm_or_si128(_mm_andnot_si128(after, _mm_slli_si128(digits, 1)),
                              _mm_and_si128(after, digits));
    }
    // Every byte a digit value (unsigned: the minimum with 9 is the byte itself).
    if (_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(digits, _mm_set1_epi8(9)), digits)) !=
        0xFFFF) {
        return false;
    }
    // Pairs in 16-bit lanes: 10 x first + second; the low byte is exact, as it stays below 100.
    const __m128i pairs = _mm_and_si128(
        _mm_add_epi16(_mm_mullo_epi16(digits, _mm_set1_epi16(10)), _mm_srli_epi16(digits, 8)),
        _mm_set1_epi16(0xFF));
    const __m128i fours = _mm_madd_epi16(pairs, _mm_set1_epi32(1 << 16 | 100));
    const __m128i eights =
        _mm_madd_epi16(_mm_packs_epi32(fours, fours), _mm_set1_epi32(1 << 16 | 10000));
    const auto both = static_cast<uint64_t>(_mm_cvtsi128_si64(eights));
    const uint64_t mantissa = (both & 0xFFFFFFFF) * 100000000 + (both >> 32);
    if (mantissa > uint64_t{1} << 53) {
        return false;
    }
    const double v = static_cast<double>(mantissa) / kExactPow10[fraction];
    value = negative ? -v : v;
    return true;
#else
    (void)token;
    (void)value;
    return false;
#endif
}

} // namespace k207::detail
