// The encodings a JSON model may come in: UTF-8 with or without its mark and UTF-16 of either
// byte order with its mark are read; anything else is refused, naming what it looks like.
#include <gtest/gtest.h>

#include <string>

#include "cli/JsonEncoding.h"

namespace k207 {
namespace {

// `text` (ASCII and the characters below) in UTF-16 of the byte order asked, with its mark.
std::string Utf16(std::u16string_view text, bool le, bool mark = true) {
    std::string out = mark ? (le ? "\xFF\xFE" : "\xFE\xFF") : "";
    for (const char16_t u : text) {
        const char lo = static_cast<char>(u & 0xFF);
        const char hi = static_cast<char>(u >> 8);
        out += le ? lo : hi;
        out += le ? hi : lo;
    }
    return out;
}

std::string Utf32(std::u32string_view text, bool le, bool mark) {
    std::string out =
        mark ? (le ? std::string("\xFF\xFE\0\0", 4) : std::string("\0\0\xFE\xFF", 4)) : "";
    for (const char32_t c : text) {
        for (int k = 0; k < 4; ++k) {
            out += static_cast<char>(c >> (8 * (le ? k : 3 - k)) & 0xFF);
        }
    }
    return out;
}

constexpr char kUtf8[] = "{\"st\": \"文字 \xF0\xA0\xAE\x9F\"}\r\n";
constexpr char16_t kUtf16[] = u"{\"st\": \"文字 \U00020B9F\"}\r\n";

TEST(JsonEncoding, UnicodeWithItsMarkBecomesUtf8) {
    struct Case {
        const char *name;
        std::string bytes;
    };
    const Case cases[] = {
        {"UTF-8", kUtf8},
        {"UTF-8 with its mark", std::string("\xEF\xBB\xBF") + kUtf8},
        {"UTF-16 LE with its mark (PowerShell's >)", Utf16(kUtf16, true)},
        {"UTF-16 BE with its mark", Utf16(kUtf16, false)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::string bytes = c.bytes;
        std::string why;
        ASSERT_TRUE(JsonTextToUtf8(bytes, why)) << why;
        EXPECT_EQ(bytes, kUtf8);
        EXPECT_EQ(why, "");
    }
    // Bytes that are not UTF-8 are left to the JSON reader, which refuses them in a string
    // with its path.
    std::string sjis = "{\"st\": \"\x95\xB6\x8E\x9A\"}";
    std::string why;
    EXPECT_TRUE(JsonTextToUtf8(sjis, why));
    EXPECT_EQ(sjis, "{\"st\": \"\x95\xB6\x8E\x9A\"}");
    std::string empty;
    EXPECT_TRUE(JsonTextToUtf8(empty, why));
}

TEST(JsonEncoding, AnythingElseIsRefusedByName) {
    const std::string tail =
        "; JSON is read in UTF-8 (with or without a byte-order mark) or in UTF-16 with one";
    struct Case {
        const char *name;
        std::string bytes;
        std::string why;
    };
    const Case cases[] = {
        {"UTF-16 LE without a mark", Utf16(u"{}", true, false),
         "the model looks like UTF-16 LE without a byte-order mark" + tail},
        {"UTF-16 BE without a mark", Utf16(u" {}", false, false),
         "the model looks like UTF-16 BE without a byte-order mark" + tail},
        {"UTF-32 LE with its mark", Utf32(U"{}", true, true),
         "the model is UTF-32 LE (by its byte-order mark)" + tail},
        {"UTF-32 BE with its mark", Utf32(U"{}", false, true),
         "the model is UTF-32 BE (by its byte-order mark)" + tail},
        {"UTF-32 LE without a mark", Utf32(U"{}", true, false),
         "the model looks like UTF-32 LE" + tail},
        {"UTF-32 BE without a mark", Utf32(U"{}", false, false),
         "the model looks like UTF-32 BE" + tail},
        {"UTF-16 with an odd byte", Utf16(u"{}", true) + "x",
         "the model is UTF-16 LE with an odd number of bytes"},
        // A lone surrogate cannot be carried raw (JSON writes it as \u escape).
        {"a lone trail surrogate", Utf16(u"{\"a\":\n \"\xDC00\"}", false),
         "the model is UTF-16 BE with a lone surrogate (line 2, column 3)"},
        {"a lead surrogate at the end", Utf16(u"{\"a\": \"\U00020B9F\xD842", true),
         "the model is UTF-16 LE with a lone surrogate (line 1, column 9)"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::string bytes = c.bytes;
        std::string why;
        EXPECT_FALSE(JsonTextToUtf8(bytes, why));
        EXPECT_EQ(why, c.why);
        EXPECT_EQ(bytes, c.bytes); // unchanged
    }
}

} // namespace
} // namespace k207
