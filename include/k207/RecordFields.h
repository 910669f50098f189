// Each record's fields as data: name, member and value kind, in the order of the record's
// declaration. Here is the form of such a description; the descriptions themselves,
// RecordFields<R>, stand right below each record in <k207/JwwGaibu.h>, so that a field added
// to a record is described beside it, once. The JSON dump and the JSON reader of k207-batch
// are both derived from them (one walk each over a record's fields), and the tests hold the
// published JSON schema against them. A tool walks a record's fields with ForEachField to
// write, read or compare records without naming each member.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <vector>

#include <k207/Text.h>

namespace k207 {

// What a field holds, as JSON sees it: a 32-bit integer, a double, a flag, a text, a record
// of its own fields, or a list of such values.
enum class ValueKind { Integer, Number, Boolean, String, Record, List };

// RecordFields<R>::list: the fields of record R, a tuple of RecordField, in declaration order.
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
template <class Owner, class Member> struct RecordField {
    using MemberType = Member;
    static constexpr ValueKind kind = detail::KindOfValue<Member>();
    std::string_view name;
    Member Owner::*member;
    std::size_t first = 0;
};
template <class Owner, class Member>
RecordField(std::string_view, Member Owner::*) -> RecordField<Owner, Member>;
template <class Owner, class Member>
RecordField(std::string_view, Member Owner::*, std::size_t) -> RecordField<Owner, Member>;

// Calls f(field) for every field of R, in order.
template <class R, class F> constexpr void ForEachField(F &&f) {
    std::apply([&f](auto... field) { (f(field), ...); }, RecordFields<R>::list);
}

} // namespace k207
