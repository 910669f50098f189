// The published schema against the one description of the model's shape: every record's
// fields (RecordFields, beside each record in <k207/JwwGaibu.h>) with their names, order and value
// kinds, the record of each entity kind (<k207/EntityKinds.h>), and the model's own members
// (cli/JsonLayout.h).
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <type_traits>
#include <vector>

#include "cli/JsonLayout.h"
#include "cli/Schema.h"

namespace k207 {
namespace {

using test::JsonValue;
using test::Schema;

// Whether the schema of one property holds a value of `kind`.
void ExpectValueKind(const JsonValue &property, ValueKind kind) {
    const std::string ref = Schema::RefName(property);
    switch (kind) {
    case ValueKind::Integer: // an int32, or a bounded integer (an indexed point's number)
        EXPECT_TRUE(ref == "int32" || property["type"].string == u"integer");
        break;
    case ValueKind::Number:
        EXPECT_EQ(ref, "double");
        break;
    case ValueKind::Boolean:
        EXPECT_EQ(property["type"].string, u"boolean");
        break;
    case ValueKind::String:
        EXPECT_EQ(property["type"].string, u"string");
        break;
    case ValueKind::Record:
        EXPECT_FALSE(ref.empty());
        break;
    case ValueKind::List:
        EXPECT_EQ(property["type"].string, u"array");
        break;
    }
}

template <class R> void ExpectRecordMatches(const std::string &defName);

// A field's schema: its value kind, and for a record or a list of records, the record's own
// definition in turn.
template <class Member> void ExpectMemberMatches(const JsonValue &property) {
    constexpr ValueKind kind = detail::KindOfValue<Member>();
    ExpectValueKind(property, kind);
    if constexpr (kind == ValueKind::Record) {
        ExpectRecordMatches<Member>(Schema::RefName(property));
    } else if constexpr (kind == ValueKind::List) {
        ExpectMemberMatches<typename Member::value_type>(property["items"]);
    }
}

template <class R> void ExpectRecordMatches(const std::string &defName) {
    SCOPED_TRACE(defName);
    const JsonValue &def = Schema::Published().Def(defName);
    ASSERT_EQ(def.kind, JsonValue::Kind::Object) << "no definition " << defName;
    std::vector<std::string> names;
    ForEachField<R>([&](auto field) {
        names.emplace_back(field.name);
        SCOPED_TRACE(std::string(field.name));
        ExpectMemberMatches<typename decltype(field)::MemberType>(def["properties"][field.name]);
    });
    EXPECT_EQ(Schema::Keys(def), names); // the same fields in the same order
}

TEST(JsonLayout, EveryKindsRecordIsTheSchemasDefinition) {
    ForEachEntityKind([](auto kind) {
        SCOPED_TRACE(kind.yn);
        const std::string def = Schema::Published().RecordDefOfKind(kind.yn);
        ASSERT_FALSE(def.empty());
        ExpectRecordMatches<typename decltype(kind)::RecordType>(def);
    });
    // Exactly the fifteen kinds, nothing else.
    EXPECT_EQ(Schema::Published().Def("entity")["oneOf"].items.size(), kEntityKindCount);
}

// The model's members in the schema's order, each of the schema's kind; a list of fixed
// length as long as the model's from the field's first entry.
TEST(JsonLayout, TheModelsMembersAreTheSchemasProperties) {
    const TJGdata model;
    const JsonValue &properties = Schema::Published().Root()["properties"];
    std::vector<std::string> names;
    const auto check = [&](const auto &field) {
        using F = std::remove_cvref_t<decltype(field)>;
        names.emplace_back(field.name);
        SCOPED_TRACE(std::string(field.name));
        const JsonValue &property = properties[field.name];
        if constexpr (std::is_same_v<F, detail::IndexedPointsField>) {
            EXPECT_EQ(Schema::RefName(property["items"]), "indexedPoint");
            ExpectRecordMatches<detail::IndexedPoint>("indexedPoint");
        } else if constexpr (std::is_same_v<F, detail::DerivedCountField>) {
            EXPECT_EQ(Schema::RefName(property), "count");
        } else if constexpr (std::is_same_v<F, detail::EntitiesField>) {
            EXPECT_EQ(Schema::RefName(property["items"]), "entity");
        } else {
            ExpectMemberMatches<typename F::MemberType>(property);
            if constexpr (F::kind == ValueKind::List) {
                const double length =
                    static_cast<double>((model.*field.member).size() - field.first);
                EXPECT_EQ(property["minItems"].number, length);
                EXPECT_EQ(property["maxItems"].number, length);
            }
        }
    };
    std::apply([&](const auto &...field) { (check(field), ...); }, detail::kJsonModel);
    EXPECT_EQ(Schema::Published().ModelKeys(), names);
}

} // namespace
} // namespace k207
