// Removing entities from the drawing: their drawing-order entries and their records, so that
// the model stays as the reader and the appenders make it (each record named by one entry, each
// kind's count that of its records). Built on the table of kinds (<k207/EntityKinds.h>).
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>
#include <vector>

#include <k207/EntityKinds.h>
#include <k207/JwwGaibu.h>

namespace k207 {

namespace detail {

// The valid part of a kind's array: its first `count` records, within the array.
template <class Records> std::size_t ValidRecords(const Records &records, int32_t count) {
    return count > 0 ? std::min(static_cast<std::size_t>(count), records.size()) : 0;
}

// One kind's records that go (`drop`, one flag per valid record) and, once they have gone,
// where the others moved: `before[k]` records were removed below index k.
struct ErasedRecords {
    std::vector<bool> drop;
    std::vector<int32_t> before;

    bool Drops(int32_t no) const {
        return no >= 0 && static_cast<std::size_t>(no) < drop.size() &&
               drop[static_cast<std::size_t>(no)];
    }
    // The index that record `no` has now. An index outside the valid records moves down by all
    // that were removed, so it stays outside them.
    int32_t Moved(int32_t no) const {
        if (no < 0 || before.empty()) {
            return no;
        }
        const std::size_t k = std::min(static_cast<std::size_t>(no), drop.size());
        return no - before[k];
    }
};

} // namespace detail

// Removes every entity for which erase(entry, record) returns true, `record` being the typed
// record (read-only) that the entry names, as ForEachEntity hands it: its kind's record type
// in the table of kinds, kinds 12/13 and 14/15 told apart by entry.yn. The others keep their
// drawing order; each kind's remaining records keep their order and move down over the gaps, with
// every entry's `no` following them, and EntN and the kinds' counts (EntLineN ...) drop by
// what was removed. The arrays keep their length. An entry that names no record (a kind
// outside the table of kinds, an index outside its kind's count) is kept, unless the predicate also
// takes erase(entry) and returns true for it. A record that several entries name (only a model put
// together by hand has one) goes when one of them is erased, and those entries with it.
// Returns the number of entries removed; with none, nothing changes. Records must not be
// added or removed by the predicate. Afterwards the model reads, walks, writes and appends
// as if the removed entities had never been there.
template <class Erase> int32_t EraseEntities(TJGdata &jg, Erase &&erase) {
    const std::size_t n =
        jg.EntN > 0 ? std::min(static_cast<std::size_t>(jg.EntN), jg.EntNo.size()) : 0;
    std::array<detail::ErasedRecords, kEntityKindCount> kinds;
    ForEachEntityKind([&](auto kind) {
        kinds[static_cast<std::size_t>(kind.yn - 1)].drop.assign(
            detail::ValidRecords(jg.*kind.records, jg.*kind.count), false);
    });

    // Which entries go, and with them which records.
    std::vector<bool> dropEntry(n, false);
    bool any = false;
    for (std::size_t p = 0; p < n; ++p) {
        const TJwwEntNo e = jg.EntNo[p];
        bool named = false;
        WithEntityKind(e.yn, [&](auto kind) {
            auto &drop = kinds[static_cast<std::size_t>(kind.yn - 1)].drop;
            if (e.no >= 0 && static_cast<std::size_t>(e.no) < drop.size()) {
                named = true;
                const auto &record = (jg.*kind.records)[static_cast<std::size_t>(e.no)];
                if (erase(std::as_const(e), record)) {
                    dropEntry[p] = true;
                    drop[static_cast<std::size_t>(e.no)] = true;
                }
            }
        });
        if constexpr (std::is_invocable_r_v<bool, Erase &, const TJwwEntNo &>) {
            if (!named && erase(std::as_const(e))) {
                dropEntry[p] = true;
            }
        }
        any = any || dropEntry[p];
    }
    if (!any) {
        return 0;
    }

    // Each kind's records move down over the gaps.
    ForEachEntityKind([&](auto kind) {
        detail::ErasedRecords &erased = kinds[static_cast<std::size_t>(kind.yn - 1)];
        auto &records = jg.*kind.records;
        erased.before.assign(erased.drop.size() + 1, 0);
        std::size_t kept = 0;
        for (std::size_t r = 0; r < erased.drop.size(); ++r) {
            erased.before[r + 1] = erased.before[r] + (erased.drop[r] ? 1 : 0);
            if (!erased.drop[r]) {
                if (kept != r) {
                    records[kept] = std::move(records[r]);
                }
                ++kept;
            }
        }
        jg.*kind.count -= erased.before.back();
    });

    // The entries that stay, renumbered; those that name a removed record go too.
    std::size_t kept = 0;
    for (std::size_t p = 0; p < n; ++p) {
        TJwwEntNo e = jg.EntNo[p];
        bool drop = dropEntry[p];
        WithEntityKind(e.yn, [&](auto kind) {
            const detail::ErasedRecords &erased = kinds[static_cast<std::size_t>(kind.yn - 1)];
            drop = drop || erased.Drops(e.no);
            e.no = erased.Moved(e.no);
        });
        if (!drop) {
            jg.EntNo[kept++] = e;
        }
    }
    const auto removed = static_cast<int32_t>(n - kept);
    jg.EntN -= removed;
    return removed;
}

} // namespace k207
