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
