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
// How: the sixteen bytes that end with the token are loaded at once; what stands before the
// number is made '0' (a leading zero changes nothing); the point, if any, is found by a
// compare and the digits before it are moved one place towards the end over it, which leaves
// sixteen digit bytes and the number of fraction digits. After subtracting '0', each half of
// eight digits becomes an integer by the eight-digit SWAR parse popularised by Wojciech Muła
// and Daniel Lemire (simdjson, fast_float): neighbouring digits are joined into pairs, pairs
// into fours and fours into eight with three multiplications on one 64-bit word. Sixteen
// digits and at most fifteen of them after the point make the value mantissa / 10^fraction,
// one correctly rounded division of two exact doubles.
K207_ALWAYS_INLINE bool ShortDecimalToDouble(std::string_view token, double &value) {
#if defined(K207_HAVE_SHORT_DECIMAL)
    static_assert(kShortDecimalReach == sizeof(__m128i));
    const bool negative = !token.empty() && token[0] == '-';
    const std::size_t len = token.size() - (negative ? 1 : 0);
    if (len < 1 || len > 16) {
        return false;
    }
    const char *const end = token.data() + token.size();
    const __m128i index = _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    const __m128i zeros = _mm_set1_epi8('0');
    __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i *>(end - 16));
    // What stands before the number reads as leading zeros.
    const __m128i body = _mm_cmpgt_epi8(index, _mm_set1_epi8(static_cast<char>(15 - len)));
    x = _mm_or_si128(_mm_and_si128(body, x), _mm_andnot_si128(body, zeros));
    const auto dots =
        static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(x, _mm_set1_epi8('.'))));
    if ((dots & (dots - 1)) != 0 || len <= (dots != 0 ? 1u : 0u)) {
        return false; // two points, or a point alone
    }
    std::size_t fraction = 0;
    if (dots != 0) {
        // Close the gap: everything before the point moves one place towards the end.
        const int dot = std::countr_zero(dots);
        fraction = static_cast<std::size_t>(15 - dot);
        const __m128i moved = _mm_or_si128(
            _mm_slli_si128(x, 1), _mm_setr_epi8('0', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0));
        const __m128i before = _mm_cmpgt_epi8(_mm_set1_epi8(static_cast<char>(dot + 1)), index);
        x = _mm_or_si128(_mm_and_si128(before, moved), _mm_andnot_si128(before, x));
    }
    const __m128i digits = _mm_sub_epi8(x, zeros);
    const __m128i nine = _mm_set1_epi8(9);
    if (_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(digits, nine), digits)) != 0xFFFF) {
        return false; // a byte that is not a digit
    }
    // Eight digit values, the first in the lowest byte, to their integer.
    const auto eight = [](uint64_t w) {
        w = w * 10 + (w >> 8); // digit pairs in the even bytes
        return (((w & 0x000000FF000000FF) * (100 + (1000000ull << 32))) +
                (((w >> 16) & 0x000000FF000000FF) * (1 + (10000ull << 32)))) >>
               32;
    };
    const auto high = static_cast<uint64_t>(_mm_cvtsi128_si64(digits));
    const auto low = static_cast<uint64_t>(_mm_cvtsi128_si64(_mm_srli_si128(digits, 8)));
    const uint64_t mantissa = eight(high) * 100000000 + eight(low);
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
