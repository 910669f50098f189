// The session on the selection that the window's end-to-end tests give k207.exe under Wine
// (tests/e2e/data/selection.txt): texts of every kind (free sizes with negative, positive and
// zero spacing, a zero width, a negative height, a standard kind, a 255-unit text that OK
// cuts, a dimension's text, a font), and a polyline among other entities, whose lines OK
// writes in drawing order with the rest. OK must write here what the window writes there,
// byte for byte (tests/e2e/golden), and the status line must say what the window's does.
#include <gtest/gtest.h>

#include <string>

#include "app/Session.h"
#include "support/Fixture.h"
#include "support/TempDir.h"

namespace k207 {
namespace {

using test::FixtureBytes;
using test::TempDir;

// The selection as the host writes it in UTF-8: with a byte-order mark and CR LF line ends
// (the file itself has neither, as the end-to-end tests' e2e_put_exchange expects).
std::string HostUtf8(const std::string &selection) {
    std::string out = "\xEF\xBB\xBF";
    for (const char c : selection) {
        if (c == '\n') {
            out += '\r';
        }
        if (c != '\r') {
            out += c;
        }
    }
    return out;
}

TEST(SessionSelection, OkWritesWhatTheWindowWrites) {
    struct Case {
        bool negativeOnly;
        const char16_t *status;
        const char *golden;
    };
    const Case cases[] = {
        {false, u"補正する文字: 5 個（文字 6 個中）", "../e2e/golden/ok_utf8.txt"},
        {true, u"補正する文字: 4 個（文字 6 個中）", "../e2e/golden/ok_utf8_negative_only.txt"},
    };
    const std::string selection = HostUtf8(FixtureBytes("../e2e/data/selection.txt"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.golden);
        TempDir dir;
        dir.Write(u"JWC_TEMP.TXT", selection);
        ToolSession session(dir.Path(u"k207.exe"));
        EXPECT_EQ(session.Show(), u"");
        EXPECT_EQ(session.StatusLine({.negativeOnly = c.negativeOnly}), c.status);
        const CloseOutcome outcome = session.Close(true, {300, 200, {c.negativeOnly}}, {});
        EXPECT_TRUE(outcome.written);
        EXPECT_EQ(dir.Read(u"JWC_TEMP.TXT"), FixtureBytes(c.golden));
    }
}

} // namespace
} // namespace k207
