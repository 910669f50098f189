// The tool session from show to close, on real files in a scratch folder: what OK and
// Cancel leave in the exchange file and the settings file.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/Session.h"
#include "platform/FileSystem.h"
#include "support/Fixture.h"
#include "support/TempDir.h"
#include <k207/Keyboard.h>

namespace k207 {
namespace {

using test::FixtureBytes;
using test::TempDir;

constexpr char kBom[] = "\xEF\xBB\xBF";

struct SessionRun {
    Text startStatus;
    std::vector<Text> closeStatuses;
};

// Shows and closes one session of a tool installed in `dir`.
SessionRun ShowAndClose(const TempDir &dir, bool ok, const WindowSettings &current) {
    ToolSession session(dir.Path(u"k207.exe"));
    SessionRun run;
    run.startStatus = session.Show();
    EXPECT_NE(session.Model(), nullptr);
    session.Close(ok, current, [&](TextView s) { run.closeStatuses.emplace_back(s); });
    EXPECT_EQ(session.Model(), nullptr);
    return run;
}

TEST(Session, PathsComeFromTheExecutable) {
    TempDir dir;
    ToolSession session(dir.Path(u"k207.exe"));
    EXPECT_EQ(session.ToolDir, dir.Dir());
    EXPECT_EQ(session.DatFile, dir.Path(u"k207.dat"));
    EXPECT_EQ(session.TempFile, dir.Path(u"JWC_TEMP.TXT"));
}

TEST(Session, ShowLoadsTheSettings) {
    TempDir dir;
    dir.Write(u"k207.dat", std::string(kBom) + "-40\r\n12\r\n1\r\n");
    ToolSession session(dir.Path(u"k207.exe"));
    session.Show();
    EXPECT_EQ(session.Settings().left, -40);
    EXPECT_EQ(session.Settings().top, 12);
    EXPECT_TRUE(session.Settings().options.negativeOnly);
}

TEST(Session, OkWritesTheCorrectedSelectionOverTheExchangeFile) {
    struct Case {
        const char *input;
        bool negativeOnly;
        const char *expected;
    };
    const Case cases[] = {
        {"app/JWC_TEMP_utf8.TXT", false, "app/expected_utf8.TXT"},
        {"app/JWC_TEMP_utf8.TXT", true, "app/expected_utf8_negative_only.TXT"},
        {"app/JWC_TEMP_sjis.TXT", false, "app/expected_sjis.TXT"}, // written back in ANSI
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.expected);
        TempDir dir;
        dir.Write(u"JWC_TEMP.TXT", FixtureBytes(c.input));
        const SessionRun run = ShowAndClose(dir, true, {300, 200, {c.negativeOnly}});
        EXPECT_EQ(run.startStatus, u"");
        EXPECT_EQ(dir.Read(u"JWC_TEMP.TXT"), FixtureBytes(c.expected));
        const std::vector<Text> statuses = {kStatusZeroing, kStatusWriting, u""};
        EXPECT_EQ(run.closeStatuses, statuses);
        EXPECT_EQ(dir.Read(u"k207.dat"),
                  std::string(kBom) + "300\r\n200\r\n" + (c.negativeOnly ? "1" : "0") + "\r\n");
        EXPECT_EQ(dir.Listing(), "JWC_TEMP.TXT\nk207.dat\n");
    }
}

TEST(Session, CancelLeavesBothFilesAsTheyWere) {
    TempDir dir;
    const std::string exchange = FixtureBytes("app/JWC_TEMP_utf8.TXT");
    const std::string settings = std::string(kBom) + "10\r\n20\r\n0\r\n";
    dir.Write(u"JWC_TEMP.TXT", exchange);
    dir.Write(u"k207.dat", settings);
    const SessionRun run = ShowAndClose(dir, false, {300, 200, {true}});
    EXPECT_EQ(dir.Read(u"JWC_TEMP.TXT"), exchange);
    EXPECT_EQ(dir.Read(u"k207.dat"), settings);
    EXPECT_EQ(run.closeStatuses, std::vector<Text>{u""});
}

TEST(Session, UnreadableExchangeFileWarnsAndOkWritesNothingButTheSettings) {
    struct Case {
        const char *name;
        bool folderInItsPlace; // else: no exchange file at all
    };
    for (const Case &c : {Case{"missing", false}, Case{"a folder of that name", true}}) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        if (c.folderInItsPlace) {
            std::filesystem::create_directory(std::filesystem::path(dir.Path(u"JWC_TEMP.TXT")));
        }
        ToolSession session(dir.Path(u"k207.exe"));
        EXPECT_EQ(session.Show(), u"JWC_TEMP.TXT を読み込めません");
        EXPECT_FALSE(session.ExchangeFileLoaded());
        std::vector<Text> statuses;
        session.Close(true, {300, 200, {true}}, [&](TextView s) { statuses.emplace_back(s); });
        // No "hd" alone, which would make the host delete the selection.
        EXPECT_EQ(dir.Listing(), c.folderInItsPlace ? "JWC_TEMP.TXT\nk207.dat\n" : "k207.dat\n");
        if (!c.folderInItsPlace) {
            EXPECT_EQ(dir.Read(u"JWC_TEMP.TXT"), "<missing>");
        }
        EXPECT_EQ(dir.Read(u"k207.dat"), std::string(kBom) + "300\r\n200\r\n1\r\n");
        EXPECT_EQ(statuses, std::vector<Text>{u""});
    }
}

TEST(Session, BlockReferencesAreNamedAtStartAndNotWrittenBack) {
    TempDir dir;
    dir.Write(u"JWC_TEMP.TXT", "BL 10 20 door\r\n0 0 1 0\r\nBL 0 0 window\r\n");
    const SessionRun run = ShowAndClose(dir, true, {50, 50, {false}});
    EXPECT_EQ(run.startStatus, u"ＯＫ でブロック図形 2 個が削除され、描き直されません");
    EXPECT_EQ(dir.Read(u"JWC_TEMP.TXT"), "hd\r\nlg0\r\nly0\r\nlc1\r\nlt1\r\n0 0 1 0\r\n");
}

TEST(Session, TheQuestionOnBlockReferencesNamesTheCountAndTheirFate) {
    const Text question = BlockReferenceQuestion(2);
    EXPECT_NE(question.find(u"ブロック図形が 2 個"), Text::npos);
    EXPECT_NE(question.find(u"削除され、元に戻りません"), Text::npos);
}

TEST(Session, AFailedWindowIsNamedWithItsStepReasonAndCode) {
    // A code beyond the 32-bit signed range is still written as the system gave it.
    const Text message =
        WindowFailureMessage(u"CreateWindowExW (k207Form1)", u"reason", 3221225477u);
    // The step is too long for the label's line: it stands on a line of its own.
    EXPECT_NE(message.find(
                  u"失敗した処理:\nCreateWindowExW (k207Form1)\n理由: reason（エラー 3221225477）"),
              Text::npos);
    EXPECT_NE(message.find(u"JWC_TEMP.TXT は CAD が書いたままです"), Text::npos);
}

// The first rename (the exchange file's) fails, and so does every delete: the target stays as
// it was, as a read-only file or one held open does on Windows.
struct FirstRenameFails {
    int renames = 0;
    static bool Hook(platform::FsStep step, void *context) {
        auto *self = static_cast<FirstRenameFails *>(context);
        if (step == platform::FsStep::Rename) {
            return ++self->renames == 1;
        }
        return step == platform::FsStep::Delete;
    }
};

TEST(Session, AFailedWriteIsReportedAndTheSettingsAreNotSaved) {
    TempDir dir;
    const std::string exchange = FixtureBytes("app/JWC_TEMP_utf8.TXT");
    const std::string settings = std::string(kBom) + "10\r\n20\r\n0\r\n";
    dir.Write(u"JWC_TEMP.TXT", exchange);
    dir.Write(u"k207.dat", settings);
    ToolSession session(dir.Path(u"k207.exe"));
    session.Show();
    FirstRenameFails fault;
    platform::SetFsFaultHook(&FirstRenameFails::Hook, &fault);
    const CloseOutcome outcome = session.Close(true, {300, 200, {true}}, {});
    platform::SetFsFaultHook(nullptr, nullptr);
    EXPECT_FALSE(outcome.written);
    // The path stands after the label, broken after separators where a line would be too
    // long; without the breaks, it is the file's.
    const std::size_t file = outcome.failure.find(u"ファイル:");
    const std::size_t reason = outcome.failure.find(u"\n理由: ");
    ASSERT_NE(file, Text::npos);
    ASSERT_NE(reason, Text::npos);
    Text named = outcome.failure.substr(file + 5, reason - file - 5);
    std::erase(named, u'\n');
    EXPECT_EQ(named.substr(named[0] == u' ' ? 1 : 0), dir.Path(u"JWC_TEMP.TXT"));
    EXPECT_EQ(outcome.failure.find(u"理由: \n"), Text::npos) << "the system's reason is named";
    EXPECT_NE(outcome.failure.find(u"図面は何も変更されていません"), Text::npos);
    EXPECT_EQ(fault.renames, 1) << "no settings write was tried";
    EXPECT_EQ(dir.Read(u"JWC_TEMP.TXT"), exchange);
    EXPECT_EQ(dir.Read(u"k207.dat"), settings);
    EXPECT_EQ(session.Settings().left, 10) << "the failed run's settings are not kept";
}

TEST(Session, AWriteThatWorksReportsNoFailure) {
    TempDir dir;
    dir.Write(u"JWC_TEMP.TXT", FixtureBytes("app/JWC_TEMP_utf8.TXT"));
    ToolSession session(dir.Path(u"k207.exe"));
    session.Show();
    const CloseOutcome ok = session.Close(true, {300, 200, {true}}, {});
    EXPECT_TRUE(ok.written);
    EXPECT_EQ(ok.failure, u"");
    EXPECT_FALSE(ok.stopped);
    session.Show();
    const CloseOutcome cancel = session.Close(false, {300, 200, {true}}, {});
    EXPECT_FALSE(cancel.written);
    EXPECT_EQ(cancel.failure, u"");
}

TEST(Session, StatusLineSaysWhatOkWillCorrectUnlessAWarningStands) {
    struct Case {
        const char *name;
        const char *exchange; // nullptr: no exchange file
        const char16_t *optionOff;
        const char16_t *optionOn;
        int32_t blocksAtRisk = 0; // block references OK would delete: only where it writes
    };
    const std::string kind3Cut = "cn3\r\nch 0 0 1 0 \"" + std::string(254, 'a') + "\x82\xA0\r\n";
    const Case cases[] = {
        {"spacings -0.5, 1.5 and 0, and a text of kind 3",
         "cn0 2 2 -0.5 1\r\nch 0 0 1 0 \"a\r\ncn0 2 2 1.5 1\r\nch 0 5 1 0 \"b\r\n"
         "cn0 2 2 0 1\r\nch 0 9 1 0 \"c\r\ncn3\r\nch 0 13 1 0 \"d\r\n",
         u"補正する文字: 2 個（文字 4 個中）", u"補正する文字: 1 個（文字 4 個中）"},
        {"only a positive spacing", "cn0 2 2 1.5 1\r\nch 0 0 1 0 \"a\r\n",
         u"補正する文字: 1 個（文字 1 個中）", u"補正する文字はありません"},
        {"nothing to correct", "cn0 2 2 0 1\r\nch 0 0 1 0 \"a\r\n0 0 1 0\r\n",
         u"補正する文字はありません", u"補正する文字はありません"},
        {"no texts at all", "0 0 1 0\r\n", u"補正する文字はありません",
         u"補正する文字はありません"},
        // The warnings matter more than the count, whatever the option.
        {"block reference", "cn0 2 2 -1 1\r\nch 0 0 1 0 \"a\r\nBL 0 0 door\r\n",
         u"ＯＫ でブロック図形 1 個が削除され、描き直されません",
         u"ＯＫ でブロック図形 1 個が削除され、描き直されません", 1},
        {"two block references", "BL 10 20 door\r\n0 0 1 0\r\nBL 0 0 window\r\n",
         u"ＯＫ でブロック図形 2 個が削除され、描き直されません",
         u"ＯＫ でブロック図形 2 個が削除され、描き直されません", 2},
        {"no exchange file", nullptr, u"JWC_TEMP.TXT を読み込めません",
         u"JWC_TEMP.TXT を読み込めません"},
        // A text of a standard kind of exactly 255 units, one of them full-width (Shift-JIS
        // "あ"), is cut although it is no free-size text: it counts on both sides, so the
        // texts corrected never outnumber the texts.
        {"a 255-unit text of kind 3", kind3Cut.c_str(), u"補正する文字: 1 個（文字 1 個中）",
         u"補正する文字: 1 個（文字 1 個中）"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        if (c.exchange != nullptr) {
            dir.Write(u"JWC_TEMP.TXT", c.exchange);
        }
        ToolSession session(dir.Path(u"k207.exe"));
        EXPECT_EQ(session.StatusLine({}), u""); // before Show: no model
        EXPECT_EQ(session.BlockReferencesAtRisk(), 0);
        session.Show();
        EXPECT_EQ(session.BlockReferencesAtRisk(), c.blocksAtRisk);
        EXPECT_EQ(session.StatusLine({}), c.optionOff);
        EXPECT_EQ(session.StatusLine({.negativeOnly = true}), c.optionOn);
        EXPECT_EQ(session.StatusLine({}), c.optionOff); // the dry run changed nothing
        session.Close(false, {50, 50, {false}}, {});
        EXPECT_EQ(session.StatusLine({}), u"");
        EXPECT_EQ(session.BlockReferencesAtRisk(), 0);
    }
}

// "文字" and "寸法" in UTF-8 without a mark: code page 932 cannot decode them. "日本" reads as
// two other kanji and is written back as the same bytes, so it does not count.
constexpr char kUtf8NoMark[] = "cn0 2 2 -1 1\r\nch 0 0 1 0 \"\xE6\x96\x87\xE5\xAD\x97\r\n"
                               "ch 0 5 1 0 \"\xE6\x97\xA5\xE6\x9C\xAC\r\n"
                               "msg\r\n0 0 10 0\r\ncs 5 0 1 0 \"\xE5\xAF\xB8\xE6\xB3\x95\r\n";

TEST(Session, TextsThatCouldNotBeDecodedAreNamedAndAskedAbout) {
    struct Case {
        const char *name;
        std::string exchange;
        const char16_t *status; // whatever the option
        int32_t texts;          // UndecodableTextsAtRisk
        int32_t blocks;         // BlockReferencesAtRisk
        bool utf8Words;         // the question says the file looks like UTF-8
    };
    const Case cases[] = {
        {"UTF-8 without its mark", kUtf8NoMark, u"ＯＫ で文字 2 個が文字化けしたまま書き戻されます",
         2, 0, true},
        {"the same with its mark", std::string("\xEF\xBB\xBF") + kUtf8NoMark,
         u"補正する文字: 2 個（文字 2 個中）", 0, 0, false},
        {"empty texts", "ch 10 20 1 0 \"\r\nmsg\r\n0 0 10 0\r\ncs 5 0 1 0 \"\r\n",
         u"補正する文字はありません／描き直せない図形: 1 個（文字 1）", 0, 0, false},
        {"Shift-JIS with a cut character", "ch 0 0 1 0 \"a\x82\r\n",
         u"ＯＫ で文字 1 個が文字化けしたまま書き戻されます", 1, 0, false},
        {"and block references", std::string(kUtf8NoMark) + "BL 0 0 door\r\n",
         u"ＯＫ でブロック図形 1 個が消え、文字 2 個が化けます", 2, 1, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        dir.Write(u"JWC_TEMP.TXT", c.exchange);
        ToolSession session(dir.Path(u"k207.exe"));
        EXPECT_TRUE(session.OkQuestions().empty()); // before Show: no model
        EXPECT_EQ(session.Show(), c.texts + c.blocks > 0 ? Text(c.status) : Text());
        EXPECT_EQ(session.StatusLine({}), c.status);
        if (c.texts + c.blocks > 0) {
            EXPECT_EQ(session.StatusLine({.negativeOnly = true}), c.status);
        }
        EXPECT_EQ(session.UndecodableTextsAtRisk(), c.texts);
        EXPECT_EQ(session.BlockReferencesAtRisk(), c.blocks);
        // One question per loss, the texts first; the answers are the window's.
        std::vector<Text> want;
        if (c.texts > 0) {
            want.push_back(UndecodableTextQuestion(c.texts, c.utf8Words));
        }
        if (c.blocks > 0) {
            want.push_back(BlockReferenceQuestion(c.blocks));
        }
        EXPECT_EQ(session.OkQuestions(), want);
        session.Close(false, {50, 50, {false}}, {});
        EXPECT_TRUE(session.OkQuestions().empty());
        EXPECT_EQ(dir.Read(u"JWC_TEMP.TXT"), c.exchange);
    }
}

TEST(Session, TheQuestionOnUndecodableTextsNamesTheCountTheirFateAndTheEncoding) {
    const Text plain = UndecodableTextQuestion(7, false);
    EXPECT_NE(plain.find(u"文字 7 個に"), Text::npos);
    EXPECT_NE(plain.find(u"「?」"), Text::npos);
    EXPECT_NE(plain.find(u"「いいえ」でウィンドウに戻ります"), Text::npos);
    EXPECT_EQ(plain.find(u"UTF-8"), Text::npos);
    const Text utf8 = UndecodableTextQuestion(7, true);
    EXPECT_NE(utf8.find(u"BOM のない UTF-8 の\nようです"), Text::npos);
}

// Display columns of the widest line (half-width characters 1, all others 2).
int32_t WidestLine(TextView text) {
    int32_t widest = 0;
    int32_t width = 0;
    for (const char16_t c : text) {
        width = c == u'\n' ? 0 : width + (IsHalfWidth(c) ? 1 : 2);
        widest = std::max(widest, width);
    }
    return widest;
}

// `text` as a UTF-16 LE file with its byte-order mark, as the host may write it.
std::string Utf16LeFile(std::u16string_view text) {
    std::string bytes = "\xFF\xFE";
    for (const char16_t c : text) {
        bytes += static_cast<char>(c & 0xFF);
        bytes += static_cast<char>(c >> 8);
    }
    return bytes;
}

// A selection written back in code page 932 (a UTF-16 file is, too): a character the code
// page lacks becomes "?". The status line names the texts, OK asks first, and the bytes OK
// writes are what they always were.
TEST(Session, TextsThatGetAQuestionMarkAreNamedAndAskedAbout) {
    struct Case {
        const char *name;
        std::string exchange;
        const char16_t *status;
        std::vector<Text> questions;
        std::string written; // after "hd" and the attribute lines: the texts' lines
    };
    const Case cases[] = {
        {"UTF-16",
         Utf16LeFile(u"ch 0 0 1 0 \"Café ☃ 𠮷\r\nch 0 5 1 0 \"ok\r\n"),
         u"ＯＫ で文字 1 個の一部が「?」になって書き戻されます",
         {UnrepresentableTextQuestion(1)},
         "ch 0 0 1 0 \"Caf? ? ?\r\nch 0 5 1 0 \"ok\r\n"},
        {"UTF-16 with a lone surrogate too",
         Utf16LeFile(u"ch 0 0 1 0 \"Café\r\nch 0 5 1 0 \"\xD800x\r\n"),
         u"ＯＫ で文字 2 個が化けて書き戻されます",
         {UndecodableTextQuestion(1, false), UnrepresentableTextQuestion(1)},
         "ch 0 0 1 0 \"Caf?\r\nch 0 5 1 0 \"?x\r\n"},
        {"UTF-8 with its mark, written back in UTF-8",
         "\xEF\xBB\xBF"
         "ch 0 0 1 0 \"Caf\xC3\xA9 \xE2\x98\x83\r\n",
         u"補正する文字はありません",
         {},
         "ch 0 0 1 0 \"Caf\xC3\xA9 \xE2\x98\x83\r\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        dir.Write(u"JWC_TEMP.TXT", c.exchange);
        ToolSession session(dir.Path(u"k207.exe"));
        session.Show();
        EXPECT_EQ(session.StatusLine({}), c.status);
        EXPECT_EQ(session.OkQuestions(), c.questions);
        session.Close(true, {50, 50, {false}}, {});
        const std::string written = dir.Read(u"JWC_TEMP.TXT");
        EXPECT_EQ(written.substr(written.size() - std::min(written.size(), c.written.size())),
                  c.written);
    }
}

// Entities the host cannot draw are not drawn again: the status line says how many and of
// which kinds after what it says anyway, whatever the options; OK asks nothing about them.
TEST(Session, StatusLineNamesWhatTheHostCannotDraw) {
    struct Case {
        const char *name;
        const char *exchange;
        const char16_t *status; // whatever the option
    };
    const Case cases[] = {
        {"a line of length 0 and a circle of radius 0",
         "cn0 2 2 0 1\r\nch 0 0 1 0 \"a\r\n0 0 0 0\r\nci 0 0 0\r\n0 0 1 0\r\n",
         u"補正する文字はありません／描き直せない図形: 2 個（線 1・円 1）"},
        {"and a block reference", "0 0 0 0\r\nBL 0 0 \"x\r\n",
         u"ＯＫ でブロック図形 1 個が削除され、描き直されません／描き直せない図形: 1 個（線 1）"},
        {"nothing degenerate", "0 0 1 0\r\n", u"補正する文字はありません"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        dir.Write(u"JWC_TEMP.TXT", c.exchange);
        ToolSession session(dir.Path(u"k207.exe"));
        session.Show();
        EXPECT_EQ(session.StatusLine({}), c.status);
        EXPECT_EQ(session.StatusLine({.negativeOnly = true}), c.status);
        EXPECT_EQ(session.StatusLines(), (std::vector<Text>{c.status, c.status}));
        EXPECT_EQ(session.OkQuestions().size(),
                  std::string_view(c.name).find("block") == std::string_view::npos ? 0u : 1u);
    }
    EXPECT_EQ(UndrawnNote({}), u"");
    EXPECT_EQ(UndrawnNote({1, 2, 3, 4, 5, 6}),
              u"描き直せない図形: 21 個（線 1・円 2・円弧 3・文字 4・寸法 5・ソリッド 6）");
    EXPECT_EQ(UndrawnNote({.solids = 1}), u"描き直せない図形: 1 個（ソリッド 1）");
}

// No message box may break a line inside a word: its lines are broken by hand, short enough
// for the narrowest box at 96 DPI in a monospaced font (40 columns: 20 full-width
// characters), for counts of up to five digits, and a long path after its separators. The
// status line's warnings fit its 402 pixels there too (62 columns of 6.5 pixels), for counts
// of up to four digits (a longer one widens the window).
TEST(Session, MessagesBreakTheirLinesThemselvesAndWarningsFitTheStatusLine) {
    const Text messages[] = {
        BlockReferenceQuestion(1),
        BlockReferenceQuestion(99999),
        UndecodableTextQuestion(1, false),
        UndecodableTextQuestion(99999, true),
        UnrepresentableTextQuestion(1),
        UnrepresentableTextQuestion(99999),
        Text(kStoppedMessage),
        WriteFailureMessage(u"C:\\CAD\\k207\\JWC_TEMP.TXT", u"アクセスが拒否されました。"),
        WriteFailureMessage(u"C:\\Users\\設計部の山田\\デスクトップ\\CAD 外部変形\\k207 "
                            u"文字間隔ゼロ化\\JWC_TEMP.TXT",
                            u"Access is denied."),
        // Folder names longer than a line: cut, never leaving a separator alone.
        WriteFailureMessage(u"C:\\" + Text(25, u'図') + u"\\k207\\JWC_TEMP.TXT", u"reason"),
        WriteFailureMessage(u"C:\\" + Text(39, u'a') + u"\\" + Text(40, u'b') + u"/JWC_TEMP.TXT",
                            u"reason"),
        WriteFailureMessage(u"C:\\" + Text(19, u'図') + u"a\U00020BB7\\JWC_TEMP.TXT", u"reason"),
        WindowFailureMessage(u"CreateWindowExW (k207Form1)", u"アクセスが拒否されました。", 5),
        WindowFailureMessage(u"CreateSolidBrush", u"reason", 3221225477u),
    };
    for (const Text &m : messages) {
        SCOPED_TRACE(testing::PrintToString(m.substr(0, 20)));
        EXPECT_LE(WidestLine(m), 40);
        EXPECT_EQ(m.find(u"\n\\\n"), Text::npos);
        EXPECT_EQ(m.find(u"\n/\n"), Text::npos);
        EXPECT_EQ(m.find(u"\n\xDFB7"), Text::npos); // a pair is never cut
    }
    // The path comes back whole when its lines are joined, a name longer than a line cut
    // where the line is full.
    const Text path = u"C:\\" + Text(25, u'図') + u"\\k207\\JWC_TEMP.TXT";
    Text joined = WriteFailureMessage(path, u"r");
    Text cut(u"\n");
    cut.append(20, u'図').append(u"\n").append(5, u'図').append(u"\\k207");
    EXPECT_NE(joined.find(cut), Text::npos);
    joined = joined.substr(joined.find(u"ファイル:") + 6);
    joined = joined.substr(0, joined.find(u"\n理由:"));
    joined.erase(std::remove(joined.begin(), joined.end(), u'\n'), joined.end());
    EXPECT_EQ(joined, path);
    const Text warnings[] = {
        BlockReferenceWarning(9999),
        UndecodableTextWarning(9999),
        UnrepresentableTextWarning(9999),
        DataLossWarning(9999, 9999, 0),
        DataLossWarning(9999, 4999, 4999),
        DataLossWarning(0, 4999, 4999),
        Text(kStatusExchangeUnreadable),
        Text(kStatusNothingReadable),
        CorrectionStatus({9999, 9999, 9999, 0, 0, 0}),
    };
    for (const Text &w : warnings) {
        SCOPED_TRACE(testing::PrintToString(w.substr(0, 20)));
        EXPECT_LE(WidestLine(w), 62);
    }
    EXPECT_EQ(DataLossWarning(0, 0, 0), u"");
    EXPECT_EQ(DataLossWarning(3, 0, 0), BlockReferenceWarning(3));
    EXPECT_EQ(DataLossWarning(0, 3, 0), UndecodableTextWarning(3));
    EXPECT_EQ(DataLossWarning(0, 0, 3), UnrepresentableTextWarning(3));
    // Both kinds of damaged texts are named as one count: a text counts in one of them only.
    EXPECT_EQ(DataLossWarning(0, 2, 3), u"ＯＫ で文字 5 個が化けて書き戻されます");
    EXPECT_EQ(DataLossWarning(1, 2, 3), u"ＯＫ でブロック図形 1 個が消え、文字 5 個が化けます");
}

// A file of another format, or bytes that mean nothing, is as good as none: OK leaves it as
// it is (it saves the settings, as with a missing file). An empty file or one of blanks and
// line ends stays as it was: it reads as an empty selection, and OK writes "hd".
TEST(Session, AFileOfWhichNothingCouldBeReadIsTreatedAsUnreadable) {
    struct Case {
        const char *name;
        std::string exchange;
        bool refused;
    };
    std::string noise(4000, '\0');
    uint32_t x = 25;
    for (char &b : noise) {
        x = x * 1103515245u + 12345u;
        b = static_cast<char>(x >> 23);
    }
    const Case cases[] = {
        {"random bytes", noise, true},
        {"another format", "<?xml version=\"1.0\"?>\r\n<drawing>\r\n</drawing>\r\n", true},
        {"empty", "", false},
        {"blanks and line ends", " \r\n\r\n", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        dir.Write(u"JWC_TEMP.TXT", c.exchange);
        ToolSession session(dir.Path(u"k207.exe"));
        const Text status = session.Show();
        EXPECT_EQ(session.ExchangeFileLoaded(), !c.refused);
        EXPECT_EQ(status, c.refused ? Text(kStatusNothingReadable) : Text());
        EXPECT_EQ(session.StatusLine({.negativeOnly = true}),
                  c.refused ? Text(kStatusNothingReadable) : Text(kStatusNothingToCorrect));
        EXPECT_TRUE(session.OkQuestions().empty());
        const CloseOutcome outcome = session.Close(true, {300, 200, {false}}, {});
        EXPECT_EQ(outcome.written, !c.refused);
        const std::string written = dir.Read(u"JWC_TEMP.TXT");
        EXPECT_EQ(c.refused ? written : written.substr(0, 4), c.refused ? c.exchange : "hd\r\n");
        EXPECT_EQ(dir.Read(u"k207.dat"), std::string(kBom) + "300\r\n200\r\n0\r\n");
    }
}

TEST(Session, EscDuringTheWriteBackLeavesNoDeleteCommand) {
    TempDir dir;
    dir.Write(u"JWC_TEMP.TXT", FixtureBytes("app/JWC_TEMP_utf8.TXT"));
    platform::SetEscapeKeyHook([] { return true; });
    ToolSession session(dir.Path(u"k207.exe"));
    session.Show();
    const CloseOutcome outcome = session.Close(true, {50, 50, {false}}, {});
    platform::SetEscapeKeyHook(nullptr);
    // Written as ever, but the window must say that nothing was corrected.
    EXPECT_TRUE(outcome.stopped);
    EXPECT_TRUE(outcome.written);
    EXPECT_EQ(outcome.failure, u"");
    const std::string written = dir.Read(u"JWC_TEMP.TXT");
    EXPECT_EQ(written.find("hd"), std::string::npos) << written;
    EXPECT_EQ(written.find("ch "), std::string::npos) << written;
}

} // namespace
} // namespace k207
