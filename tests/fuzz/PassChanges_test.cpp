// The pass fuzzer's account of what a second pass may change (fuzz/PassChanges.h), on the
// corpus file that holds every kind: each entity the pass writes is explained by a record of
// the model it was written from. Built with the unit tests, so that a kind added to the table
// of kinds without its NextOfKind stops this build, and one missing from the corpus file
// fails here: the fuzzer then replays the new kind too.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "fuzz/PassChanges.h"
#include "support/EveryKind.h"
#include "support/Fixture.h"
#include "support/Queued.h"
#include "support/TempDir.h"
#include <k207/JwwGaibu.h>

namespace k207 {
namespace {

// The command lines of the entities: without "hd", "bz" and the attribute commands.
bool IsEntityLine(std::string_view line) {
    static const std::string_view kKeys[] = {"hd", "bz", "lg", "ly", "lc",
                                             "lt", "lw", "cn", "cc", "pn"};
    for (std::string_view key : kKeys) {
        if (line.substr(0, 2) == key) {
            return false;
        }
    }
    return line.substr(0, 1) != "z";
}

TEST(PassChanges, EveryEntityWrittenFromTheFullCorpusFileIsExplained) {
    const std::string corpusFile = "fuzz/corpus/pass/full_utf8_bom.txt";
    std::string bytes = test::FixtureBytes("../../" + corpusFile);
    ASSERT_FALSE(bytes.empty());
    bytes.pop_back(); // the pass target's last byte picks the options
    test::TempDir dir;
    TJGdata jg;
    ASSERT_TRUE(jg.OpenTempFile(dir.Write(u"JWC_TEMP.TXT", bytes)));
    test::ExpectEveryKind(test::KindsOf(jg),
                          corpusFile + " and fuzz/corpus/reader/full_utf8_bom.txt, a line of it");
    jg.S_Init();
    jg.S_EntAll(-1, -1, -1, -1, -1, -1, -1, 0);
    std::string lines;
    for (const std::string &line : Queued(jg)) {
        if (IsEntityLine(line)) {
            lines += line + "\r\n";
        }
    }
    const std::vector<std::string_view> units = fuzz::EntityUnits(lines);
    EXPECT_GE(units.size(), 10u);
    for (std::string_view unit : units) {
        EXPECT_NE(fuzz::NextPassWrites(unit, jg).kind, fuzz::NextWriting::kUnexplained) << unit;
    }
}

} // namespace
} // namespace k207
