// The entity kinds as one table: kind number, the names of the kind's members, where
// TJGdata keeps its count and its records, and the record type. Everything that goes from a
// kind number to the kind's array (the drawing-order walk, re-emission, appending, the JSON
// bridge) goes through it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include <k207/JwwGaibu.h>

namespace k207 {

// One kind. `yn` is a constant of the type, so that code given a kind can decide on it at
// compile time; the two pairs of kinds that share a record type are told apart by it.
template <int32_t Yn, class Record> struct EntityKind {
    using RecordType = Record;
    static constexpr int32_t yn = Yn;
    std::string_view name;                 // the array's member name, "EntLine"
    std::string_view countName;            // the count's member name, "EntLineN"
    int32_t TJGdata::*count;               // the number of valid records
    std::vector<Record> TJGdata::*records; // the array; only the first `count` are valid
};

// clang-format off
inline constexpr std::tuple kEntityKinds{
    //         number   record type         array      count       count member        array member
    EntityKind<kYnLine, TJwwEntLine>  {"EntLine", "EntLineN", &TJGdata::EntLineN, &TJGdata::EntLine},
    EntityKind<kYnCirc, TJwwEntCircle>{"EntCirc", "EntCircN", &TJGdata::EntCircN, &TJGdata::EntCirc},
    EntityKind<kYnArc,  TJwwEntArc>   {"EntArc",  "EntArcN",  &TJGdata::EntArcN,  &TJGdata::EntArc},
    EntityKind<kYnText, TJwwEntText>  {"EntText", "EntTextN", &TJGdata::EntTextN, &TJGdata::EntText},
    EntityKind<kYnPnt,  TJwwEntPnt>   {"EntPnt",  "EntPntN",  &TJGdata::EntPntN,  &TJGdata::EntPnt},
    EntityKind<kYnMark, TJwwEntMark>  {"EntMark", "EntMarkN", &TJGdata::EntMarkN, &TJGdata::EntMark},
    EntityKind<kYnDim,  TJwwEntDim>   {"EntDim",  "EntDimN",  &TJGdata::EntDimN,  &TJGdata::EntDim},
    EntityKind<kYnBlk,  TJwwEntBlk>   {"EntBlk",  "EntBlkN",  &TJGdata::EntBlkN,  &TJGdata::EntBlk},
    EntityKind<kYnSld2, TJwwEntSld2>  {"EntSld2", "EntSld2N", &TJGdata::EntSld2N, &TJGdata::EntSld2},
    EntityKind<kYnSld3, TJwwEntSld3>  {"EntSld3", "EntSld3N", &TJGdata::EntSld3N, &TJGdata::EntSld3},
    EntityKind<kYnSld4, TJwwEntSld4>  {"EntSld4", "EntSld4N", &TJGdata::EntSld4N, &TJGdata::EntSld4},
    EntityKind<kYnSldC, TJwwEntSldC>  {"EntSldC", "EntSldCN", &TJGdata::EntSldCN, &TJGdata::EntSldC},
    // Circular solid E ("se") is stored as the record of C.
    EntityKind<kYnSldE, TJwwEntSldC>  {"EntSldE", "EntSldEN", &TJGdata::EntSldEN, &TJGdata::EntSldE},
    // Ring solids O and G share TJwwEntSldD.
    EntityKind<kYnSldO, TJwwEntSldD>  {"EntSldO", "EntSldON", &TJGdata::EntSldON, &TJGdata::EntSldO},
    EntityKind<kYnSldG, TJwwEntSldD>  {"EntSldG", "EntSldGN", &TJGdata::EntSldGN, &TJGdata::EntSldG},
};
// clang-format on

inline constexpr std::size_t kEntityKindCount = std::tuple_size_v<decltype(kEntityKinds)>;

// The kind of number `Yn` (1 .. kEntityKindCount) as a type.
template <int32_t Yn>
using EntityKindOf =
    std::remove_cv_t<std::tuple_element_t<static_cast<std::size_t>(Yn - 1),
                                          std::remove_cv_t<decltype(kEntityKinds)>>>;

namespace detail {

template <std::size_t... I> constexpr bool KindsNumberedInOrder(std::index_sequence<I...>) {
    return ((std::get<I>(kEntityKinds).yn == static_cast<int32_t>(I) + 1) && ...);
}
// The last kind's constant names the count: a kind added to the kYn... enum and to the table
// is added here too.
static_assert(kEntityKindCount == kYnSldG &&
                  KindsNumberedInOrder(std::make_index_sequence<kEntityKindCount>{}),
              "kEntityKinds lists every kind, numbered 1, 2, ... in order, and its count is the "
              "last kind's number: add a new kind's row and compare with its constant here");

} // namespace detail

// Calls f(kind) for every kind, in kind-number order.
template <class F> constexpr void ForEachEntityKind(F &&f) {
    std::apply([&f](auto... kind) { (f(kind), ...); }, kEntityKinds);
}

// Calls f(kind) with the kind numbered `yn` and returns true; false, without calling f, for a
// number outside 1 .. kEntityKindCount.
template <class F> constexpr bool WithEntityKind(int32_t yn, F &&f) {
    return std::apply(
        [yn, &f](auto... kind) { return ((kind.yn == yn && (f(kind), true)) || ...); },
        kEntityKinds);
}

} // namespace k207
