// Appending one entity record to the model, shared by the reader, the in-memory appenders and
// the public AppendRecord: the drawing-order entry, the array growth and the running
// attributes, or the attributes given.
#pragma once

#include "exchange/Growth.h"
#include <k207/EntityKinds.h>
#include <k207/JwwGaibu.h>
#include <k207/RecordFields.h>

#include <memory>
#include <type_traits>

namespace k207::detail {

// A record's texts are made in the model's text memory, so that they are freed with the
// model as a whole. (A fresh record's texts are empty: rebinding them costs nothing.)
inline void BindText(Text &t, const Text::allocator_type &memory) {
    if (t.get_allocator() != memory) {
        std::destroy_at(&t);
        std::construct_at(&t, memory);
    }
}
// Every text of the record, found through its field descriptions (a dimension's in its text).
template <class R> void BindTexts(R &r, const Text::allocator_type &memory) {
    ForEachField<R>([&](const auto &field) {
        using F = std::remove_cvref_t<decltype(field)>;
        if constexpr (F::kind == ValueKind::String) {
            BindText(r.*field.member, memory);
        } else if constexpr (F::kind == ValueKind::Record) {
            BindTexts(r.*field.member, memory);
        }
    });
}

// Appends a fresh record of kind `Yn` (its declared defaults, its texts in the model's
// memory) to the kind's array, registers it at the end of the drawing order and returns it,
// for the caller to fill. Unchecked: the counts must leave room for one more (the public
// AppendRecord, <k207/AppendRecord.h>, checks them first).
template <int32_t Yn> typename EntityKindOf<Yn>::RecordType &AppendFresh(TJGdata &g) {
    constexpr EntityKindOf<Yn> kind = std::get<Yn - 1>(kEntityKinds);
    int32_t &n = g.*kind.count;
    auto &array = g.*kind.records;
    g.SetEntNo(Yn, n);
    ++n;
    GrowForCount(array, n);
    auto &r = array[static_cast<std::size_t>(n - 1)];
    r = typename EntityKindOf<Yn>::RecordType{};
    BindTexts(r, g.TextMemory());
    return r;
}

// AppendFresh, with the record stamped with the running attributes: the reader's and the
// in-memory appenders' way.
template <int32_t Yn> typename EntityKindOf<Yn>::RecordType &AppendEntity(TJGdata &g) {
    auto &r = AppendFresh<Yn>(g);
    g.SetEntAttr(r.att);
    return r;
}

// The attributes of the record that the last drawing-order entry names.
inline TJwwEntAttr *LastEntAttr(TJGdata &g) {
    if (g.EntN <= 0) {
        return nullptr;
    }
    const TJwwEntNo e = g.EntNo[static_cast<std::size_t>(g.EntN - 1)];
    TJwwEntAttr *at = nullptr;
    WithEntityKind(e.yn,
                   [&](auto kind) { at = &(g.*kind.records)[static_cast<std::size_t>(e.no)].att; });
    return at;
}

// Runs `append` and, when it stored a record, gives that record the attributes `at`: the
// appenders that take them.
template <class F> void WithAttr(TJGdata &g, const TJwwEntAttr &at, F append) {
    const int32_t before = g.EntN;
    append();
    if (g.EntN != before) {
        if (TJwwEntAttr *a = LastEntAttr(g)) {
            *a = at;
        }
    }
}

} // namespace k207::detail
