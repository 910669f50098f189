// SaveTempFile: the bytes of the output file in both encodings, and the failure paths
// (the host must never find a stale or half-written command file).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "platform/AnsiCodePage.h"
#include "platform/FileSystem.h"
#include "platform/TextFile.h"
#include "support/TempDir.h"
#include <k207/AppendRecord.h>
#include <k207/JwwGaibu.h>

namespace k207 {
namespace {

namespace fs = std::filesystem;

std::string ReadBytes(const fs::path &p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const fs::path &p, const std::string &bytes) {
    std::ofstream out(p, std::ios::binary);
    out << bytes;
}

std::size_t FilesIn(const fs::path &dir) {
    return static_cast<std::size_t>(
        std::distance(fs::directory_iterator(dir), fs::directory_iterator()));
}

class SaveTempFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = test::UniqueTempDir("k207-writer");
        file_ = dir_ / "JWC_TEMP.TXT";
    }
    void TearDown() override {
        platform::SetFsFaultHook(nullptr, nullptr);
        std::error_code ec;
        fs::permissions(file_, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(dir_, ec);
    }
    Text Name() const { return Text(file_.u16string()); }

    fs::path dir_;
    fs::path file_;
};

TEST_F(SaveTempFileTest, Bytes) {
    const std::string bom = "\xEF\xBB\xBF";
    // A UTF-8 code page writes the UTF-8 form with its mark in place of the ANSI form.
    const std::string ansiBom = platform::AnsiCodePageIsUtf8() ? bom : "";
    struct Case {
        const char *name;
        bool mojiCode;
        Text lines[2]; // empty entries are not queued
        std::string bytes;
    };
    const Case cases[] = {
        {"empty list, ANSI", false, {}, ansiBom + "hq\r\n"},
        {"empty list, UTF-8", true, {}, bom + "hq\r\n"},
        {"lines each with CR LF", false, {u"hd", u"0 0 1 0"}, ansiBom + "hd\r\n0 0 1 0\r\n"},
        {"UTF-8 text", true, {u"ch 0 0 1 0 \"\u65E5\u672C"}, bom + "ch 0 0 1 0 \"日本\r\n"},
        {"lone surrogate, UTF-8", true, {u"h#a\xD800z"}, bom + "h#a\xEF\xBF\xBDz\r\n"},
        {"pair kept, UTF-8", true, {u"h#\xD83D\xDE00"}, bom + "h#\xF0\x9F\x98\x80\r\n"},
        {"a lone surrogate between its neighbours U+D7FF and U+E000, UTF-8",
         true,
         {u"h#\uD7FF\xDFFF\uE000"},
         bom + "h#\xED\x9F\xBF\xEF\xBF\xBD\xEE\x80\x80\r\n"},
        {"lone surrogate, ANSI",
         false,
         {u"h#a\xDC00z"},
         ansiBom + (platform::AnsiCodePageIsUtf8() ? "h#a\xEF\xBF\xBDz\r\n" : "h#a?z\r\n")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TJGdata g;
        g.MojiCode = c.mojiCode;
        for (const Text &line : c.lines) {
            if (!line.empty()) {
                g.SendMem(line);
            }
        }
        ASSERT_TRUE(g.SaveTempFile(Name()));
        EXPECT_EQ(ReadBytes(file_), c.bytes);
        EXPECT_EQ(FilesIn(dir_), 1u);
    }
}

// Japanese text in the ANSI code page (932) and in UTF-8, byte for byte.
TEST_F(SaveTempFileTest, JapaneseGolden) {
    if (platform::AnsiCodePageIsUtf8()) {
        GTEST_SKIP() << "the ANSI code page is UTF-8 here";
    }
    struct Case {
        bool mojiCode;
        const char *golden;
    };
    for (const Case &c : {Case{false, "japanese_cp932.txt"}, Case{true, "japanese_utf8.txt"}}) {
        SCOPED_TRACE(c.golden);
        TJGdata g;
        g.MojiCode = c.mojiCode;
        g.SendMem(u"hd");
        g.S_Font(u"<\uFF2D\uFF33 \u30B4\u30B7\u30C3\u30AF>");
        g.S_Text(0, 10, 20, 1, 0, u"日本語ﾃｽﾄ\u3000①");
        ASSERT_TRUE(g.SaveTempFile(Name()));
        EXPECT_EQ(ReadBytes(file_), ReadBytes(fs::path(K207_TEST_DATA_DIR) / "writer" / c.golden));
    }
}

// The ANSI form is encoded piecewise; a list far longer than one piece comes out whole.
TEST_F(SaveTempFileTest, LongListInTheCodePage) {
    TJGdata g;
    Text text;
    for (int i = 0; i < 20000; ++i) {
        const Text line = u"ch 0 0 1 0 \"日本語" + IntToText(i) + u"\xD83D\xDE00";
        g.SendMem(line);
        text += line + u"\r\n";
    }
    std::string expected = platform::AnsiCodePageIsUtf8() ? "\xEF\xBB\xBF" : "";
    if (platform::AnsiCodePageIsUtf8()) {
        platform::EncodeUtf8Append(text, expected);
    } else {
        platform::EncodeAnsiAppend(text, expected);
    }
    ASSERT_TRUE(g.SaveTempFile(Name()));
    EXPECT_EQ(ReadBytes(file_), expected);
}

TEST_F(SaveTempFileTest, SecondCallWritesTheSameLines) {
    TJGdata g;
    g.SendMem(u"hd");
    ASSERT_TRUE(g.SaveTempFile(Name()));
    WriteBytes(file_, "changed");
    ASSERT_TRUE(g.SaveTempFile(Name()));
    EXPECT_EQ(ReadBytes(file_), "hd\r\n");
    EXPECT_EQ(g.t_MemN, 1);
}

TEST_F(SaveTempFileTest, MissingFolderWritesNothing) {
    TJGdata g;
    g.SendMem(u"hd");
    const fs::path missing = dir_ / "no-such-folder" / "JWC_TEMP.TXT";
    EXPECT_FALSE(g.SaveTempFile(missing.u16string()));
    EXPECT_FALSE(fs::exists(missing));
    EXPECT_EQ(FilesIn(dir_), 0u);
}

struct Faults {
    std::set<platform::FsStep> failing;
};

bool FailSteps(platform::FsStep step, void *context) {
    return static_cast<Faults *>(context)->failing.count(step) != 0;
}

// Any failed step: the old exchange file is deleted (the host then runs nothing) and no
// temporary file is left; when the deletion fails too, the old file stays as it was.
TEST_F(SaveTempFileTest, FailureDeletesTheOldFile) {
    using S = platform::FsStep;
    struct Case {
        const char *name;
        std::set<S> failing;
        bool oldFileStays;
    };
    const Case cases[] = {
        {"create", {S::Create}, false},
        {"write", {S::Write}, false},
        {"flush", {S::Flush}, false},
        {"rename", {S::Rename}, false},
        {"rename and delete", {S::Rename, S::Delete}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        WriteBytes(file_, "old");
        Faults faults{c.failing};
        platform::SetFsFaultHook(FailSteps, &faults);
        TJGdata g;
        g.SendMem(u"hd");
        EXPECT_FALSE(g.SaveTempFile(Name()));
        platform::SetFsFaultHook(nullptr, nullptr);
        EXPECT_EQ(fs::exists(file_), c.oldFileStays);
        if (c.oldFileStays) {
            EXPECT_EQ(ReadBytes(file_), "old");
        }
        EXPECT_EQ(FilesIn(dir_), c.oldFileStays ? 1u : 0u);
        EXPECT_EQ(g.t_MemN, 1);
    }
}

// WriteCommandFile writes the bytes SaveTempFile writes, and CommandFileBytes gives them, in
// either encoding (an empty list, a lone surrogate, a list longer than one piece of the code
// page's encoding); any failed step leaves the old file as it was and no temporary file behind.
TEST_F(SaveTempFileTest, WriteCommandFileKeepsTheOldFileOnFailure) {
    using S = platform::FsStep;
    for (const bool utf8 : {true, false}) {
        for (const int lines : {0, 2, 20000}) {
            SCOPED_TRACE(std::string(utf8 ? "UTF-8, " : "code page, ") + std::to_string(lines));
            TJGdata g;
            g.MojiCode = utf8;
            for (int i = 0; i < lines; ++i) {
                g.SendMem(i == 0 ? Text(u"hd")
                                 : u"ch 0 0 1 0 \"\u6587\u5B57\xD800 " + IntToText(i));
            }
            ASSERT_TRUE(g.SaveTempFile(Name()));
            const std::string saved = ReadBytes(file_);
            WriteBytes(file_, "old");
            ASSERT_TRUE(g.WriteCommandFile(Name()));
            EXPECT_EQ(ReadBytes(file_), saved);
            EXPECT_EQ(g.CommandFileBytes(), saved);
            if (lines == 0) {
                EXPECT_EQ(saved, utf8 ? "\xEF\xBB\xBFhq\r\n" : "hq\r\n");
            }
        }
    }
    for (const S step : {S::Create, S::Write, S::Flush, S::Rename}) {
        SCOPED_TRACE(static_cast<int>(step));
        WriteBytes(file_, "old");
        Faults faults{{step}};
        platform::SetFsFaultHook(FailSteps, &faults);
        TJGdata g;
        g.SendMem(u"hd");
        EXPECT_FALSE(g.WriteCommandFile(Name()));
        platform::SetFsFaultHook(nullptr, nullptr);
        EXPECT_EQ(ReadBytes(file_), "old");
        EXPECT_EQ(FilesIn(dir_), 1u);
    }
}

// A read-only exchange file (the read-only attribute on Windows, no write permission
// elsewhere): it is neither replaced nor, after the failed write, deleted, so the host finds
// the file as it wrote it and no temporary file is left; the same on every system.
TEST_F(SaveTempFileTest, ReadOnlyTargetStaysAsTheHostWroteIt) {
    WriteBytes(file_, "old");
    fs::permissions(file_,
                    fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    TJGdata g;
    g.SendMem(u"hd");
    EXPECT_FALSE(g.SaveTempFile(Name()));
    EXPECT_EQ(ReadBytes(file_), "old");
    EXPECT_EQ(FilesIn(dir_), 1u);
}

// A model built in memory is counted as it stands: each text or dimension text of the drawing
// order whose string or font the code page lacks (written twice, counted twice), none when the
// command file is written in UTF-8.
TEST(UnrepresentableTexts, CountsWhatTheCommandFileCannotHold) {
    TJGdata g;
    const auto text = [&](std::u16string_view st, std::u16string_view fo) {
        TJwwEntText *t = AppendRecord<kYnText>(g);
        t->st = Text(st);
        t->fo = Text(fo);
    };
    text(u"文字", u"ＭＳ ゴシック"); // all in code page 932
    text(u"Café", u"");
    text(u"a", u"☃");
    TJwwEntDim *d = AppendRecord<kYnDim>(g);
    d->txt.st = u"𠮷";
    AppendRecord<kYnLine>(g);
    g.SetEntNo(kYnText, 1); // the "Café" text drawn once more
    if (platform::AnsiCodePageIsUtf8()) {
        EXPECT_EQ(g.UnrepresentableTexts(), 0);
        return;
    }
    EXPECT_EQ(g.UnrepresentableTexts(), 4);
    g.MojiCode = true;
    EXPECT_EQ(g.UnrepresentableTexts(), 0);
}

} // namespace
} // namespace k207
