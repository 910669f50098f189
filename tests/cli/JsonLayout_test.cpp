// The published schema against the one description of the model's shape: every record's
// fields (RecordFields, beside each record in <k207/JwwGaibu.h>) with their names, order and value
// kinds, the record of each entity kind (<k207/EntityKinds.h>), and the model's own members
// (cli/JsonLayout.h). And docs/json.md's tables of the kinds against the same.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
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
    ForEachEntityKind(
        [](auto kind) {
            SCOPED_TRACE(kind.yn);
            const std::string def = Schema::Published().RecordDefOfKind(kind.yn);
            ASSERT_FALSE(def.empty())
                << "docs/k207-model.schema.json has no entity of kind " << kind.yn
                << ": add a branch for it to $defs/entity/oneOf, its record's definition to $defs "
                   "and its count "
                << kind.countName << " to the properties";
            ExpectRecordMatches<typename decltype(kind)::RecordType>(def);
        });
    // Exactly the kinds of the table, nothing else.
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

// ---- docs/json.md ----

std::string JsonGuide() {
    std::ifstream in(std::string(K207_DOCS_DIR) + "/json.md", std::ios::binary);
    EXPECT_TRUE(in) << K207_DOCS_DIR "/json.md";
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The names in backquotes of a piece of Markdown, in order.
std::vector<std::string> Quoted(const std::string &markdown) {
    std::vector<std::string> names;
    const std::regex quoted("`([^`]+)`");
    for (auto m = std::sregex_iterator(markdown.begin(), markdown.end(), quoted);
         m != std::sregex_iterator(); ++m) {
        names.push_back((*m)[1]);
    }
    return names;
}

// The fields of a record after its attributes, in order.
template <class R> std::vector<std::string> FieldsAfterAtt() {
    std::vector<std::string> names;
    ForEachField<R>([&](auto field) {
        if (field.name != "att") {
            names.emplace_back(field.name);
        }
    });
    return names;
}

// The guide's table of the entities, "| `yn` | kind | record fields after `att` |": one row
// for each kind (or for kinds that share a record), each naming its record's first and last
// field after `att` and naming no field out of order; the list of the counts, in the order of
// the table of kinds; and the range of the kind numbers wherever the guide gives it.
TEST(JsonLayout, TheJsonGuidesTablesOfKindsAreTheLibrarys) {
    const std::string guide = JsonGuide();
    const std::string head = "| `yn` | kind | record fields after `att` |";
    std::size_t at = guide.find(head);
    ASSERT_NE(at, std::string::npos) << head;
    at = guide.find('\n', guide.find('\n', at) + 1) + 1; // past the header and its rule
    std::vector<std::string> rows;
    while (at < guide.size() && guide[at] == '|') {
        const std::size_t end = guide.find('\n', at);
        rows.push_back(guide.substr(at, end - at));
        at = end + 1;
    }
    std::vector<std::string> fieldsOfRow(kEntityKindCount + 1); // by kind number
    std::set<std::size_t> numbered;
    for (const std::string &row : rows) {
        const std::size_t second = row.find(" | ");
        const std::size_t third = row.find(" | ", second + 3);
        ASSERT_NE(third, std::string::npos) << row;
        std::stringstream numbers(row.substr(1, second - 1));
        for (std::string n; std::getline(numbers, n, ',');) {
            const std::size_t yn = std::stoul(n);
            ASSERT_TRUE(yn >= 1 && yn <= kEntityKindCount) << "a row of no kind: " << row;
            EXPECT_TRUE(numbered.insert(yn).second) << "kind " << yn << " twice";
            fieldsOfRow[yn] = row.substr(third + 3);
        }
    }
    ForEachEntityKind([&](auto kind) {
        SCOPED_TRACE(std::string(kind.name));
        const std::string &cell = fieldsOfRow[kind.yn];
        ASSERT_FALSE(cell.empty()) << "docs/json.md's table of the entities has no row of kind "
                                   << kind.yn << ": add one, with its record's fields";
        const std::vector<std::string> fields =
            FieldsAfterAtt<typename decltype(kind)::RecordType>();
        std::vector<std::string> named; // the record's fields the row names, in its order
        for (const std::string &name : Quoted(cell)) {
            if (std::find(fields.begin(), fields.end(), name) != fields.end()) {
                named.push_back(name);
            }
        }
        ASSERT_FALSE(named.empty()) << cell;
        EXPECT_EQ(named.front(), fields.front()) << cell;
        EXPECT_EQ(named.back(), fields.back()) << cell;
        EXPECT_TRUE(std::is_sorted(named.begin(), named.end(), [&](const auto &a, const auto &b) {
            return std::find(fields.begin(), fields.end(), a) <
                   std::find(fields.begin(), fields.end(), b);
        })) << cell;
    });

    std::string counts; // "`EntLineN`, `EntCircN`, ..."
    ForEachEntityKind([&](auto kind) {
        counts += (counts.empty() ? "`" : ", `") + std::string(kind.countName) + "`";
    });
    const std::string first = std::string(std::get<0>(kEntityKinds).countName);
    const std::string last = std::string(std::get<kEntityKindCount - 1>(kEntityKinds).countName);
    EXPECT_NE(guide.find("| `" + first + "` ... `" + last + "` |"), std::string::npos)
        << "docs/json.md's row of the counts names " << first << " ... " << last;
    EXPECT_NE(guide.find("in the order of the kind table: " + counts + ";"), std::string::npos)
        << "docs/json.md's row of the counts lists " << counts;

    const std::regex range("kind numbers? \\(?(int )?1 to ([0-9]+)");
    int ranges = 0;
    for (auto m = std::sregex_iterator(guide.begin(), guide.end(), range);
         m != std::sregex_iterator(); ++m, ++ranges) {
        EXPECT_EQ((*m)[2].str(), std::to_string(kEntityKindCount)) << "docs/json.md: " << m->str();
    }
    EXPECT_GE(ranges, 2);
}

} // namespace
} // namespace k207
