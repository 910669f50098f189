// The JSON form of the whole model: TJGdata's members in the order the dump writes them and
// the reader takes them. Records appear through their field descriptions (RecordFields,
// beside each record in <k207/JwwGaibu.h>), the counts through the table of kinds
// (<k207/EntityKinds.h>).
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
    static constexpr auto list =
        std::tuple{RecordField{"index", &R::index}, RecordField{"x", &R::x},
                   RecordField{"y", &R::y}, RecordField{"sta", &R::sta}};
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
        RecordField{"MojiCode", &TJGdata::MojiCode},
        RecordField{"Jikukaku", &TJGdata::Jikukaku},
        RecordField{"ZumenFile", &TJGdata::ZumenFile},
        RecordField{"LGrpScale", &TJGdata::LGrpScale},
        RecordField{"ZumenXsize", &TJGdata::ZumenXsize},
        RecordField{"ZumenYsize", &TJGdata::ZumenYsize},
        RecordField{"Mojisyu", &TJGdata::Mojisyu, 1},
        RecordField{"RGB", &TJGdata::RGB, 1},
        RecordField{"Zusun", &TJGdata::Zusun},
        RecordField{"AreaX1", &TJGdata::AreaX1},
        RecordField{"AreaY1", &TJGdata::AreaY1},
        RecordField{"AreaX2", &TJGdata::AreaX2},
        RecordField{"AreaY2", &TJGdata::AreaY2},
        // Host's current settings
        RecordField{"CurLGrp", &TJGdata::CurLGrp},
        RecordField{"CurLay", &TJGdata::CurLay},
        RecordField{"CurCol", &TJGdata::CurCol},
        RecordField{"CurLtp", &TJGdata::CurLtp},
        RecordField{"CurWid", &TJGdata::CurWid},
        RecordField{"CurMjs", &TJGdata::CurMjs},
        RecordField{"CurMjsW", &TJGdata::CurMjsW},
        RecordField{"CurMjsH", &TJGdata::CurMjsH},
        RecordField{"CurMjsD", &TJGdata::CurMjsD},
        RecordField{"CurMjsC", &TJGdata::CurMjsC},
        RecordField{"CurFont", &TJGdata::CurFont},
        // Indexed points and layer tables
        IndexedPointsField{"IPoints"},
        RecordField{"IPointN", &TJGdata::IPointN},
        RecordField{"WidF", &TJGdata::WidF},
        RecordField{"LGrpStat", &TJGdata::LGrpStat},
        RecordField{"LGrpName", &TJGdata::LGrpName},
        RecordField{"LayStat", &TJGdata::LayStat},
        RecordField{"LayName", &TJGdata::LayName},
        // Entities
        DerivedCountField{"EntN", &TJGdata::EntN}},
    kKindCountFields,
    std::tuple{
        RecordField{"EntSunLine", &TJGdata::EntSunLine},
        EntitiesField{"entities"}});
// clang-format on

} // namespace k207::detail
