// Reading the model from JSON: the fields of each record and of the model come from their
// descriptions (RecordFields in <k207/JwwGaibu.h>, cli/JsonLayout.h), read straight into the
// model's arrays through JsonCursor, with no document tree in between. Nothing is reserved from
// what the input declares, so memory grows only with what the input really holds.
#include "cli/JsonModel.h"

#include <array>
#include <cstdint>
#include <optional>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "cli/JsonCursor.h"
#include "cli/JsonLayout.h"
#include <k207/AppendRecord.h>
#include <k207/EntityKinds.h>

namespace k207 {
namespace {

struct Reader {
    explicit Reader(std::string_view json) : c(json) {}
    JsonCursor c;
    std::string name; // member names, reused
};

// A member name and the reader of its value into an R.
template <class R> struct FieldReader {
    std::string_view name;
    bool (*read)(Reader &, R &);
};

// An object whose members are `fields`, each at most once, in any order; `seen` gets one bit
// per field given.
template <class R, std::size_t N>
bool ReadObject(Reader &r, R &rec, const std::array<FieldReader<R>, N> &fields,
                uint64_t *seen = nullptr) {
    static_assert(N <= 64);
    if (!r.c.BeginObject()) {
        return false;
    }
    uint64_t given = 0;
    while (r.c.NextMember(r.name)) {
        std::size_t k = 0;
        while (k < N && fields[k].name != r.name) {
            ++k;
        }
        if (k == N) {
            std::string known = "unknown field";
            if (N <= 16) { // worth listing
                for (std::size_t f = 0; f < N; ++f) {
                    known += f == 0 ? "; the fields here are " : ", ";
                    known += fields[f].name;
                }
            }
            return r.c.Fail(known);
        }
        if ((given >> k) & 1) {
            return r.c.Fail("field given twice");
        }
        given |= uint64_t{1} << k;
        if (!fields[k].read(r, rec)) {
            return false;
        }
    }
    if (seen != nullptr) {
        *seen = given;
    }
    return !r.c.Failed();
}

// ---- Values ----

bool Read(Reader &r, int32_t &v) {
    return r.c.ReadInt32(v);
}
bool Read(Reader &r, double &v) {
    return r.c.ReadNumber(v);
}
bool Read(Reader &r, bool &v) {
    return r.c.ReadBool(v);
}
bool Read(Reader &r, Text &v) {
    return r.c.ReadText(v);
}
template <class R>
requires HasFields<R>
bool Read(Reader &r, R &record);

// A list of exactly `n` values into first[0 .. n-1].
template <class T> bool ReadList(Reader &r, T *first, std::size_t n) {
    if (!r.c.BeginArray()) {
        return false;
    }
    std::size_t k = 0;
    while (r.c.NextItem()) {
        if (k == n) {
            return r.c.Fail("more than the " + std::to_string(n) + " items of this list");
        }
        if (!Read(r, first[k++])) {
            return false;
        }
    }
    if (r.c.Failed()) {
        return false;
    }
    if (k != n) {
        return r.c.Fail(std::to_string(k) + " items where the list has " + std::to_string(n));
    }
    return true;
}

// ---- Fields, from their descriptions ----

// A described field of `owner`; a list holds exactly its entries from the field's first on.
template <class Owner, class F> bool ReadField(Reader &r, Owner &owner, const F &f) {
    auto &value = owner.*f.member;
    if constexpr (F::kind == ValueKind::List) {
        return ReadList(r, value.data() + f.first, value.size() - f.first);
    } else {
        return Read(r, value);
    }
}

bool ReadIPoints(Reader &r, TJGdata &g);
bool ReadEntities(Reader &r, TJGdata &g);

bool ReadField(Reader &r, TJGdata &g, const detail::IndexedPointsField &) {
    return ReadIPoints(r, g);
}
// A count follows from "entities", which the model is built from, so one that an edit of the
// list has made stale is not used (it must still be an integer).
bool ReadField(Reader &r, TJGdata &, const detail::DerivedCountField &) {
    int32_t v = 0;
    return r.c.ReadInt32(v);
}
bool ReadField(Reader &r, TJGdata &g, const detail::EntitiesField &) {
    return ReadEntities(r, g);
}

// The fields of R in order: a record's description, or the model's JSON layout.
template <class R> constexpr const auto &LayoutOf() {
    if constexpr (std::is_same_v<R, TJGdata>) {
        return detail::kJsonModel;
    } else {
        return RecordFields<R>::list;
    }
}

template <class R, std::size_t... I>
constexpr std::array<FieldReader<R>, sizeof...(I)> MakeReaders(std::index_sequence<I...>) {
    return {FieldReader<R>{std::get<I>(LayoutOf<R>()).name, [](Reader &r, R &owner) {
                               return ReadField(r, owner, std::get<I>(LayoutOf<R>()));
                           }}...};
}

// The readers of R's fields, made once.
template <class R> const auto &ReadersOf() {
    static constexpr auto readers =
        MakeReaders<R>(std::make_index_sequence<
                       std::tuple_size_v<std::remove_cvref_t<decltype(LayoutOf<R>())>>>{});
    return readers;
}

template <class R>
requires HasFields<R>
bool Read(Reader &r, R &record) {
    return ReadObject(r, record, ReadersOf<R>());
}

// ---- Entities ----

// Appends a record of kind `yn` (a number of the table of kinds) to its array and the drawing
// order, then reads it from the JSON when `given` (else it keeps the record's defaults). Its index
// within the kind and the counts follow from the appending alone.
bool AppendRecord(Reader &r, TJGdata &g, int32_t yn, bool given) {
    bool ok = false;
    WithEntityKind(yn, [&](auto kind) {
        auto *record = k207::AppendRecord<decltype(kind)::yn>(g);
        if (record == nullptr) {
            ok = r.c.Fail("more entities than a model can count");
            return;
        }
        ok = !given || Read(r, *record);
    });
    return ok;
}

// One entry {"yn", "no", "record"}. The record's type follows from "yn"; when "record" comes
// first it is skipped (checked) and read once "yn" is known. "no" follows from the entry's
// place: the record's index within its kind is what it gets here, so a "no" that an edit of
// the list has made stale is not used (it must still be an integer).
bool ReadEntity(Reader &r, TJGdata &g) {
    constexpr std::string_view kNames[] = {"yn", "no", "record"};
    std::optional<int32_t> yn;
    std::optional<JsonCursor::Mark> recordLater;
    bool appended = false;
    bool seen[3] = {};
    if (!r.c.BeginObject()) {
        return false;
    }
    while (r.c.NextMember(r.name)) {
        std::size_t k = 0;
        while (k < 3 && kNames[k] != r.name) {
            ++k;
        }
        if (k == 3) {
            return r.c.Fail("unknown field; the fields here are yn, no, record");
        }
        if (seen[k]) {
            return r.c.Fail("field given twice");
        }
        seen[k] = true;
        int32_t v = 0;
        if (k == 0) {
            if (!r.c.ReadInt32(v)) {
                return false;
            }
            if (!WithEntityKind(v, [](auto) {})) { // the table of kinds knows the number
                return r.c.Fail("expected a kind number from 1 to " +
                                std::to_string(kEntityKindCount));
            }
            yn = v;
        } else if (k == 1) {
            if (!r.c.ReadInt32(v)) { // the value itself is not used (above)
                return false;
            }
        } else if (yn) {
            appended = true;
            if (!AppendRecord(r, g, *yn, true)) {
                return false;
            }
        } else {
            recordLater = r.c.Save();
            if (!r.c.Skip()) {
                return false;
            }
        }
    }
    if (r.c.Failed()) {
        return false;
    }
    if (!yn) {
        return r.c.Fail("the entity has no \"yn\"");
    }
    if (!appended) {
        const JsonCursor::Mark after = r.c.Save();
        if (recordLater) {
            r.c.Restore(*recordLater);
        }
        if (!AppendRecord(r, g, *yn, recordLater.has_value())) {
            return false;
        }
        r.c.Restore(after);
    }
    return true;
}

bool ReadEntities(Reader &r, TJGdata &g) {
    if (!r.c.BeginArray()) {
        return false;
    }
    while (r.c.NextItem()) {
        if (!ReadEntity(r, g)) {
            return false;
        }
    }
    return !r.c.Failed();
}

// ---- The model ----

bool ReadIPoints(Reader &r, TJGdata &g) {
    if (!r.c.BeginArray()) {
        return false;
    }
    std::vector<bool> taken(g.IPoints.size());
    while (r.c.NextItem()) {
        detail::IndexedPoint p;
        uint64_t seen = 0;
        if (!ReadObject(r, p, ReadersOf<detail::IndexedPoint>(), &seen)) {
            return false;
        }
        if ((seen & 1) == 0) {
            return r.c.Fail("the point has no \"index\"");
        }
        if (p.index < 0 || static_cast<std::size_t>(p.index) >= taken.size()) {
            return r.c.FailAt("index", "expected a point number from 0 to " +
                                           std::to_string(taken.size() - 1));
        }
        if (taken[static_cast<std::size_t>(p.index)]) {
            return r.c.FailAt("index", "point " + std::to_string(p.index) + " given twice");
        }
        taken[static_cast<std::size_t>(p.index)] = true;
        g.IPoints[static_cast<std::size_t>(p.index)] = {true, p.x, p.y, p.sta};
    }
    return !r.c.Failed();
}

} // namespace

bool ReadJsonModel(std::string_view json, TJGdata &jg, std::string &error) {
    Reader r(json);
    const bool ok = ReadObject(r, jg, ReadersOf<TJGdata>()) && r.c.Finish();
    error = ok ? std::string() : r.c.Error();
    return ok;
}

} // namespace k207
