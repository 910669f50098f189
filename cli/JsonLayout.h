// The JSON form of the whole model: TJGdata's members in the order the dump writes them and
// the reader takes them. Records appear through their field descriptions
// (<k207/RecordFields.h>), the counts through the table of kinds (<k207/EntityKinds.h>).
#pragma once

#include <cstdint>
#include <string_view>
#include <tuple>

#include <k207/EntityKinds.h>
#include <k207/JwwGaibu.h>
#include <k207/RecordFields.h>

namespace k207::detail {

// One indexed point as JSON holds it: only given points are listed, each with its number.
struct IndexedPoint {
    int32_t index = 0;
    double x = 0.0;
    double y = 0.0;
    int32_t sta = 0;
};

} // namespace k207::detail

template <> struct k207::RecordFields<k207::detail::IndexedPoint> {
    using R = detail::IndexedPoint;
    static constexpr auto list = std::tuple{Field{"index", &R::index}, Field{"x", &R::x},
                                            Field{"y", &R::y}, Field{"sta", &R::sta}};
};

namespace k207::detail {

// "IPoints": the given entries of TJGdata::IPoints, as IndexedPoint.
struct IndexedPointsField {
    std::string_view name;
};
// A count that follows from "entities" (EntN and each kind's): written as the model holds it;
// read back only as an integer, since the model is built from the entities list.
struct DerivedCountField {
    std::string_view name;
    int32_t TJGdata::*member;
};
// "entities": the drawing order, each entry {"yn", "no", "record"}.
struct EntitiesField {
    std::string_view name;
};

// The count of every kind, in kind order.
inline constexpr auto kKindCountFields = std::apply(
    [](auto... kind) {
        return std::tuple{DerivedCountField{kind.countName, kind.count}...};
    },
    kEntityKinds);

// clang-format off
inline constexpr auto kJsonModel = std::tuple_cat(
    std::tuple{
        // Drawing header
        Field{"MojiCode", &TJGdata::MojiCode},
        Field{"Jikukaku", &TJGdata::Jikukaku},
        Field{"ZumenFile", &TJGdata::ZumenFile},
        Field{"LGrpScale", &TJGdata::LGrpScale},
        Field{"ZumenXsize", &TJGdata::ZumenXsize},
        Field{"ZumenYsize", &TJGdata::ZumenYsize},
        Field{"Mojisyu", &TJGdata::Mojisyu, 1},
        Field{"RGB", &TJGdata::RGB, 1},
        Field{"Zusun", &TJGdata::Zusun},
        Field{"AreaX1", &TJGdata::AreaX1},
        Field{"AreaY1", &TJGdata::AreaY1},
        Field{"AreaX2", &TJGdata::AreaX2},
        Field{"AreaY2", &TJGdata::AreaY2},
        // Host's current settings
        Field{"CurLGrp", &TJGdata::CurLGrp},
        Field{"CurLay", &TJGdata::CurLay},
        Field{"CurCol", &TJGdata::CurCol},
        Field{"CurLtp", &TJGdata::CurLtp},
        Field{"CurWid", &TJGdata::CurWid},
        Field{"CurMjs", &TJGdata::CurMjs},
        Field{"CurMjsW", &TJGdata::CurMjsW},
        Field{"CurMjsH", &TJGdata::CurMjsH},
        Field{"CurMjsD", &TJGdata::CurMjsD},
        Field{"CurMjsC", &TJGdata::CurMjsC},
        Field{"CurFont", &TJGdata::CurFont},
        // Indexed points and layer tables
        IndexedPointsField{"IPoints"},
        Field{"IPointN", &TJGdata::IPointN},
        Field{"WidF", &TJGdata::WidF},
        Field{"LGrpStat", &TJGdata::LGrpStat},
        Field{"LGrpName", &TJGdata::LGrpName},
        Field{"LayStat", &TJGdata::LayStat},
        Field{"LayName", &TJGdata::LayName},
        // Entities
        DerivedCountField{"EntN", &TJGdata::EntN}},
    kKindCountFields,
    std::tuple{
        Field{"EntSunLine", &TJGdata::EntSunLine},
        EntitiesField{"entities"}});
// clang-format on

} // namespace k207::detail
