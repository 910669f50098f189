// Appending a record as it stands: a fresh record of one kind at the end of the drawing
// order, for a tool that sets every field itself, as the JSON bridge builds its model. The
// A_ operations of TJGdata are the other way: they stamp the running state and refuse what
// the host cannot draw.
#pragma once

#include <cstddef>
#include <cstdint>

#include <k207/EntityKinds.h>
#include <k207/JwwGaibu.h>

namespace k207 {

namespace detail {
// AppendRecord's work for the kind numbered `yn`, compiled into the library.
bool AppendFreshRecord(TJGdata &jg, int32_t yn);
} // namespace detail

// Appends a record of kind `Yn` (1 .. kEntityKindCount) to the kind's array, growing it by the
// model's rule, and the entry (Yn, its index) to the end of EntNo, and returns the record for
// the caller to fill. The record holds the defaults written at its declaration: nothing comes
// from the running state, and nothing is checked, so a record the host cannot draw is stored
// (its entity command leaves it out when it is written back). Its texts are made in the
// model's text memory (TextMemory). The pointer is valid until the kind's array grows again
// (the next record of the kind) or is emptied (DataInit, DataFree). Returns nullptr, and
// changes nothing, when the kind's count or EntN is negative or already INT32_MAX.
template <int32_t Yn>
requires(Yn >= 1 && Yn <= static_cast<int32_t>(kEntityKindCount))
    typename EntityKindOf<Yn>::RecordType *AppendRecord(TJGdata &jg) {
    constexpr EntityKindOf<Yn> kind = std::get<Yn - 1>(kEntityKinds);
    if (!detail::AppendFreshRecord(jg, Yn)) {
        return nullptr;
    }
    return &(jg.*kind.records)[static_cast<std::size_t>(jg.*kind.count - 1)];
}

} // namespace k207
