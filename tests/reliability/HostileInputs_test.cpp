// Hostile exchange files, generated here: every byte value in every encoding, broken
// UTF-8 and UTF-16 inside a text, numbers far beyond the double range on entity lines and
// ten million empty lines. Each must be read to its end with the right result; the lines
// after the hostile part must still count. (Very long lines, a million blanks or tokens,
// random bytes and an over-long "hrgb" line are covered beside the reader's own tests;
// sizes that would slow the suite, such as a 100 MB line, are timed by
// scripts/hostile-inputs.sh instead.)
#include <gtest/gtest.h>

#include <string>

#include "support/TempDir.h"
#include <k207/JwwGaibu.h>

namespace k207 {
namespace {

// The ASCII text `s` in UTF-16 LE or BE, without a mark.
std::string Utf16(const std::string &s, bool bigEndian) {
    std::string out;
    for (char c : s) {
        out += bigEndian ? std::string{'\0', c} : std::string{c, '\0'};
    }
    return out;
}

std::string AllBytes() {
    std::string b;
    for (int i = 0; i < 256; ++i) {
        b += static_cast<char>(i);
    }
    return b;
}

TEST(HostileInputs, EveryByteValueInEveryEncoding) {
    const std::string tail = "\r\nci 0 0 5\r\n";
    struct Case {
        const char *name;
        std::string bytes;
    };
    const Case cases[] = {
        {"ANSI code page", AllBytes() + tail},
        {"UTF-8", "\xEF\xBB\xBF" + AllBytes() + tail},
        // An even count of bytes: the circle line stays aligned to whole units.
        {"UTF-16 LE", "\xFF\xFE" + AllBytes() + Utf16(tail, false)},
        {"UTF-16 BE", "\xFE\xFF" + AllBytes() + Utf16(tail, true)},
        // Inside a text line's string, where nothing is split into tokens.
        {"in a text, ANSI", "ch 0 0 1 0 \"" + AllBytes() + tail},
        {"in a text, UTF-8", "\xEF\xBB\xBF"
                             "ch 0 0 1 0 \"" +
                                 AllBytes() + tail},
    };
    test::TempDir folder;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TJGdata g;
        ASSERT_TRUE(g.OpenTempFile(folder.Write(u"JWC_TEMP.TXT", c.bytes)));
        ASSERT_EQ(g.EntCircN, 1); // no byte value makes a circle of its own
        EXPECT_EQ(g.EntCirc[0].cr, 5.0);
        for (int32_t i = 0; i < g.EntTextN; ++i) {
            // Line breaks end lines; they never reach a string.
            const Text &st = g.EntText[static_cast<std::size_t>(i)].st;
            EXPECT_EQ(st.find_first_of(u"\r\n"), Text::npos);
        }
    }
}

TEST(HostileInputs, BrokenEncodingsInsideATextKeepTheRest) {
    struct Case {
        const char *name;
        std::string bytes;
        Text string; // the text's string
    };
    const Case cases[] = {
        // Each byte of an overlong or surrogate form is one replacement character.
        {"overlong UTF-8",
         "\xEF\xBB\xBF"
         "ch 0 0 1 0 \"\xC0\xAF\xE0\x80\xAFx\r\nci 0 0 5",
         u"\uFFFD\uFFFD\uFFFD\uFFFD\uFFFDx"},
        {"UTF-8 surrogate form",
         "\xEF\xBB\xBF"
         "ch 0 0 1 0 \"a\xED\xA0\x80\r\nci 0 0 5",
         u"a\uFFFD\uFFFD\uFFFD"},
        {"UTF-8 cut before the break",
         "\xEF\xBB\xBF"
         "ch 0 0 1 0 \"\xE6\x97\r\nci 0 0 5",
         u"\uFFFD"},
        // UTF-16 units are taken as they are: a lone surrogate stays one unit.
        {"UTF-16 lone trail surrogate",
         "\xFF\xFE" + Utf16("ch 0 0 1 0 \"a", false) + std::string("\x00\xDC", 2) +
             Utf16("b\r\nci 0 0 5", false),
         u"a\xDC00"
         u"b"},
        {"UTF-16 lone lead surrogate before the break",
         "\xFF\xFE" + Utf16("ch 0 0 1 0 \"a", false) + std::string("\x3D\xD8", 2) +
             Utf16("\r\nci 0 0 5", false),
         u"a\xD83D"},
    };
    test::TempDir folder;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TJGdata g;
        ASSERT_TRUE(g.OpenTempFile(folder.Write(u"JWC_TEMP.TXT", c.bytes)));
        ASSERT_EQ(g.EntTextN, 1);
        EXPECT_EQ(g.EntText[0].st, c.string);
        ASSERT_EQ(g.EntCircN, 1);
        EXPECT_EQ(g.EntCirc[0].cr, 5.0);
    }
}

TEST(HostileInputs, UTF16CutInsideAPairAtTheEnd) {
    test::TempDir folder;
    // The file ends inside a surrogate pair and then inside a unit: the lead surrogate
    // stays, the odd byte is one replacement character.
    const std::string bytes =
        "\xFF\xFE" + Utf16("ci 0 0 5\r\nch 0 0 1 0 \"a", false) + std::string("\x3D\xD8\x00", 3);
    TJGdata g;
    ASSERT_TRUE(g.OpenTempFile(folder.Write(u"JWC_TEMP.TXT", bytes)));
    ASSERT_EQ(g.EntTextN, 1);
    EXPECT_EQ(g.EntText[0].st, Text(u"a\xD83D\uFFFD"));
    EXPECT_EQ(g.EntCircN, 1);
}

TEST(HostileInputs, NumbersBeyondTheDoubleRangeOnEntityLines) {
    test::TempDir folder;
    const std::string bytes = "ci 1e308 -1.7976931348623157e308 1e309\r\n"
                              "0 0 1e-400 4.9e-324\r\n"
                              "pt 1e99999999999999999999 -1e-99999999999999999999\r\n"
                              "ci 0 0 " +
                              std::string(400, '9') + "e-398\r\n";
    TJGdata g;
    ASSERT_TRUE(g.OpenTempFile(folder.Write(u"JWC_TEMP.TXT", bytes)));
    ASSERT_EQ(g.EntCircN, 2);
    EXPECT_EQ(g.EntCirc[0].cx, 1e308);
    EXPECT_EQ(g.EntCirc[0].cy, -1.7976931348623157e308);
    EXPECT_EQ(g.EntCirc[0].cr, 0.0);   // beyond the largest double: read as 0
    EXPECT_EQ(g.EntCirc[1].cr, 100.0); // 400 nines scaled down round up to 100
    ASSERT_EQ(g.EntLineN, 1);
    EXPECT_EQ(g.EntLine[0].x2, 0.0);
    EXPECT_EQ(g.EntLine[0].y2, 4.9e-324); // the smallest subnormal
    ASSERT_EQ(g.EntPntN, 1);
    EXPECT_EQ(g.EntPnt[0].px, 0.0);
    EXPECT_EQ(g.EntPnt[0].py, 0.0);
}

TEST(HostileInputs, TenMillionEmptyLines) {
    test::TempDir folder;
    std::string bytes;
    bytes.reserve(20'000'020);
    for (int i = 0; i < 10'000'000; ++i) {
        bytes += "\r\n";
    }
    bytes += "ci 0 0 5\r\n";
    TJGdata g;
    ASSERT_TRUE(g.OpenTempFile(folder.Write(u"JWC_TEMP.TXT", bytes)));
    EXPECT_EQ(g.EntN, 1);
    ASSERT_EQ(g.EntCircN, 1);
    EXPECT_EQ(g.EntCirc[0].cr, 5.0);
}

} // namespace
} // namespace k207
