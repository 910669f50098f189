// A small strict JSON reader for the tests of the JSON dump: it rejects anything that is
// not one well-formed JSON value, keeps the order of object members, and gives strings
// back as UTF-16 units (a \u escape of a lone surrogate stays that one unit).
#pragma once

#include <charconv>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace k207::test {

struct JsonValue {
    enum class Kind { Null, Bool, Number, String, Array, Object };
    Kind kind = Kind::Null;
    bool boolean = false;
    double number = 0.0;
    std::u16string string;
    std::vector<JsonValue> items;
    std::vector<std::pair<std::string, JsonValue>> members;

    // The member `key` (a Null value when absent).
    const JsonValue& operator[](std::string_view key) const {
        for (const auto& m : members) {
            if (m.first == key) {
                return m.second;
            }
        }
        static const JsonValue kMissing;
        return kMissing;
    }
    const JsonValue& operator[](std::size_t i) const { return items.at(i); }
    std::vector<std::string> Keys() const {
        std::vector<std::string> keys;
        for (const auto& m : members) {
            keys.push_back(m.first);
        }
        return keys;
    }
};

class JsonReader {
  public:
    // True when `text` is exactly one JSON value (surrounding blanks allowed).
    static bool Parse(std::string_view text, JsonValue& out) {
        JsonReader r(text);
        r.SkipBlanks();
        if (!r.Value(out, 0)) {
            return false;
        }
        r.SkipBlanks();
        return r.pos_ == text.size();
    }

  private:
    explicit JsonReader(std::string_view t) : t_(t) {}

    void SkipBlanks() {
        while (pos_ < t_.size() &&
               (t_[pos_] == ' ' || t_[pos_] == '\n' || t_[pos_] == '\r' || t_[pos_] == '\t')) {
            ++pos_;
        }
    }
    bool Eat(char c) {
        SkipBlanks();
        if (pos_ < t_.size() && t_[pos_] == c) {
            ++pos_;
            return true;
        }
        return false;
    }
    bool Word(std::string_view w) {
        if (t_.substr(pos_, w.size()) != w) {
            return false;
        }
        pos_ += w.size();
        return true;
    }

    bool Value(JsonValue& v, int depth) {
        if (depth > 64 || pos_ >= t_.size()) {
            return false;
        }
        const char c = t_[pos_];
        if (c == '{') {
            return Object(v, depth);
        }
        if (c == '[') {
            return Array(v, depth);
        }
        if (c == '"') {
            v.kind = JsonValue::Kind::String;
            return String(v.string);
        }
        if (Word("null")) {
            v.kind = JsonValue::Kind::Null;
            return true;
        }
        if (Word("true") || Word("false")) {
            v.kind = JsonValue::Kind::Bool;
            v.boolean = t_[pos_ - 1] == 'e' && t_[pos_ - 4] == 't';
            return true;
        }
        v.kind = JsonValue::Kind::Number;
        return Number(v.number);
    }

    bool Object(JsonValue& v, int depth) {
        v.kind = JsonValue::Kind::Object;
        ++pos_;
        if (Eat('}')) {
            return true;
        }
        do {
            SkipBlanks();
            std::u16string key;
            if (pos_ >= t_.size() || t_[pos_] != '"' || !String(key) || !Eat(':')) {
                return false;
            }
            JsonValue member;
            SkipBlanks();
            if (!Value(member, depth + 1)) {
                return false;
            }
            v.members.emplace_back(std::string(key.begin(), key.end()), std::move(member));
        } while (Eat(','));
        return Eat('}');
    }

    bool Array(JsonValue& v, int depth) {
        v.kind = JsonValue::Kind::Array;
        ++pos_;
        if (Eat(']')) {
            return true;
        }
        do {
            JsonValue item;
            SkipBlanks();
            if (!Value(item, depth + 1)) {
                return false;
            }
            v.items.push_back(std::move(item));
        } while (Eat(','));
        return Eat(']');
    }

    bool Number(double& out) {
        const std::size_t start = pos_;
        const auto digits = [&] {
            const std::size_t from = pos_;
            while (pos_ < t_.size() && t_[pos_] >= '0' && t_[pos_] <= '9') {
                ++pos_;
            }
            return pos_ - from;
        };
        if (pos_ < t_.size() && t_[pos_] == '-') {
            ++pos_;
        }
        const std::size_t intStart = pos_;
        const std::size_t n = digits();
        if (n == 0 || (n > 1 && t_[intStart] == '0')) {
            return false;
        }
        if (pos_ < t_.size() && t_[pos_] == '.') {
            ++pos_;
            if (digits() == 0) {
                return false;
            }
        }
        if (pos_ < t_.size() && (t_[pos_] == 'e' || t_[pos_] == 'E')) {
            ++pos_;
            if (pos_ < t_.size() && (t_[pos_] == '+' || t_[pos_] == '-')) {
                ++pos_;
            }
            if (digits() == 0) {
                return false;
            }
        }
        const auto r = std::from_chars(t_.data() + start, t_.data() + pos_, out);
        return r.ec == std::errc() && r.ptr == t_.data() + pos_;
    }

    bool Hex4(char16_t& unit) {
        if (pos_ + 4 > t_.size()) {
            return false;
        }
        unsigned v = 0;
        const auto r = std::from_chars(t_.data() + pos_, t_.data() + pos_ + 4, v, 16);
        if (r.ptr != t_.data() + pos_ + 4) {
            return false;
        }
        pos_ += 4;
        unit = static_cast<char16_t>(v);
        return true;
    }

    bool String(std::u16string& out) {
        ++pos_; // opening quote
        while (pos_ < t_.size()) {
            const auto c = static_cast<unsigned char>(t_[pos_++]);
            if (c == '"') {
                return true;
            }
            if (c < 0x20) {
                return false;
            }
            if (c == '\\') {
                if (pos_ >= t_.size()) {
                    return false;
                }
                const char e = t_[pos_++];
                char16_t unit = 0;
                switch (e) {
                case '"':
                    unit = u'"';
                    break;
                case '\\':
                    unit = u'\\';
                    break;
                case '/':
                    unit = u'/';
                    break;
                case 'b':
                    unit = u'\b';
                    break;
                case 'f':
                    unit = u'\f';
                    break;
                case 'n':
                    unit = u'\n';
                    break;
                case 'r':
                    unit = u'\r';
                    break;
                case 't':
                    unit = u'\t';
                    break;
                case 'u':
                    if (!Hex4(unit)) {
                        return false;
                    }
                    break;
                default:
                    return false;
                }
                out.push_back(unit);
            } else if (!Utf8(c, out)) {
                return false;
            }
        }
        return false;
    }

    // Decodes one UTF-8 sequence whose first byte `c` was taken; strict (no surrogates,
    // no overlong forms).
    bool Utf8(unsigned char c, std::u16string& out) {
        int more = 0;
        char32_t cp = 0;
        if (c < 0x80) {
            out.push_back(c);
            return true;
        } else if (c >= 0xC2 && c <= 0xDF) {
            more = 1, cp = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            more = 2, cp = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            more = 3, cp = c & 0x07;
        } else {
            return false;
        }
        for (int i = 0; i < more; ++i) {
            if (pos_ >= t_.size() || (static_cast<unsigned char>(t_[pos_]) & 0xC0) != 0x80) {
                return false;
            }
            cp = (cp << 6) | (static_cast<unsigned char>(t_[pos_++]) & 0x3F);
        }
        if ((more == 2 && cp < 0x800) || (more == 3 && (cp < 0x10000 || cp > 0x10FFFF)) ||
            (cp >= 0xD800 && cp <= 0xDFFF)) {
            return false;
        }
        if (cp >= 0x10000) {
            out.push_back(static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
        return true;
    }

    std::string_view t_;
    std::size_t pos_ = 0;
};

} // namespace k207::test
