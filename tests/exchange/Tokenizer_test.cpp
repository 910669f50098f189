// Tokenizing exchange-file lines: separators, the open part, dropped characters and the
// 400-slot limit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "exchange/Tokenizer.h"

namespace k207 {
namespace {

using detail::Tokenizer;

struct Case {
    const char *name;
    TextView line;
    int32_t count;
    std::vector<TextView> tokens; // the first `count` slots
};

TEST(Tokenizer, SplitsByTheLineSyntax) {
    const Case cases[] = {
        {"empty line", u"", 1, {u""}},
        {"only blanks", u"   \t ", 1, {u""}},
        {"only a quote", u"\"", 1, {u""}},
        {"two tokens", u"hk 90", 2, {u"hk", u"90"}},
        {"leading blanks and runs are one separator", u"  a   b", 2, {u"a", u"b"}},
        // A trailing separator opens one more, empty, slot.
        {"trailing blank", u"hzs 420 297 ", 4, {u"hzs", u"420", u"297", u""}},
        {"trailing blanks", u"a b  \t ", 3, {u"a", u"b", u""}},
        {"tab separates", u"a\tb", 2, {u"a", u"b"}},
        {"ideographic blank is no separator", u"a\u3000b", 1, {u"a\u3000b"}},
        {"quote ends the open part and is dropped",
         u"ch 1 2 3 4 \"a  b\"c",
         6,
         {u"ch", u"1", u"2", u"3", u"4", u"a  b\"c"}},
        {"tab after the quote is dropped",
         u"ch 1 2 3 4 \"a\tb",
         6,
         {u"ch", u"1", u"2", u"3", u"4", u"ab"}},
        {"quote inside a token", u"cn\"$<\uFF2D\uFF33 \u30B4>", 1, {u"cn$<\uFF2D\uFF33 \u30B4>"}},
        {"blank then quote only", u"a \"", 2, {u"a", u""}},
        {"equals sign stays and ends the open part",
         u"file=C:\\a b\\x.jww",
         1,
         {u"file=C:\\a b\\x.jww"}},
        {"equals sign then quote", u"a=\"b c", 1, {u"a=\"b c"}},
        {"quote before equals sign", u"x \"a=b c", 2, {u"x", u"a=b c"}},
        // Control characters are dropped where they stand, so they never open a slot.
        {"control characters dropped",
         u"a\x01"
         u"b \x1F c\x7F",
         2,
         {u"ab", u"c\x7F"}},
        {"control character between blanks", u"a \x02 b", 2, {u"a", u"b"}},
        {"surrogate pair kept together", u"x \"\xD842\xDFB7 y", 2, {u"x", u"\xD842\xDFB7 y"}},
        {"lone surrogates kept", u"\xDC00 \xD800", 2, {u"\xDC00", u"\xD800"}},
        {"half-width katakana", u"\uFF71 \uFF72", 2, {u"\uFF71", u"\uFF72"}},
    };
    Tokenizer t;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        t.Split(c.line);
        ASSERT_EQ(t.Count(), c.count);
        for (int32_t k = 0; k < c.count; ++k) {
            EXPECT_EQ(Text(t.Token(k)), Text(c.tokens[static_cast<std::size_t>(k)])) << k;
        }
        EXPECT_TRUE(t.Token(c.count).empty());
        EXPECT_EQ(t.Empty(), c.count == 1 && c.tokens[0].empty());
    }
}

Text NumberedTokens(int n, TextView tail) {
    Text line;
    for (int i = 1; i <= n; ++i) {
        for (char ch : std::to_string(i)) {
            line += static_cast<char16_t>(ch);
        }
        line += u' ';
    }
    line.pop_back();
    line += tail;
    return line;
}

TEST(Tokenizer, StopsAtFourHundredSlots) {
    struct Limit {
        const char *name;
        int tokens;
        TextView tail;
        int32_t count;
        TextView last; // token 399 (or the last one)
    };
    const Limit cases[] = {
        {"399 tokens", 399, u"", 399, u"399"},
        // The trailing blank opens slot 399, the last one there is.
        {"399 tokens and a trailing blank", 399, u" ", 400, u""},
        {"400 tokens", 400, u"", 400, u"400"},
        // Moving to slot 400 drops the rest of the line.
        {"400 tokens and a trailing blank", 400, u" ", 400, u"400"},
        {"401 tokens", 401, u"", 400, u"400"},
        {"quoted text after the limit", 450, u" \"a b", 400, u"400"},
    };
    Tokenizer t;
    for (const Limit &c : cases) {
        SCOPED_TRACE(c.name);
        t.Split(NumberedTokens(c.tokens, c.tail));
        EXPECT_EQ(t.Count(), c.count);
        EXPECT_EQ(Text(t.Token(c.count - 1)), Text(c.last));
        EXPECT_TRUE(t.Token(400).empty());
    }
}

TEST(Tokenizer, HugeLinesAndBufferReuse) {
    Tokenizer t;
    t.Split(Text(1000000, u' '));
    EXPECT_TRUE(t.Empty());
    t.Split(Text(2000000, u'x'));
    EXPECT_EQ(t.Count(), 1);
    EXPECT_EQ(t.Token(0).size(), 2000000u);
    Text many;
    for (int i = 0; i < 1000000; ++i) {
        many += u"1 ";
    }
    t.Split(many);
    EXPECT_EQ(t.Count(), 400);
    // A short line after long ones sees only its own tokens.
    t.Split(u"ci 0 0 5");
    ASSERT_EQ(t.Count(), 4);
    EXPECT_EQ(Text(t.Token(0)), u"ci");
    EXPECT_EQ(Text(t.Token(3)), u"5");
    t.Release();
    EXPECT_TRUE(t.Empty());
    t.Split(u"a b");
    EXPECT_EQ(t.Count(), 2);
}

} // namespace
} // namespace k207
