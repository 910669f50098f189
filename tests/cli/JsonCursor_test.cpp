// JsonCursor: the grammar of RFC 8259 and nothing more, numbers that come back bit for bit,
// the bounds on nesting and strings, and errors that name the path, line and column.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "cli/JsonCursor.h"
#include "cli/JsonRead.h"

namespace k207 {
namespace {

using test::JsonReader;
using test::JsonValue;

// Reads the whole text as one value: through the tree (every value read by kind) and
// through Skip; both must agree.
bool Accepts(std::string_view text) {
    JsonValue v;
    const bool read = JsonReader::Parse(text, v);
    JsonCursor c(text);
    const bool skipped = c.Skip() && c.Finish();
    EXPECT_EQ(read, skipped) << text;
    return read;
}

TEST(JsonCursor, AcceptsExactlyTheGrammar) {
    struct Case {
        std::string text;
        bool ok;
    };
    const Case cases[] = {
        {"0", true},
        {"-0", true},
        {"1.5e+3", true},
        {"1E-2", true},
        {"-12.25", true},
        {"\"a\"", true},
        {"[]", true},
        {"{}", true},
        {" \t\r\n[1, {\"a\": [true, false, null]}, \"\"] \n", true},
        {"\"\\\"\\\\\\/\\b\\f\\n\\r\\t\\u00e9\\uD83D\\ude00\"", true},
        {"\xEF\xBB\xBF{}", true},                   // a UTF-8 byte-order mark before the value
        {"\"\xE6\x96\x87\xF0\xA0\xAE\x9F\"", true}, // 3- and 4-byte UTF-8
        {"", false},
        {"   ", false},
        {"01", false},
        {"1.", false},
        {".5", false},
        {"+1", false},
        {"1e", false},
        {"1e+", false},
        {"-", false},
        {"0x10", false},
        {"Infinity", false},
        {"NaN", false},
        {"tru", false},
        {"nul", false},
        {"True", false},
        {"[1,]", false}, // no trailing commas
        {"{\"a\":1,}", false},
        {"[,1]", false},
        {"[1 2]", false},
        {"{\"a\" 1}", false},
        {"{a:1}", false},
        {"{\"a\":1 \"b\":2}", false},
        {"{1:2}", false},
        {"'a'", false},
        {"\"a", false},
        {"\"\\x\"", false},
        {"\"\\u12\"", false},
        {"\"\\u12G4\"", false},
        {"\"a\tb\"", false},                 // a raw control character
        {std::string("\"a\0b\"", 5), false}, // a raw NUL
        {"\"\xC0\x80\"", false},             // overlong
        {"\"\xE0\x80\xAF\"", false},         // overlong
        {"\"\xED\xA0\x80\"", false},         // an encoded surrogate
        {"\"\xF4\x90\x80\x80\"", false},     // above U+10FFFF
        {"\"\xFF\"", false},
        {"\"\xE6\x96\"", false}, // cut short
        {"[1] 2", false},        // one value per input
        {"{}}", false},
        {"[", false},
        {"{\"a\":", false},
        {"\xEF\xBB", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Accepts(c.text), c.ok);
    }
}

TEST(JsonCursor, NestingIsBounded) {
    const std::size_t depth = JsonCursor::kMaxDepth;
    EXPECT_TRUE(Accepts(std::string(depth, '[') + std::string(depth, ']')));
    const std::string deeper = std::string(depth + 1, '[') + std::string(depth + 1, ']');
    JsonCursor c(deeper);
    EXPECT_FALSE(c.Skip());
    EXPECT_NE(c.Error().find("nested deeper than 64 levels"), std::string::npos) << c.Error();
    // A hostile depth stops at the bound, not at the end of the stack.
    const std::string hostile(10000000, '[');
    JsonCursor far(hostile);
    EXPECT_FALSE(far.Skip());
}

TEST(JsonCursor, StringsAreBounded) {
    const std::string longest = '"' + std::string(JsonCursor::kMaxStringUnits, 'a') + '"';
    Text s;
    JsonCursor ok(longest);
    ASSERT_TRUE(ok.ReadString(s));
    EXPECT_EQ(s.size(), JsonCursor::kMaxStringUnits);
    const std::string overlong = '"' + std::string(JsonCursor::kMaxStringUnits + 1, 'a') + '"';
    JsonCursor tooLong(overlong);
    EXPECT_FALSE(tooLong.ReadString(s));
    EXPECT_NE(tooLong.Error().find("a string longer than 1048576 UTF-16 units"), std::string::npos);
}

TEST(JsonCursor, StringsComeBackAsUtf16Units) {
    struct Case {
        std::string json;
        Text units;
    };
    const Case cases[] = {
        {"\"\"", u""},
        {"\"\\\"\\\\\\/\\b\\f\\n\\r\\t\"", u"\"\\/\b\f\n\r\t"},
        {"\"\\u00E9\\u00e9\"", u"éé"},
        {"\"\\u00AF\\u00af\\u0109\"", u"\u00AF\u00AF\u0109"}, // the ends of 0-9, a-f, A-F
        {"\"\\u0000\"", Text(1, u'\0')},
        {"\"\\ud842\\udfb7\"", u"\U00020BB7"},       // a pair given as two escapes
        {"\"\\ud842a\"", Text(1, u'\xD842') + u"a"}, // a lone lead stays one unit
        {"\"\\udfb7\"", Text(1, u'\xDFB7')},
        {"\"\xE6\x96\x87\xF0\xA0\xAE\xB7\"", u"文\U00020BB7"},
        {"\"\x7F\"", u"\x7F"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.json);
        JsonCursor cur(c.json);
        Text s;
        ASSERT_TRUE(cur.ReadString(s)) << cur.Error();
        EXPECT_EQ(s, c.units);
    }
}

bool SameBits(double a, double b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

TEST(JsonCursor, NumbersComeBackBitForBit) {
    std::mt19937_64 rng(20261216);
    for (int i = 0; i < 100000; ++i) {
        uint64_t bits = rng();
        double d = 0.0;
        std::memcpy(&d, &bits, sizeof d);
        if (!std::isfinite(d)) {
            continue;
        }
        char buf[32];
        const auto r = std::to_chars(buf, buf + sizeof buf, d); // the dump's form
        JsonCursor c(std::string_view(buf, static_cast<std::size_t>(r.ptr - buf)));
        double back = 1.0;
        ASSERT_TRUE(c.ReadNumber(back)) << c.Error();
        ASSERT_TRUE(SameBits(back, d)) << std::string(buf, r.ptr);
    }
}

TEST(JsonCursor, NumbersAtTheEdgesOfTheDoubleRange) {
    const double kMin = std::numeric_limits<double>::denorm_min();
    struct Case {
        std::string json;
        bool ok;
        double value;
    };
    const std::string zeros(400, '0');
    const Case cases[] = {
        {"-0", true, -0.0},
        {"0e-999999999999999999999", true, 0.0},
        {"1e-400", true, 0.0}, // below the range: the nearest double
        {"-1e-400", true, -0.0},
        {"2.4e-324", true, 0.0},
        {"2.5e-324", true, kMin},
        {"4.9e-324", true, kMin},
        {"0." + zeros + "1e400", true, 0.1},
        {"0." + zeros + "1e10", true, 0.0}, // 1e-391: below the range for all its exponent
        {"1.7976931348623157e308", true, std::numeric_limits<double>::max()},
        {"1e309", false, 0.0}, // beyond the range
        {"-1e309", false, 0.0},
        {"1" + zeros + "e-10", false, 0.0}, // 1e390 with a negative exponent
        {"1e99999999999999999999", false, 0.0},
        {"0.001e400", false, 0.0}, // 1e397, its first digit after the point
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.json.substr(0, 40));
        JsonCursor cur(c.json);
        double v = 12.0;
        ASSERT_EQ(cur.ReadNumber(v), c.ok) << cur.Error();
        if (c.ok) {
            EXPECT_TRUE(SameBits(v, c.value)) << v;
        } else {
            EXPECT_NE(cur.Error().find("a number beyond the double range (line 1, column 1)"),
                      std::string::npos)
                << cur.Error();
        }
    }
}

TEST(JsonCursor, Int32sAreIntegralNumbersInRange) {
    struct Case {
        const char *json;
        bool ok;
        int32_t value;
        const char *error;
    };
    const Case cases[] = {
        {"0", true, 0, ""},
        {"-0", true, 0, ""},
        {"2147483647", true, 2147483647, ""},
        {"-2147483648", true, -2147483647 - 1, ""},
        {"2.0", true, 2, ""}, // an integral value in any spelling
        {"2e3", true, 2000, ""},
        {"2147483648", false, 0, "expected an integer from -2147483648 to 2147483647"},
        {"-2147483649", false, 0, "expected an integer from -2147483648 to 2147483647"},
        {"1e300", false, 0, "expected an integer from -2147483648 to 2147483647"},
        // A fraction is no integer, in the range or out of it: the range is not the reason.
        {"2.5", false, 0, "expected an integer"},
        {"1.5", false, 0, "expected an integer"},
        {"-0.5", false, 0, "expected an integer"},
        {"2147483647.5", false, 0, "expected an integer"},
        {"2147483648.5", false, 0, "expected an integer"},
        {"1e-400", true, 0, ""},
        {"\"1\"", false, 0, "expected an integer"},
        {"true", false, 0, "expected an integer"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.json);
        JsonCursor cur(c.json);
        int32_t v = 7;
        ASSERT_EQ(cur.ReadInt32(v), c.ok);
        if (c.ok) {
            EXPECT_EQ(v, c.value);
        } else {
            EXPECT_EQ(cur.Error(), std::string("$: ") + c.error + " (line 1, column 1)");
        }
    }
}

// The error of reading `json` as one value; empty when it is well-formed.
std::string ErrorOf(std::string_view json) {
    JsonCursor c(json);
    return c.Skip() && c.Finish() ? std::string() : c.Error();
}

TEST(JsonCursor, ErrorsNameThePathLineAndColumn) {
    struct Case {
        const char *json;
        const char *error;
    };
    const Case cases[] = {
        {"{\"a\": [1, 2, {\"b\": x}]}", "$.a[2].b: expected a value (line 1, column 20)"},
        {"{\"a\": 1,\n  \"b\": [\n    tru]}", "$.b[0]: expected true or false (line 3, column 5)"},
        {"{\"a b\": x}", "$[\"a b\"]: expected a value (line 1, column 9)"},
        {"{\"a\": 1 \"b\": 2}", "$: expected ',' or '}' (line 1, column 9)"},
        {"[1, 2,]", "$[2]: expected a value (line 1, column 7)"},
        {"{\"a\": \"x\ty\"}", "$.a: a control character in a string (write it as \\u escape) "
                              "(line 1, column 9)"},
        {"[1] 2", "$: more text after the JSON value (line 1, column 5)"},
        // A malformed number is named where it begins, whichever part of it is wrong.
        {"[-, 1]", "$[0]: a malformed number (line 1, column 2)"},
        {"[1, 2.]", "$[1]: a malformed number (line 1, column 5)"},
        {"{\"a\": -1.5e+}", "$.a: a malformed number (line 1, column 7)"},
        {"", "$: the input ends where a value should begin (line 1, column 1)"},
        {"{\"a\": [", "$.a: expected a value or ']' (line 1, column 8)"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.json);
        EXPECT_EQ(ErrorOf(c.json), c.error);
    }
}

// Columns count characters, as an editor shows them: a character of several UTF-8 bytes is
// one column, and a byte-order mark none.
TEST(JsonCursor, ColumnsCountCharacters) {
    struct Case {
        const char *json;
        const char *error;
    };
    const Case cases[] = {
        {"{\"\xE6\x96\x87\": x}", "$[\"\xE6\x96\x87\"]: expected a value (line 1, column 7)"},
        {"[\"\xF0\xA0\xAE\x9F\xE6\x96\x87\", x]", "$[1]: expected a value (line 1, column 8)"},
        {"\xEF\xBB\xBF[1, x]", "$[1]: expected a value (line 1, column 5)"},
        {"[\"\xE6\x96\x87\",\n x]", "$[1]: expected a value (line 2, column 2)"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.json);
        EXPECT_EQ(ErrorOf(c.json), c.error);
    }
}

// ReadText: a string that a host command line can carry. Every control character is refused,
// raw or escaped, at its place; what ReadString takes besides is taken alike (a lone surrogate
// too: a UTF-16 exchange file gives one, and its dump must read back).
TEST(JsonCursor, ATextHoldsNoControlCharacter) {
    struct Case {
        const char *json;
        Text text;         // when read
        const char *error; // nullptr when read
    };
    const Case cases[] = {
        {"\"a\\nb\"", u"",
         "$: U+000A is a control character, which a text of the drawing "
         "cannot hold (line 1, column 3)"},
        {"\"a\\r\"", u"",
         "$: U+000D is a control character, which a text of the drawing "
         "cannot hold (line 1, column 3)"},
        {"\"\\t\"", u"",
         "$: U+0009 is a control character, which a text of the drawing "
         "cannot hold (line 1, column 2)"},
        {"\"\\u0000\"", u"",
         "$: U+0000 is a control character, which a text of the drawing "
         "cannot hold (line 1, column 2)"},
        {"\"\xE6\x96\x87\\u001F\"", u"",
         "$: U+001F is a control character, which a text of "
         "the drawing cannot hold (line 1, column 3)"},
        {"\"\\b\\f\"", u"",
         "$: U+0008 is a control character, which a text of the drawing "
         "cannot hold (line 1, column 2)"},
        {"\"a\tb\"", u"",
         "$: U+0009 is a control character, which a text of the drawing "
         "cannot hold (line 1, column 3)"},                    // raw
        {"\"\\u0020\\u007f\xC2\x80\"", u" \x7F\x80", nullptr}, // the first after them, DEL, C1
        {"\"\\ud842x\"", Text(1, u'\xD842') + u"x", nullptr},  // a lone surrogate
        {"\"\\\"\\\\\\/\"", u"\"\\/", nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.json);
        JsonCursor cur(c.json);
        Text v;
        ASSERT_EQ(cur.ReadText(v), c.error == nullptr) << cur.Error();
        if (c.error == nullptr) {
            EXPECT_EQ(v, c.text);
        } else {
            EXPECT_EQ(cur.Error(), c.error);
        }
        // ReadString takes the escaped ones: it reads any JSON string.
        JsonCursor any(c.json);
        EXPECT_EQ(any.ReadString(v), std::string_view(c.json).find('\t') == std::string::npos);
    }
}

TEST(JsonCursor, ASkippedValueCanBeReadLater) {
    const std::string json = "{\"record\": {\"x\": 1.5}, \"kind\": 2}";
    for (const bool asInteger : {false, true}) {
        SCOPED_TRACE(asInteger);
        JsonCursor c(json);
        std::string name;
        ASSERT_TRUE(c.BeginObject());
        ASSERT_TRUE(c.NextMember(name));
        EXPECT_EQ(name, "record");
        const JsonCursor::Mark record = c.Save();
        ASSERT_TRUE(c.Skip());
        ASSERT_TRUE(c.NextMember(name));
        EXPECT_EQ(name, "kind");
        int32_t kind = 0;
        ASSERT_TRUE(c.ReadInt32(kind));
        EXPECT_FALSE(c.NextMember(name));
        ASSERT_FALSE(c.Failed());
        const JsonCursor::Mark after = c.Save();

        c.Restore(record);
        ASSERT_TRUE(c.BeginObject());
        ASSERT_TRUE(c.NextMember(name));
        if (asInteger) { // an error names the path of the value read later
            EXPECT_FALSE(c.ReadInt32(kind));
            EXPECT_EQ(c.Error(), "$.record.x: expected an integer (line 1, column 18)");
            continue;
        }
        double x = 0.0;
        ASSERT_TRUE(c.ReadNumber(x));
        EXPECT_EQ(x, 1.5);
        EXPECT_FALSE(c.NextMember(name));
        c.Restore(after);
        EXPECT_TRUE(c.Finish());
    }
}

} // namespace
} // namespace k207
