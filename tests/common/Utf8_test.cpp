// The one UTF-16 to UTF-8 encoder: its three policies for a lone surrogate, and the way back
// from the generalized form.
#include "common/Utf8.h"

#include <gtest/gtest.h>

#include <string>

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
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IsUtf8BeyondAscii(c.bytes), c.utf8);
    }
}

} // namespace
} // namespace k207::detail
