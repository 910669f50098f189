/*
 * Checks that the tool's folder keeps its trailing separator, and that the settings path swaps the
 * file name's extension for .dat, or appends .dat when the name has none.
 */
#include "app/ToolPaths.h"

#include <gtest/gtest.h>

namespace k207 {
namespace {

TEST(ToolPaths, FolderAndSettingsFileComeFromTheExecutablePath) {
    struct Case {
        const char16_t *exe;
        const char16_t *dir;
        const char16_t *dat;
    };
    const Case cases[] = {
        {u"C:\\CAD\\tools\\tool.exe", u"C:\\CAD\\tools\\", u"C:\\CAD\\tools\\tool.dat"},
        {u"C:\\図面 ツール\\k207.exe", u"C:\\図面 ツール\\", u"C:\\図面 ツール\\k207.dat"},
        {u"/opt/k207/k207-batch", u"/opt/k207/", u"/opt/k207/k207-batch.dat"},
        {u"C:\\a.b\\tool", u"C:\\a.b\\", u"C:\\a.b\\tool.dat"}, // dot in the folder only
        {u"tool.exe", u"", u"tool.dat"},
    };
    for (const Case &c : cases) {
        // The trace shows only the path's length, 8 for "tool.exe", not its text.
        SCOPED_TRACE(std::string(c.exe, c.exe + std::char_traits<char16_t>::length(c.exe)).size());
        EXPECT_EQ(ToolDirOf(c.exe), c.dir);
        EXPECT_EQ(DatFileOf(c.exe), c.dat);
    }
}

} // namespace
} // namespace k207
