// Code page 932: the codec against Windows' own full mapping (a golden file made once under
// Wine, with the single bytes A0 and FD-FF that Wine's table lacks set as Windows maps them),
// and a table of the characters that matter most in the exchange file.
#include "platform/DbcsCodec.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/AnsiCodePage.h"
#include "platform/FileSystem.h"
#include "platform/TextFile.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace k207::platform {
namespace {

Text Widen(std::string_view s) {
    return Text(s.begin(), s.end());
}

// Windows' mapping of code page 932. File layout (little-endian): "K207C932", the lead-byte
// bitmap (32 bytes), the decoding of every single byte (256 units, U+FFFD where invalid or a
// lead), the decoding of every pair for each lead in ascending order (256 units per lead,
// U+FFFD where unmapped), the bitmap of the BMP code points that encode (8192 bytes), then
// the code of each of them in ascending order (one unit, below 0x100 for a single byte).
struct Cp932Map {
    std::array<bool, 256> lead{};
    std::array<char16_t, 256> single{};
    std::vector<char16_t> pair = std::vector<char16_t>(65536, u'\uFFFD');
    std::vector<std::uint16_t> encode = std::vector<std::uint16_t>(65536, detail::kNoCode);
};

constexpr std::string_view kMagic = "K207C932";

bool Parse(std::string_view in, Cp932Map &m) {
    const auto *p = reinterpret_cast<const unsigned char *>(in.data());
    std::size_t at = kMagic.size();
    const auto unit = [&]() {
        const unsigned v = p[at] | p[at + 1] << 8;
        at += 2;
        return v;
    };
    if (in.substr(0, at) != kMagic || in.size() < at + 32 + 512) {
        return false;
    }
    for (unsigned b = 0; b < 256; ++b) {
        m.lead[b] = (p[at + b / 8] >> b % 8 & 1) != 0;
    }
    at += 32;
    for (unsigned b = 0; b < 256; ++b) {
        m.single[b] = static_cast<char16_t>(unit());
    }
    for (unsigned l = 0; l < 256; ++l) {
        for (unsigned t = 0; m.lead[l] && t < 256; ++t) {
            if (at + 2 > in.size()) {
                return false;
            }
            m.pair[l << 8 | t] = static_cast<char16_t>(unit());
        }
    }
    if (at + 8192 > in.size()) {
        return false;
    }
    const std::size_t bitmap = at;
    at += 8192;
    for (unsigned u = 0; u < 65536; ++u) {
        if ((p[bitmap + u / 8] >> u % 8 & 1) != 0) {
            if (at + 2 > in.size()) {
                return false;
            }
            m.encode[u] = static_cast<std::uint16_t>(unit());
        }
    }
    return at == in.size();
}

#ifdef _WIN32
void PutUnit(std::string &out, unsigned v) {
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>(v >> 8));
}

std::string Serialize(const Cp932Map &m) {
    std::string out(kMagic);
    std::string bits(32 + 8192, '\0');
    for (unsigned b = 0; b < 256; ++b) {
        bits[b / 8] = static_cast<char>(bits[b / 8] | (m.lead[b] ? 1 << b % 8 : 0));
    }
    out.append(bits, 0, 32);
    for (unsigned b = 0; b < 256; ++b) {
        PutUnit(out, m.single[b]);
    }
    for (unsigned l = 0; l < 256; ++l) {
        for (unsigned t = 0; m.lead[l] && t < 256; ++t) {
            PutUnit(out, m.pair[l << 8 | t]);
        }
    }
    std::string codes;
    for (unsigned u = 0; u < 65536; ++u) {
        if (m.encode[u] != detail::kNoCode) {
            bits[32 + u / 8] = static_cast<char>(bits[32 + u / 8] | 1 << u % 8);
            PutUnit(codes, m.encode[u]);
        }
    }
    out.append(bits, 32, 8192);
    return out + codes;
}

// Reads the mapping straight from the Win32 converters (the way the golden file was made:
// K207_WRITE_CP932_GOLDEN=<file> with only this test selected, under Wine).
Cp932Map MapFromWindows() {
    Cp932Map m;
    m.single.fill(u'\uFFFD');
    CPINFO info{};
    GetCPInfo(932, &info);
    for (int r = 0; r + 1 < MAX_LEADBYTES && info.LeadByte[r] != 0; r += 2) {
        for (unsigned b = info.LeadByte[r]; b <= info.LeadByte[r + 1]; ++b) {
            m.lead[b] = true;
        }
    }
    wchar_t w[4];
    for (unsigned b = 0; b < 256; ++b) {
        const char c = static_cast<char>(b);
        if (!m.lead[b] && MultiByteToWideChar(932, MB_ERR_INVALID_CHARS, &c, 1, w, 4) == 1) {
            m.single[b] = static_cast<char16_t>(w[0]);
        }
        for (unsigned t = 0; m.lead[b] && t < 256; ++t) {
            const char two[2] = {c, static_cast<char>(t)};
            if (MultiByteToWideChar(932, MB_ERR_INVALID_CHARS, two, 2, w, 4) == 1) {
                m.pair[b << 8 | t] = static_cast<char16_t>(w[0]);
            }
        }
    }
    for (unsigned u = 0; u < 65536; ++u) {
        const wchar_t wc = static_cast<wchar_t>(u);
        char out[8];
        BOOL usedDefault = FALSE;
        const int n = WideCharToMultiByte(932, WC_NO_BEST_FIT_CHARS, &wc, 1, out, sizeof out,
                                          nullptr, &usedDefault);
        if ((u < 0xD800 || u > 0xDFFF) && !usedDefault && (n == 1 || n == 2)) {
            const auto b0 = static_cast<unsigned char>(out[0]);
            m.encode[u] = static_cast<std::uint16_t>(
                n == 1 ? b0 : b0 << 8 | static_cast<unsigned char>(out[1]));
        }
    }
    return m;
}
#endif

bool AnsiIs932() {
#ifdef _WIN32
    return GetACP() == 932;
#else
    return true;
#endif
}

std::string Hex(std::string_view bytes) {
    std::string s;
    for (char c : bytes) {
        static const char digits[] = "0123456789ABCDEF";
        s += digits[static_cast<unsigned char>(c) >> 4];
        s += digits[static_cast<unsigned char>(c) & 15];
        s += ' ';
    }
    return s;
}

std::string Hex(std::u16string_view text) {
    std::string s;
    for (char16_t c : text) {
        s += Hex(std::string{static_cast<char>(c >> 8), static_cast<char>(c & 0xFF)});
    }
    return s;
}

TEST(DbcsCodec, MatchesWindowsCodePage932Everywhere) {
    const Text golden = Widen(K207_TEST_DATA_DIR "/platform/cp932-windows.bin");
#ifdef _WIN32
    if (const char *out = std::getenv("K207_WRITE_CP932_GOLDEN")) {
        ASSERT_TRUE(WriteFileAtomic(Widen(out), {Serialize(MapFromWindows())}));
    }
#endif
    if (!AnsiIs932()) {
        GTEST_SKIP() << "the ANSI code page is not 932 here";
    }
    std::string bytes;
    ASSERT_TRUE(ReadFileBytes(golden, bytes));
    Cp932Map m;
    ASSERT_TRUE(Parse(bytes, m));
    std::array<bool, 256> trail{};
    for (unsigned code = 0; code < 65536; ++code) {
        trail[code & 0xFF] = trail[code & 0xFF] || (m.lead[code >> 8] && m.pair[code] != u'\uFFFD');
    }
    std::vector<std::string> wrong;
    const auto check = [&](std::string_view in, std::u16string_view want) {
        Text got;
        DecodeAppend(in, TextEncoding::Ansi, got);
        if (got != want) {
            wrong.push_back("decode " + Hex(in) + "-> " + Hex(got) + "want " + Hex(want));
        }
    };
    for (unsigned b = 0; b < 256; ++b) {
        const char c = static_cast<char>(b);
        check(std::string_view(&c, 1), m.lead[b] ? u"\uFFFD" : Text(1, m.single[b]));
        for (unsigned t = 0; m.lead[b] && t < 256; ++t) {
            const char two[2] = {c, static_cast<char>(t)};
            Text want(1, m.pair[b << 8 | t]);
            if (!trail[t]) {
                // Not a trail byte: the lead alone is bad and the byte stands on its own.
                want = u"\uFFFD";
                want += m.lead[t] ? u'\uFFFD' : m.single[t];
            }
            check(std::string_view(two, 2), want);
        }
    }
    for (unsigned u = 0; u < 65536; ++u) {
        const Text in(1, static_cast<char16_t>(u));
        std::string got;
        EncodeAnsiAppend(in, got);
        const std::uint16_t code = m.encode[u];
        std::string want = code == detail::kNoCode ? "?"
                           : code < 0x100
                               ? std::string(1, static_cast<char>(code))
                               : std::string{static_cast<char>(code >> 8), static_cast<char>(code)};
        if (got != want) {
            wrong.push_back("encode " + Hex(in) + "-> " + Hex(got) + "want " + Hex(want));
        }
    }
    EXPECT_EQ(wrong.size(), 0u);
    for (std::size_t i = 0; i < wrong.size() && i < 40; ++i) {
        ADD_FAILURE() << wrong[i];
    }
}

TEST(DbcsCodec, EncodesCodePage932AsWindowsDoes) {
    if (!AnsiIs932()) {
        GTEST_SKIP() << "the ANSI code page is not 932 here";
    }
    struct Case {
        Text text;
        std::string bytes;
    };
    const Case cases[] = {
        {u"hq 0 -1.5\\~", "hq 0 -1.5\\~"},
        {u"あア", "\x82\xA0\x83\x41"},
        {u"漢字", "\x8A\xBF\x8E\x9A"},
        {u"ｱﾟ｡", "\xB1\xDF\xA1"},              // half-width katakana are single bytes
        {u"　", "\x81\x40"},                   // U+3000
        {u"¥‾", "??"},                         // no look-alike backslash or tilde
        {u"～〜", "\x81\x60?"},                // FF5E is Windows' wave dash, 301C is not
        {u"①Ⅰ", "\x87\x40\x87\x54"},           // NEC row 13 (Ⅰ also has FA4A)
        {u"≒∵", "\x81\xE0\x81\xE6"},           // JIS codes win over their NEC doubles
        {u"ⅰ纊", "\xFA\x40\xFA\x5C"},          // IBM codes win over NEC-selected EEEF, ED40
        {u"￢¬", "\x81\xCA?"},                 // the full-width sign only
        {u"\uE000\uE757", "\xF0\x40\xF9\xFC"}, // user-defined area, first and last
        {u"\u0080", "\x80"},                   //
        {u"\uF8F0\uF8F1\uF8F2\uF8F3", "\xA0\xFD\xFE\xFF"}, // single bytes, as Windows writes them
        {u"a\U00020BB7b", "a?b"},                          // a surrogate pair is one character
        {u"\U00010000\U0010FFFF", "??"},                   // the first pair and the last
        {u"a\xD842"
         "b\xDFB7",
         "a?b?"}, // lone surrogates
        {u"é€", "??"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(Hex(c.text));
        std::string got = ">";
        EncodeAnsiAppend(c.text, got);
        EXPECT_EQ(Hex(got), Hex(">" + c.bytes));
    }
}

// What the writer is said to lose before it writes is what it loses: AnsiEncodesAll is false
// exactly where EncodeAnsiAppend puts its "?" for a character, on any code page, for every
// unit of the BMP, a surrogate pair and a lone surrogate.
TEST(DbcsCodec, TellsExactlyWhatTheEncoderCannotWrite) {
    if (AnsiCodePageIsUtf8()) {
        GTEST_SKIP() << "the ANSI code page writes every character";
    }
    std::vector<std::string> wrong;
    const auto check = [&](std::u16string_view text, bool replaced) {
        if (AnsiEncodesAll(text) == replaced) {
            wrong.push_back(Hex(Text(text)) + (replaced ? "is replaced" : "is written"));
        }
    };
    for (unsigned u = 0; u < 65536; ++u) {
        const char16_t c[1] = {static_cast<char16_t>(u)};
        std::string got;
        EncodeAnsiAppend(std::u16string_view(c, 1), got);
        check(std::u16string_view(c, 1), u != '?' && got == "?");
    }
    check(u"a\U00020BB7b", true);
    check(u"a\xD842"
          u"b",
          true);
    check(u"漢字 ab ?", false);
    check(u"", false);
    EXPECT_EQ(wrong.size(), 0u);
    for (std::size_t i = 0; i < wrong.size() && i < 40; ++i) {
        ADD_FAILURE() << wrong[i];
    }
}

TEST(DbcsCodec, DecodesCodePage932AndReplacesBadBytes) {
    if (!AnsiIs932()) {
        GTEST_SKIP() << "the ANSI code page is not 932 here";
    }
    struct Case {
        std::string bytes;
        Text text;
    };
    const Case cases[] = {
        {"ch 0 0 \"\\~", u"ch 0 0 \"\\~"},
        {"\x82\xA0\x83\x41\x8A\xBF\xB1", u"あア漢ｱ"},
        {"\x87\x40\x87\x90\xED\x40\xFA\x40\xEE\xEF", u"①≒纊ⅰⅰ"}, // NEC and IBM codes
        {"\xF0\x40", u"\uE000"},                                 // user-defined area
        {"\x80", u"\u0080"},
        {"\xA0\xFD\xFE\xFF", u"\uF8F0\uF8F1\uF8F2\uF8F3"}, // private use, as Windows reads them
        {"\x82", u"\uFFFD"},                               // lead at the very end
        {"\x81\x20\x82\xA0", u"\uFFFD \u3042"},            // blank cannot be a trail
        {"\x82\x7F", u"\uFFFD\u007F"},                     // nor can 7F
        {"\x82\xFD"
         "a",
         u"\uFFFD\uF8F1a"}, // nor FD, which stands on its own
        {"\x85\x40"
         "a",
         u"\uFFFDa"},                 // unmapped pair: one U+FFFD
        {"\x81\x81\x40", u"\uFF1D@"}, // a lead byte as a trail
        {"0123456789abcdef\x8A\xBF"
         "0123456789",
         u"0123456789abcdef漢0123456789"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(Hex(c.bytes));
        Text got = u">";
        DecodeAppend(c.bytes, TextEncoding::Ansi, got);
        EXPECT_EQ(Hex(got), Hex(u">" + c.text));
    }
}

} // namespace
} // namespace k207::platform
