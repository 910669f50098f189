// The settings file: what each kind of file reads as, the exact bytes written, and what a
// failed write leaves behind.
#include <gtest/gtest.h>

#include <string>

#include "app/Settings.h"
#include "support/Fixture.h"
#include "support/FsFault.h"
#include "support/TempDir.h"

namespace k207 {
namespace {

using platform::FsStep;
using test::FixtureBytes;
using test::FsFault;
using test::TempDir;

// The UTF-8 byte-order mark. The array ends with a NUL, so std::string(kBom) holds just these
// three bytes; the cases wrap it in std::string because an array and a literal cannot be joined
// with +.
constexpr char kBom[] = "\xEF\xBB\xBF";

TEST(Settings, ReadingGivesDefaultsZerosOrValues) {
    struct Case {
        const char *name;
        std::string bytes; // "" with missing = true: no file at all
        // Empty bytes alone could not tell an absent file from one of length zero, and both are
        // tried.
        bool missing;
        WindowSettings want;
    };
    // A position whose line is absent keeps 50, but a line that is present without a usable number
    // gives 0: "120\r\n" leaves top at 50, while "10\r\n\r\n" has an empty second line and sets
    // top to 0. The break that ends the last line does not begin another.
    const Case cases[] = {
        {"no file", "", true, {50, 50, {false}}},
        {"empty file", "", false, {50, 50, {false}}},
        {"byte-order mark only", kBom, false, {50, 50, {false}}},
        {"single line 120", "120", false, {120, 50, {false}}},
        {"single line 120 and its break", "120\r\n", false, {120, 50, {false}}},
        {"abc", "abc\r\n7\r\n", false, {0, 7, {false}}},
        {"empty second line reads 0", "10\r\n\r\n", false, {10, 0, {false}}},
        {"true", "10\r\n20\r\ntrue\r\n", false, {10, 20, {true}}},
        {"ON", "10\r\n20\r\nON\r\n", false, {10, 20, {true}}},
        {"on, upper-cased first", "10\r\n20\r\non\r\n", false, {10, 20, {true}}},
        {"1", "10\r\n20\r\n1\r\n", false, {10, 20, {true}}},
        {"circle in UTF-8", std::string(kBom) + "10\r\n20\r\n○\r\n", false, {10, 20, {true}}},
        {"0", "10\r\n20\r\n0\r\n", false, {10, 20, {false}}},
        {"false", "10\r\n20\r\nfalse\r\n", false, {10, 20, {false}}},
        {"empty third line", "10\r\n20\r\n\r\n", false, {10, 20, {false}}},
        {"blank before 1 is not trimmed", "10\r\n20\r\n 1\r\n", false, {10, 20, {false}}},
        {"lone LF breaks", "10\n20\n1\n", false, {10, 20, {true}}},
        {"lone CR breaks", "10\r20\r1", false, {10, 20, {true}}},
        {"negative positions", "-1920\r\n-8\r\n1\r\n", false, {-1920, -8, {true}}},
        {"lines after the third ignored", "1\r\n2\r\n1\r\nrubbish\r\n9\r\n", false, {1, 2, {true}}},
        {"hexadecimal", "$10\r\n$Ff\r\n", false, {16, 255, {false}}},
        // Hostile files: defaults or zeros, never a crash.
        {"beyond Int32", "2147483648\r\n-2147483649\r\n", false, {0, 0, {false}}},
        {"Int32 limits",
         "2147483647\r\n-2147483648\r\n",
         false,
         {2147483647, -2147483647 - 1, {false}}},
        {"binary noise",
         std::string("\x00\x01\x80\xFF\x9B\r\n\xC3\x28\r\n\x81", 11),
         false,
         {0, 0, {false}}},
        {"UTF-16 mark and an odd byte",
         "\xFF\xFE"
         "1",
         false,
         {0, 50, {false}}},
        {"one 2 MB line", std::string(2 << 20, '7') + "\r\n5\r\n", false, {0, 5, {false}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder for each case, so that no case can read the file of the one before.
        TempDir dir;
        if (!c.missing) {
            dir.Write(u"k207.dat", c.bytes);
        }
        const WindowSettings got = OpenDatFile(dir.Path(u"k207.dat"));
        EXPECT_EQ(got.left, c.want.left);
        EXPECT_EQ(got.top, c.want.top);
        EXPECT_EQ(got.options.negativeOnly, c.want.options.negativeOnly);
    }
}

// The three fixtures differ in encoding and must all give the same position and tick. Their bytes
// are copied unchanged under the settings name, so OpenDatFile has only the content to tell the
// encoding from.
TEST(Settings, Utf16AndAnsiFilesReadTheSame) {
    for (const char *fixture :
         {"app/settings_utf16le.dat", "app/settings_utf16be.dat", "app/settings_ansi.dat"}) {
        SCOPED_TRACE(fixture);
        TempDir dir;
        dir.Write(u"k207.dat", FixtureBytes(fixture));
        const WindowSettings got = OpenDatFile(dir.Path(u"k207.dat"));
        EXPECT_EQ(got.left, -120);
        EXPECT_EQ(got.top, 300);
        EXPECT_TRUE(got.options.negativeOnly);
    }
}

// The file is 3,000,000 bytes, and each line is a valid value both as a position and as a tick.
// The values are checked, not the time taken.
TEST(Settings, AMillionLinesReadOnlyTheFirstThree) {
    std::string bytes;
    for (int i = 0; i < 1000000; ++i) {
        bytes += "1\r\n";
    }
    TempDir dir;
    dir.Write(u"k207.dat", bytes);
    const WindowSettings got = OpenDatFile(dir.Path(u"k207.dat"));
    EXPECT_EQ(got.left, 1);
    EXPECT_EQ(got.top, 1);
    EXPECT_TRUE(got.options.negativeOnly);
}

TEST(Settings, WritesExactBytesThatReadBack) {
    struct Case {
        WindowSettings settings;
        std::string bytes;
    };
    // The lowest int is spelled -2147483647 - 1 because 2147483648 does not fit an int, and the
    // minus sign is applied only after the literal has its type.
    const Case cases[] = {
        {{50, 50, {false}}, std::string(kBom) + "50\r\n50\r\n0\r\n"},
        {{300, 200, {true}}, std::string(kBom) + "300\r\n200\r\n1\r\n"},
        {{-1920, -8, {false}},
         std::string(kBom) + "-1920\r\n-8\r\n0\r\n"}, // left of the main screen
        {{-2147483647 - 1, 2147483647, {true}},
         std::string(kBom) + "-2147483648\r\n2147483647\r\n1\r\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.bytes);
        TempDir dir;
        // The save must replace an existing file, not just create one; bytes left over from "old"
        // would show in the exact comparison.
        dir.Write(u"k207.dat", "old");
        // A failed save ends the test here, since the reads below would only repeat the failure.
        ASSERT_TRUE(SaveDatFile(dir.Path(u"k207.dat"), c.settings));
        EXPECT_EQ(dir.Read(u"k207.dat"), c.bytes);
        const WindowSettings back = OpenDatFile(dir.Path(u"k207.dat"));
        EXPECT_EQ(back.left, c.settings.left);
        EXPECT_EQ(back.top, c.settings.top);
        EXPECT_EQ(back.options.negativeOnly, c.settings.options.negativeOnly);
        EXPECT_EQ(dir.Listing(), "k207.dat\n"); // no temporary left behind
    }
}

// Each option keeps its own line, which the table names: ticked alone it writes "1" there and
// "0" on every other option's line, and reads back alone; then all of them at once.
TEST(Settings, EveryOptionRoundTripsOnItsOwnLine) {
    const std::size_t n = kPassOptions.size();
    // Runs n + 1 rounds: 0 to n - 1 tick one option each, and round n ticks them all. With a
    // single option both rounds tick the same one.
    for (std::size_t ticked = 0; ticked <= n; ++ticked) { // ticked == n: every option
        SCOPED_TRACE(ticked);
        WindowSettings settings{7, -8, {}};
        // Filled with LF, so the loop sets only the digit and the CR of each group of three, and
        // the third byte is already right.
        std::string optionLines(3 * n, '\n'); // "1" or "0", CR, LF for each line from line 3
        for (std::size_t i = 0; i < n; ++i) {
            const bool on = ticked == n || ticked == i;
            settings.options.*kPassOptions[i].member = on;
            const auto at = static_cast<std::size_t>(3 * (kPassOptions[i].settingsLine - 3));
            optionLines[at] = on ? '1' : '0';
            optionLines[at + 1] = '\r';
        }
        const std::string want = std::string(kBom).append("7\r\n-8\r\n").append(optionLines);
        TempDir dir;
        ASSERT_TRUE(SaveDatFile(dir.Path(u"k207.dat"), settings));
        EXPECT_EQ(dir.Read(u"k207.dat"), want);
        const WindowSettings back = OpenDatFile(dir.Path(u"k207.dat"));
        EXPECT_EQ(back.left, 7);
        EXPECT_EQ(back.top, -8);
        EXPECT_TRUE(back.options == settings.options);
    }
}

// A file of an earlier version, with fewer option lines, leaves the missing options off.
TEST(Settings, OptionsBeyondTheFileStayOff) {
    // Goes from an empty file to one with a line for each option. The first two lines are the
    // positions, hence the 2.
    for (int lines = 0; lines <= 2 + static_cast<int>(kPassOptions.size()); ++lines) {
        SCOPED_TRACE(lines);
        std::string bytes;
        for (int i = 0; i < lines; ++i) {
            bytes += "1\r\n";
        }
        TempDir dir;
        dir.Write(u"k207.dat", bytes);
        const WindowSettings got = OpenDatFile(dir.Path(u"k207.dat"));
        for (const PassOption &option : kPassOptions) {
            EXPECT_EQ(got.options.*option.member, option.settingsLine <= lines);
        }
    }
}

// After a failed save the old position must not come back at the next start: with the file gone,
// reading gives the defaults. SaveDatFile still returns false, even when the deletion worked.
TEST(Settings, FailedWriteDeletesTheOldFileAndLeavesNoTemporary) {
    struct Case {
        const char *name;
        std::initializer_list<FsStep> failing;
        std::string listing; // what the folder holds afterwards
    };
    const Case cases[] = {
        {"create fails", {FsStep::Create}, ""},
        {"write fails", {FsStep::Write}, ""},
        {"flush fails", {FsStep::Flush}, ""},
        {"rename fails", {FsStep::Rename}, ""},
        // When even the deletion fails, the old file stays; that is all we can do.
        {"rename and delete fail", {FsStep::Rename, FsStep::Delete}, "k207.dat\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        dir.Write(u"k207.dat", std::string(kBom) + "1\r\n2\r\n1\r\n");
        {
            // The inner block destroys the fault object before the folder is listed and before
            // TempDir goes, so the failing steps are meant for the save alone.
            FsFault fault(c.failing);
            EXPECT_FALSE(SaveDatFile(dir.Path(u"k207.dat"), {300, 200, {true}}));
        }
        // An empty listing proves two things at once: the old file is deleted and no temporary
        // remains.
        EXPECT_EQ(dir.Listing(), c.listing);
    }
}

// The save reports false without creating the folder or leaving a file beside it.
TEST(Settings, WriteIntoMissingFolderFailsQuietly) {
    TempDir dir;
    EXPECT_FALSE(SaveDatFile(dir.Path(u"no such folder/k207.dat"), {1, 2, {false}}));
    EXPECT_EQ(dir.Listing(), "");
}

} // namespace
} // namespace k207
