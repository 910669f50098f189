// Each record's fields as data: name, member and value kind, in the order of the record's
// declaration. The JSON dump and the JSON reader of k207-batch are both derived from it (one
// walk each over a record's fields), and the tests hold the published JSON schema against
// it; a field added to a record is added here once. A tool walks a record's fields with
// ForEachField to write, read or compare records without naming each member.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <vector>

#include <k207/JwwGaibu.h>

namespace k207 {

// What a field holds, as JSON sees it: a 32-bit integer, a double, a flag, a text, a record
// of its own fields, or a list of such values.
enum class ValueKind { Integer, Number, Boolean, String, Record, List };

// RecordFields<R>::list: the fields of record R, a tuple of Field, in declaration order.
template <class R> struct RecordFields;

template <class R>
concept HasFields = requires {
    RecordFields<R>::list;
};

namespace detail {

template <class T> struct IsList : std::false_type {};
template <class T, std::size_t N> struct IsList<std::array<T, N>> : std::true_type {};
template <class T> struct IsList<std::vector<T>> : std::true_type {};

template <class T> constexpr ValueKind KindOfValue() {
    if constexpr (std::is_same_v<T, int32_t>) {
        return ValueKind::Integer;
    } else if constexpr (std::is_same_v<T, double>) {
        return ValueKind::Number;
    } else if constexpr (std::is_same_v<T, bool>) {
        return ValueKind::Boolean;
    } else if constexpr (std::is_same_v<T, Text>) {
        return ValueKind::String;
    } else if constexpr (IsList<T>::value) {
        return ValueKind::List;
    } else {
        static_assert(HasFields<T>, "a field's type is a value, a described record or a list");
        return ValueKind::Record;
    }
}

} // namespace detail

// One field: its name (the member's own), the member, and for a list the first entry that
// belongs to it (entry 0 of Mojisyu and RGB is unused).
template <class Owner, class Member> struct Field {
    using MemberType = Member;
    static constexpr ValueKind kind = detail::KindOfValue<Member>();
    std::string_view name;
    Member Owner::*member;
    std::size_t first = 0;
};
template <class Owner, class Member>
Field(std::string_view, Member Owner::*) -> Field<Owner, Member>;
template <class Owner, class Member>
Field(std::string_view, Member Owner::*, std::size_t) -> Field<Owner, Member>;

// Calls f(field) for every field of R, in order.
template <class R, class F> constexpr void ForEachField(F &&f) {
    std::apply([&f](auto... field) { (f(field), ...); }, RecordFields<R>::list);
}

// clang-format off
template <> struct RecordFields<TJwwEntAttr> {
    using R = TJwwEntAttr;
    static constexpr auto list = std::tuple{
        Field{"IPNo", &R::IPNo}, Field{"LGrp", &R::LGrp}, Field{"Lay", &R::Lay},
        Field{"Col", &R::Col},   Field{"Ltp", &R::Ltp},   Field{"Wid", &R::Wid},
        Field{"Attr", &R::Attr}};
};
template <> struct RecordFields<TJwwEntLine> {
    using R = TJwwEntLine;
    static constexpr auto list = std::tuple{
        Field{"att", &R::att}, Field{"CrvNo", &R::CrvNo},
        Field{"x1", &R::x1},   Field{"y1", &R::y1}, Field{"x2", &R::x2}, Field{"y2", &R::y2}};
};
template <> struct RecordFields<TJwwEntCircle> {
    using R = TJwwEntCircle;
    static constexpr auto list = std::tuple{
        Field{"att", &R::att}, Field{"cx", &R::cx}, Field{"cy", &R::cy}, Field{"cr", &R::cr}};
};
template <> struct RecordFields<TJwwEntArc> {
    using R = TJwwEntArc;
    static constexpr auto list = std::tuple{
        Field{"att", &R::att}, Field{"cx", &R::cx}, Field{"cy", &R::cy}, Field{"cr", &R::cr},
        Field{"sa", &R::sa},   Field{"ea", &R::ea}, Field{"he", &R::he}, Field{"ka", &R::ka}};
};
template <> struct RecordFields<TJwwEntText> {
    using R = TJwwEntText;
    static constexpr auto list = std::tuple{
        Field{"att", &R::att}, Field{"no", &R::no}, Field{"cc", &R::cc}, Field{"cn", &R::cn},
        Field{"mw", &R::mw},   Field{"mh", &R::mh}, Field{"md", &R::md},
        Field{"x1", &R::x1},   Field{"y1", &R::y1}, Field{"x2", &R::x2}, Field{"y2", &R::y2},
        Field{"fo", &R::fo},   Field{"st", &R::st}};
};
template <> struct RecordFields<TJwwEntPnt> {
    using R = TJwwEntPnt;
    static constexpr auto list = std::tuple{
        Field{"att", &R::att}, Field{"px", &R::px}, Field{"py", &R::py}};
};
template <> struct RecordFields<TJwwEntMark> {
    using R = TJwwEntMark;
    static constexpr auto list = std::tuple{
        Field{"att", &R::att}, Field{"px", &R::px},   Field{"py", &R::py},
        Field{"bai", &R::bai}, Field{"ang", &R::ang}, Field{"cod", &R::cod}};
};
template <> struct RecordFields<TJwwEntDim> {
    using R = TJwwEntDim;
    static constexpr auto list = std::tuple{
        Field{"att", &R::att}, Field{"lin", &R::lin}, Field{"txt", &R::txt}};
};
template <> struct RecordFields<TJwwEntBlk> {
    using R = TJwwEntBlk;
    static constexpr auto list = std::tuple{
        Field{"att", &R::att}, Field{"px", &R::px}, Field{"py", &R::py}, Field{"nam", &R::nam}};
};
template <> struct RecordFields<TJwwEntSld2> {
    using R = TJwwEntSld2;
    static constexpr auto list = std::tuple{
        Field{"att", &R::att}, Field{"Color", &R::Color},
        Field{"x1", &R::x1},   Field{"y1", &R::y1}, Field{"x2", &R::x2}, Field{"y2", &R::y2}};
};
template <> struct RecordFields<TJwwEntSld3> {
    using R = TJwwEntSld3;
    static constexpr auto list = std::tuple{
        Field{"att", &R::att}, Field{"Color", &R::Color},
        Field{"x1", &R::x1},   Field{"y1", &R::y1}, Field{"x2", &R::x2}, Field{"y2", &R::y2},
        Field{"x3", &R::x3},   Field{"y3", &R::y3}};
};
template <> struct RecordFields<TJwwEntSld4> {
    using R = TJwwEntSld4;
    static constexpr auto list = std::tuple{
        Field{"att", &R::att}, Field{"Color", &R::Color},
        Field{"x1", &R::x1},   Field{"y1", &R::y1}, Field{"x2", &R::x2}, Field{"y2", &R::y2},
        Field{"x3", &R::x3},   Field{"y3", &R::y3}, Field{"x4", &R::x4}, Field{"y4", &R::y4}};
};
template <> struct RecordFields<TJwwEntSldC> {
    using R = TJwwEntSldC;
    static constexpr auto list = std::tuple{
        Field{"att", &R::att}, Field{"Color", &R::Color},
        Field{"cx", &R::cx},   Field{"cy", &R::cy}, Field{"cr", &R::cr},
        Field{"he", &R::he},   Field{"ka", &R::ka}, Field{"sa", &R::sa}, Field{"da", &R::da},
        Field{"fl", &R::fl}};
};
template <> struct RecordFields<TJwwEntSldD> {
    using R = TJwwEntSldD;
    static constexpr auto list = std::tuple{
        Field{"att", &R::att}, Field{"Color", &R::Color},
        Field{"cx", &R::cx},   Field{"cy", &R::cy}, Field{"cr", &R::cr},
        Field{"he", &R::he},   Field{"ka", &R::ka}, Field{"sa", &R::sa}, Field{"da", &R::da},
        Field{"ri", &R::ri}};
};
template <> struct RecordFields<TMojisyu> {
    using R = TMojisyu;
    static constexpr auto list = std::tuple{
        Field{"mw", &R::mw}, Field{"mh", &R::mh}, Field{"md", &R::md}, Field{"mc", &R::mc}};
};
// clang-format on

} // namespace k207
