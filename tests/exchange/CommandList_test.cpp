// The command list: lines as generalized UTF-8 with CR LF, exact UTF-16 round trip,
// the model's length rule, replacement from an index, release.
#include <gtest/gtest.h>

#include <string>

#include <k207/CommandList.h>

namespace k207 {
namespace {

TEST(CommandList, LinesComeBackExactly) {
    const Text lines[] = {
        u"",                  // empty line
        u"lc10 5",            // ASCII
        u"ch 0 0 1 0 \"日本", // BMP
        u"\xD83D\xDE00",      // surrogate pair
        u"a\xD800",           // lone lead surrogate at the end
        u"\xDC00z",           // lone trail surrogate first
        u"\xDBFF\xDFFF",      // highest pair
    };
    CommandList list;
    int32_t i = 0;
    for (const Text &line : lines) {
        list.Store(i++, line);
    }
    ASSERT_EQ(list.Count(), i);
    for (int32_t k = 0; k < i; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(list[k], lines[k]);
    }
    EXPECT_TRUE(list.HasLoneSurrogates());
    EXPECT_EQ(list[-1], u"");
    EXPECT_EQ(list[i], u"");
}

TEST(CommandList, BytesAreLinesWithCrLf) {
    CommandList list;
    list.StoreBytes(0, "hd");
    list.Store(1, u"\u65E5");
    list.StoreJoined(2, "cn\"$", u"<x>");
    EXPECT_EQ(list.Bytes(3), "hd\r\n\xE6\x97\xA5\r\ncn\"$<x>\r\n");
    EXPECT_EQ(list.Bytes(1), "hd\r\n");
    EXPECT_EQ(list.Bytes(0), "");
    EXPECT_EQ(list.Bytes(9), list.Bytes(3)); // clipped to the lines stored
    EXPECT_FALSE(list.HasLoneSurrogates());
}

// A line break inside a line would give the host an extra command.
TEST(CommandList, LineBreaksInsideALineAreDropped) {
    CommandList list;
    list.Store(0, u"h#a\r\nhd\rb\n");
    list.StoreJoined(1, "ch 0 0 1 0 \"", u"x\ny");
    EXPECT_EQ(list.Bytes(2), "h#ahdb\r\nch 0 0 1 0 \"xy\r\n");
    EXPECT_EQ(list[0], u"h#ahdb");
}

TEST(CommandList, StoreReplacesFromIndex) {
    CommandList list;
    list.StoreBytes(0, "a");
    list.StoreBytes(1, "b");
    list.StoreBytes(2, "c");
    list.StoreBytes(1, "x"); // drops "b" and "c"
    EXPECT_EQ(list.Count(), 2);
    EXPECT_EQ(list.Bytes(2), "a\r\nx\r\n");
    list.StoreBytes(4, "y"); // gap filled with empty lines
    EXPECT_EQ(list.Bytes(5), "a\r\nx\r\n\r\n\r\ny\r\n");
}

TEST(CommandList, TruncateDropsTheTail) {
    CommandList list;
    for (int32_t i = 0; i < 3; ++i) {
        list.StoreBytes(i, "x");
    }
    list.Truncate(5); // beyond the lines: nothing changes
    EXPECT_EQ(list.Count(), 3);
    list.Truncate(1);
    EXPECT_EQ(list.Bytes(3), "x\r\n");
    EXPECT_EQ(list.size(), 1000);
    list.Truncate(-1);
    EXPECT_EQ(list.Count(), 0);
}

TEST(CommandList, LengthFollowsTheBlockRule) {
    struct Row {
        int32_t count, length;
    };
    const Row rows[] = {{1, 1000}, {1000, 1000}, {1001, 2000}, {2000, 2000}, {2001, 3000}};
    CommandList list;
    EXPECT_EQ(list.size(), 0);
    int32_t stored = 0;
    for (const Row &r : rows) {
        SCOPED_TRACE(r.count);
        while (stored < r.count) {
            list.StoreBytes(stored++, "x");
        }
        EXPECT_EQ(list.size(), r.length);
    }
}

TEST(CommandList, ReleaseEmptiesEverything) {
    CommandList list;
    list.Store(0, u"\xD800");
    list.Release();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.size(), 0);
    EXPECT_FALSE(list.HasLoneSurrogates());
    EXPECT_EQ(list.Bytes(1), "");
}

// A buffer handed over for its memory brings none of its bytes into the list, and a list
// that already holds lines keeps its own.
TEST(CommandList, AdoptedStorageBringsNoContent) {
    CommandList list;
    std::string storage(100000, 'x');
    list.Adopt(std::move(storage));
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.Bytes(1), "");
    list.StoreBytes(0, "hd");
    list.Store(1, u"lg0");
    EXPECT_EQ(list.Bytes(2), "hd\r\nlg0\r\n");
    std::string more(200000, 'y');
    list.Adopt(std::move(more));
    EXPECT_EQ(list.Bytes(2), "hd\r\nlg0\r\n");
    EXPECT_EQ(list[1], u"lg0");
}

} // namespace
} // namespace k207
