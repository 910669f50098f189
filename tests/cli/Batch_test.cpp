// The batch command through RunBatch: arguments and exit statuses, file errors that leave
// every file unchanged, and the command file it writes.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "app/Options.h"
#include "cli/Batch.h"
#include "cli/JsonDump.h"
#include "cli/JsonRead.h"
#include "platform/TextFile.h"
#include "support/Fixture.h"
#include "support/FsFault.h"
#include "support/TempDir.h"
#include <k207/JwwGaibu.h>
#include <k207/Keyboard.h>

#include <k207/Version.h>

namespace k207 {
namespace {

using platform::FsStep;
using test::FixtureBytes;
using test::FsFault;
using test::JsonReader;
using test::JsonValue;
using test::TempDir;

struct Result {
    int status;
    std::string out;
    std::string err;
};

Result Batch(const std::vector<Text> &args, TJGdata *model = nullptr) {
    Result r;
    r.status = RunBatch(args, r.out, r.err, model);
    return r;
}

std::size_t Lines(const std::string &s) {
    return std::count(s.begin(), s.end(), '\n');
}

TEST(Batch, ArgumentsAndExitStatuses) {
    struct Case {
        std::vector<Text> args;
        int status;
        const char *errHas; // "" for an empty error stream
    };
    const Case cases[] = {
        {{u"--help"}, 0, ""},
        {{u"-h"}, 0, ""},
        {{u"--negative-only", u"--help", u"f"}, 0, ""}, // help wins over a valid call
        {{}, 2, "no EXCHANGE_FILE given"},
        {{u"a", u"b"}, 2, "more than one EXCHANGE_FILE"},
        {{u"--bogus", u"f"}, 2, "unknown option --bogus"},
        {{u"-x", u"f"}, 2, "unknown option -x"},
        {{u"f", u"-o"}, 2, "-o needs a file name (- for standard output)"},
        {{u"-o", u"", u"f"}, 2, "-o needs a file name"},
        {{u"--from-json", u"m.json", u"-o", u"--replace"}, 2, "-o needs a file name"},
        {{u"--from-json", u"-o", u"x"}, 2, "--from-json needs a file name"},
        {{u"-o", u"a", u"-o", u"b", u"f"}, 2, "-o given twice"},
        {{u"--dump-json", u"-o", u"f", u"f"}, 2, "--dump-json -o would write the JSON over"},
        {{u"--dump-json", u"--negative-only", u"f"}, 2, "--dump-json takes only -o"},
        {{u"--dump-json", u"--group-polylines", u"f"}, 2, "--dump-json takes only -o"},
        {{u"--help", u"--bogus"}, 2, "unknown option"},
        {{u""}, 2, "no EXCHANGE_FILE given"},
        {{u"--from-json"}, 2, "--from-json needs a file name (- for standard input)"},
        {{u"--from-json", u"", u"-o", u"x"}, 2, "--from-json needs a file name"},
        {{u"--from-json", u"a", u"--from-json", u"b", u"-o", u"x"}, 2, "--from-json given twice"},
        {{u"--from-json", u"m.json"}, 2, "--from-json needs -o OUT"},
        {{u"--from-json", u"m.json", u"-o", u"x", u"f"}, 2, "--from-json takes no EXCHANGE_FILE"},
        {{u"--from-json", u"m.json", u"-o", u"x", u"--negative-only"},
         2,
         "--from-json takes only -o, --replace and --group-polylines"},
        {{u"--from-json", u"m.json", u"-o", u"x", u"--dump-json"},
         2,
         "--from-json takes only -o, --replace and --group-polylines"},
        {{u"--replace", u"f"}, 2, "--replace needs --from-json"},
        {{u"--from-json", u"-", u"--help"}, 0, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.errHas);
        const Result r = Batch(c.args);
        EXPECT_EQ(r.status, c.status);
        if (c.status == 0) {
            EXPECT_EQ(r.out.rfind("usage: k207-batch", 0), 0u) << r.out;
            EXPECT_EQ(r.err, "");
        } else {
            EXPECT_EQ(r.out, "");
            EXPECT_EQ(r.err.rfind(std::string("k207-batch: ") + c.errHas, 0), 0u) << r.err;
            // One line, what is wrong and where to read more, not the whole usage.
            EXPECT_EQ(Lines(r.err), 1u) << r.err;
            EXPECT_NE(r.err.find("; see k207-batch --help\n"), std::string::npos) << r.err;
        }
    }
}

TEST(Batch, FileErrorsReportOneLineAndChangeNothing) {
    const std::string input = FixtureBytes("app/JWC_TEMP_utf8.TXT");
    struct Case {
        const char *name;
        bool writeInput;
        std::vector<Text> args; // "IN", "OUT" and "DIR" stand for paths in the folder
        std::initializer_list<FsStep> failing;
        const char *errHas;
    };
    const Case cases[] = {
        {"missing input", false, {u"IN"}, {}, "cannot read"},
        {"input is a folder", false, {u"DIR"}, {}, "cannot read"},
        {"output into a missing folder",
         true,
         {u"-o", u"DIR/none/out.txt", u"IN"},
         {},
         "cannot write"},
        {"output is a folder", true, {u"-o", u"DIR", u"IN"}, {}, "cannot write"},
        {"output replacement fails", true, {u"IN"}, {FsStep::Rename}, "cannot write"},
        {"writing fails, deleting too",
         true,
         {u"IN"},
         {FsStep::Write, FsStep::Delete},
         "cannot write"},
        {"-o replacement fails", true, {u"-o", u"OUT", u"IN"}, {FsStep::Flush}, "cannot write"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        std::filesystem::create_directory(std::filesystem::path(dir.Path(u"sub")));
        if (c.writeInput) {
            dir.Write(u"JWC_TEMP.TXT", input);
        }
        std::vector<Text> args;
        for (const Text &a : c.args) {
            args.push_back(a == u"IN"                 ? dir.Path(u"JWC_TEMP.TXT")
                           : a == u"OUT"              ? dir.Path(u"out.txt")
                           : a == u"DIR"              ? dir.Path(u"sub")
                           : a.rfind(u"DIR/", 0) == 0 ? dir.Path(u"sub") + a.substr(3)
                                                      : a);
        }
        const std::string before = dir.Listing();
        Result r;
        {
            FsFault fault(c.failing);
            r = Batch(args);
        }
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err.rfind(std::string("k207-batch: ") + c.errHas, 0), 0u) << r.err;
        EXPECT_EQ(Lines(r.err), 1u) << r.err;
        // "k207-batch: cannot ... FILE: REASON", the reason as the system gave it.
        const std::size_t reason = r.err.rfind(": ");
        EXPECT_GT(reason, std::string("k207-batch: ").size()) << r.err;
        EXPECT_GT(r.err.size(), reason + 3) << r.err;
        EXPECT_EQ(dir.Listing(), before); // no new file, no stray temporary
        if (c.writeInput) {
            EXPECT_EQ(dir.Read(u"JWC_TEMP.TXT"), input);
        }
    }
}

TEST(Batch, EscHeldDuringTheWriteBackIsAnErrorAndWritesNothing) {
    TempDir dir;
    const std::string input = FixtureBytes("app/JWC_TEMP_utf8.TXT");
    dir.Write(u"JWC_TEMP.TXT", input);
    platform::SetEscapeKeyHook([] { return true; });
    const Result r = Batch({dir.Path(u"JWC_TEMP.TXT")});
    platform::SetEscapeKeyHook(nullptr);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("Esc"), std::string::npos);
    EXPECT_EQ(dir.Read(u"JWC_TEMP.TXT"), input);
}

TEST(Batch, WritesTheCommandFileInPlaceOrToOut) {
    struct Case {
        const char *input;
        std::vector<Text> options;
        bool toOut;
        const char *expected;
    };
    const Case cases[] = {
        {"app/JWC_TEMP_utf8.TXT", {}, false, "app/expected_utf8.TXT"},
        {"app/JWC_TEMP_utf8.TXT",
         {u"--negative-only"},
         false,
         "app/expected_utf8_negative_only.TXT"},
        {"app/JWC_TEMP_sjis.TXT", {}, false, "app/expected_sjis.TXT"},
        {"app/JWC_TEMP_utf8.TXT",
         {u"--negative-only"},
         true,
         "app/expected_utf8_negative_only.TXT"},
        {"app/JWC_TEMP_sjis.TXT", {}, true, "app/expected_sjis.TXT"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.expected);
        TempDir dir;
        const std::string input = FixtureBytes(c.input);
        dir.Write(u"JWC_TEMP.TXT", input);
        std::vector<Text> args = c.options;
        const Text out = dir.Path(u"出力 結果.txt"); // a Japanese name with a blank
        if (c.toOut) {
            args.push_back(u"-o");
            args.push_back(out);
        }
        args.push_back(dir.Path(u"JWC_TEMP.TXT"));
        // The command-line entry gives its own model (kept until the process ends); the
        // result is the same.
        TJGdata model;
        const Result r = Batch(args, c.toOut ? &model : nullptr);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err.rfind("k207-batch: wrote ", 0), 0u) << r.err;
        EXPECT_EQ(Lines(r.err), 1u) << r.err;
        EXPECT_EQ(model.EntN > 0, c.toOut);
        if (c.toOut) {
            EXPECT_EQ(dir.Read(u"出力 結果.txt"), FixtureBytes(c.expected));
            EXPECT_EQ(dir.Read(u"JWC_TEMP.TXT"), input);
            EXPECT_EQ(dir.Listing(),
                      "JWC_TEMP.TXT\n" + std::filesystem::path(out).filename().string() + "\n");
        } else {
            EXPECT_EQ(dir.Read(u"JWC_TEMP.TXT"), FixtureBytes(c.expected));
            EXPECT_EQ(dir.Listing(), "JWC_TEMP.TXT\n");
        }
    }
}

// Each of the window's options has its flag, listed in the usage with a line of its own; like
// every flag of the pass, it is refused beside --dump-json and --from-json.
TEST(Batch, EveryPassOptionHasItsFlag) {
    const std::string usage = Batch({u"--help"}).out;
    for (const PassOption &option : kPassOptions) {
        const std::string flag(option.batchFlag);
        SCOPED_TRACE(flag);
        EXPECT_EQ(usage.rfind("usage: k207-batch ", 0), 0u);
        EXPECT_NE(usage.substr(0, usage.find('\n')).find(" [" + flag + "] "), std::string::npos);
        const std::string line = "\n  " + flag;
        const std::size_t at = usage.find(line);
        ASSERT_NE(at, std::string::npos);
        // The text in the column of the other flags' texts, on the flag's line or the next.
        const std::size_t text = usage.find(option.batchHelp, at);
        ASSERT_NE(text, std::string::npos);
        EXPECT_EQ(text - usage.rfind('\n', text), 22u);
        const Text arg(flag.begin(), flag.end());
        EXPECT_EQ(Batch({u"--dump-json", arg, u"f"}).status, kBatchUsage);
        EXPECT_EQ(Batch({u"--from-json", u"m.json", u"-o", u"x", arg}).status, kBatchUsage);
    }
}

// After the write, one line says what the pass changed; the window says nothing of this.
TEST(Batch, ReportsWhatThePassChanged) {
    const std::string texts = "cn0 2 2 -1 1\r\nch 0 0 1 0 \"a\r\n" // spacing
                              "cn0 0 2 0 1\r\nch 0 0 1 0 \"b\r\n"  // size
                              "cn0 2 2 0 1\r\nch 0 0 1 0 \"c\r\n"  // nothing
                              "cn3\r\nch 0 0 1 0 \"d\r\n"          // another kind
                              "BL 0 0 \"x\r\nBL 1 1 \"y\r\n";
    TempDir dir;
    dir.Write(u"JWC_TEMP.TXT", texts);
    const Result r = Batch({dir.Path(u"JWC_TEMP.TXT")});
    EXPECT_EQ(r.status, 0) << r.err;
    std::string path;
    platform::EncodeUtf8Append(dir.Path(u"JWC_TEMP.TXT"), path);
    EXPECT_EQ(r.err,
              "k207-batch: wrote " + path +
                  ": corrected 2 of 4 texts (spacing 1, size 1, cut 0); 2 block references "
                  "not written back\n"
                  "k207-batch: warning: the CAD program will delete the 2 block references with "
                  "the rest of the selection and not draw them again\n");
}

// The written file begins with "hd": the host deletes the block references of the selection
// with the rest, and nothing draws them again. A person is told so in words, in a line that
// begins "k207-batch: warning: ", by which scripts find every warning (docs/json.md).
TEST(Batch, SaysThatTheBlockReferencesWillBeDeleted) {
    struct Case {
        const char *blocks; // block reference lines of the selection
        const char *said;   // the line after the report, "" for none
    };
    const Case cases[] = {
        {"", ""},
        {"BL 0 0 \"x\r\n",
         "k207-batch: warning: the CAD program will delete the block reference with the rest of "
         "the selection and not draw it again\n"},
        {"BL 0 0 \"x\r\nBL 1 1 \"y\r\nBL 2 2 \"z\r\n",
         "k207-batch: warning: the CAD program will delete the 3 block references with the rest "
         "of the selection and not draw them again\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.blocks);
        for (const bool toOut : {false, true}) {
            TempDir dir;
            dir.Write(u"JWC_TEMP.TXT", std::string("0 0 1 0\r\n") + c.blocks);
            std::vector<Text> args = {dir.Path(u"JWC_TEMP.TXT")};
            if (toOut) {
                args.insert(args.begin(), {u"-o", dir.Path(u"out.txt")});
            }
            const Result r = Batch(args);
            ASSERT_EQ(r.status, 0) << r.err;
            const std::size_t second = r.err.find('\n') + 1;
            EXPECT_EQ(r.err.rfind("k207-batch: wrote ", 0), 0u) << r.err;
            EXPECT_EQ(r.err.substr(second), c.said);
            EXPECT_EQ(dir.Read(toOut ? u"out.txt" : u"JWC_TEMP.TXT").rfind("hd\r\n", 0), 0u);
        }
    }
}

// Texts whose bytes could not be decoded are written back damaged: the pass says so after
// its report line, and a dump says so too (a script may write the model back); the exit
// status stays 0.
TEST(Batch, SaysThatTextsThatCouldNotBeDecodedWillBeDamaged) {
    // "文字" in UTF-8 without a mark, which code page 932 cannot decode; a cut Shift-JIS one.
    const std::string utf8 = "ch 0 0 1 0 \"\xE6\x96\x87\xE5\xAD\x97\r\n";
    const std::string cut = "ch 0 0 1 0 \"a\x82\r\n";
    struct Case {
        const char *name;
        std::string exchange;
        const char *pass; // the line after the report, "" for none
        const char *dump; // the dump's line
    };
    const Case cases[] = {
        {"none", "ch 0 0 1 0 \"a\r\n", "", ""},
        {"an empty text", "ch 10 20 1 0 \"\r\nmsg\r\n0 0 10 0\r\ncs 5 0 1 0 \"\r\n", "", ""},
        {"one, in a UTF-8 file without its mark", utf8,
         "k207-batch: warning: 1 text holds characters that could not be decoded; it will be "
         "written back damaged, with \"?\" in their place (the file looks like UTF-8 without a "
         "byte-order mark)\n",
         "k207-batch: warning: 1 text holds characters that could not be decoded (U+FFFD in the "
         "JSON); written back, it would be damaged (the file looks like UTF-8 without a "
         "byte-order mark)\n"},
        {"two, in Shift-JIS", cut + cut,
         "k207-batch: warning: 2 texts hold characters that could not be decoded; they will be "
         "written back damaged, with \"?\" in their place\n",
         "k207-batch: warning: 2 texts hold characters that could not be decoded (U+FFFD in the "
         "JSON); written back, they would be damaged\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        dir.Write(u"JWC_TEMP.TXT", c.exchange);
        const Result dump = Batch({u"--dump-json", dir.Path(u"JWC_TEMP.TXT")});
        EXPECT_EQ(dump.status, 0);
        EXPECT_EQ(dump.err, c.dump);
        const Result pass = Batch({dir.Path(u"JWC_TEMP.TXT")});
        ASSERT_EQ(pass.status, 0) << pass.err;
        EXPECT_EQ(pass.err.rfind("k207-batch: wrote ", 0), 0u) << pass.err;
        EXPECT_EQ(pass.err.substr(pass.err.find('\n') + 1), c.pass);
    }
}

// Written back in code page 932 (a UTF-16 file is, too), a character it lacks becomes "?":
// the pass says so after its report line; the dump, whose JSON holds every character, does
// not; a text counts once, with the undecodable ones when it is both.
TEST(Batch, SaysThatTextsWillGetAQuestionMark) {
    const auto utf16 = [](std::u16string_view text) {
        std::string bytes = "\xFF\xFE";
        for (const char16_t c : text) {
            bytes += static_cast<char>(c & 0xFF);
            bytes += static_cast<char>(c >> 8);
        }
        return bytes;
    };
    struct Case {
        const char *name;
        std::string exchange;
        const char *pass; // the lines after the report
        const char *back; // the lines after --from-json's report, from the dump
    };
    const Case cases[] = {
        {"one", utf16(u"ch 0 0 1 0 \"Café ☃ 𠮷\r\nch 0 5 1 0 \"ok\r\n"),
         "k207-batch: warning: 1 text holds characters that the code page of the written file "
         "cannot hold; it will be written back with \"?\" in their place\n",
         "k207-batch: warning: 1 text holds characters that the code page of the written file "
         "cannot hold; it will be written back with \"?\" in their place\n"},
        {"two, and one that could not be decoded",
         utf16(u"ch 0 0 1 0 \"é\r\ncn\"$☃\r\nch 0 5 1 0 \"a\r\nch 0 9 1 0 \"\xDC00\r\n"),
         "k207-batch: warning: 1 text holds characters that could not be decoded; it will be "
         "written back damaged, with \"?\" in their place\n"
         "k207-batch: warning: 2 texts hold characters that the code page of the written file "
         "cannot hold; they will be written back with \"?\" in their place\n",
         // The undecodable one holds U+FFFD in the model, which the code page lacks too.
         "k207-batch: warning: 3 texts hold characters that the code page of the written file "
         "cannot hold; they will be written back with \"?\" in their place\n"},
        {"none in UTF-8",
         "\xEF\xBB\xBF"
         "ch 0 0 1 0 \"\xE2\x98\x83\r\n",
         "", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        dir.Write(u"JWC_TEMP.TXT", c.exchange);
        const Result dump = Batch({u"--dump-json", dir.Path(u"JWC_TEMP.TXT")});
        EXPECT_EQ(dump.status, 0);
        EXPECT_EQ(dump.err.find("code page"), std::string::npos) << dump.err;
        // The model written back from its JSON gets the same "?" (its MojiCode is the file's),
        // and the bridge says so as it writes; a text the reader could not decode looks like
        // any other there, so only the dump could warn of it.
        dir.Write(u"model.json", dump.out);
        const Result back = Batch({u"--from-json", dir.Path(u"model.json"), u"-o", u"-"});
        ASSERT_EQ(back.status, 0) << back.err;
        EXPECT_EQ(back.err.substr(back.err.find('\n') + 1), c.back);
        const Result pass = Batch({dir.Path(u"JWC_TEMP.TXT")});
        ASSERT_EQ(pass.status, 0) << pass.err;
        EXPECT_EQ(pass.err.rfind("k207-batch: wrote ", 0), 0u) << pass.err;
        EXPECT_EQ(pass.err.substr(pass.err.find('\n') + 1), c.pass);
    }
}

// The report line ends with the entities the write-back leaves out because the CAD program
// cannot draw them, by kind, when there are any.
TEST(Batch, ReportsTheEntitiesTheHostCannotDraw) {
    struct Case {
        const char *exchange;
        const char *tail; // the report line after "not written back"
    };
    const Case cases[] = {
        {"0 0 1 0\r\n", "\n"},
        {"0 0 0 0\r\n", "; 1 degenerate entity not written back (1 line)\n"},
        {"0 0 0 0\r\nci 0 0 0\r\nch 0 0 1 0 \"  \r\nsl 0 0 0 0\r\nsl 1 1 1 1\r\n",
         "; 5 degenerate entities not written back (1 line, 1 circle, 1 text, 2 solids)\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.exchange);
        TempDir dir;
        dir.Write(u"JWC_TEMP.TXT", c.exchange);
        const Result r = Batch({dir.Path(u"JWC_TEMP.TXT")});
        ASSERT_EQ(r.status, 0) << r.err;
        const std::string head = "0 block references not written back";
        ASSERT_NE(r.err.find(head), std::string::npos) << r.err;
        EXPECT_EQ(r.err.substr(r.err.find(head) + head.size()), c.tail);
    }
}

// A file of which not one line could be read is as good as a missing one: "hd" alone would
// delete the selection and draw nothing. The pass and the dump both refuse it; an empty
// file stays an empty selection.
TEST(Batch, AFileOfWhichNothingCouldBeReadCannotBeRead) {
    struct Case {
        const char *name;
        std::string exchange;
        bool refused;
    };
    const Case cases[] = {
        {"another format", "%PDF-1.4\r\n%\xE2\xE3\xCF\xD3\r\n1 0 obj\r\n", true},
        {"words", "not a drawing at all\r\n", true},
        {"empty", "", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        for (const bool dump : {false, true}) {
            TempDir dir;
            dir.Write(u"JWC_TEMP.TXT", c.exchange);
            std::vector<Text> args = {dir.Path(u"JWC_TEMP.TXT")};
            if (dump) {
                args.insert(args.begin(), u"--dump-json");
            }
            const Result r = Batch(args);
            EXPECT_EQ(r.status, c.refused ? 1 : 0) << r.err;
            if (c.refused) {
                EXPECT_EQ(r.out, "");
                EXPECT_EQ(r.err.rfind("k207-batch: cannot read ", 0), 0u) << r.err;
                EXPECT_NE(r.err.find(": not one line of an exchange file in it\n"),
                          std::string::npos)
                    << r.err;
                EXPECT_EQ(Lines(r.err), 1u);
            }
            EXPECT_EQ(dir.Read(u"JWC_TEMP.TXT") == c.exchange, c.refused || dump);
        }
    }
}

TEST(Batch, VersionComesFromTheBuild) {
    const Result r = Batch({u"--version"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "k207-batch " K207_VERSION_STRING "\n");
    EXPECT_EQ(r.err, "");
}

TEST(Batch, GroupPolylinesWritesEachPolylineAsOneBlockAtTheEnd) {
    const std::string input = "lg0 1\r\nly0 1\r\nlc1\r\nlt1\r\npl\r\n0 0 10 0\r\n10 0 10 10\r\n"
                              "#\r\n0 0 0 5\r\n";
    struct Case {
        std::vector<Text> options;
        std::string output;
    };
    const Case cases[] = {
        {{}, "hd\r\nlg0\r\nly0\r\nlc1\r\nlt1\r\n0 0 10 0\r\n10 0 10 10\r\n0 0 0 5\r\n"},
        {{u"--group-polylines"},
         "hd\r\nlg0\r\nly0\r\nlc1\r\nlt1\r\n0 0 0 5\r\npl\r\n0 0 10 0\r\n10 0 10 10\r\n#\r\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.options.size());
        TempDir dir;
        dir.Write(u"JWC_TEMP.TXT", input);
        std::vector<Text> args = c.options;
        args.push_back(dir.Path(u"JWC_TEMP.TXT"));
        const Result r = Batch(args);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(dir.Read(u"JWC_TEMP.TXT"), c.output);
    }
}

// A line of colour 10 queues a bare "lc10", which sends no solid colour; the solid after it
// must still get its own "lc10 0".
TEST(Batch, SolidColourIsSentAfterABareColour10Line) {
    TempDir dir;
    dir.Write(u"JWC_TEMP.TXT", "lc10 0\r\n0 0 5 5\r\nsl 0 0 1 0 1 1\r\n");
    const Result r = Batch({dir.Path(u"JWC_TEMP.TXT")});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(dir.Read(u"JWC_TEMP.TXT"),
              "hd\r\nlg0\r\nly0\r\nlc10\r\nlt1\r\n0 0 5 5\r\nlc10 0\r\nsl 0 0 1 0 1 1\r\n");
}

TEST(Batch, DumpJsonPrintsTheModelAsReadAndChangesNothing) {
    TempDir dir;
    const std::string input = FixtureBytes("app/JWC_TEMP_utf8.TXT");
    dir.Write(u"JWC_TEMP.TXT", input);
    const Result r = Batch({u"--dump-json", dir.Path(u"JWC_TEMP.TXT")});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(dir.Read(u"JWC_TEMP.TXT"), input);
    JsonValue v;
    ASSERT_TRUE(JsonReader::Parse(r.out, v)) << r.out.substr(0, 2000);
    EXPECT_TRUE(v["MojiCode"].boolean);
    EXPECT_EQ(v["ZumenXsize"].number, 420.0);
    EXPECT_EQ(v["ZumenYsize"].number, 297.0);
    EXPECT_EQ(v["Mojisyu"][1]["mw"].number, 2.5);
    EXPECT_EQ(v["EntN"].number, 4);
    EXPECT_EQ(v["EntTextN"].number, 3);
    EXPECT_EQ(v["LGrpStat"][0].number, 1);
    const JsonValue &first = v["entities"][0];
    EXPECT_EQ(first["yn"].number, kYnText);
    EXPECT_EQ(first["record"]["st"].string, u"文字 A");
    EXPECT_EQ(first["record"]["md"].number, -0.5); // as read, before any pass
    EXPECT_EQ(first["record"]["fo"].string, u"<ＭＳ ゴシック>");
    const JsonValue &line = v["entities"][3];
    EXPECT_EQ(line["yn"].number, kYnLine);
    EXPECT_EQ(line["record"]["x2"].number, 100.0);
    EXPECT_EQ(line["record"]["att"]["Col"].number, 2);
}

// --from-json: the model's entities as host commands, with "hd" first only with --replace.
TEST(Batch, FromJsonWritesTheModelsCommands) {
    const std::string model = R"({"MojiCode": true, "CurLGrp": 2, "CurLay": 3, "entities": [
        {"yn": 1, "record": {"att": {"LGrp": 1, "Col": 1, "Ltp": 1}, "CrvNo": 1,
                             "x2": 10}},
        {"yn": 8, "record": {"nam": "door"}},
        {"yn": 4, "record": {"att": {"LGrp": 1, "Col": 2}, "cn": 3, "x2": 1, "st": "文字"}},
        {"yn": 1, "record": {"att": {"LGrp": 1, "Col": 1, "Ltp": 1}, "CrvNo": 1,
                             "x1": 10, "x2": 10, "y2": 5}}]})";
    const std::string entities = "lg1\r\nly0\r\nlc1\r\nlt1\r\n0 0 10 0\r\n"
                                 "cn3\r\ncc0\r\ncn\"$\r\nch 0 0 1 0 \"文字\r\n"
                                 "10 0 10 5\r\nlg2\r\nly3\r\n";
    const std::string grouped = "lg1\r\nly0\r\ncn3\r\ncc0\r\ncn\"$\r\nch 0 0 1 0 \"文字\r\n"
                                "lc1\r\nlt1\r\npl\r\n0 0 10 0\r\n10 0 10 5\r\n#\r\n"
                                "lg2\r\nly3\r\n";
    struct Case {
        std::vector<Text> options;
        std::string output; // after the byte-order mark
    };
    const Case cases[] = {
        {{}, entities},
        {{u"--replace"}, "hd\r\n" + entities},
        {{u"--group-polylines", u"--replace"}, "hd\r\n" + grouped},
        {{u"--group-polylines"}, grouped},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.output);
        TempDir dir;
        dir.Write(u"model.json", model);
        std::vector<Text> args = {u"--from-json", dir.Path(u"model.json"), u"-o",
                                  dir.Path(u"JWC_TEMP.TXT")};
        args.insert(args.end(), c.options.begin(), c.options.end());
        TJGdata jg;
        const Result r = Batch(args, &jg);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, "");
        std::string out;
        std::string json;
        platform::EncodeUtf8Append(dir.Path(u"JWC_TEMP.TXT"), out);
        platform::EncodeUtf8Append(dir.Path(u"model.json"), json);
        // Only "hd" makes the host delete the selection's block reference.
        const bool replace =
            std::find(c.options.begin(), c.options.end(), u"--replace") != c.options.end();
        EXPECT_EQ(r.err,
                  "k207-batch: wrote " + out + ": 4 entities from " + json +
                      "; 1 block reference not written back\n" +
                      (replace ? "k207-batch: warning: the CAD program will delete the block "
                                 "reference with the rest of the selection and not "
                                 "draw it again\n"
                               : ""));
        EXPECT_EQ(dir.Read(u"JWC_TEMP.TXT"), "\xEF\xBB\xBF" + c.output);
        EXPECT_EQ(dir.Read(u"model.json"), model);
    }
}

TEST(Batch, FromJsonWritesInTheHostsCodePageWithoutMojiCode) {
    TempDir dir;
    dir.Write(u"model.json", R"({"entities": [{"yn": 4, "record": {"x2": 1, "st": "文字"}}]})");
    const Result r = Batch({u"--from-json", dir.Path(u"model.json"), u"-o", dir.Path(u"out.txt")});
    ASSERT_EQ(r.status, 0) << r.err;
    std::string expected;
    platform::EncodeAnsiAppend(
        u"lg0\r\nly0\r\ncn0 0 0 0 0\r\ncc0\r\ncn\"$\r\nch 0 0 1 0 \"文字\r\n", expected);
    EXPECT_EQ(dir.Read(u"out.txt"), expected);
}

TEST(Batch, FromJsonErrorsReportOneLineAndWriteNothing) {
    struct Case {
        const char *name;
        const char *json; // nullptr: no model file
        std::initializer_list<FsStep> failing;
        bool modelAtFault;  // "cannot read MODEL", else "cannot write OUT"
        std::string reason; // "" for the system's reason, which varies
    };
    const Case cases[] = {
        {"no model", nullptr, {}, true, ""},
        {"not JSON",
         "{\"entities\": [",
         {},
         true,
         "$.entities: expected a value or ']' (line 1, column 15)\n"},
        {"a bad value",
         "{\"entities\": [{\"yn\": 2, \"record\": {\"cr\": \"5\"}}]}",
         {},
         true,
         "$.entities[0].record.cr: expected a number (line 1, column 42)\n"},
        {"the write fails", "{}", {FsStep::Rename}, false, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        if (c.json != nullptr) {
            dir.Write(u"model.json", c.json);
        }
        dir.Write(u"out.txt", "before");
        const std::string before = dir.Listing();
        Result r;
        {
            FsFault fault(c.failing);
            r = Batch({u"--from-json", dir.Path(u"model.json"), u"-o", dir.Path(u"out.txt"),
                       u"--replace"});
        }
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, "");
        std::string want =
            c.modelAtFault ? "k207-batch: cannot read " : "k207-batch: cannot write ";
        platform::EncodeUtf8Append(dir.Path(c.modelAtFault ? u"model.json" : u"out.txt"), want);
        want += ": " + c.reason;
        if (c.reason.empty()) {
            EXPECT_EQ(r.err.substr(0, want.size()), want) << r.err;
            EXPECT_GT(r.err.size(), want.size() + 1) << r.err;
        } else {
            EXPECT_EQ(r.err, want);
        }
        EXPECT_EQ(Lines(r.err), 1u) << r.err;
        EXPECT_EQ(dir.Listing(), before);
        EXPECT_EQ(dir.Read(u"out.txt"), "before");
    }
}

TEST(Batch, FromJsonStoppedByEscWritesNothing) {
    for (const bool replace : {false, true}) {
        SCOPED_TRACE(replace);
        TempDir dir;
        dir.Write(u"model.json", R"({"entities": [{"yn": 2, "record": {"cr": 1}}]})");
        std::vector<Text> args = {u"--from-json", dir.Path(u"model.json"), u"-o",
                                  dir.Path(u"out.txt")};
        if (replace) {
            args.push_back(u"--replace");
        }
        platform::SetEscapeKeyHook([] { return true; });
        const Result r = Batch(args);
        platform::SetEscapeKeyHook(nullptr);
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.err.find("stopped by the Esc key"), std::string::npos) << r.err;
        EXPECT_EQ(dir.Listing(), "model.json\n");
    }
}

// --dump-json prints ASCII JSON, which no shell's code page changes; -o writes the same model
// in UTF-8 without a mark, replaced as a whole; a failed write leaves the file as it was.
TEST(Batch, DumpJsonPrintsAsciiAndWritesUtf8) {
    TempDir dir;
    const std::string input = FixtureBytes("app/JWC_TEMP_sjis.TXT");
    dir.Write(u"JWC_TEMP.TXT", input);
    const Result printed = Batch({u"--dump-json", dir.Path(u"JWC_TEMP.TXT")});
    ASSERT_EQ(printed.status, 0) << printed.err;
    dir.Write(u"model.json", "before");
    std::string model;
    std::string exchange;
    platform::EncodeUtf8Append(dir.Path(u"model.json"), model);
    platform::EncodeUtf8Append(dir.Path(u"JWC_TEMP.TXT"), exchange);
    for (const bool fails : {true, false}) {
        SCOPED_TRACE(fails);
        Result r;
        {
            FsFault fault(fails ? std::initializer_list<FsStep>{FsStep::Rename}
                                : std::initializer_list<FsStep>{});
            r = Batch({u"--dump-json", u"-o", dir.Path(u"model.json"), dir.Path(u"JWC_TEMP.TXT")});
        }
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(dir.Read(u"JWC_TEMP.TXT"), input);
        if (fails) {
            EXPECT_EQ(r.status, 1);
            EXPECT_EQ(r.err.rfind("k207-batch: cannot write " + model + ": ", 0), 0u) << r.err;
            EXPECT_EQ(Lines(r.err), 1u) << r.err;
            EXPECT_EQ(dir.Read(u"model.json"), "before");
        } else {
            ASSERT_EQ(r.status, 0) << r.err;
            EXPECT_EQ(r.err, "k207-batch: wrote " + model + ": the JSON model of " + exchange +
                                 ", 4 entities\n");
            // The same model: printed in ASCII, written in UTF-8 without a mark.
            TJGdata jg;
            ASSERT_TRUE(jg.OpenTempFile(dir.Path(u"JWC_TEMP.TXT")));
            std::string ascii;
            std::string utf8;
            DumpJson(jg, ascii, true);
            DumpJson(jg, utf8);
            EXPECT_EQ(printed.out, ascii);
            EXPECT_EQ(dir.Read(u"model.json"), utf8);
            EXPECT_TRUE(std::all_of(ascii.begin(), ascii.end(),
                                    [](char c) { return static_cast<unsigned char>(c) < 0x80; }));
            EXPECT_NE(utf8.rfind("{\n", 0), std::string::npos); // no byte-order mark
            EXPECT_NE(utf8.find("\"文字 A\""), std::string::npos);
            EXPECT_NE(ascii.find("\"\\u6587\\u5b57 A\""), std::string::npos);
        }
    }
}

// -o - puts on standard output the bytes that -o FILE writes into the file, in every mode (the
// pass, --dump-json, --from-json), and leaves every file as it was; "-" is no file name there.
TEST(Batch, OutputDashIsStandardOutput) {
    for (const char *fixture : {"app/JWC_TEMP_utf8.TXT", "app/JWC_TEMP_sjis.TXT"}) {
        SCOPED_TRACE(fixture);
        TempDir dir;
        const std::string input = FixtureBytes(fixture);
        dir.Write(u"JWC_TEMP.TXT", input);
        ASSERT_EQ(Batch({u"--dump-json", u"-o", dir.Path(u"model.json"), dir.Path(u"JWC_TEMP.TXT")})
                      .status,
                  0);
        const std::string model = dir.Read(u"model.json");
        struct Case {
            const char *name;
            std::vector<Text> args; // "OUT" stands for the file that -o names
            std::string reportHas;
        };
        const Case cases[] = {
            {"the pass", {u"-o", u"OUT", dir.Path(u"JWC_TEMP.TXT")}, ": corrected "},
            {"--dump-json",
             {u"--dump-json", u"-o", u"OUT", dir.Path(u"JWC_TEMP.TXT")},
             ": the JSON model of "},
            {"--from-json",
             {u"--from-json", dir.Path(u"model.json"), u"-o", u"OUT", u"--replace"},
             ": 4 entities from "},
        };
        for (const Case &c : cases) {
            SCOPED_TRACE(c.name);
            std::vector<Text> toFile = c.args;
            std::vector<Text> toOut = c.args;
            std::replace(toFile.begin(), toFile.end(), Text(u"OUT"), dir.Path(u"out.txt"));
            std::replace(toOut.begin(), toOut.end(), Text(u"OUT"), Text(u"-"));
            ASSERT_EQ(Batch(toFile).status, 0);
            const std::string listing = dir.Listing();
            const Result r = Batch(toOut);
            ASSERT_EQ(r.status, 0) << r.err;
            EXPECT_EQ(r.out, dir.Read(u"out.txt"));
            EXPECT_EQ(r.err.rfind("k207-batch: wrote standard output" + c.reportHas, 0), 0u)
                << r.err;
            EXPECT_EQ(dir.Listing(), listing); // no file named "-"
            EXPECT_EQ(dir.Read(u"JWC_TEMP.TXT"), input);
            EXPECT_EQ(dir.Read(u"model.json"), model);
        }
    }
}

// A model written by PowerShell (UTF-16 LE with its mark, CR LF) or in UTF-16 BE reads as its
// UTF-8 form does; a model in another encoding is refused by name and nothing is written.
TEST(Batch, FromJsonReadsUtf16WithItsMark) {
    TempDir dir;
    dir.Write(u"JWC_TEMP.TXT", FixtureBytes("app/JWC_TEMP_utf8.TXT"));
    const Result dump = Batch({u"--dump-json", dir.Path(u"JWC_TEMP.TXT")});
    ASSERT_EQ(dump.status, 0) << dump.err;
    Text units;
    platform::DecodeAppend(dump.out, platform::TextEncoding::Utf8, units);
    std::string le = "\xFF\xFE";
    std::string be = "\xFE\xFF";
    std::string bare; // UTF-16 LE without its mark
    for (const char16_t u : units) {
        if (u == u'\n') { // PowerShell writes CR LF
            le += std::string("\r\0", 2);
        }
        le += static_cast<char>(u & 0xFF);
        le += static_cast<char>(u >> 8);
        be += static_cast<char>(u >> 8);
        be += static_cast<char>(u & 0xFF);
        bare += static_cast<char>(u & 0xFF);
        bare += static_cast<char>(u >> 8);
    }
    dir.Write(u"utf8.json", dump.out);
    dir.Write(u"le.json", le);
    dir.Write(u"be.json", be);
    dir.Write(u"bare.json", bare);
    const auto write = [&](TextView model, TextView out) {
        return Batch({u"--from-json", dir.Path(model), u"-o", dir.Path(out), u"--replace"});
    };
    ASSERT_EQ(write(u"utf8.json", u"utf8.txt").status, 0);
    for (const TextView name : {TextView(u"le.json"), TextView(u"be.json")}) {
        SCOPED_TRACE(std::string(name.begin(), name.end()));
        const Result r = write(name, u"out.txt");
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(dir.Read(u"out.txt"), dir.Read(u"utf8.txt"));
    }
    const std::string before = dir.Listing();
    const Result r = write(u"bare.json", u"none.txt");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find(": the model looks like UTF-16 LE without a byte-order mark; "),
              std::string::npos)
        << r.err;
    EXPECT_EQ(dir.Listing(), before);
}

// The dump of an exchange file, read back with --from-json --replace, writes what the tool
// writes without its spacing pass: every entity with its own attributes (the every-kind
// selection's texts have "cc" codes other than 0).
TEST(Batch, DumpThenFromJsonWritesTheSelectionBack) {
    for (const char *fixture :
         {"app/JWC_TEMP_utf8.TXT", "app/JWC_TEMP_sjis.TXT", "cli/every_kind.txt"}) {
        SCOPED_TRACE(fixture);
        TempDir dir;
        dir.Write(u"JWC_TEMP.TXT", FixtureBytes(fixture));
        const Result dump = Batch({u"--dump-json", dir.Path(u"JWC_TEMP.TXT")});
        ASSERT_EQ(dump.status, 0) << dump.err;
        dir.Write(u"model.json", dump.out);
        const Result r = Batch(
            {u"--from-json", dir.Path(u"model.json"), u"-o", dir.Path(u"out.txt"), u"--replace"});
        ASSERT_EQ(r.status, 0) << r.err;

        TJGdata jg;
        ASSERT_TRUE(jg.OpenTempFile(dir.Path(u"JWC_TEMP.TXT")));
        jg.S_Init();
        jg.SendMem(u"hd");
        jg.S_EntAll(-1, -1, -1, -1, -1, -1, -1, 0);
        jg.S_LGrp(jg.CurLGrp);
        jg.S_Lay(jg.CurLay);
        ASSERT_TRUE(jg.WriteCommandFile(dir.Path(u"expected.txt")));
        EXPECT_EQ(dir.Read(u"out.txt"), dir.Read(u"expected.txt"));
    }
}

TEST(Batch, DumpJsonDoublesReadBackExactly) {
    TempDir dir;
    dir.Write(u"JWC_TEMP.TXT", "0.1 -0.3 1234567.891011 3.14159265358979\r\n");
    const Result r = Batch({u"--dump-json", dir.Path(u"JWC_TEMP.TXT")});
    ASSERT_EQ(r.status, 0) << r.err;
    JsonValue v;
    ASSERT_TRUE(JsonReader::Parse(r.out, v));
    const JsonValue &rec = v["entities"][0]["record"];
    EXPECT_EQ(rec["x1"].number, 0.1);
    EXPECT_EQ(rec["y1"].number, -0.3);
    EXPECT_EQ(rec["x2"].number, 1234567.891011);
    EXPECT_EQ(rec["y2"].number, 3.14159265358979);
}

} // namespace
} // namespace k207
