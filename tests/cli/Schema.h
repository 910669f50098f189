// The published JSON schema of the model (docs/k207-model.schema.json), read for the tests:
// the property names of each definition in their order, and the definition that the entity
// of each kind number holds. Tests take the keys they expect from here, not from copies.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "cli/JsonRead.h"
#include "platform/FileSystem.h"

namespace k207::test {

class Schema {
  public:
    // The schema as the repository holds it (parsed once).
    static const Schema &Published() {
        static const Schema schema = Load();
        return schema;
    }

    const JsonValue &Root() const { return root_; }
    // The definition `name` of "$defs" (a Null value when absent).
    const JsonValue &Def(std::string_view name) const { return root_["$defs"][name]; }
    // The definition a "$ref" names ("#/$defs/line" gives "line"); empty for another value.
    static std::string RefName(const JsonValue &property) {
        const Text &ref = property["$ref"].string;
        const std::u16string_view prefix = u"#/$defs/";
        if (ref.size() <= prefix.size() ||
            std::u16string_view(ref).substr(0, prefix.size()) != prefix) {
            return {};
        }
        return std::string(ref.begin() + static_cast<std::ptrdiff_t>(prefix.size()), ref.end());
    }
    // The property names of an object schema, in order.
    static std::vector<std::string> Keys(const JsonValue &objectSchema) {
        return objectSchema["properties"].Keys();
    }
    // The property names of the whole model, in the order the dump writes them.
    std::vector<std::string> ModelKeys() const { return Keys(root_); }
    // The name of the record definition that an entity of kind `yn` holds.
    std::string RecordDefOfKind(int32_t yn) const {
        for (const JsonValue &choice : root_["$defs"]["entity"]["oneOf"].items) {
            const JsonValue &properties = choice["properties"];
            if (properties["yn"]["const"].number == yn) {
                return RefName(properties["record"]);
            }
        }
        return {};
    }

  private:
    static Schema Load() {
        const std::string path = std::string(K207_DOCS_DIR) + "/k207-model.schema.json";
        std::string bytes;
        EXPECT_TRUE(platform::ReadFileBytes(Text(path.begin(), path.end()), bytes)) << path;
        Schema s;
        EXPECT_TRUE(JsonReader::Parse(bytes, s.root_)) << path;
        return s;
    }

    JsonValue root_;
};

} // namespace k207::test
