// Byte-order marks, line splitting and the Unicode codecs at the file boundary.
#include "platform/AnsiCodePage.h"
#include "platform/TextFile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace k207::platform {
namespace {

using namespace std::string_literals;

std::string Hex(std::u16string_view text) {
    std::string s;
    for (char16_t c : text) {
        static const char digits[] = "0123456789ABCDEF";
        for (int shift = 12; shift >= 0; shift -= 4) {
            s += digits[c >> shift & 15];
        }
        s += ' ';
    }
    return s;
}

TEST(TextFile, DetectsTheByteOrderMark) {
    struct Case {
        std::string bytes;
        TextEncoding encoding;
        std::size_t bomLength;
    };
    const Case cases[] = {
        {"", TextEncoding::Ansi, 0},
        {"\xEF\xBB\xBF", TextEncoding::Utf8, 3},
        {"\xEF\xBB\xBFhq\r\n", TextEncoding::Utf8, 3},
        {"\xEF\xBB", TextEncoding::Ansi, 0}, // cut short: no mark
        {"\xEF\xBF\xBD", TextEncoding::Ansi, 0},
        {"\xFF\xFE", TextEncoding::Utf16LE, 2},
        {"\xFF\xFE\x00\x00", TextEncoding::Utf16LE, 2}, // no UTF-32: a U+0000 follows
        {"\xFE\xFF\x00h", TextEncoding::Utf16BE, 2},
        {"\xFF", TextEncoding::Ansi, 0},
        {"\xFE\xFE", TextEncoding::Ansi, 0},
        {"hq\r\n", TextEncoding::Ansi, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.bytes);
        std::size_t bomLength = 99;
        EXPECT_EQ(DetectEncoding(c.bytes, bomLength), c.encoding);
        EXPECT_EQ(bomLength, c.bomLength);
    }
}

TEST(TextFile, SplitsLinesAtCrLfLoneCrAndLoneLf) {
    struct Case {
        std::string bytes;
        TextEncoding encoding;
        std::vector<Text> lines;
    };
    const auto le = TextEncoding::Utf16LE;
    const Case cases[] = {
        {"", TextEncoding::Ansi, {}},
        {"\r\n", TextEncoding::Ansi, {u""}},
        {"a", TextEncoding::Ansi, {u"a"}},
        {"a\r\nb\r\n", TextEncoding::Ansi, {u"a", u"b"}}, // the final break opens no line
        {"a\rb\nc", TextEncoding::Ansi, {u"a", u"b", u"c"}},
        {"a\n\n", TextEncoding::Ansi, {u"a", u""}},
        {"a\r\r\n", TextEncoding::Ansi, {u"a", u""}},
        {"\n\r", TextEncoding::Ansi, {u"", u""}}, // LF CR is two breaks
        {"\xC3\xA9\r\n\xE6\xBC\xA2", TextEncoding::Utf8, {u"é", u"漢"}},
        {"a\0\r\0\n\0b\0"s, le, {u"a", u"b"}},
        {"a\0\r\0b\0\n\0c\0"s, le, {u"a", u"b", u"c"}},
        {"a\0\r\0"s, le, {u"a"}},
        {"\0a\0\r\0\n\0b"s, TextEncoding::Utf16BE, {u"a", u"b"}},
        {"B\x30\n\0"s, le, {u"\u3042"}},
        // 0D 00 0A 00 at an odd offset is no break: units 0D41 0A00 4200.
        {"\x41\x0D\x00\x0A\x00\x42"s, le, {u"\u0D41\u0A00\u4200"}},
        // CR, then half of an LF: the lone byte is a line of its own.
        {"a\0\r\0\n"s, le, {u"a", u"\uFFFD"}},
        {"a\0b"s, le, {u"a\uFFFD"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.bytes));
        TextLines lines(c.bytes, c.encoding);
        std::vector<Text> got;
        Text line = u"stale";
        while (lines.Next(line)) {
            got.push_back(line);
        }
        EXPECT_EQ(got, c.lines);
        EXPECT_TRUE(line.empty());
        EXPECT_FALSE(lines.Next(line));
    }
}

TEST(TextFile, DecodesUtf8WithOneReplacementPerMaximalInvalidSubpart) {
    struct Case {
        std::string bytes;
        Text text;
    };
    const Case cases[] = {
        {"hq 1 2\t\"x", u"hq 1 2\t\"x"},
        {"\xE3\x81\x82", u"あ"},
        {"\xC2\x80\xDF\xBF", u"\u0080\u07FF"},             // two-byte bounds
        {"\xEF\xBF\xBF", u"\uFFFF"},                       // a noncharacter is still valid
        {"\xF0\x9F\x98\x80", u"\U0001F600"},               // four bytes, a surrogate pair
        {"\xF4\x8F\xBF\xBF", u"\U0010FFFF"},               // the last code point
        {"\x80", u"\uFFFD"},                               // stray continuation
        {"\xBF\xBF", u"\uFFFD\uFFFD"},                     //
        {"\xC0\xAF", u"\uFFFD\uFFFD"},                     // overlong "/"
        {"\xC1\xBF", u"\uFFFD\uFFFD"},                     //
        {"\xE0\x80\xAF", u"\uFFFD\uFFFD\uFFFD"},           // overlong three-byte form
        {"\xF0\x8F\xBF\xBF", u"\uFFFD\uFFFD\uFFFD\uFFFD"}, // overlong four-byte form
        {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},           // surrogate D800 in UTF-8
        {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"}, // beyond U+10FFFF
        {"\xF5\x80", u"\uFFFD\uFFFD"},                     //
        {"\xFE\xFF", u"\uFFFD\uFFFD"},                     //
        {"\xE3\x81", u"\uFFFD"},                           // truncated at the end
        {"\xF0\x9F\x98", u"\uFFFD"},                       //
        {"\xF0\x9F\x98"
         "A",
         u"\uFFFDA"},                          // truncated before ASCII
        {"\xE3\x81\xE3\x81\x82", u"\uFFFDあ"}, // truncated before a new start
        {"a\xF1\x80\x80\xE1\x80\xC2"
         "b\x80"
         "c\x80\xBF"
         "d",
         u"a\uFFFD\uFFFD\uFFFDb\uFFFDc\uFFFD\uFFFDd"},
        {"0123456789abcdef\xE6\xBC\xA2"
         "0123456789",
         u"0123456789abcdef漢0123456789"},
        // Three-byte forms around the common kana and kanji path.
        {"\xE1\x80\x80\xEC\xBF\xBF", u"\u1000\uCFFF"}, // E1 and EC, any second byte
        {"\xEE\x80\x80\xEF\xBF\xBD", u"\uE000\uFFFD"}, //
        {"\xE0\xA0\x80\xED\x9F\xBF", u"\u0800\uD7FF"}, // E0 and ED: bounded second byte
        {"\xE6\x41\x82", u"\uFFFDA\uFFFD"},            // second byte not a continuation
        {"\xE6\xBC\x41", u"\uFFFDA"},                  // third byte not a continuation
        {"\xE6\xBC\xE6\xBC\xA2", u"\uFFFD漢"},         //
        {"\xEF\xBF", u"\uFFFD"},                       // cut after two bytes
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.bytes));
        Text got = u">";
        DecodeAppend(c.bytes, TextEncoding::Utf8, got);
        EXPECT_EQ(Hex(got), Hex(u">" + c.text));
    }
}

TEST(TextFile, DecodesUtf16AndReplacesATrailingOddByte) {
    struct Case {
        std::string bytes;
        TextEncoding encoding;
        Text text;
    };
    const Case cases[] = {
        {"a\0B\x30"s, TextEncoding::Utf16LE, u"aあ"},
        {"\0a\x30\x42"s, TextEncoding::Utf16BE, u"aあ"},
        {"a\0b"s, TextEncoding::Utf16LE, u"a\uFFFD"},
        {"\0a\0"s, TextEncoding::Utf16BE, u"a\uFFFD"},
        {"x", TextEncoding::Utf16LE, u"\uFFFD"},
        {"\x3D\xD8"s, TextEncoding::Utf16LE, u"\xD83D"}, // a lone surrogate passes unchanged
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.bytes));
        Text got;
        DecodeAppend(c.bytes, c.encoding, got);
        EXPECT_EQ(Hex(got), Hex(c.text));
    }
}

// Only what the decoder replaced counts: a U+FFFD the bytes spell, and a lone UTF-16
// surrogate kept as it is, are characters of the text.
TEST(TextFile, TellsWhetherTheDecoderReplacedBytes) {
    struct Case {
        const char *name;
        std::string bytes;
        TextEncoding encoding;
        bool replaced;
    };
    const Case cases[] = {
        {"ASCII", "ch 0 0 1 0 \"a", TextEncoding::Utf8, false},
        {"UTF-8 kanji", "\xE6\xBC\xA2", TextEncoding::Utf8, false},
        {"UTF-8 U+FFFD itself", "a\xEF\xBF\xBD", TextEncoding::Utf8, false},
        {"UTF-8 cut sequence", "a\xE6\xBC", TextEncoding::Utf8, true},
        {"UTF-8 lone continuation", "\x80", TextEncoding::Utf8, true},
        {"UTF-8 surrogate form", "\xED\xA0\x80", TextEncoding::Utf8, true},
        {"Shift-JIS kanji", "\x8A\xBF\x8E\x9A", TextEncoding::Ansi, false},
        {"Shift-JIS half-width kana", "\xB1", TextEncoding::Ansi, false},
        {"Shift-JIS lead without trail", "a\x82", TextEncoding::Ansi, true},
        {"Shift-JIS lead before a blank", "\x82 ", TextEncoding::Ansi, true},
        {"Shift-JIS unmapped pair", "\x85\x40", TextEncoding::Ansi, true},
        {"UTF-8 read as Shift-JIS", "\xE6\xBC\xA2\xE5\xAD\x97", TextEncoding::Ansi, true},
        {"UTF-16 U+FFFD itself", "\xFD\xFF"s, TextEncoding::Utf16LE, false},
        {"UTF-16 lone surrogate", "\x3D\xD8"s, TextEncoding::Utf16LE, false},
        {"UTF-16 odd byte", "a\0b"s, TextEncoding::Utf16LE, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Text got;
        EXPECT_EQ(DecodeAppend(c.bytes, c.encoding, got), c.replaced);
    }
}

TEST(TextFile, EncodesUtf8AndReplacesLoneSurrogates) {
    struct Case {
        Text text;
        std::string bytes;
    };
    const Case cases[] = {
        {u"", ""},
        {u"hq\r\n", "hq\r\n"},
        {u"\u007F\u0080", "\x7F\xC2\x80"},
        {u"\u07FF\u0800", "\xDF\xBF\xE0\xA0\x80"},
        {u"文字", "\xE6\x96\x87\xE5\xAD\x97"},
        {u"\U00020BB7", "\xF0\xA0\xAE\xB7"},
        {u"a\xD842"
         "b",
         "a\xEF\xBF\xBD"
         "b"},                                         // lone lead surrogate
        {u"\xDFB7", "\xEF\xBF\xBD"},                   // lone trail surrogate
        {u"\xDFB7\xD842", "\xEF\xBF\xBD\xEF\xBF\xBD"}, // reversed pair
        {u"\xD842", "\xEF\xBF\xBD"},                   // lead at the very end
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(Hex(c.text));
        std::string got = ">";
        EncodeUtf8Append(c.text, got);
        EXPECT_EQ(got, ">" + c.bytes);
    }
}

TEST(TextFile, AnsiFormsAreUtf8WhereTheCodePageIsUtf8) {
    if (!AnsiCodePageIsUtf8()) {
        GTEST_SKIP() << "the ANSI code page is not UTF-8 here";
    }
    Text text;
    DecodeAppend("\xE6\xBC\xA2\xC0", TextEncoding::Ansi, text);
    EXPECT_EQ(text, u"漢\uFFFD");
    std::string bytes;
    EncodeAnsiAppend(u"漢\U00020BB7", bytes);
    EXPECT_EQ(bytes, "\xE6\xBC\xA2\xF0\xA0\xAE\xB7");
    // Every character is written; only a lone surrogate is not.
    EXPECT_TRUE(AnsiEncodesAll(u"漢\U00020BB7"));
    EXPECT_FALSE(AnsiEncodesAll(u"a\xD800"));
}

} // namespace
} // namespace k207::platform
