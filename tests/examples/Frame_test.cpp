/*
 * Runs frame::FrameExchangeFile on small exchange files, each in its own temporary folder, and
 * checks what is on disk afterwards. A selection with entities is read back through k207::TJGdata:
 * the old entities must survive, joined by four border lines in the attributes the file set. An
 * empty selection must give false and keep its bytes.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "frame/Frame.h"
#include "support/TempDir.h"
#include <k207/JwwGaibu.h>

namespace {

namespace fs = std::filesystem;

TEST(FrameExample, FramesTheSelectionAndKeepsIt) {
    const fs::path dir = k207::test::UniqueTempDir("k207-frame");
    const fs::path file = dir / "JWC_TEMP.TXT";
    {
        // The block closes the stream before the call, so the text is flushed by the time
        // FrameExchangeFile opens the file.
        std::ofstream out(file, std::ios::binary);
        out << "\xEF\xBB\xBF"
            << "lg2\r\nly5\r\nlc3\r\nlt1\r\n"
            << "0 0 100 0\r\n"
            << "ci 50 20 10\r\n"
            << "cn0 2.5 2.5 -0.5 1\r\nch 10 40 1 0 \"文字\r\n";
    }
    ASSERT_TRUE(frame::FrameExchangeFile(file.u16string(), 0.05));

    k207::TJGdata back;
    ASSERT_TRUE(back.OpenTempFile(file.u16string()));
    EXPECT_TRUE(back.MojiCode);
    // One line, one circle and one text plus the four sides: 7 entities, 5 of them lines.
    ASSERT_EQ(back.EntN, 7);
    EXPECT_EQ(back.EntCircN, 1);
    EXPECT_EQ(back.EntTextN, 1);
    EXPECT_EQ(back.EntText[0].st, u"文字");
    ASSERT_EQ(back.EntLineN, 5);
    // Extent (0, 0)-(100, 40); margin 5 % of 100.
    const k207::TJwwEntLine &bottom = back.EntLine[1];
    EXPECT_EQ(bottom.x1, -5.0);
    EXPECT_EQ(bottom.y1, -5.0);
    EXPECT_EQ(bottom.x2, 105.0);
    EXPECT_EQ(bottom.y2, -5.0);
    EXPECT_EQ(back.EntLine[3].y1, 45.0);
    EXPECT_EQ(bottom.att.LGrp, 2);
    EXPECT_EQ(bottom.att.Lay, 5);
    EXPECT_EQ(bottom.att.Col, 3);
    fs::remove_all(dir);
}

TEST(FrameExample, LeavesAnEmptySelectionAlone) {
    const fs::path dir = k207::test::UniqueTempDir("k207-frame");
    const fs::path file = dir / "JWC_TEMP.TXT";
    {
        std::ofstream out(file, std::ios::binary);
        out << "hk 0\r\n";
    }
    EXPECT_FALSE(frame::FrameExchangeFile(file.u16string(), 0.05));
    {
        std::ifstream in(file, std::ios::binary); // closed before the folder goes
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "hk 0\r\n");
    }
    fs::remove_all(dir);
}

} // namespace
