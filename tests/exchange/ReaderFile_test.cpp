// Reading whole exchange files: encodings chosen by the byte-order mark, line breaks,
// bad bytes, odd inputs and missing files.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "cli/JsonDump.h"
#include "platform/AnsiCodePage.h"
#include "platform/FileSystem.h"
#include "platform/TextFile.h"
#include "support/Peek.h"
#include "support/TempDir.h"
#include <k207/JwwGaibu.h>

namespace k207 {
namespace {

using P = TJGdataPeek;

Text DataFile(const char *name) {
    Text path;
    for (const char *p = K207_TEST_DATA_DIR "/reader/"; *p != '\0'; ++p) {
        path += static_cast<char16_t>(static_cast<unsigned char>(*p));
    }
    for (const char *p = name; *p != '\0'; ++p) {
        path += static_cast<char16_t>(*p);
    }
    return path;
}

// A scratch file in a folder of its own, removed with it at the end of the test.
class ScratchFile {
  public:
    explicit ScratchFile(const char *name)
        : path_(dir_.Path(Text(std::string_view(name).begin(), std::string_view(name).end()) +
                          u".txt")) {}
    const Text &Write(std::string_view bytes) {
        EXPECT_TRUE(platform::WriteFileAtomic(path_, {bytes}));
        return path_;
    }

  private:
    test::TempDir dir_;
    Text path_;
};

constexpr TextView kMincho = u"<\uFF2D\uFF33 \u660E\u671D>";
constexpr TextView kString = u"\u65E5\u672C\u8A9E \u30C6\u30AD\u30B9\u30C8";

TEST(ReaderFile, DecodesByByteOrderMark) {
    struct Case {
        const char *file;
        bool mojiCode;
        Text string; // the text line's string
    };
    const Case cases[] = {
        {"utf8_bom.txt", true, Text(kString)},
        // No mark: the ANSI code page (932), and the output stays in it.
        {"cp932.txt", false, Text(kString)},
        {"utf16le.txt", false, Text(kString) + u"\xD842\xDFB7"},
        {"utf16be.txt", false, Text(kString) + u"\xD842\xDFB7"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        TJGdata g;
        EXPECT_TRUE(g.OpenTempFile(DataFile(c.file)));
        EXPECT_EQ(g.MojiCode, c.mojiCode);
        EXPECT_EQ(g.Jikukaku, 90.0);
        EXPECT_EQ(g.CurFont, kMincho);
        ASSERT_EQ(g.EntTextN, 1);
        EXPECT_EQ(g.EntText[0].st, c.string);
        EXPECT_EQ(g.EntText[0].fo, kMincho);
        // The last line is read with or without a line break after it.
        ASSERT_EQ(g.EntLineN, 1);
        EXPECT_EQ(g.EntLine[0].x2, 10.0);
        EXPECT_EQ(g.EntN, 2);
    }
}

TEST(ReaderFile, BadBytesDoNotStopTheReading) {
    {
        SCOPED_TRACE("UTF-8");
        TJGdata g;
        EXPECT_TRUE(g.OpenTempFile(DataFile("bad_utf8.txt")));
        EXPECT_TRUE(g.MojiCode);
        ASSERT_EQ(g.EntTextN, 1);
        EXPECT_EQ(g.EntText[0].st, u"a\uFFFDb\uFFFD");
        EXPECT_EQ(g.EntLineN, 2); // the line whose key is undecodable still has 4 tokens
        EXPECT_EQ(g.EntCircN, 1);
    }
    {
        SCOPED_TRACE("code page 932");
        TJGdata g;
        EXPECT_TRUE(g.OpenTempFile(DataFile("bad_cp932.txt")));
        EXPECT_FALSE(g.MojiCode);
        ASSERT_EQ(g.EntTextN, 1);
        EXPECT_EQ(g.EntText[0].st.substr(0, 1), u"a");
        EXPECT_GE(g.EntLineN, 1);
        EXPECT_EQ(g.EntLine[0].x2, 10.0);
        EXPECT_EQ(g.EntCircN, 1);
    }
}

// The reader takes UTF-8 and code page 932 files as bytes, decoding only the texts; what it
// builds must be exactly what the decoded lines give, whatever the bytes. Random lines
// from keys and the bytes that could confuse a byte-level reader (two-byte characters whose
// second byte is a letter, cut sequences, quotes and control characters between them).
TEST(ReaderFile, BytesReadLikeTheDecodedLines) {
    const char *const pieces[] = {"file=",
                                  "hp",
                                  "hhp",
                                  "lgn",
                                  "lyn",
                                  "lg",
                                  "ly",
                                  "lc",
                                  "lt",
                                  "cn",
                                  "cn$",
                                  "cc",
                                  "pn",
                                  "ch",
                                  "cs",
                                  "ci",
                                  "pt",
                                  "BL",
                                  "sl",
                                  "msg",
                                  "pl",
                                  "#",
                                  "hk",
                                  "hs",
                                  "z1",
                                  "-",
                                  "ln",
                                  "1",
                                  "25",
                                  "0.5",
                                  "-3",
                                  "1e2",
                                  "$F",
                                  " ",
                                  " ",
                                  " ",
                                  "\t",
                                  "\"",
                                  "=",
                                  "\x01",
                                  "\x81",
                                  "\x82\xA0",
                                  "\x81\x63",
                                  "\x81\x6C",
                                  "\x95\xBD",
                                  "\xE3\x81",
                                  "\xE3\x81\x82",
                                  "\xF0\x9F",
                                  "\x80",
                                  "\xFF",
                                  "\xED\xA0\x80",
                                  "\xEF\xBD\xB1",
                                  "\r\n",
                                  "\n",
                                  "\r"};
    // In code page 932, 81 66 and 81 6C are characters: no "file=" or "ln" is there.
    std::vector<std::string> bodies = {
        "file=a.dat\r\n\x81"
        "file=b 1 2 3\r\nhp5\x81ln 1 2\r\nhp7ln\x81"
        "ch 3 4\r\n",
        "hhp3\x81ln\r\n1 2 3 4\r\nlgn\x81\"\x01"
        "A\r\ncn$\xE3\x01\x81\x82\r\n",
    };
    std::mt19937 rng(11);
    for (int round = 0; round < 40; ++round) {
        std::string body;
        for (int k = 0; k < 300; ++k) {
            body += pieces[rng() % std::size(pieces)];
            if (rng() % 6 == 0) {
                body += "\r\n";
            }
        }
        bodies.push_back(body);
    }
    for (std::size_t round = 0; round < bodies.size(); ++round) {
        const std::string &body = bodies[round];
        for (const bool utf8 : {true, false}) {
            if (!utf8 && !platform::AnsiKeepsAsciiApart()) {
                continue;
            }
            SCOPED_TRACE(testing::Message() << "round " << round << (utf8 ? " UTF-8" : " ANSI"));
            const std::string file = utf8 ? "\xEF\xBB\xBF" + body : body;
            ScratchFile scratch("bytes_like_lines");
            TJGdata got;
            ASSERT_TRUE(got.OpenTempFile(scratch.Write(file)));
            TJGdata want;
            want.MojiCode = got.MojiCode;
            platform::TextLines lines(body, utf8 ? platform::TextEncoding::Utf8
                                                 : platform::TextEncoding::Ansi);
            Text line;
            while (lines.Next(line)) {
                P::ReadTempLine(want, line);
            }
            std::string gotJson;
            std::string wantJson;
            DumpJson(got, gotJson);
            DumpJson(want, wantJson);
            ASSERT_EQ(gotJson, wantJson);
        }
    }
}

TEST(ReaderFile, MissingFilesLeaveTheDefaults) {
    struct Case {
        const char *name;
        Text path;
    };
    const Case cases[] = {
        {"empty name", Text()},
        {"missing file", DataFile("no_such_file.txt")},
        {"a folder", DataFile("")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TJGdata g;
        g.MojiCode = true;
        EXPECT_FALSE(g.OpenTempFile(c.path));
        EXPECT_FALSE(g.MojiCode);
        EXPECT_EQ(g.EntN, 0);
        EXPECT_EQ(g.ZumenXsize, 1189.0);
    }
}

TEST(ReaderFile, OddInputsAreReadWithoutHarm) {
    std::string longLine = "hk ";
    longLine.append(4'000'000, '9');
    std::string manyTokens = "hs";
    for (int i = 0; i < 1'000'000; ++i) {
        manyTokens += " 3";
    }
    std::string noise(1 << 16, '\0');
    std::mt19937 random(207);
    for (char &b : noise) {
        b = static_cast<char>(random());
    }
    struct Case {
        const char *name;
        std::string bytes;
        int32_t circles; // the "ci 0 0 5" lines that must still be read
    };
    const Case cases[] = {
        {"empty file", "", 0},
        {"only a mark", "\xEF\xBB\xBF", 0},
        {"odd UTF-16 length",
         std::string("\xFF\xFE"
                     "c\0i\0 \0"
                     "0\0 \0"
                     "0\0 \0"
                     "5\0\n",
                     19),
         0},
        {"a very long number", longLine + "\r\nci 0 0 5\r\n", 1},
        {"a million tokens", manyTokens + "\nci 0 0 5\n", 1},
        {"a million blanks", std::string(1'000'000, ' ') + "\rci 0 0 5", 1},
        {"random bytes", noise + "\nci 0 0 5\n", 1},
        {"random bytes as UTF-8", "\xEF\xBB\xBF" + noise + "\nci 0 0 5\n", 1},
    };
    ScratchFile file("k207_reader_odd");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TJGdata g;
        EXPECT_TRUE(g.OpenTempFile(file.Write(c.bytes)));
        EXPECT_GE(g.EntCircN, c.circles);
        if (c.circles > 0) {
            EXPECT_EQ(g.EntCirc[static_cast<std::size_t>(g.EntCircN - 1)].cr, 5.0);
        }
    }
}

// The report counts the texts and dimension texts that would be written back with the
// decoder's stand-ins (in the string, or in the name of the font in force), and only those.
TEST(ReaderFile, ReportsTheTextsWhoseBytesCouldNotBeDecoded) {
    // "日本" in Shift-JIS; "文字" in UTF-8, which Shift-JIS cannot decode ("日本" in UTF-8
    // happens to be two well-formed Shift-JIS characters, written back as the same bytes).
    const std::string sjis = "\x93\xFA\x96{";
    const std::string utf8 = "\xE6\x96\x87\xE5\xAD\x97";
    const std::string bom = "\xEF\xBB\xBF";
    const std::string dimension = "msg\r\n0 0 10 0\r\ncs 5 0 1 0 \"";
    struct Case {
        const char *name;
        std::string bytes;
        int32_t texts;      // undecodableTexts
        bool looksLikeUtf8; // the file would read right as UTF-8
    };
    const Case cases[] = {
        {"Shift-JIS as it should be", "ch 0 0 1 0 \"" + sjis + "\r\n", 0, false},
        // An empty string has no bytes to misread, in any encoding.
        {"empty texts", "ch 10 20 1 0 \"\r\n" + dimension + "\r\nch 10 20 1 0 \"", 0, false},
        {"an empty text in UTF-8", bom + "ch 10 20 1 0 \"\r\n", 0, false},
        {"an empty text in UTF-16",
         std::string("\xFF\xFE"
                     "c\0h\0 \0"
                     "0\0 \0"
                     "0\0 \0"
                     "1\0 \0"
                     "0\0 \0\"\0\r\0\n\0",
                     30),
         0, false},
        {"UTF-8 with its mark", bom + "ch 0 0 1 0 \"" + utf8 + "\r\n", 0, false},
        {"a U+FFFD the UTF-8 file spells", bom + "ch 0 0 1 0 \"a\xEF\xBF\xBD\r\n", 0, false},
        {"UTF-8 without its mark, two texts of three",
         "lyn" + utf8 + "\r\nch 0 0 1 0 \"" + utf8 + "\r\nch 0 0 1 0 \"abc\r\nch 0 5 1 0 \"" +
             utf8 + "x\r\n",
         2, true},
        {"a dimension's text", dimension + utf8 + "\r\n", 1, true},
        {"UTF-8 without its mark that Shift-JIS decodes all the same",
         "ch 0 0 1 0 \"\xE6\x97\xA5\xE6\x9C\xAC\r\n", 0, false},
        {"Shift-JIS with a cut character", "ch 0 0 1 0 \"a\x82\r\nch 0 0 1 0 \"b\r\n", 1, false},
        {"Shift-JIS with an unmapped pair", "ch 0 0 1 0 \"\x85\x40" + sjis + "\r\n", 1, false},
        {"bad UTF-8 after the mark", bom + "ch 0 0 1 0 \"a\xE6\x97\r\n", 1, false},
        // The layer's name is never written back, the font's is, with every text after it.
        {"an undecodable layer name", "lyn\x82\r\nch 0 0 1 0 \"a\r\n", 0, false},
        {"an undecodable font",
         "ch 0 0 1 0 \"a\r\ncn$\x82\r\nch 0 0 1 0 \"b\r\nch 0 0 1 0 \"c\r\n"
         "cn$ok\r\nch 0 0 1 0 \"d\r\n",
         2, false},
        {"undecodable bytes in numbers only", "ch 0\x82 0 1 0 \"a\r\n0\x82 0 1 0\r\n", 0, false},
        {"UTF-16 with a lone surrogate",
         std::string("\xFF\xFE"
                     "c\0h\0 \0"
                     "0\0 \0"
                     "0\0 \0"
                     "1\0 \0"
                     "0\0 \0\"\0a\0\x3D\xD8\r\0\n\0",
                     30),
         1, false},
        {"UTF-16 with U+FFFD",
         std::string("\xFF\xFE"
                     "c\0h\0 \0"
                     "0\0 \0"
                     "0\0 \0"
                     "1\0 \0"
                     "0\0 \0\"\0a\0\xFD\xFF\r\0\n\0",
                     30),
         0, false},
        {"UTF-16 cut after its last text",
         std::string("\xFE\xFF\0c\0h\0 \0"
                     "0\0 \0"
                     "0\0 \0"
                     "1\0 \0"
                     "0\0 \0\"\0a\0",
                     25),
         1, false},
    };
    ScratchFile file("k207_reader_undecodable");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TJGdata g;
        ASSERT_TRUE(g.OpenTempFile(file.Write(c.bytes)));
        EXPECT_EQ(g.ReadReport().undecodableTexts, c.texts);
        EXPECT_EQ(g.ReadReport().looksLikeUtf8, c.looksLikeUtf8);
        EXPECT_FALSE(g.ReadReport().nothingRead);
    }
}

// `text` as a UTF-16 file with its byte-order mark, little-endian or big-endian.
std::string Utf16File(std::u16string_view text, bool bigEndian = false) {
    std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (const char16_t c : text) {
        const auto hi = static_cast<char>(c >> 8);
        const auto lo = static_cast<char>(c & 0xFF);
        bytes += bigEndian ? hi : lo;
        bytes += bigEndian ? lo : hi;
    }
    return bytes;
}

// The report counts the texts and dimension texts that the command file, written in the
// ANSI code page (932 here) unless the file came with the UTF-8 mark, cannot hold whole (in
// the string, or in the name of the font in force); a text counts once, as undecodable when
// it is both.
TEST(ReaderFile, ReportsTheTextsTheCommandFileCannotHold) {
    if (platform::AnsiCodePageIsUtf8()) {
        GTEST_SKIP() << "the ANSI code page holds every character";
    }
    struct Case {
        const char *name;
        std::string bytes;
        int32_t unrepresentable; // unrepresentableTexts
        int32_t undecodable;     // undecodableTexts
    };
    const Case cases[] = {
        {"é, a snowman and a character beyond the BMP", Utf16File(u"ch 0 0 1 0 \"Café ☃ 𠮷\r\n"), 1,
         0},
        {"big-endian", Utf16File(u"ch 0 0 1 0 \"é\r\n", true), 1, 0},
        {"what code page 932 holds", Utf16File(u"ch 0 0 1 0 \"平面図　Ａ－１ ~\\\r\n"), 0, 0},
        {"a yen sign, which no look-alike stands for", Utf16File(u"ch 0 0 1 0 \"¥\r\n"), 1, 0},
        {"texts and a dimension's text",
         Utf16File(u"ch 0 0 1 0 \"é\r\nch 0 5 1 0 \"e\r\nmsg\r\n0 0 10 0\r\ncs 5 0 1 0 \"☃\r\n"), 2,
         0},
        // The layer's name is never written back, the font's is, with every text after it.
        {"a layer name", Utf16File(u"lyn☃\r\nch 0 0 1 0 \"a\r\n"), 0, 0},
        {"a font",
         Utf16File(u"ch 0 0 1 0 \"a\r\ncn\"$☃\r\nch 0 0 1 0 \"b\r\nch 0 0 1 0 \"c\r\n"
                   u"cn\"$ok\r\nch 0 0 1 0 \"d\r\n"),
         2, 0},
        {"a lone surrogate beside é: undecodable only",
         Utf16File(u"ch 0 0 1 0 \"é\xD83D\r\nch 0 0 1 0 \"é\r\n"), 1, 1},
        {"UTF-8 with its mark is written in UTF-8",
         "\xEF\xBB\xBF"
         "ch 0 0 1 0 \"Caf\xC3\xA9 \xE2\x98\x83\r\n",
         0, 0},
        // Two codes of one character (NEC's and IBM's rows): written back with the other
        // code, but written whole.
        {"Shift-JIS with a character of two codes", "ch 0 0 1 0 \"\xED\x40\xFA\x5C\r\n", 0, 0},
        {"Shift-JIS with a cut character", "ch 0 0 1 0 \"a\x82\r\n", 0, 1},
    };
    ScratchFile file("k207_reader_unrepresentable");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TJGdata g;
        ASSERT_TRUE(g.OpenTempFile(file.Write(c.bytes)));
        EXPECT_EQ(g.ReadReport().unrepresentableTexts, c.unrepresentable);
        EXPECT_EQ(g.ReadReport().undecodableTexts, c.undecodable);
    }
}

// A file of another format or of random bytes gives as empty a model as a missing file; the
// report says so, unless the file says nothing at all (empty, blanks and line ends).
TEST(ReaderFile, ReportsAFileOfWhichNoLineCouldBeRead) {
    std::string noise(4000, '\0');
    std::mt19937 random(25);
    for (char &b : noise) {
        b = static_cast<char>(random());
    }
    const auto utf16 = [](std::string_view ascii) {
        std::string bytes = "\xFF\xFE";
        for (const char c : ascii) {
            bytes += c;
            bytes += '\0';
        }
        return bytes;
    };
    struct Case {
        const char *name;
        std::string bytes;
        bool nothingRead;
    };
    const Case cases[] = {
        {"empty", "", false},
        {"only a mark", "\xEF\xBB\xBF", false},
        {"blanks, tabs and line ends", " \t\r\n\r\n  \n", false},
        {"UTF-16 blanks", std::string("\xFF\xFE \0\r\0\n\0", 8), false},
        {"random bytes", noise, true},
        {"random bytes after a UTF-8 mark", "\xEF\xBB\xBF" + noise, true},
        {"zeros", std::string(4000, '\0'), true},
        {"prose, lines of four words among them",
         "This is not a drawing.\r\nIt has four words\r\nand other lines.\r\n", true},
        {"another format's header", "\x89PNG\r\n\x1A\n\0\0\0\rIHDR", true},
        {"comma-separated values", "x,y,x2,y2\r\n0,0,10,0\r\n", true},
        {"UTF-16 prose",
         std::string("\xFF\xFE"
                     "a\0 \0b\0",
                     8),
         true},
        {"a line of four numbers", "garbage\r\n0 0 10 0\r\n", false},
        {"UTF-16, a line of four numbers before prose", utf16("0 0 10 0\r\nprose\r\n"), false},
        {"a line of four zeros", "-0 0.0 .0e5 +0\r\n", false},
        {"a header line", "hk 0\r\n", false},
        {"an attribute line", "lc2\r\n", false},
        {"a text", "ch 0 0 1 0 \"a\r\n", false},
    };
    ScratchFile file("k207_reader_nothing");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TJGdata g;
        ASSERT_TRUE(g.OpenTempFile(file.Write(c.bytes)));
        EXPECT_EQ(g.ReadReport().nothingRead, c.nothingRead);
    }
    // The report is about the last read alone.
    TJGdata g;
    g.OpenTempFile(file.Write(noise));
    EXPECT_FALSE(g.OpenTempFile(DataFile("no such file.txt")));
    EXPECT_FALSE(g.ReadReport().nothingRead);
}

TEST(ReaderFile, HugeNumbersAndManyTokensKeepTheirMeaning) {
    ScratchFile file("k207_reader_tokens");
    std::string hs = "hs";
    for (int i = 0; i < 1000; ++i) {
        hs += " 3";
    }
    TJGdata g;
    EXPECT_TRUE(g.OpenTempFile(file.Write(hs + "\nhk 1e400\nhzs 1e-400 -0\n")));
    EXPECT_EQ(g.LGrpScale[15], 3.0);
    EXPECT_EQ(g.Jikukaku, 0.0);
    EXPECT_EQ(g.ZumenXsize, 0.0);
}

// The arrays are sized once from the file's lines (whole blocks of 1000), not grown fourfold
// as the records come; records the count did not foresee still find room.
TEST(ReaderFile, ArraysAreSizedOnceFromTheLines) {
    ScratchFile file("k207_reader_sizes");
    std::string text = "hk 0\r\n";
    for (int i = 0; i < 2500; ++i) {
        text += std::to_string(i) + " 0 1 2\r\n";
    }
    for (int i = 0; i < 1200; ++i) {
        text += "ci 0 0 " + std::to_string(i + 1) + "\r\nch 0 0 1 0 \"x\r\n";
    }
    text += "sl 0 0 1 0 1 1\r\nab 1 2 3\r\n"; // a triangle; a line whose key no count knows
    TJGdata g;
    ASSERT_TRUE(g.OpenTempFile(file.Write(text)));
    EXPECT_EQ(g.EntLineN, 2501);
    EXPECT_EQ(g.EntLine.size(), 3000u);
    EXPECT_EQ(g.EntCircN, 1200);
    EXPECT_EQ(g.EntCirc.capacity(), 2000u);
    EXPECT_EQ(g.EntText.capacity(), 2000u);
    EXPECT_EQ(g.EntSld3N, 1);
    EXPECT_EQ(g.EntNo.capacity(), 5000u);
    EXPECT_EQ(g.EntN, 4902);
}

} // namespace
} // namespace k207
