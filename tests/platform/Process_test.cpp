// The executable's own path, the path separator and upper-casing.
#include "platform/Process.h"

#include <gtest/gtest.h>

#include "platform/FileSystem.h"

namespace k207::platform {
namespace {

TEST(Process, ExecutablePathNamesThisProgram) {
    const Text path = ExecutablePath();
    ASSERT_FALSE(path.empty());
    EXPECT_TRUE(FileExists(path));
    const Text name = path.substr(path.rfind(PathSeparator()) + 1);
    EXPECT_TRUE(name == u"k207_tests" || name == u"k207_tests.exe");
}

TEST(Process, UpperCasesLatinLettersAlike) {
    struct Case {
        Text text;
        Text upper;
    };
    const Case cases[] = {
        {u"", u""},
        {u"true On t", u"TRUE ON T"},
        {u"az@[`{", u"AZ@[`{"},             // the neighbours of a-z stay
        {u"àéîõøþ", u"ÀÉÎÕØÞ"},             // Latin-1
        {u"÷ßÿµª", u"÷ßŸµª"},               // no single upper-case letter for ß; µ and ª stay
        {u"ａｚｔｒｕｅ", u"ＡＺＴＲＵＥ"}, // full-width
        {u"１○真正あｱ", u"１○真正あｱ"},     // no case
        {u"\U0001F600", u"\U0001F600"},     // surrogates stay
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.upper.size()));
        EXPECT_EQ(UpperCase(c.text), c.upper);
    }
}

} // namespace
} // namespace k207::platform
