// The one UTF-16 to UTF-8 encoder: its three policies for a lone surrogate, and the way back
// from the generalized form; the public forms of <k207/Utf8.h> and its strict decoder.
#include "common/Utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include <k207/Utf8.h>

namespace k207::detail {
namespace {

TEST(Utf8, EachPolicyWritesWellFormedTextAlikeAndALoneSurrogateItsOwnWay) {
    struct Case {
        const char *name;
        TextView text;
        std::string keep, replace, escape;
        bool lone;
    };
    const Case cases[] = {
        {"empty", u"", "", "", "", false},
        {"ASCII, two and three bytes", u"a\u00E9\u3042", "a\xC3\xA9\xE3\x81\x82",
         "a\xC3\xA9\xE3\x81\x82", "a\xC3\xA9\xE3\x81\x82", false},
        {"pair", u"\U00020B9F", "\xF0\xA0\xAE\x9F", "\xF0\xA0\xAE\x9F", "\xF0\xA0\xAE\x9F", false},
        {"lone lead at the end", u"a\xD842", "a\xED\xA1\x82", "a\xEF\xBF\xBD", "a\\ud842", true},
        {"lone trail first", u"\xDFB7z", "\xED\xBE\xB7z", "\xEF\xBF\xBDz", "\\udfb7z", true},
        {"trail before lead", u"\xDC00\xD800", "\xED\xB0\x80\xED\xA0\x80",
         "\xEF\xBF\xBD\xEF\xBF\xBD", "\\udc00\\ud800", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::string keep = "<", replace = "<", escape = "<"; // it appends to what is there
        EXPECT_EQ(AppendUtf8<LoneSurrogate::Keep>(c.text, keep), c.lone);
        EXPECT_EQ(AppendUtf8<LoneSurrogate::Replace>(c.text, replace), c.lone);
        EXPECT_EQ(AppendUtf8<LoneSurrogate::Escape>(c.text, escape), c.lone);
        EXPECT_EQ(keep.substr(1), c.keep);
        EXPECT_EQ(replace.substr(1), c.replace);
        EXPECT_EQ(escape.substr(1), c.escape);
        for (const auto &[policy, expected] :
             {std::pair{LoneSurrogate::Keep, c.keep}, std::pair{LoneSurrogate::Replace, c.replace},
              std::pair{LoneSurrogate::Escape, c.escape}}) {
            std::string viaPublic; // <k207/Utf8.h>'s form, the policy chosen at run time
            EXPECT_EQ(k207::AppendUtf8(c.text, viaPublic, policy), c.lone);
            EXPECT_EQ(viaPublic, expected);
        }
        Text back = u">";
        AppendFromWtf8(c.keep, back);
        EXPECT_EQ(back.substr(1), c.text); // the generalized form carries every unit back
        Text checked = u">";
        EXPECT_EQ(AppendFromWtf8Checked(c.keep, checked), c.lone); // and tells of a lone one
        EXPECT_EQ(checked, back);
    }
}

// A file without a byte-order mark that is UTF-8 all the same: well-formed throughout, with
// something beyond ASCII.
TEST(Utf8, TellsTextThatIsUtf8BeyondAscii) {
    struct Case {
        const char *name;
        std::string bytes;
        bool utf8;
    };
    const Case cases[] = {
        {"empty", "", false},
        {"ASCII only", "ch 0 0 1 0 \"abc\r\n", false},
        {"kanji", "ch 0 0 1 0 \"\xE6\x96\x87\xE5\xAD\x97\r\n", true},
        {"a pair's four bytes", "\xF0\xA0\xAE\x9F", true},
        {"Shift-JIS", "ch 0 0 1 0 \"\x95\xB6\x8E\x9A\r\n", false},
        {"UTF-8 cut at the end", "\xE6\x96\x87\xE5\xAD", false},
        {"an overlong form", "\xC0\xAF", false},
        {"a surrogate's form", "\xED\xA0\x80", false},
        {"a continuation byte with no lead", "\xE6\x96\x87\x80", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IsUtf8BeyondAscii(c.bytes), c.utf8);
    }
}

// The public strict decoder: well-formed UTF-8 comes back whole; anything else stops it at
// the first byte not taken, with what came before kept.
TEST(Utf8, TheStrictDecoderStopsAtTheFirstByteThatIsNotUtf8) {
    struct Case {
        const char *name;
        std::string bytes;
        bool ok;
        TextView units;    // what `out` gets after its "<"
        std::size_t where; // errorAt, when not ok
    };
    const Case cases[] = {
        {"empty", "", true, u"", 0},
        {"ASCII, kanji and a pair", "a\xE6\x96\x87\xF0\xA0\xAE\x9F", true, u"a\u6587\U00020B9F", 0},
        {"cut at the end", "ab\xE6\x96", false, u"ab", 2},
        {"a stray continuation byte", "a\x80z", false, u"a", 1},
        {"an overlong form", "x\xC0\xAF", false, u"x", 1},
        {"a surrogate's form", "\xE3\x81\x82\xED\xA0\x80", false, u"\u3042", 3},
        {"above U+10FFFF", "\xF4\x90\x80\x80", false, u"", 0},
        {"Shift-JIS", "\x82\xA0", false, u"", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Text out = u"<"; // it appends to what is there
        std::size_t where = 99;
        EXPECT_EQ(AppendFromUtf8(c.bytes, out, &where), c.ok);
        EXPECT_EQ(out.substr(1), c.units);
        EXPECT_EQ(where, c.ok ? 99 : c.where); // errorAt is left alone on success
    }
    EXPECT_EQ(TextToUtf8(u"\u3042\xD800"), "\xE3\x81\x82\xEF\xBF\xBD");
}

} // namespace
} // namespace k207::detail
