// The batch command through RunBatch: arguments and exit statuses, file errors that leave
// every file unchanged, and the command file it writes.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "app/ScratchDir.h"
#include "cli/Batch.h"
#include "cli/JsonRead.h"
#include <k207/JwwGaibu.h>
#include <k207/Keyboard.h>
#include "platform/TextFile.h"

#include <k207/Version.h>

namespace k207 {
namespace {

using platform::FsStep;
using test::FixtureBytes;
using test::FsFault;
using test::JsonReader;
using test::JsonValue;
using test::ScratchDir;

struct Result {
    int status;
    std::string out;
    std::string err;
};

Result Batch(const std::vector<Text>& args, TJGdata* model = nullptr) {
    Result r;
    r.status = RunBatch(args, r.out, r.err, model);
    return r;
}

std::size_t Lines(const std::string& s) {
    return std::count(s.begin(), s.end(), '\n');
}

TEST(Batch, ArgumentsAndExitStatuses) {
    struct Case {
        std::vector<Text> args;
        int status;
        const char* errHas; // "" for an empty error stream
    };
    const Case cases[] = {
        {{u"--help"}, 0, ""},
        {{u"-h"}, 0, ""},
        {{u"--negative-only", u"--help", u"f"}, 0, ""}, // help wins over a valid call
        {{}, 2, "no EXCHANGE_FILE given"},
        {{u"a", u"b"}, 2, "more than one EXCHANGE_FILE"},
        {{u"--bogus", u"f"}, 2, "unknown option --bogus"},
        {{u"-x", u"f"}, 2, "unknown option -x"},
        {{u"f", u"-o"}, 2, "-o needs a file name"},
        {{u"-o", u"", u"f"}, 2, "-o needs a file name"},
        {{u"-o", u"a", u"-o", u"b", u"f"}, 2, "-o given twice"},
        {{u"--dump-json", u"-o", u"x", u"f"}, 2, "--dump-json takes no other option"},
        {{u"--dump-json", u"--negative-only", u"f"}, 2, "--dump-json takes no other option"},
        {{u"--dump-json", u"--group-polylines", u"f"}, 2, "--dump-json takes no other option"},
        {{u"--help", u"--bogus"}, 2, "unknown option"},
        {{u""}, 2, "no EXCHANGE_FILE given"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.errHas);
        const Result r = Batch(c.args);
        EXPECT_EQ(r.status, c.status);
        if (c.status == 0) {
            EXPECT_EQ(r.out.rfind("usage: k207-batch", 0), 0u) << r.out;
            EXPECT_EQ(r.err, "");
        } else {
            EXPECT_EQ(r.out, "");
            EXPECT_EQ(r.err.rfind(std::string("k207-batch: ") + c.errHas, 0), 0u) << r.err;
            EXPECT_NE(r.err.find("usage: k207-batch"), std::string::npos);
        }
    }
}

TEST(Batch, FileErrorsReportOneLineAndChangeNothing) {
    const std::string input = FixtureBytes("app/JWC_TEMP_utf8.TXT");
    struct Case {
        const char* name;
        bool writeInput;
        std::vector<Text> args; // "IN", "OUT" and "DIR" stand for paths in the folder
        std::initializer_list<FsStep> failing;
        const char* errHas;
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
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDir dir;
        std::filesystem::create_directory(std::filesystem::path(dir.Path(u"sub")));
        if (c.writeInput) {
            dir.Write(u"JWC_TEMP.TXT", input);
        }
        std::vector<Text> args;
        for (const Text& a : c.args) {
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
    ScratchDir dir;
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
        const char* input;
        std::vector<Text> options;
        bool toOut;
        const char* expected;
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
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        ScratchDir dir;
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

// After the write, one line says what the pass changed; the window says nothing of this.
TEST(Batch, ReportsWhatThePassChanged) {
    const std::string texts = "cn0 2 2 -1 1\r\nch 0 0 1 0 \"a\r\n"    // spacing
                              "cn0 0 2 0 1\r\nch 0 0 1 0 \"b\r\n"     // size
                              "cn0 2 2 0 1\r\nch 0 0 1 0 \"c\r\n"     // nothing
                              "cn3\r\nch 0 0 1 0 \"d\r\n"             // another kind
                              "BL 0 0 \"x\r\nBL 1 1 \"y\r\n";
    ScratchDir dir;
    dir.Write(u"JWC_TEMP.TXT", texts);
    const Result r = Batch({dir.Path(u"JWC_TEMP.TXT")});
    EXPECT_EQ(r.status, 0) << r.err;
    std::string path;
    platform::EncodeUtf8Append(dir.Path(u"JWC_TEMP.TXT"), path);
    EXPECT_EQ(r.err, "k207-batch: wrote " + path +
                         ": corrected 2 of 4 texts (spacing 1, size 1, cut 0); 2 block references "
                         "not written back\n");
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
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options.size());
        ScratchDir dir;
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
    ScratchDir dir;
    dir.Write(u"JWC_TEMP.TXT", "lc10 0\r\n0 0 5 5\r\nsl 0 0 1 0 1 1\r\n");
    const Result r = Batch({dir.Path(u"JWC_TEMP.TXT")});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(dir.Read(u"JWC_TEMP.TXT"),
              "hd\r\nlg0\r\nly0\r\nlc10\r\nlt1\r\n0 0 5 5\r\nlc10 0\r\nsl 0 0 1 0 1 1\r\n");
}

TEST(Batch, DumpJsonPrintsTheModelAsReadAndChangesNothing) {
    ScratchDir dir;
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
    const JsonValue& first = v["entities"][0];
    EXPECT_EQ(first["yn"].number, kYnText);
    EXPECT_EQ(first["record"]["st"].string, u"文字 A");
    EXPECT_EQ(first["record"]["md"].number, -0.5); // as read, before any pass
    EXPECT_EQ(first["record"]["fo"].string, u"<ＭＳ ゴシック>");
    const JsonValue& line = v["entities"][3];
    EXPECT_EQ(line["yn"].number, kYnLine);
    EXPECT_EQ(line["record"]["x2"].number, 100.0);
    EXPECT_EQ(line["record"]["att"]["Col"].number, 2);
}

TEST(Batch, DumpJsonDoublesReadBackExactly) {
    ScratchDir dir;
    dir.Write(u"JWC_TEMP.TXT", "0.1 -0.3 1234567.891011 3.14159265358979\r\n");
    const Result r = Batch({u"--dump-json", dir.Path(u"JWC_TEMP.TXT")});
    ASSERT_EQ(r.status, 0) << r.err;
    JsonValue v;
    ASSERT_TRUE(JsonReader::Parse(r.out, v));
    const JsonValue& rec = v["entities"][0]["record"];
    EXPECT_EQ(rec["x1"].number, 0.1);
    EXPECT_EQ(rec["y1"].number, -0.3);
    EXPECT_EQ(rec["x2"].number, 1234567.891011);
    EXPECT_EQ(rec["y2"].number, 3.14159265358979);
}

} // namespace
} // namespace k207
