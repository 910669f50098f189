// Walking the drawing in its drawing order with the typed record of each entity, picked
// through the table of kinds (<k207/EntityKinds.h>), without trusting the order list's indexes.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

#include <k207/EntityKinds.h>
#include <k207/JwwGaibu.h>

namespace k207 {

namespace detail {

// Hands the record that `entry` names to `visit`; false when the index lies outside the
// kind's count or array (nothing is read then).
template <class Records, class Visitor>
bool VisitRecordAt(Records &records, int32_t count, const TJwwEntNo &entry, Visitor &visit) {
    if (entry.no < 0 || entry.no >= count || static_cast<std::size_t>(entry.no) >= records.size()) {
        return false;
    }
    visit(entry, records[static_cast<std::size_t>(entry.no)]);
    return true;
}

// The record that `e` names, through the table of kinds; `Model` is TJGdata or const TJGdata.
template <class Model, class Visitor>
bool VisitRecordOf(Model &g, const TJwwEntNo &e, Visitor &visit) {
    bool visited = false;
    WithEntityKind(e.yn, [&](auto kind) {
        visited = VisitRecordAt(g.*kind.records, g.*kind.count, e, visit);
    });
    return visited;
}

template <class Model, class Visitor> int32_t ForEachEntityIn(Model &g, Visitor &visit) {
    const std::size_t n =
        g.EntN > 0 ? std::min(static_cast<std::size_t>(g.EntN), g.EntNo.size()) : 0;
    int32_t skipped = 0;
    for (std::size_t p = 0; p < n; ++p) {
        const TJwwEntNo entry = g.EntNo[p];
        if (VisitRecordOf(g, entry, visit)) {
            continue;
        }
        ++skipped;
        if constexpr (std::is_invocable_v<Visitor &, const TJwwEntNo &>) {
            visit(entry);
        }
    }
    return skipped;
}

} // namespace detail

// Calls visit(entry, record) for EntNo[0 .. EntN-1] in order, `record` being the typed record
// the entry names (its kind's record type in the table of kinds; kinds 12/13 and 14/15 share
// a type, told apart by entry.yn). An entry of a kind outside the table of kinds, or whose index
// lies outside its kind's count or array, is never read: it goes to visit(entry) when the visitor
// takes that call, else it is skipped. Returns the number of such entries.
template <class Visitor> int32_t ForEachEntity(const TJGdata &jg, Visitor &&visit) {
    return detail::ForEachEntityIn(jg, visit);
}

// The same with mutable records: the visitor may change them in place, but must not append
// or remove entities (or change the counts and EntNo) during the walk.
template <class Visitor> int32_t ForEachEntity(TJGdata &jg, Visitor &&visit) {
    return detail::ForEachEntityIn(jg, visit);
}

} // namespace k207
