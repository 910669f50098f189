// The tool's folder and the command-line arguments as Text (<k207/ToolFolder.h>).
#include <k207/ToolFolder.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/FileSystem.h"
#include "platform/Process.h"
#include "platform/TextFile.h"

namespace k207 {
namespace {

// Checks the tool's folder against the running test program, then the cutting of a path on fixed
// strings, then the conversion of narrow and wide argument arrays. The path cases expect the same
// results on every system, whichever separator is native. Both argument tests expect the program
// name at index 0 to be dropped and empty arguments to be kept.
TEST(ToolFolder, ToolDirIsTheFolderOfThisProgram) {
    const Text dir = ToolDir();
    ASSERT_FALSE(dir.empty());
    EXPECT_EQ(dir.back(), platform::PathSeparator());
    EXPECT_EQ(dir, ToolDirOf(platform::ExecutablePath()));
    const Text exe = dir + u"k207_tests";
    EXPECT_TRUE(platform::FileExists(exe) || platform::FileExists(exe + u".exe"));
    EXPECT_EQ(Text(kExchangeFileName), u"JWC_TEMP.TXT");
}

TEST(ToolFolder, ToolDirOfKeepsTheFolderPart) {
    struct Case {
        const char16_t *path;
        const char16_t *dir;
    };
    // The cut falls just after the last backslash, slash or colon: a path ending in one comes back
    // whole, and a bare file name gives an empty folder.
    const Case cases[] = {
        {u"C:\\CAD\\変形\\tool.exe", u"C:\\CAD\\変形\\"},
        {u"/opt/k207/k207-batch", u"/opt/k207/"},
        {u"C:tool.exe", u"C:"}, // a drive's working folder
        {u"C:\\CAD/mixed\\", u"C:\\CAD/mixed\\"},
        {u"tool.exe", u""},
        {u"", u""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::u16string(c.path).size()));
        EXPECT_EQ(ToolDirOf(c.path), c.dir);
    }
}

TEST(ToolFolder, NarrowArgumentsInTheSystemsEncoding) {
    // Bytes as main receives them: UTF-8 here, the ANSI code page on Windows.
    std::string japanese;
    platform::EncodeAnsiAppend(u"図面 A.txt", japanese);
    const std::string utf8 = "\xE5\x9B\xB3\xE9\x9D\xA2 A.txt";
    const bool windows = platform::PathSeparator() == u'\\';
    // The name itself has no question mark, so one in the encoded bytes stands for a character the
    // code page could not hold.
    if (windows && japanese.find('?') != std::string::npos) {
        GTEST_SKIP() << "the ANSI code page has no Japanese";
    }
    const std::string native = windows ? japanese : utf8;
    const char *argv[] = {"k207-tool", native.c_str(), "", "-o", nullptr};
    EXPECT_EQ(ArgsText(4, argv), (std::vector<Text>{u"図面 A.txt", u"", u"-o"}));
    EXPECT_EQ(ArgsText(1, argv), std::vector<Text>{});
    EXPECT_EQ(ArgsText(0, argv), std::vector<Text>{});
    // The count of 9 overruns the five-element array, so reading must stop at index 4, leaving
    // indices 1 to 3.
    EXPECT_EQ(ArgsText(9, argv).size(), 3u); // the null entry ends the list
    EXPECT_EQ(ArgsText(2, static_cast<const char *const *>(nullptr)), std::vector<Text>{});
    // The byte FF is never valid in UTF-8, but its meaning in an ANSI code page varies.
    if (!windows) {
        const char *bad[] = {"k207-tool",
                             "a\xFF"
                             "b",
                             nullptr};
        EXPECT_EQ(ArgsText(2, bad), std::vector<Text>{u"a\uFFFDb"});
    }
}

TEST(ToolFolder, WideArgumentsAsUtf16) {
    const wchar_t *argv[] = {L"k207-tool", L"図面\U00020BB7.txt", L"", nullptr};
    EXPECT_EQ(ArgsText(3, argv), (std::vector<Text>{u"図面\U00020BB7.txt", u""}));
    EXPECT_EQ(ArgsText(0, argv), std::vector<Text>{});
    // A two-byte wchar_t cannot hold 0x110000.
    if constexpr (sizeof(wchar_t) == 4) {
        // A code point outside Unicode has no UTF-16 form.
        const wchar_t outside[] = {L'a', static_cast<wchar_t>(0x110000), L'\0'};
        const wchar_t *args[] = {L"k207-tool", outside, nullptr};
        EXPECT_EQ(ArgsText(2, args), std::vector<Text>{u"a\uFFFD"});
    }
}

} // namespace
} // namespace k207
