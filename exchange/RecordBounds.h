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
#include "exchange/EntityLines.h"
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
// The lines are counted in slots: none, a number first (a line), then one slot for each key
// of the entity lines (exchange/EntityLines.h); a kind's bound is the sum of its keys' slots.
enum RecordSlot : uint8_t { kNoRecord, kLineRecord, kFirstKeySlot };

// The keys of the entity lines, each once, in kind order; a key's slot is kFirstKeySlot plus
// its place here.
struct EntityKeys {
    std::array<std::string_view, 64> keys{};
    std::size_t count = 0;

    constexpr std::size_t Find(std::string_view key) const {
        std::size_t k = 0;
        while (k < count && keys[k] != key) {
            ++k;
        }
        return k;
    }
};
inline constexpr EntityKeys kEntityKeys = [] {
    EntityKeys all;
    ForEachEntityKind([&](auto kind) {
        for (const std::string_view key : KeysOf<decltype(kind)::yn>()) {
            if (all.Find(key) == all.count) {
                all.keys[all.count++] = key;
            }
        }
    });
    return all;
}();
inline constexpr std::size_t kRecordLines = kFirstKeySlot + kEntityKeys.count;
static_assert(kRecordLines <= 256, "a slot is one byte");
static_assert(
    [] {
        for (std::size_t k = 0; k < kEntityKeys.count; ++k) {
            const std::string_view key = kEntityKeys.keys[k];
            if (key.size() != 2 || static_cast<unsigned char>(key[0]) >= 128 ||
                static_cast<unsigned char>(key[1]) >= 128) {
                return false;
            }
        }
        return true;
    }(),
    "every key of an entity line is two ASCII bytes: its first two bytes are the key");

// The slot of a line by its first two ASCII bytes.
inline constexpr std::array<uint8_t, std::size_t{128} * 128> kRecordLineOf = [] {
    std::array<uint8_t, std::size_t{128} * 128> t{};
    const auto set = [&t](char c0, char c1, std::size_t slot) {
        t[static_cast<std::size_t>(c0) * 128 + static_cast<std::size_t>(c1)] =
            static_cast<uint8_t>(slot);
    };
    for (int c1 = 0; c1 < 128; ++c1) {
        for (const char c0 : std::string_view("0123456789-.+")) {
            set(c0, static_cast<char>(c1), kLineRecord);
        }
    }
    for (std::size_t k = 0; k < kEntityKeys.count; ++k) {
        set(kEntityKeys.keys[k][0], kEntityKeys.keys[k][1], kFirstKeySlot + k);
    }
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

// The records of kind Yn that the counted lines can add at the most: the lines of its keys,
// or of a number first for the line without a key. (A solid of three or four points may come
// out as one of fewer: those share the key "sl".)
template <int32_t Yn> int32_t KindBound(const RecordBounds &b) {
    constexpr auto keys = KeysOf<Yn>();
    if constexpr (keys.empty()) {
        return b[kLineRecord];
    } else {
        int32_t bound = 0;
        for (const std::string_view key : keys) {
            bound += b[kFirstKeySlot + kEntityKeys.Find(key)];
        }
        return bound;
    }
}

inline void ReserveRecords(TJGdata &g, std::string_view text) {
    const RecordBounds b = CountRecordLines(text);
    int32_t total = 0;
    for (std::size_t k = kLineRecord; k < kRecordLines; ++k) {
        total += b[k];
    }
    ReserveRecords(g.EntNo, g.EntN, total);
    ForEachEntityKind([&](auto kind) {
        ReserveRecords(g.*kind.records, g.*kind.count, KindBound<decltype(kind)::yn>(b));
    });
}

} // namespace k207::detail
