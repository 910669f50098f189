// Reading the model from JSON: one table of fields per record (name and reader, in the
// order the dump writes them), read straight into the model's arrays through JsonCursor,
// with no document tree in between. Nothing is reserved from what the input declares, so
// memory grows only with what the input really holds.
#include "cli/JsonModel.h"

#include <array>
#include <cstdint>
#include <iterator>
#include <limits>
#include <optional>
#include <vector>

#include "cli/JsonCursor.h"
#include "exchange/AppendEntity.h"
#include "exchange/Growth.h"
#include <k207/EntityKinds.h>

namespace k207 {
namespace {

struct Reader {
    explicit Reader(std::string_view json) : c(json) {}
    JsonCursor c;
    std::string name; // member names, reused
};

template <class R> struct Field {
    std::string_view name;
    bool (*read)(Reader &, R &);
};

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
    return r.c.ReadString(v);
}
bool Read(Reader &r, TJwwEntAttr &v);
bool Read(Reader &r, TJwwEntLine &v);
bool Read(Reader &r, TJwwEntCircle &v);
bool Read(Reader &r, TJwwEntArc &v);
bool Read(Reader &r, TJwwEntText &v);
bool Read(Reader &r, TJwwEntPnt &v);
bool Read(Reader &r, TJwwEntMark &v);
bool Read(Reader &r, TJwwEntDim &v);
bool Read(Reader &r, TJwwEntBlk &v);
bool Read(Reader &r, TJwwEntSld2 &v);
bool Read(Reader &r, TJwwEntSld3 &v);
bool Read(Reader &r, TJwwEntSld4 &v);
bool Read(Reader &r, TJwwEntSldC &v);
bool Read(Reader &r, TJwwEntSldD &v);
bool Read(Reader &r, TMojisyu &v);

template <class M> struct MemberOf;
template <class R, class T> struct MemberOf<T R::*> { using Record = R; };

// The field `name` read into the member M.
template <auto M> constexpr auto F(std::string_view name) {
    using R = typename MemberOf<decltype(M)>::Record;
    return Field<R>{name, [](Reader &r, R &rec) { return Read(r, rec.*M); }};
}

// An object whose members are `fields`, each at most once, in any order; `seen` gets one bit
// per field given.
template <class R, std::size_t N>
bool ReadObject(Reader &r, R &rec, const Field<R> (&fields)[N], uint64_t *seen = nullptr) {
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

// ---- Records ----

constexpr Field<TJwwEntAttr> kAttr[] = {
    F<&TJwwEntAttr::IPNo>("IPNo"), F<&TJwwEntAttr::LGrp>("LGrp"), F<&TJwwEntAttr::Lay>("Lay"),
    F<&TJwwEntAttr::Col>("Col"),   F<&TJwwEntAttr::Ltp>("Ltp"),   F<&TJwwEntAttr::Wid>("Wid"),
    F<&TJwwEntAttr::Attr>("Attr"),
};
constexpr Field<TJwwEntLine> kLine[] = {
    F<&TJwwEntLine::att>("att"), F<&TJwwEntLine::CrvNo>("CrvNo"), F<&TJwwEntLine::x1>("x1"),
    F<&TJwwEntLine::y1>("y1"),   F<&TJwwEntLine::x2>("x2"),       F<&TJwwEntLine::y2>("y2"),
};
constexpr Field<TJwwEntCircle> kCircle[] = {
    F<&TJwwEntCircle::att>("att"),
    F<&TJwwEntCircle::cx>("cx"),
    F<&TJwwEntCircle::cy>("cy"),
    F<&TJwwEntCircle::cr>("cr"),
};
constexpr Field<TJwwEntArc> kArc[] = {
    F<&TJwwEntArc::att>("att"), F<&TJwwEntArc::cx>("cx"), F<&TJwwEntArc::cy>("cy"),
    F<&TJwwEntArc::cr>("cr"),   F<&TJwwEntArc::sa>("sa"), F<&TJwwEntArc::ea>("ea"),
    F<&TJwwEntArc::he>("he"),   F<&TJwwEntArc::ka>("ka"),
};
constexpr Field<TJwwEntText> kText[] = {
    F<&TJwwEntText::att>("att"), F<&TJwwEntText::no>("no"), F<&TJwwEntText::cc>("cc"),
    F<&TJwwEntText::cn>("cn"),   F<&TJwwEntText::mw>("mw"), F<&TJwwEntText::mh>("mh"),
    F<&TJwwEntText::md>("md"),   F<&TJwwEntText::x1>("x1"), F<&TJwwEntText::y1>("y1"),
    F<&TJwwEntText::x2>("x2"),   F<&TJwwEntText::y2>("y2"), F<&TJwwEntText::fo>("fo"),
    F<&TJwwEntText::st>("st"),
};
constexpr Field<TJwwEntPnt> kPnt[] = {
    F<&TJwwEntPnt::att>("att"),
    F<&TJwwEntPnt::px>("px"),
    F<&TJwwEntPnt::py>("py"),
};
constexpr Field<TJwwEntMark> kMark[] = {
    F<&TJwwEntMark::att>("att"), F<&TJwwEntMark::px>("px"),   F<&TJwwEntMark::py>("py"),
    F<&TJwwEntMark::bai>("bai"), F<&TJwwEntMark::ang>("ang"), F<&TJwwEntMark::cod>("cod"),
};
constexpr Field<TJwwEntDim> kDim[] = {
    F<&TJwwEntDim::att>("att"),
    F<&TJwwEntDim::lin>("lin"),
    F<&TJwwEntDim::txt>("txt"),
};
constexpr Field<TJwwEntBlk> kBlk[] = {
    F<&TJwwEntBlk::att>("att"),
    F<&TJwwEntBlk::px>("px"),
    F<&TJwwEntBlk::py>("py"),
    F<&TJwwEntBlk::nam>("nam"),
};
constexpr Field<TJwwEntSld2> kSld2[] = {
    F<&TJwwEntSld2::att>("att"), F<&TJwwEntSld2::Color>("Color"), F<&TJwwEntSld2::x1>("x1"),
    F<&TJwwEntSld2::y1>("y1"),   F<&TJwwEntSld2::x2>("x2"),       F<&TJwwEntSld2::y2>("y2"),
};
constexpr Field<TJwwEntSld3> kSld3[] = {
    F<&TJwwEntSld3::att>("att"), F<&TJwwEntSld3::Color>("Color"), F<&TJwwEntSld3::x1>("x1"),
    F<&TJwwEntSld3::y1>("y1"),   F<&TJwwEntSld3::x2>("x2"),       F<&TJwwEntSld3::y2>("y2"),
    F<&TJwwEntSld3::x3>("x3"),   F<&TJwwEntSld3::y3>("y3"),
};
constexpr Field<TJwwEntSld4> kSld4[] = {
    F<&TJwwEntSld4::att>("att"), F<&TJwwEntSld4::Color>("Color"), F<&TJwwEntSld4::x1>("x1"),
    F<&TJwwEntSld4::y1>("y1"),   F<&TJwwEntSld4::x2>("x2"),       F<&TJwwEntSld4::y2>("y2"),
    F<&TJwwEntSld4::x3>("x3"),   F<&TJwwEntSld4::y3>("y3"),       F<&TJwwEntSld4::x4>("x4"),
    F<&TJwwEntSld4::y4>("y4"),
};
constexpr Field<TJwwEntSldC> kSldC[] = {
    F<&TJwwEntSldC::att>("att"), F<&TJwwEntSldC::Color>("Color"), F<&TJwwEntSldC::cx>("cx"),
    F<&TJwwEntSldC::cy>("cy"),   F<&TJwwEntSldC::cr>("cr"),       F<&TJwwEntSldC::he>("he"),
    F<&TJwwEntSldC::ka>("ka"),   F<&TJwwEntSldC::sa>("sa"),       F<&TJwwEntSldC::da>("da"),
    F<&TJwwEntSldC::fl>("fl"),
};
constexpr Field<TJwwEntSldD> kSldD[] = {
    F<&TJwwEntSldD::att>("att"), F<&TJwwEntSldD::Color>("Color"), F<&TJwwEntSldD::cx>("cx"),
    F<&TJwwEntSldD::cy>("cy"),   F<&TJwwEntSldD::cr>("cr"),       F<&TJwwEntSldD::he>("he"),
    F<&TJwwEntSldD::ka>("ka"),   F<&TJwwEntSldD::sa>("sa"),       F<&TJwwEntSldD::da>("da"),
    F<&TJwwEntSldD::ri>("ri"),
};
constexpr Field<TMojisyu> kMojisyu[] = {
    F<&TMojisyu::mw>("mw"),
    F<&TMojisyu::mh>("mh"),
    F<&TMojisyu::md>("md"),
    F<&TMojisyu::mc>("mc"),
};

bool Read(Reader &r, TJwwEntAttr &v) {
    return ReadObject(r, v, kAttr);
}
bool Read(Reader &r, TJwwEntLine &v) {
    return ReadObject(r, v, kLine);
}
bool Read(Reader &r, TJwwEntCircle &v) {
    return ReadObject(r, v, kCircle);
}
bool Read(Reader &r, TJwwEntArc &v) {
    return ReadObject(r, v, kArc);
}
bool Read(Reader &r, TJwwEntText &v) {
    return ReadObject(r, v, kText);
}
bool Read(Reader &r, TJwwEntPnt &v) {
    return ReadObject(r, v, kPnt);
}
bool Read(Reader &r, TJwwEntMark &v) {
    return ReadObject(r, v, kMark);
}
bool Read(Reader &r, TJwwEntDim &v) {
    return ReadObject(r, v, kDim);
}
bool Read(Reader &r, TJwwEntBlk &v) {
    return ReadObject(r, v, kBlk);
}
bool Read(Reader &r, TJwwEntSld2 &v) {
    return ReadObject(r, v, kSld2);
}
bool Read(Reader &r, TJwwEntSld3 &v) {
    return ReadObject(r, v, kSld3);
}
bool Read(Reader &r, TJwwEntSld4 &v) {
    return ReadObject(r, v, kSld4);
}
bool Read(Reader &r, TJwwEntSldC &v) {
    return ReadObject(r, v, kSldC);
}
bool Read(Reader &r, TJwwEntSldD &v) {
    return ReadObject(r, v, kSldD);
}
bool Read(Reader &r, TMojisyu &v) {
    return ReadObject(r, v, kMojisyu);
}

// ---- Entities ----

// Appends a record of kind `yn` (1..15) to its array and the drawing order, then reads it
// from the JSON when `given` (else it keeps the record's defaults). Its index within the kind
// and the counts follow from the appending alone.
bool AppendRecord(Reader &r, TJGdata &g, int32_t yn, bool given) {
    bool ok = false;
    WithEntityKind(yn, [&](auto kind) {
        int32_t &n = g.*kind.count;
        if (n == std::numeric_limits<int32_t>::max() ||
            g.EntN == std::numeric_limits<int32_t>::max()) {
            ok = r.c.Fail("more entities than a model can count");
            return;
        }
        g.SetEntNo(kind.yn, n);
        ++n;
        auto &records = g.*kind.records;
        GrowForCount(records, n);
        auto &record = records[static_cast<std::size_t>(n - 1)];
        detail::BindTexts(record, g.TextMemory());
        ok = !given || Read(r, record);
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
            if (v < kYnLine || v > kYnSldG) {
                return r.c.Fail("expected a kind number from 1 to 15");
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

// One indexed point as the dump writes it: its index with the point's values.
struct IndexedPoint {
    int32_t index = 0;
    double x = 0.0;
    double y = 0.0;
    int32_t sta = 0;
};
constexpr Field<IndexedPoint> kIndexedPoint[] = {
    F<&IndexedPoint::index>("index"),
    F<&IndexedPoint::x>("x"),
    F<&IndexedPoint::y>("y"),
    F<&IndexedPoint::sta>("sta"),
};

bool ReadIPoints(Reader &r, TJGdata &g) {
    if (!r.c.BeginArray()) {
        return false;
    }
    std::vector<bool> taken(g.IPoints.size());
    while (r.c.NextItem()) {
        IndexedPoint p;
        uint64_t seen = 0;
        if (!ReadObject(r, p, kIndexedPoint, &seen)) {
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

// A count (EntN, EntLineN ...): it follows from "entities", which the model is built from, so
// one that an edit of the list has made stale is not used (it must still be an integer).
bool ReadDerivedCount(Reader &r, TJGdata &) {
    int32_t v = 0;
    return r.c.ReadInt32(v);
}

// The members of TJGdata by their own names, in the order the dump writes them.
constexpr Field<TJGdata> kModel[] = {
    F<&TJGdata::MojiCode>("MojiCode"),
    F<&TJGdata::Jikukaku>("Jikukaku"),
    F<&TJGdata::ZumenFile>("ZumenFile"),
    {"LGrpScale",
     [](Reader &r, TJGdata &g) { return ReadList(r, g.LGrpScale.data(), g.LGrpScale.size()); }},
    F<&TJGdata::ZumenXsize>("ZumenXsize"),
    F<&TJGdata::ZumenYsize>("ZumenYsize"),
    {"Mojisyu", // entries 1 to 10
     [](Reader &r, TJGdata &g) { return ReadList(r, g.Mojisyu.data() + 1, g.Mojisyu.size() - 1); }},
    {"RGB", // entries 1 to 356
     [](Reader &r, TJGdata &g) { return ReadList(r, g.RGB.data() + 1, g.RGB.size() - 1); }},
    F<&TJGdata::Zusun>("Zusun"),
    F<&TJGdata::AreaX1>("AreaX1"),
    F<&TJGdata::AreaY1>("AreaY1"),
    F<&TJGdata::AreaX2>("AreaX2"),
    F<&TJGdata::AreaY2>("AreaY2"),
    F<&TJGdata::CurLGrp>("CurLGrp"),
    F<&TJGdata::CurLay>("CurLay"),
    F<&TJGdata::CurCol>("CurCol"),
    F<&TJGdata::CurLtp>("CurLtp"),
    F<&TJGdata::CurWid>("CurWid"),
    F<&TJGdata::CurMjs>("CurMjs"),
    F<&TJGdata::CurMjsW>("CurMjsW"),
    F<&TJGdata::CurMjsH>("CurMjsH"),
    F<&TJGdata::CurMjsD>("CurMjsD"),
    F<&TJGdata::CurMjsC>("CurMjsC"),
    F<&TJGdata::CurFont>("CurFont"),
    {"IPoints", &ReadIPoints},
    F<&TJGdata::IPointN>("IPointN"),
    F<&TJGdata::WidF>("WidF"),
    {"LGrpStat",
     [](Reader &r, TJGdata &g) { return ReadList(r, g.LGrpStat.data(), g.LGrpStat.size()); }},
    {"LGrpName",
     [](Reader &r, TJGdata &g) { return ReadList(r, g.LGrpName.data(), g.LGrpName.size()); }},
    {"LayStat",
     [](Reader &r, TJGdata &g) { return ReadList(r, g.LayStat.data(), g.LayStat.size()); }},
    {"LayName",
     [](Reader &r, TJGdata &g) { return ReadList(r, g.LayName.data(), g.LayName.size()); }},
    {"EntN", &ReadDerivedCount},
    {"EntLineN", &ReadDerivedCount},
    {"EntCircN", &ReadDerivedCount},
    {"EntArcN", &ReadDerivedCount},
    {"EntTextN", &ReadDerivedCount},
    {"EntPntN", &ReadDerivedCount},
    {"EntMarkN", &ReadDerivedCount},
    {"EntDimN", &ReadDerivedCount},
    {"EntBlkN", &ReadDerivedCount},
    {"EntSld2N", &ReadDerivedCount},
    {"EntSld3N", &ReadDerivedCount},
    {"EntSld4N", &ReadDerivedCount},
    {"EntSldCN", &ReadDerivedCount},
    {"EntSldEN", &ReadDerivedCount},
    {"EntSldON", &ReadDerivedCount},
    {"EntSldGN", &ReadDerivedCount},
    F<&TJGdata::EntSunLine>("EntSunLine"),
    {"entities", &ReadEntities},
};

} // namespace

bool ReadJsonModel(std::string_view json, TJGdata &jg, std::string &error) {
    Reader r(json);
    const bool ok = ReadObject(r, jg, kModel) && r.c.Finish();
    error = ok ? std::string() : r.c.Error();
    return ok;
}

} // namespace k207
