// A JSON document tree for the tests of the JSON dump, built with the batch command's own
// strict reader (JsonCursor): it rejects anything that is not one well-formed JSON value,
// keeps the order of object members, and gives strings back as UTF-16 units (a \u escape of
// a lone surrogate stays that one unit).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "cli/JsonCursor.h"

namespace k207::test {

struct JsonValue {
    enum class Kind { Null, Bool, Number, String, Array, Object };
    struct Member; // a name and its value; complete below, so that clang with libstdc++
                   // never needs JsonValue complete inside its own definition
    Kind kind = Kind::Null;
    bool boolean = false;
    double number = 0.0;
    Text string;
    std::vector<JsonValue> items;
    std::vector<Member> members;

    // The member `key` (a Null value when absent).
    const JsonValue &operator[](std::string_view key) const;
    const JsonValue &operator[](std::size_t i) const { return items.at(i); }
    std::vector<std::string> Keys() const;
};

struct JsonValue::Member {
    std::string first;
    JsonValue second;
};

inline const JsonValue &JsonValue::operator[](std::string_view key) const {
    for (const Member &m : members) {
        if (m.first == key) {
            return m.second;
        }
    }
    static const JsonValue kMissing;
    return kMissing;
}

inline std::vector<std::string> JsonValue::Keys() const {
    std::vector<std::string> keys;
    for (const Member &m : members) {
        keys.push_back(m.first);
    }
    return keys;
}

class JsonReader {
  public:
    // True when `text` is exactly one JSON value (surrounding blanks allowed).
    static bool Parse(std::string_view text, JsonValue &out) {
        JsonCursor c(text);
        return Value(c, out) && c.Finish();
    }

  private:
    static bool Value(JsonCursor &c, JsonValue &v) {
        JsonCursor::Kind kind = JsonCursor::Kind::Null;
        if (!c.Peek(kind)) {
            return false;
        }
        switch (kind) {
        case JsonCursor::Kind::Null:
            v.kind = JsonValue::Kind::Null;
            return c.ReadNull();
        case JsonCursor::Kind::Bool:
            v.kind = JsonValue::Kind::Bool;
            return c.ReadBool(v.boolean);
        case JsonCursor::Kind::Number:
            v.kind = JsonValue::Kind::Number;
            return c.ReadNumber(v.number);
        case JsonCursor::Kind::String:
            v.kind = JsonValue::Kind::String;
            return c.ReadString(v.string);
        case JsonCursor::Kind::Array:
            v.kind = JsonValue::Kind::Array;
            if (!c.BeginArray()) {
                return false;
            }
            while (c.NextItem()) {
                v.items.emplace_back();
                if (!Value(c, v.items.back())) {
                    return false;
                }
            }
            return !c.Failed();
        case JsonCursor::Kind::Object: {
            v.kind = JsonValue::Kind::Object;
            std::string name;
            if (!c.BeginObject()) {
                return false;
            }
            while (c.NextMember(name)) {
                v.members.push_back({name, JsonValue()});
                if (!Value(c, v.members.back().second)) {
                    return false;
                }
            }
            return !c.Failed();
        }
        }
        return false;
    }
};

} // namespace k207::test
