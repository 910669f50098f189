// Text slicing, display width, boolean texts and the small file, keyboard and colour helpers.
#include <k207/MyFunc.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/TempDir.h"
#include <k207/Keyboard.h>

namespace k207 {
namespace {

// Pins fixed results for the k207 text, width, geometry, colour, file and keyboard helpers. Many
// tests walk a local table of cases and label each row with SCOPED_TRACE; because the checks are
// EXPECT rather than ASSERT, one bad row does not hide those after it. Show makes the text labels
// readable by keeping printable ASCII and writing every other UTF-16 unit as an escape, so a
// surrogate pair appears as two escapes. The file tests share a fixture that gives each test its
// own folder and removes it afterwards, while the Escape test swaps a hook that outlives its scope
// and so must be reset.
std::string Show(TextView t) {
    std::string out;
    for (char16_t c : t) {
        if (c >= 0x20 && c < 0x7F) {
            out += static_cast<char>(c);
        } else {
            // Two characters of prefix, four hex digits and the terminating NUL make seven bytes;
            // a char16_t never needs more than four digits.
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04X", static_cast<unsigned>(c));
            out += buf;
        }
    }
    return out;
}

TEST(TextToBool, AcceptsTheOnSpellingsInAnyLatinCase) {
    struct Case {
        const char16_t *text;
        bool expected;
    };
    // Every prefix of "true" counts as true in any mix of case, but one letter too many ("TRUEE")
    // does not. The full-width 1 is accepted while the full-width T is not, so full-width forms
    // are not folded in general.
    const Case cases[] = {
        {u"true", true},
        {u"On", true},
        {u"t", true},
        {u"\uFF11", true}, // full-width 1
        {u"\u25CB", true}, // white circle
        {u"TRUE", true},
        {u"tRuE", true},
        {u"Tr", true},
        {u"tru", true},
        {u"1", true},
        {u"\u771F", true},
        {u"\u6B63", true},
        {u"on", true},
        {u" TRUE", false}, // blanks are not
                           // trimmed
        {u"TRUE ", false},
        {u"Yes", false},
        {u"0", false},
        {u"", false},
        {u"OFF", false},
        {u"TRUEE", false},
        {u"\uFF34", false}, // full-width T
        {u"1.0", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(Show(c.text));
        EXPECT_EQ(TextToBool(c.text), c.expected);
    }
}

TEST(BoolToText, WritesOneOrZero) {
    EXPECT_EQ(BoolToText(true), u"1");
    EXPECT_EQ(BoolToText(false), u"0");
    // Ties the pair together: whatever BoolToText writes must read back as the same value.
    EXPECT_TRUE(TextToBool(BoolToText(true)));
    EXPECT_FALSE(TextToBool(BoolToText(false)));
}

TEST(TextLen, CountsCodeUnits) {
    EXPECT_EQ(TextLen(u""), 0);
    EXPECT_EQ(TextLen(u"abc"), 3);
    // One unit for the kana plus a lead and a trail surrogate gives 3.
    EXPECT_EQ(TextLen(u"\u3042\U0001F600"), 3); // a character beyond the BMP counts two
}

TEST(CharAt, GivesOneUnit) {
    EXPECT_EQ(CharAt(u"abc", 0), u"a");
    EXPECT_EQ(CharAt(u"abc", 2), u"c");
    EXPECT_EQ(CharAt(u"\U0001F600", 1), Text(1, u'\xDE00')); // the trail surrogate alone
    EXPECT_EQ(CharAt(u"abc", 3), u"");                       // outside: empty, never a bad read
    EXPECT_EQ(CharAt(u"abc", -1), u"");
}

TEST(TextPos, FindsFirstExactOccurrence) {
    struct Case {
        const char16_t *sought;
        const char16_t *text;
        int32_t expected;
    };
    // Positions are zero-based and -1 means not found: "c" in "abcabc" gives 2, not 5. An empty
    // sought text gives -1, unlike std::u16string::find, which would return 0.
    const Case cases[] = {
        {u"file=", u"file=x", 0}, {u"=", u"a=b", 1},   {u"", u"abc", -1}, // empty sought
        {u"x", u"", -1},                                                  // empty text
        {u"c", u"abcabc", 2},     {u"A", u"abc", -1},                     // case matters
        {u"abcd", u"abc", -1},    {u"abc", u"abc", 0}, {u"\u3000", u"a\u3000b", 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(Show(c.sought) + " in " + Show(c.text));
        EXPECT_EQ(TextPos(c.sought, c.text), c.expected);
    }
}

TEST(TextFrom, TakesTheRestFromStart) {
    struct Case {
        const char16_t *text;
        int32_t start;
        const char16_t *expected;
    };
    // A negative start yields the whole text, and a start at or past the end yields an empty one.
    const Case cases[] = {
        {u"abc", -1, u"abc"}, {u"abc", 0, u"abc"}, {u"abc", 1, u"bc"},
        {u"abc", 2, u"c"},    {u"abc", 3, u""}, // at the end
        {u"abc", 99, u""},    {u"", 0, u""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(Show(c.text) + " from " + std::to_string(c.start));
        EXPECT_EQ(TextFrom(c.text, c.start), c.expected);
    }
}

TEST(TextMid, TakesAtMostCountUnits) {
    struct Case {
        const char16_t *text;
        int32_t start;
        int32_t count;
        const char16_t *expected;
    };
    // For start -2 and count 2 the result is "ab": the start is raised to 0 first and the count is
    // not shortened by the two units before the text.
    const Case cases[] = {
        {u"abcdef", 2, 3, u"cde"}, {u"abc", 1, 10, u"bc"}, // count cut at the end
        {u"abc", 1, -1, u""},      {u"abc", 1, 0, u""},
        {u"abc", -2, 2, u"ab"}, // a negative start counts as 0, the count stays
        {u"abc", 3, 1, u""},       {u"abc", 5, 1, u""},
        {u"", 0, 5, u""},          {u"abc", 0, 2147483647, u"abc"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(Show(c.text) + " " + std::to_string(c.start) + " " + std::to_string(c.count));
        EXPECT_EQ(TextMid(c.text, c.start, c.count), c.expected);
    }
}

TEST(LeftByWidth, TakesTheLongestRunWithinTheLimit) {
    struct Case {
        const char16_t *text;
        int32_t start;
        int32_t limit;
        const char16_t *expected;
        int32_t stop;
    };
    // The limit is in columns, while start and stop are unit indexes into the whole text: "abcdef"
    // from 2 with limit 3 stops at 5, not 3. In "a" plus a wide kana with limit 2, 1 + 2 = 3
    // exceeds the limit, so the run ends at index 1 with a column left over.
    const Case cases[] = {
        {u"abc", 0, 2, u"ab", 2},
        {u"\u3042\u3044\u3046", 0, 5, u"\u3042\u3044", 2},
        {u"a\u3042", 0, 2, u"a", 1},                             // the wide one would need 3
        {u"\u3042\u3044\u3046", 0, 6, u"\u3042\u3044\u3046", 3}, // exactly the limit: inclusive
        {u"abc", 3, 5, u"", 3},                                  // start at the end
        {u"abc", 7, 5, u"", 7},                                  // beyond: start comes back
        {u"abcdef", 2, 3, u"cde", 5},
        {u"abc", 0, 0, u"", 0},
        {u"abc", 1, -5, u"", 1},
        {u"\uFF71\uFF72\u3042", 0, 3, u"\uFF71\uFF72", 2}, // half-width katakana are narrow
        {u"\U0001F600a", 0, 2, u"\xD83D", 1},              // the cut may split a pair
        {u"\u3000x", 0, 2, u"\u3000", 1},                  // the ideographic blank is wide
        {u"abc", 0, 2147483647, u"abc", 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(Show(c.text) + " " + std::to_string(c.start) + " " + std::to_string(c.limit));
        // No row expects -99, so a call that fails to write stop is caught; resetting it per row
        // also keeps an earlier row's value from passing.
        int32_t stop = -99;
        EXPECT_EQ(LeftByWidth(c.text, c.start, c.limit, stop), c.expected);
        EXPECT_EQ(stop, c.stop);
    }
}

TEST(RemoveBlanks, DropsBlanksAndControlCodes) {
    // Blanks go from the middle as well as from both ends, the ideographic one included.
    EXPECT_EQ(RemoveBlanks(u" a\u3000b\tc\r\n "), u"abc");
    // The explicit length 5 keeps the embedded NUL from ending the text. The literal is split
    // because a hex escape takes every hex digit after it, so an adjoining "c" would become part
    // of \x1F.
    EXPECT_EQ(RemoveBlanks(Text(u"a\0b\x1F"
                                u"c",
                                5)),
              u"abc");
    // DEL, the no-break space and full-width letters are not blanks.
    EXPECT_EQ(RemoveBlanks(u"\x7F\u00A0\uFF41"), u"\x7F\u00A0\uFF41");
    EXPECT_EQ(RemoveBlanks(u""), u"");
}

TEST(IsHalfWidth, AcceptsAsciiAndHalfWidthKana) {
    struct Case {
        char16_t unit;
        bool expected;
    };
    // Each accepted range is tested on both sides of its edges: 0x1F/0x20, 0x7E/0x7F,
    // 0xFF60/0xFF61 and 0xFF9F/0xFFA0.
    const Case cases[] = {
        {u'\x1F', false},   {u'\t', false},     {u' ', true},       // lower ASCII edge
        {u'~', true},       {u'\x7F', false},                       // upper ASCII edge
        {u'\uFF60', false}, {u'\uFF61', true},  {u'\uFF9F', true},  // half-width kana range
        {u'\uFFA0', false}, {u'\u3042', false}, {u'\uFF21', false}, // full-width A
        {u'\u00E9', false},
    };
    for (const Case &c : cases) {
        // The cast makes the trace print the unit as a plain number.
        SCOPED_TRACE(static_cast<unsigned>(c.unit));
        EXPECT_EQ(IsHalfWidth(c.unit), c.expected);
        // The view overload must agree with the single-unit one; the length 1 is needed because
        // c.unit has no terminator.
        EXPECT_EQ(IsHalfWidth(TextView(&c.unit, 1)), c.expected);
    }
    // An empty view has no unit to classify and counts as not half-width.
    EXPECT_FALSE(IsHalfWidth(TextView()));
}

TEST(SurrogateKind, ClassifiesTheFirstUnit) {
    struct Case {
        char16_t unit;
        int expected;
    };
    const Case cases[] = {
        {u'\xD7FF', 0}, {u'\xD800', 1}, {u'\xDBFF', 1}, // lead range
        {u'\xDC00', 2}, {u'\xDFFF', 2},                 // trail range
        {u'\xE000', 0}, {u'a', 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(static_cast<unsigned>(c.unit));
        EXPECT_EQ(SurrogateKind(c.unit), c.expected);
        // The trailing 'x' would give 0 by itself, so the surrogate rows show that the first unit
        // decides.
        const char16_t text[] = {c.unit, u'x'};
        EXPECT_EQ(SurrogateKind(TextView(text, 2)), c.expected);
    }
    EXPECT_EQ(SurrogateKind(TextView()), 0);
}

TEST(PointDistance, IsEuclidean) {
    EXPECT_EQ(PointDistance(0, 0, 3, 4), 5.0);
    EXPECT_EQ(PointDistance(-1, -1, 2, 3), 5.0);
    EXPECT_EQ(PointDistance(7, 7, 7, 7), 0.0);
    // Squaring 3e200 gives 9e400, past the largest double of about 1.8e308, so a plain square root
    // of summed squares would return infinity.
    EXPECT_DOUBLE_EQ(PointDistance(0, 0, 3e200, 4e200), 5e200); // the squares do not overflow
}

TEST(MakeRGB, PacksWithoutMasking) {
    struct Case {
        int32_t r, g, b, expected;
    };
    // Red is the lowest byte, then green, then blue: 255 + 128 * 256 + 0 = 33023. A red of 256
    // therefore spills into green and equals MakeRGB(0, 1, 0).
    const Case cases[] = {
        {255, 128, 0, 33023}, {0, 0, 0, 0},     {255, 255, 255, 16777215},
        {0, 0, 1, 65536},     {256, 0, 0, 256}, // out-of-range components are not masked
        {-1, 0, 0, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b));
        EXPECT_EQ(MakeRGB(c.r, c.g, c.b), c.expected);
    }
}

class FileHelpers : public ::testing::Test {
  protected:
    void SetUp() override { dir_ = test::UniqueTempDir("k207-myfunc"); }
    void TearDown() override {
        // The error_code overload reports a failed removal there instead of throwing out of
        // TearDown.
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    Text Make(const char *name) {
        const auto path = dir_ / name;
        // The temporary stream is destroyed at the end of this statement, so the file is written
        // and closed before the caller checks or deletes it.
        std::ofstream(path) << "x";
        return Text(path.u16string());
    }
    // Only builds the name inside the test folder; unlike Make it creates nothing, which the
    // missing-file checks rely on.
    Text Path(const char *name) const { return Text((dir_ / name).u16string()); }

    std::filesystem::path dir_;
};

TEST_F(FileHelpers, FileExistsSafeSeesFilesOnly) {
    const Text file = Make("a.txt");
    EXPECT_TRUE(FileExistsSafe(file));
    EXPECT_FALSE(FileExistsSafe(dir_.u16string())); // a folder is not a file
    EXPECT_FALSE(FileExistsSafe(Path("missing.txt")));
    EXPECT_FALSE(FileExistsSafe(u""));
}

TEST_F(FileHelpers, DeleteFileSafeReportsSuccessOnly) {
    const Text file = Make("b.txt");
    EXPECT_TRUE(DeleteFileSafe(file));
    EXPECT_FALSE(FileExistsSafe(file));
    EXPECT_FALSE(DeleteFileSafe(file)); // already gone
    // Here the parent folder is absent too, and the answer is still a plain false.
    EXPECT_FALSE(DeleteFileSafe(Path("no_such_folder/c.txt")));
    EXPECT_FALSE(DeleteFileSafe(u""));
}

TEST(EscapePressed, ReadsTheKeyState) {
    platform::SetEscapeKeyHook([] { return true; });
    EXPECT_TRUE(EscapePressed());
    platform::SetEscapeKeyHook([] { return false; });
    EXPECT_FALSE(EscapePressed());
    // The hook is not bound to this test's scope, so the lambda must not be left installed. The
    // EXPECT checks above do not return on failure, so this line is still reached.
    platform::SetEscapeKeyHook(nullptr);
}

} // namespace
} // namespace k207
