// Sizing the model's arrays once from an exchange file's lines, before they are read: upper
// bounds of the records each kind can get, by the first two bytes of every line. Internal to
// the reader (exchange/Reader.cpp).
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "common/FastPaths.h"
#include <k207/EntityKinds.h>
#include <k207/JwwGaibu.h>

#if defined(K207_HAVE_SSE2)
#include <emmintrin.h>
#endif

namespace k207::detail {

// Upper bounds of the records a file's lines can add, by their first two bytes, so that each
// array is sized once instead of growing fourfold with a copy each time (the copies cost
// time and fresh pages). A line that adds nothing only loosens a bound; a record no bound
// counted (a line of four tokens with a key no rule knows) makes its array grow as usual.
enum RecordLine : uint8_t {
    kNoRecord,
    kLineRecord,   // a number first: a line
    kCircleRecord, // "ci": a circle or an arc
    kTextRecord,   // "ch" ... "c2" but "cs": a text
    kDimRecord,    // "cs": a text or a dimension
    kPointRecord,  // "pt": a point or a mark
    kBlockRecord,  // "BL"
    kSolidRecord,  // "sl": a solid of 2, 3 or 4 points
    kSolidC,       // "sc"
    kSolidE,       // "se"
    kSolidO,       // "so"
    kSolidG,       // "sg"
    kRecordLines
};

// The kind of line by its first two ASCII bytes.
inline constexpr std::array<uint8_t, 128 * 128> kRecordLineOf = [] {
    std::array<uint8_t, 128 * 128> t{};
    const auto set = [&t](char c0, char c1, RecordLine kind) {
        t[static_cast<std::size_t>(c0) * 128 + static_cast<std::size_t>(c1)] = kind;
    };
    for (int c1 = 0; c1 < 128; ++c1) {
        for (const char c0 : std::string_view("0123456789-.+")) {
            set(c0, static_cast<char>(c1), kLineRecord);
        }
    }
    for (const char c1 : std::string_view("hvropktz2")) {
        set('c', c1, kTextRecord);
    }
    set('c', 'i', kCircleRecord);
    set('c', 's', kDimRecord);
    set('p', 't', kPointRecord);
    set('B', 'L', kBlockRecord);
    set('s', 'l', kSolidRecord);
    set('s', 'c', kSolidC);
    set('s', 'e', kSolidE);
    set('s', 'o', kSolidO);
    set('s', 'g', kSolidG);
    return t;
}();

using RecordBounds = std::array<int32_t, kRecordLines>;

inline void CountLine(RecordBounds &b, char c0, char c1) {
    const auto u0 = static_cast<unsigned char>(c0);
    const auto u1 = static_cast<unsigned char>(c1);
    if ((u0 | u1) < 0x80) {
        ++b[kRecordLineOf[u0 * 128u + u1]];
    }
}

// The first two bytes of every line (after each LF; a file of lone CRs is one long line to
// this count, and its arrays simply grow).
inline RecordBounds CountRecordLines(std::string_view text) {
    RecordBounds b{};
    const std::size_t n = text.size();
    const auto at = [&](std::size_t i) { return i < n ? text[i] : '\0'; };
    if (n > 0) {
        CountLine(b, at(0), at(1));
    }
    std::size_t i = 0;
#if defined(K207_HAVE_SSE2)
    // Sixteen bytes at a time, the line feeds as a mask.
    for (; i + 16 <= n; i += 16) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i *>(text.data() + i));
        for (auto lf =
                 static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(x, _mm_set1_epi8('\n'))));
             lf != 0; lf &= lf - 1) {
            const std::size_t next = i + static_cast<unsigned>(std::countr_zero(lf)) + 1;
            CountLine(b, at(next), at(next + 1));
        }
    }
#endif
    for (; i < n; ++i) {
        if (text[i] == '\n') {
            CountLine(b, at(i + 1), at(i + 2));
        }
    }
    return b;
}

// Room in `array` for `more` records after its `count`, whole blocks of 1000 included, so
// that the growth rule never has to move it.
template <class T> void ReserveRecords(std::vector<T> &array, int32_t count, int32_t more) {
    if (more > 0) {
        array.reserve(
            (static_cast<std::size_t>(std::max(count, 0)) + static_cast<std::size_t>(more) + 999) /
            1000 * 1000);
    }
}

// The records of kind `yn` that the counted lines can add at the most.
inline int32_t KindBound(const RecordBounds &b, int32_t yn) {
    switch (yn) {
    case kYnLine:
        return b[kLineRecord];
    case kYnCirc:
    case kYnArc:
        return b[kCircleRecord];
    case kYnText:
        return b[kTextRecord] + b[kDimRecord];
    case kYnPnt:
    case kYnMark:
        return b[kPointRecord];
    case kYnDim:
        return b[kDimRecord];
    case kYnBlk:
        return b[kBlockRecord];
    case kYnSld2: // a solid of three or four points may come out as one of fewer
    case kYnSld3:
    case kYnSld4:
        return b[kSolidRecord];
    case kYnSldC:
        return b[kSolidC];
    case kYnSldE:
        return b[kSolidE];
    case kYnSldO:
        return b[kSolidO];
    case kYnSldG:
        return b[kSolidG];
    default:
        return 0;
    }
}

inline void ReserveRecords(TJGdata &g, std::string_view text) {
    const RecordBounds b = CountRecordLines(text);
    int32_t total = 0;
    for (std::size_t k = kLineRecord; k < kRecordLines; ++k) {
        total += b[k];
    }
    ReserveRecords(g.EntNo, g.EntN, total);
    ForEachEntityKind([&](const auto &kind) {
        ReserveRecords(g.*kind.records, g.*kind.count, KindBound(b, kind.yn));
    });
}

} // namespace k207::detail
