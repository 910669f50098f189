// Tokenizing exchange-file lines: separators, the open part, dropped characters and the
// 400-slot limit.
#include <gtest/gtest.h>

#include <bit>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "common/Utf8.h"
#include "exchange/Tokenizer.h"
#include "platform/AnsiCodePage.h"
#include "platform/TextFile.h"
#include <k207/CommandList.h>

namespace k207 {
namespace {

using detail::LineCoding;
using detail::Tokenizer;

// Splits UTF-16 text the way the reader passes on a decoded line: as generalized UTF-8.
void SplitText(Tokenizer &t, TextView line) {
    // Lone surrogates are encoded too, not replaced, so that cases holding them can be compared
    // afterwards. The string ends with this call while callers go on reading tokens, so they rely
    // on Split keeping its own copy of the line.
    std::string bytes;
    detail::AppendUtf8<detail::LoneSurrogate::Keep>(line, bytes);
    t.Split(bytes, LineCoding::Wtf8);
}

// The views point at string literals, which last as long as the program. The check loop runs by
// count, so tokens must hold at least that many entries.
struct Case {
    const char *name;
    TextView line;
    int32_t count;
    std::vector<TextView> tokens; // the first `count` slots
};

TEST(Tokenizer, SplitsByTheLineSyntax) {
    // Whichever comes first, a quote or an equals sign, ends the open part; after it, blanks,
    // quotes and equals signs are plain text. In a="b c the equals sign comes first, so the quote
    // stays. In x "a=b c the quote comes first and is dropped, and the equals sign is just a
    // character of the second token.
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
         u"file=C:\\a b\\x.dat",
         1,
         {u"file=C:\\a b\\x.dat"}},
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
    // One tokenizer serves all cases, so anything left from a longer line before would show in a
    // shorter one.
    Tokenizer t;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SplitText(t, c.line);
        ASSERT_EQ(t.Count(), c.count);
        for (int32_t k = 0; k < c.count; ++k) {
            EXPECT_EQ(t.TextOf(k), Text(c.tokens[static_cast<std::size_t>(k)])) << k;
        }
        // The slot after the last one must read as empty, not as a token of an earlier line.
        EXPECT_TRUE(t.Bytes(c.count).empty());
        // A line without content still counts one slot, so Empty means a single slot that holds
        // nothing, not a count of zero.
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
    // Takes off the blank after the last number, so that tail alone decides whether a separator
    // follows: 3 with a blank as tail gives "1 2 3 ". n must be at least 1, as an empty string has
    // nothing to take off.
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
    // Tokens are numbered from 1 and slots from 0, so with the limit reached the last slot, 399,
    // holds the token 400. That tells a line cut at the limit from one whose last slot was
    // overwritten by later tokens.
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
        SplitText(t, NumberedTokens(c.tokens, c.tail));
        EXPECT_EQ(t.Count(), c.count);
        EXPECT_EQ(t.TextOf(c.count - 1), Text(c.last));
        EXPECT_TRUE(t.Bytes(400).empty());
    }
}

TEST(Tokenizer, HugeLinesAndBufferReuse) {
    Tokenizer t;
    // A million blanks still make one empty slot: leading separators open none, and neither does
    // the end of such a line.
    t.Split(std::string(1000000, ' '), LineCoding::Utf8);
    EXPECT_TRUE(t.Empty());
    // The limit applies to the number of slots, not to the length of a token, which comes back
    // whole.
    t.Split(std::string(2000000, 'x'), LineCoding::Utf8);
    EXPECT_EQ(t.Count(), 1);
    EXPECT_EQ(t.Bytes(0).size(), 2000000u);
    std::string many;
    for (int i = 0; i < 1000000; ++i) {
        many += "1 ";
    }
    t.Split(many, LineCoding::Utf8);
    EXPECT_EQ(t.Count(), 400);
    // A short line after long ones sees only its own tokens.
    t.Split("ci 0 0 5", LineCoding::Utf8);
    ASSERT_EQ(t.Count(), 4);
    EXPECT_EQ(t.Bytes(0), "ci");
    EXPECT_EQ(t.Bytes(3), "5");
    // After Release the tokenizer reads like an empty line and can be used again without further
    // setup.
    t.Release();
    EXPECT_TRUE(t.Empty());
    t.Split("a b", LineCoding::Utf8);
    EXPECT_EQ(t.Count(), 2);
}

// Reading a file: each call takes the first line of what is left and says where the next
// one starts.
TEST(Tokenizer, SplitNextTakesOneLineAtATime) {
    struct Case {
        const char *name;
        std::string text;
        // Where the next line starts, which includes the break: "ci 0 0 5" has 8 bytes and CR LF
        // adds 2, which makes 10. Without a break it is the length of the text.
        std::size_t used;
        // An empty list stands for the line that fills all slots; a line without content has one
        // empty token instead.
        std::vector<std::string> tokens;
    };
    // The line has 100000 + 2 bytes and its break 2 more, hence the 100004 below; the z belongs to
    // the next line.
    const std::string longLine = std::string(100000, 'x') + " y\r\nz";
    std::string tooMany;
    for (int i = 0; i < 450; ++i) {
        tooMany += "1 ";
    }
    tooMany += "\"a\r\nnext";
    const Case cases[] = {
        {"CR LF", "ci 0 0 5\r\npl", 10, {"ci", "0", "0", "5"}},
        {"lone LF", "a b\nc", 4, {"a", "b"}},
        {"lone CR", "a b\rc", 4, {"a", "b"}},
        {"LF CR is two breaks", "a\n\rb", 2, {"a"}},
        {"empty line", "\r\nx", 2, {""}},
        {"last line without a break", "x y", 3, {"x", "y"}},
        {"break after the quote", "ch 1 \"a b\r\n", 11, {"ch", "1", "a b"}},
        {"break after the equals sign", "file=a b\nx", 9, {"file=a b"}},
        {"other control characters stay in the line",
         "a\x01"
         "b\x0B\x0C"
         "c\nd",
         7,
         {"abc"}},
        {"line longer than any before", longLine, 100004, {std::string(100000, 'x'), "y"}},
        {"rest of a line beyond 400 slots", tooMany, tooMany.size() - 4, {}},
    };
    Tokenizer t;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(t.SplitNext(c.text, LineCoding::Utf8), c.used);
        // The rest of the line after slot 399 is not stored but must still be passed over: the
        // returned position lies past its break, 4 bytes before the end, where "next" begins.
        if (c.tokens.empty()) {
            EXPECT_EQ(t.Count(), Tokenizer::kMaxTokens);
            EXPECT_EQ(t.Bytes(399), "1");
            continue;
        }
        ASSERT_EQ(t.Count(), static_cast<int32_t>(c.tokens.size()));
        for (std::size_t k = 0; k < c.tokens.size(); ++k) {
            EXPECT_EQ(t.Bytes(static_cast<int32_t>(k)), c.tokens[k]) << k;
        }
    }
    // Without line breaks to look for, CR and LF are control characters like any other.
    t.Split("a\rb\nc", LineCoding::Utf8);
    ASSERT_EQ(t.Count(), 1);
    EXPECT_EQ(t.Bytes(0), "abc");
}

// Reading a file splits its usual lines in place and the others by copying; both must give
// the tokens that splitting the line alone gives, with every accessor agreeing.
void ExpectSameTokens(const Tokenizer &got, const Tokenizer &want) {
    // Fatal, because the loop reads as many slots as want has. It leaves this helper alone, so a
    // caller that should stop has to ask HasFailure.
    ASSERT_EQ(got.Count(), want.Count());
    EXPECT_EQ(got.Empty(), want.Empty());
    for (int32_t k = 0; k < want.Count(); ++k) {
        const std::string_view bytes = want.Bytes(k);
        ASSERT_EQ(got.Bytes(k), bytes) << k;
        EXPECT_EQ(got.TextOf(k), want.TextOf(k)) << k;
        // Comparing bits tells -0 from 0 and lets a NaN equal itself, neither of which == would
        // do.
        EXPECT_EQ(std::bit_cast<uint64_t>(got.Number(k)), std::bit_cast<uint64_t>(want.Number(k)))
            << bytes;
        // Head packs the first eight bytes with the first one lowest, and zeros fill a shorter
        // token: "ci" is 0x63 and 0x69, which gives 0x6963. The cast to unsigned char keeps bytes
        // from 0x80 up from spreading their sign into the higher places.
        uint64_t head = 0;
        for (std::size_t j = 0; j < bytes.size() && j < 8; ++j) {
            head |= uint64_t{static_cast<unsigned char>(bytes[j])} << (8 * j);
        }
        EXPECT_EQ(got.Head(k), head) << k;
        EXPECT_EQ(want.Head(k), head) << k;
    }
    // Checked in one direction: an equals sign in the first token must be announced, while an
    // announcement without one is allowed.
    if (want.Bytes(0).find('=') != std::string_view::npos) {
        EXPECT_TRUE(got.KeyMayHoldEquals());
        EXPECT_TRUE(want.KeyMayHoldEquals());
    }
}

TEST(Tokenizer, SplitNextAgreesWithSplittingEachLine) {
    // The bytes that matter to the split, and numbers; every so often a line of many tokens,
    // to reach the 400-slot limit.
    const std::vector<std::string> pieces = {" ",
                                             " ",
                                             "  ",
                                             "\t",
                                             "\"",
                                             "=",
                                             "!",
                                             "\x01",
                                             "\x1F",
                                             "\x7F",
                                             "\r\n",
                                             "\n",
                                             "\r",
                                             "ci",
                                             "hp1ln",
                                             "file=",
                                             "12.5",
                                             "-3",
                                             "0.001",
                                             "12797.7352056169",
                                             "1e5",
                                             ".",
                                             "-",
                                             "\xE3\x81\x82",
                                             "\xE3\x81",
                                             "\x82",
                                             "\x81\x40",
                                             "\xC3",
                                             "\xFF",
                                             "x",
                                             "99999999999999999"};
    // A fixed seed, and mt19937 is defined to the bit, so each run tries the same texts in the
    // same order.
    std::mt19937 rng(11);
    Tokenizer inPlace;
    Tokenizer line;
    for (int i = 0; i < 4000; ++i) {
        std::string text;
        const int n = static_cast<int>(rng() % 40);
        for (int p = 0; p < n; ++p) {
            text += pieces[rng() % pieces.size()];
        }
        if (i % 50 == 0) {
            for (int p = 0; p < 420; ++p) {
                text += rng() % 2 ? "7 " : "\"x ";
            }
        }
        SCOPED_TRACE(testing::Message() << "text " << i << ": " << text);
        for (const LineCoding coding : {LineCoding::Utf8, LineCoding::Ansi}) {
            // An empty text has no line to compare. Otherwise each round moves at least one byte
            // on, since a line without content still has its break.
            for (std::size_t at = 0; at < text.size();) {
                // The result counts from the start of text, not from at, so it can be used as the
                // next start directly.
                const std::size_t next = inPlace.SplitNext(text, at, coding);
                // The line alone: up to its first break, which Split would drop.
                std::size_t end = at;
                // Looking for the plain bytes is right for UTF-8 and code page 932 alike, as
                // neither uses CR or LF inside a longer character.
                while (end < text.size() && text[end] != '\r' && text[end] != '\n') {
                    ++end;
                }
                // Three ends are possible: the end of the text, CR LF taken as one break of two
                // bytes, or a single CR or LF. In "a\r\nb" end is 1 and the next line starts at 3,
                // while "a\n\rb" has an empty line between the two breaks.
                const std::size_t after =
                    end == text.size()                                                    ? end
                    : text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? end + 2
                                                                                          : end + 1;
                ASSERT_EQ(next, after) << "line at " << at;
                line.Split(std::string_view(text).substr(at, end - at), coding);
                ExpectSameTokens(inPlace, line);
                at = next;
            }
        }
        // The checks in the helper do not leave this loop, so without the test one fault could be
        // reported for thousands of texts.
        if (HasFailure()) {
            break;
        }
    }
}

// The reader's number path must give exactly what TextToFloat gives on the token's bytes.
TEST(Tokenizer, NumbersReadLikeTextToFloat) {
    // No expected values are given, malformed tokens included; what counts is agreement with
    // TextToFloat. 9007199254740992 is 2 to the power 53, and the number after it is the first
    // whole number a double cannot hold, so rounding differences would show there.
    const char *const fixed[] = {"0",
                                 "-0",
                                 ".",
                                 "-.",
                                 "5.",
                                 ".5",
                                 "-.5",
                                 "0012.5",
                                 "12503.5",
                                 "-5350.899",
                                 "12797.7352056169",
                                 "-12797.7352056169",
                                 "1234567890123456",
                                 "9007199254740992",
                                 "9007199254740993",
                                 "9999999999999999",
                                 "99999999999999999",
                                 "0.000000000000001",
                                 "1.2.3",
                                 "1e5",
                                 "+5",
                                 "5-",
                                 "--5",
                                 "1,5",
                                 "0x10",
                                 "\xEF\xBC\x91",
                                 "1\xC3\xA9",
                                 "123456789012345.6",
                                 "1234567890123456.",
                                 ".1234567890123456",
                                 "-1234567890123456"};
    std::string line;
    for (const char *f : fixed) {
        line += f;
        line += ' ';
    }
    // Random tokens of digits, points and signs, of every length up to twenty.
    std::mt19937 rng(3);
    // Digits stand in twice, which makes a point or a sign 2 of 22 characters. The 1 taken off
    // sizeof is the terminating zero, which must not get into a token.
    const char alphabet[] = "0123456789.-0123456789";
    for (int i = 0; i < 380; ++i) {
        const std::size_t n = 1 + rng() % 20;
        for (std::size_t k = 0; k < n; ++k) {
            line += alphabet[rng() % (sizeof alphabet - 1)];
        }
        line += ' ';
    }
    Tokenizer t;
    t.Split(line, LineCoding::Utf8);
    // 31 fixed and 380 random tokens make 411, more than fit, so the slots are full and the last
    // eleven random ones fall away.
    ASSERT_EQ(t.Count(), 400);
    for (int32_t k = 0; k < t.Count(); ++k) {
        const double want = TextToFloat(t.Bytes(k));
        const double got = t.Number(k);
        EXPECT_EQ(std::bit_cast<uint64_t>(got), std::bit_cast<uint64_t>(want)) << t.Bytes(k);
    }
}

// For a token shorter than n, all of it is examined. Over an ASCII prefix one byte is one UTF-16
// unit, so the same offset can be applied to the bytes and to the decoded text.
bool AsciiPrefix(std::string_view bytes, std::size_t n) {
    for (std::size_t i = 0; i < n && i < bytes.size(); ++i) {
        if (static_cast<unsigned char>(bytes[i]) >= 0x80) {
            return false;
        }
    }
    return true;
}

// Splitting the bytes as the file holds them must give the tokens that splitting the decoded
// line gives, even where a dropped quote or control character stands between the bytes of
// a broken character: each side then decodes on its own, as it did within the line.
void ExpectSameAsDecoded(Tokenizer &t, Tokenizer &ref, const std::string &line, LineCoding coding) {
    Text decoded;
    platform::DecodeAppend(line,
                           coding == LineCoding::Utf8 ? platform::TextEncoding::Utf8
                                                      : platform::TextEncoding::Ansi,
                           decoded);
    // ref splits after decoding and t before it. t decodes when TextOf is called, so that is where
    // a difference between the two orders would appear.
    SplitText(ref, decoded);
    t.Split(line, coding);
    ASSERT_EQ(t.Count(), ref.Count());
    for (int32_t k = 0; k < ref.Count(); ++k) {
        const Text expected = ref.TextOf(k);
        EXPECT_EQ(t.TextOf(k), expected) << k;
        // A key is decoded after its ASCII prefix as well.
        for (std::size_t from = 1; from <= 3; ++from) {
            if (AsciiPrefix(t.Bytes(k), from)) {
                EXPECT_EQ(t.TextOf(k, from),
                          from < expected.size() ? expected.substr(from) : Text())
                    << k << " from " << from;
            }
        }
    }
}

TEST(Tokenizer, BytesSplitLikeTheDecodedLine) {
    struct Case {
        const char *name;
        std::string line;
    };
    // E3 81 82 is one character in UTF-8. In the second case a control character stands inside it;
    // once that is dropped the bytes are neighbours, but they must still decode as two broken
    // pieces, as they do in the whole line.
    const Case utf8[] = {
        {"plain text", "ch 1 2 3 4 \"\xE9\x9A\x8E\xE6\xAE\xB5 x"},
        {"cut sequence before a control character", "a\xE3\x01\x81\x82 b"},
        {"cut sequence before a dropped quote", "\xE3\x81\"\x82 c"},
        {"cut sequence before a blank", "\xE3\x81 \x82"},
        {"lone continuation bytes around a tab after the quote", "x \"\x80\t\x80\xC3"},
        {"overlong and surrogate forms", "\xC0\xAF \xED\xA0\x80\x02\xBF"},
        {"sequence split by two control characters", "\xF0\x9F\x01\x02\x98\x80"},
    };
    // The danger here is a second byte that looks like ASCII: 0x81 followed by A is one character
    // in Shift-JIS. With a dropped byte between them the two must not join, while in "\x81"
    // directly before "ch" the c does belong to the lead byte.
    const Case ansi[] = {
        {"Shift-JIS text", "lgn\x95\xBD\x96\xCA 1"},
        {"lead byte before a control character and a letter", "\x81\x01"
                                                              "A b"},
        {"lead byte before a dropped quote and a letter", "x\x81\"A"},
        {"lead byte before a blank", "\x81 A"},
        {"letters as second bytes", "\x81"
                                    "ch 1"},
        {"lead byte at the end", "ch 1 2 3 4 \"\x82\xA0\x82"},
        {"bytes that are no character", "\x80 \xA0 \xFD \xFF\x01\xFF"},
    };
    Tokenizer t;
    Tokenizer ref;
    for (const Case &c : utf8) {
        SCOPED_TRACE(c.name);
        ExpectSameAsDecoded(t, ref, c.line, LineCoding::Utf8);
    }
    // Where this does not hold, the ANSI cases are skipped and the UTF-8 ones still count.
    if (platform::AnsiKeepsAsciiApart()) {
        for (const Case &c : ansi) {
            SCOPED_TRACE(c.name);
            ExpectSameAsDecoded(t, ref, c.line, LineCoding::Ansi);
        }
    }
    // Random lines from the bytes that matter most.
    const unsigned char alphabet[] = {' ',  '\t', '"',  '=',  0x01, 0x1F, 'A',  'c',
                                      'h',  '1',  '.',  0x80, 0x81, 0x82, 0x9F, 0xA0,
                                      0xBF, 0xC3, 0xE3, 0xED, 0xF0, 0xFC, 0xFF};
    std::mt19937 rng(7);
    for (int i = 0; i < 20000; ++i) {
        // Lengths from 0 to 23; the blanks are placeholders, overwritten below.
        std::string line(rng() % 24, ' ');
        for (char &b : line) {
            b = static_cast<char>(alphabet[rng() % sizeof alphabet]);
        }
        SCOPED_TRACE(i);
        ExpectSameAsDecoded(t, ref, line, LineCoding::Utf8);
        if (platform::AnsiKeepsAsciiApart()) {
            ExpectSameAsDecoded(t, ref, line, LineCoding::Ansi);
        }
        if (HasFailure()) {
            break;
        }
    }
}

} // namespace
} // namespace k207
