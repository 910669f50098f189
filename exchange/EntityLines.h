// Each entity kind's line in the exchange file, described once: its key, its values in file
// order as members of the record, whether more tokens may follow, what the host refuses to
// draw, and the attribute commands that precede it. The reader's entity rules and their
// handler (ReaderRules.h), the arrays' sizing (RecordBounds.h), the entity commands and the
// appenders (EntityLines.cpp) and the re-emission (Reemit.cpp) are made from it, as the JSON
// dump and reader are made from the field descriptions (RecordFields.h). What truly differs
// is written by hand, and the description of the kind says where.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <type_traits>

#include "exchange/Drawable.h"
#include <k207/EntityKinds.h>
#include <k207/JwwGaibu.h>

namespace k207::detail {

// The type of a member (declared only, for decltype).
template <class R, class T> T MemberType(T R::*);

// The values of a line after its key, in file order, as the record's members they are read
// into and written from: a double is a number, an int32_t an integer, a Text the token as
// text.
template <auto... Members> struct Values {
    static constexpr int32_t count = sizeof...(Members);
    // An entity command that takes the values, in their order and types.
    using Command = void (TJGdata::*)(decltype(MemberType(Members))...);
    // Calls f(r.*member...).
    template <class R, class F> static decltype(auto) Apply(R &r, F &&f) {
        return f(r.*Members...);
    }
};

// How many tokens a line may have: exactly the count, at least the count (the tokens beyond
// it are not read), or any number (the header's and attributes' rules, ReaderRules.h). An
// entity's line has exactly, or at least, its key and values.
enum class Bound : uint8_t { Any, Exactly, AtLeast };

// The attribute commands queued before an entity's line when it is written back, and what of
// the running state its record takes besides its attributes when it is read or appended.
enum class Family : uint8_t {
    LinesAndCurves, // lines, circles, arcs: "lg" "ly", colour "lc", line type "lt", width "lw"
    Points,         // "lg" "ly", point colour "pn", width "lw"; att.Col is the point colour
    Solids,         // "lg" "ly", then "lc10 v" for a solid of its own colour (Color), else "lc"
    WideSolids,     // as Solids, then width "lw"
    Texts,          // by hand: "lg" "ly", character kind "cn", "cc", font "cn\"$"
    Dimensions,     // by hand: "lg" "ly", the line's commands, the text's commands
    Unwritten,      // never written back
};

// EntityLine<Yn>, the line of kind Yn: R, the record; key (the texts: keys), the line's
// first token; bound; Values; family; command, the entity command that writes the line (the
// re-emission calls it); Refused(r), what the command and the appender refuse, once Mend(r)
// has changed what both change and, for the appender alone, MendStored(r) what it changes.
template <int32_t Yn> struct EntityLine;

// clang-format off

// "x1 y1 x2 y2": a line, the one line without a key. Any line of four tokens that no other
// rule takes is one, its key read as the first number. By hand in the reader (Line,
// ReaderEntities.cpp): inside a "msg" block the line is the dimension's pending line, inside
// a "pl" block it gets the block's polyline number (CrvNo); S_EntAllp writes each polyline as
// one "pl" ... "#" block (Reemit.cpp).
template <> struct EntityLine<kYnLine> {
    using R = TJwwEntLine;
    static constexpr std::string_view key = "";
    static constexpr Bound bound = Bound::Exactly;
    using Values = detail::Values<&R::x1, &R::y1, &R::x2, &R::y2>;
    static constexpr Family family = Family::LinesAndCurves;
    static constexpr auto command = &TJGdata::S_Line;
    static bool Refused(const R &l) { return Coincide(l.x1, l.y1, l.x2, l.y2); }
};

// "ci cx cy cr": a circle.
template <> struct EntityLine<kYnCirc> {
    using R = TJwwEntCircle;
    static constexpr std::string_view key = "ci";
    static constexpr Bound bound = Bound::Exactly;
    using Values = detail::Values<&R::cx, &R::cy, &R::cr>;
    static constexpr Family family = Family::LinesAndCurves;
    static constexpr auto command = &TJGdata::S_Circle;
    static bool Refused(const R &c) { return !IsPositiveLength(c.cr); }
};

// "ci cx cy cr sa ea he ka": an arc.
template <> struct EntityLine<kYnArc> {
    using R = TJwwEntArc;
    static constexpr std::string_view key = "ci";
    static constexpr Bound bound = Bound::AtLeast;
    using Values = detail::Values<&R::cx, &R::cy, &R::cr, &R::sa, &R::ea, &R::he, &R::ka>;
    static constexpr Family family = Family::LinesAndCurves;
    static constexpr auto command = &TJGdata::S_Arc;
    static bool Refused(const R &a) { return ArcRefused(a.cr, a.he); }
    // The appender stores a flat arc as a plain one (he = 1) rather than refusing it.
    static void MendStored(R &a) { a.he = Negligible(a.he) ? 1.0 : a.he; }
};

// "ch x1 y1 x2 y2 "string": a text. Its key gives its text line kind (no): "ch" 0 to "c2" 9.
// The string follows a double quote, blanks and all. By hand, for the text settings the
// record is stamped with (StampText) and the string: the reader (TextLine, ReaderEntities.cpp),
// S_Text (EntityCommands.cpp), A_Text (Append.cpp) and the re-emission (Reemit.cpp).
template <> struct EntityLine<kYnText> {
    using R = TJwwEntText;
    static constexpr std::array<std::string_view, 10> keys = {"ch", "cv", "cs", "cr", "co",
                                                              "cp", "ct", "ck", "cz", "c2"};
    static constexpr Bound bound = Bound::AtLeast;
    using Values = detail::Values<&R::x1, &R::y1, &R::x2, &R::y2, &R::st>;
    static constexpr Family family = Family::Texts;
    static bool Refused(const R &t) { return TextRefused(t.x2, t.y2, t.st); }
};

// "pt px py": a point.
template <> struct EntityLine<kYnPnt> {
    using R = TJwwEntPnt;
    static constexpr std::string_view key = "pt";
    static constexpr Bound bound = Bound::Exactly;
    using Values = detail::Values<&R::px, &R::py>;
    static constexpr Family family = Family::Points;
    static constexpr auto command = &TJGdata::S_Ten;
    static bool Refused(const R &) { return false; }
};

// "pt px py bai ang cod": a mark.
template <> struct EntityLine<kYnMark> {
    using R = TJwwEntMark;
    static constexpr std::string_view key = "pt";
    static constexpr Bound bound = Bound::AtLeast;
    using Values = detail::Values<&R::px, &R::py, &R::bai, &R::ang, &R::cod>;
    static constexpr Family family = Family::Points;
    static constexpr auto command = &TJGdata::S_Mark;
    static bool Refused(const R &) { return false; }
    // A negligible magnification becomes 1, a code the host does not know -3.
    static void Mend(R &m) {
        m.bai = MarkScale(m.bai);
        m.cod = MarkCode(m.cod);
    }
};

// "msg", then the line "x1 y1 x2 y2", then "cs x1 y1 x2 y2 "string": a dimension, its line
// and its text. All by hand: the reader keeps the line as the block's pending line (Line) and
// makes the "cs" text the dimension (Dimension, ReaderEntities.cpp); S_Dim
// (EntityCommands.cpp), A_Dim (Append.cpp) and the re-emission (Reemit.cpp).
template <> struct EntityLine<kYnDim> {
    using R = TJwwEntDim;
    // The text line that makes the dimension: "cs", text line kind 2.
    static constexpr std::string_view key = EntityLine<kYnText>::keys[2];
    static constexpr Family family = Family::Dimensions;
    static bool Refused(const R &d) {
        return DimensionRefused(d.lin.x1, d.lin.y1, d.lin.x2, d.lin.y2, d.txt.x2, d.txt.y2);
    }
};

// "BL px py name": a block reference. Read only: the host cannot draw it from the file, so
// it has no entity command and no appender, and is never written back.
template <> struct EntityLine<kYnBlk> {
    using R = TJwwEntBlk;
    static constexpr std::string_view key = "BL";
    static constexpr Bound bound = Bound::AtLeast;
    using Values = detail::Values<&R::px, &R::py, &R::nam>;
    static constexpr Family family = Family::Unwritten;
};

// "sl x1 y1 x2 y2": a solid of two points.
template <> struct EntityLine<kYnSld2> {
    using R = TJwwEntSld2;
    static constexpr std::string_view key = "sl";
    static constexpr Bound bound = Bound::Exactly;
    using Values = detail::Values<&R::x1, &R::y1, &R::x2, &R::y2>;
    static constexpr Family family = Family::WideSolids;
    static constexpr auto command = &TJGdata::S_Solid2;
    static bool Refused(const R &s) { return Coincide(s.x1, s.y1, s.x2, s.y2); }
};

// "sl x1 y1 x2 y2 x3 y3": a triangle. By hand in the reader (Solid3, ReaderEntities.cpp):
// a repeated point makes it a solid of two points.
template <> struct EntityLine<kYnSld3> {
    using R = TJwwEntSld3;
    static constexpr std::string_view key = "sl";
    static constexpr Bound bound = Bound::Exactly;
    using Values = detail::Values<&R::x1, &R::y1, &R::x2, &R::y2, &R::x3, &R::y3>;
    static constexpr Family family = Family::Solids;
    static constexpr auto command = &TJGdata::S_Solid3;
    static bool Refused(const R &s) { return TriangleRefused(s.x1, s.y1, s.x2, s.y2, s.x3, s.y3); }
};

// "sl x1 y1 x2 y2 x3 y3 x4 y4": a quadrilateral. By hand where corners repeat: the reader
// makes it a solid of two, three or four points (Solid4, ReaderEntities.cpp), and S_Solid4
// and A_Solid4 the triangle it really is, or nothing (ReduceQuadrilateral, Drawable.h;
// EntityLines.cpp); refused when nothing is left or the triangle is (four distinct corners
// never are).
template <> struct EntityLine<kYnSld4> {
    using R = TJwwEntSld4;
    static constexpr std::string_view key = "sl";
    static constexpr Bound bound = Bound::AtLeast;
    using Values = detail::Values<&R::x1, &R::y1, &R::x2, &R::y2, &R::x3, &R::y3, &R::x4, &R::y4>;
    static constexpr Family family = Family::Solids;
    static constexpr auto command = &TJGdata::S_Solid4;
    static bool Refused(const R &s) {
        return QuadrilateralRefused({s.x1, s.y1}, {s.x2, s.y2}, {s.x3, s.y3}, {s.x4, s.y4});
    }
};

// "sc cx cy cr he ka sa da code": circular solid C.
template <> struct EntityLine<kYnSldC> {
    using R = TJwwEntSldC;
    static constexpr std::string_view key = "sc";
    static constexpr Bound bound = Bound::AtLeast;
    using Values = detail::Values<&R::cx, &R::cy, &R::cr, &R::he, &R::ka, &R::sa, &R::da, &R::fl>;
    static constexpr Family family = Family::Solids;
    static constexpr auto command = &TJGdata::S_SolidC;
    static bool Refused(const R &s) { return SolidCRefused(s.cr, s.he, s.fl); }
};

// "se cx cy cr he ka sa da code": circular solid E, written by S_SolidD.
template <> struct EntityLine<kYnSldE> {
    using R = TJwwEntSldC;
    static constexpr std::string_view key = "se";
    static constexpr Bound bound = Bound::AtLeast;
    using Values = detail::Values<&R::cx, &R::cy, &R::cr, &R::he, &R::ka, &R::sa, &R::da, &R::fl>;
    static constexpr Family family = Family::WideSolids;
    static constexpr auto command = &TJGdata::S_SolidD;
    static bool Refused(const R &s) { return SolidERefused(s.cr, s.he, s.fl); }
};

// "so cx cy cr he ka sa da ri": ring solid O.
template <> struct EntityLine<kYnSldO> {
    using R = TJwwEntSldD;
    static constexpr std::string_view key = "so";
    static constexpr Bound bound = Bound::AtLeast;
    using Values = detail::Values<&R::cx, &R::cy, &R::cr, &R::he, &R::ka, &R::sa, &R::da, &R::ri>;
    static constexpr Family family = Family::Solids;
    static constexpr auto command = &TJGdata::S_SolidO;
    static bool Refused(const R &s) { return RingRefused(s.cr, s.ri, s.he); }
};

// "sg cx cy cr he ka sa da ri": ring solid G.
template <> struct EntityLine<kYnSldG> {
    using R = TJwwEntSldD;
    static constexpr std::string_view key = "sg";
    static constexpr Bound bound = Bound::AtLeast;
    using Values = detail::Values<&R::cx, &R::cy, &R::cr, &R::he, &R::ka, &R::sa, &R::da, &R::ri>;
    static constexpr Family family = Family::Solids;
    static constexpr auto command = &TJGdata::S_SolidG;
    static bool Refused(const R &s) { return RingRefused(s.cr, s.ri, s.he); }
};

// clang-format on

// ---- Walking a description ----

// Whether the kind's line is written and appended as its description says, and its record
// re-emitted with its family's attribute commands: every kind but texts and dimensions (by
// hand) and block references (never written).
template <int32_t Yn> constexpr bool WrittenAsDescribed() {
    constexpr Family f = EntityLine<Yn>::family;
    return f == Family::LinesAndCurves || f == Family::Points || f == Family::Solids ||
           f == Family::WideSolids;
}

// The keys of the kind's lines: one, the texts' ten, none for the line without a key.
template <int32_t Yn> constexpr auto KeysOf() {
    if constexpr (requires { EntityLine<Yn>::keys; }) {
        return EntityLine<Yn>::keys;
    } else if constexpr (EntityLine<Yn>::key.empty()) {
        return std::array<std::string_view, 0>{};
    } else {
        return std::array{EntityLine<Yn>::key};
    }
}

// The line's first value is token 1, after the key; token 0 for the line without one.
template <int32_t Yn> constexpr int32_t FirstValueToken() {
    return KeysOf<Yn>().empty() ? 0 : 1;
}

// The line's tokens: its key and its values.
template <int32_t Yn> constexpr int32_t TokenCount() {
    return FirstValueToken<Yn>() + EntityLine<Yn>::Values::count;
}

// Calls f(r.*member...) with the kind's values of `r`, in file order.
template <int32_t Yn, class R, class F> decltype(auto) WithValues(R &r, F &&f) {
    return EntityLine<Yn>::Values::Apply(r, f);
}

// Stores `values`, in file order, in the kind's members of `r`.
template <int32_t Yn, class R, class... V> void StoreValues(R &r, const V &...values) {
    WithValues<Yn>(r, [&](auto &...member) { ((member = values), ...); });
}

// What a record of the kind takes from the running state besides its attributes: a point's
// colour is the point colour, a solid's Color the solid colour.
template <int32_t Yn, class R> void StampColour(R &r, int32_t pointColour, int32_t solidColour) {
    constexpr Family f = EntityLine<Yn>::family;
    if constexpr (f == Family::Points) {
        r.att.Col = pointColour;
    } else if constexpr (f == Family::Solids || f == Family::WideSolids) {
        r.Color = solidColour;
    }
}

// Whether the re-emission writes nothing for the record `r` of kind Yn: its entity command
// refuses it, once mended as the command mends it; a block reference is never written. The
// rules the entity commands apply, asked without queuing anything.
template <int32_t Yn> bool NotWrittenBack(const typename EntityLine<Yn>::R &r) {
    using Line = EntityLine<Yn>;
    if constexpr (Line::family == Family::Unwritten) {
        return true;
    } else if constexpr (requires(typename Line::R m) { Line::Mend(m); }) {
        typename Line::R mended = r;
        Line::Mend(mended);
        return Line::Refused(mended);
    } else {
        return Line::Refused(r);
    }
}

// ---- The descriptions agree with the table of kinds ----

constexpr bool EveryKindDescribed() {
    bool described = true;
    ForEachEntityKind([&](auto kind) {
        constexpr int32_t yn = decltype(kind)::yn;
        using Line = EntityLine<yn>;
        if constexpr (!std::is_same_v<typename Line::R, typename decltype(kind)::RecordType>) {
            described = false;
        } else if constexpr (WrittenAsDescribed<yn>()) {
            // The command takes the line's values, in their order and types.
            described = described && std::is_same_v<std::remove_const_t<decltype(Line::command)>,
                                                    typename Line::Values::Command>;
        }
    });
    return described;
}
static_assert(EveryKindDescribed(), "every kind of the table has its line, of its record, and a "
                                    "written kind's command takes the line's values");

} // namespace k207::detail
