// The command list: lines as generalized UTF-8 with CR LF, exact UTF-16 round trip,
// the model's length rule, replacement from an index, release.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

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
    // At every place of a longer line, in the head and in the tail.
    for (std::size_t at = 0; at < 40; ++at) {
        SCOPED_TRACE(at);
        for (const char16_t brk : {u'\r', u'\n'}) {
            Text line(40, u'a');
            line[at] = brk;
            CommandList one;
            one.Store(0, line);
            EXPECT_EQ(one.Bytes(1), std::string(39, 'a') + "\r\n");
            std::string head(20, 'b');
            Text tail(20, u'c');
            if (at < 20) {
                head[at] = static_cast<char>(brk);
            } else {
                tail[at - 20] = brk;
            }
            one.StoreJoined(0, head, tail);
            EXPECT_EQ(one.Bytes(1).size(), 41u);
        }
    }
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
    // The last three near a million lines, where a slip in the rounding would first show.
    const Row rows[] = {{1, 1000},    {1000, 1000},     {1001, 2000},     {2000, 2000},
                        {2001, 3000}, {998001, 999000}, {999000, 999000}, {999001, 1000000}};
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

// Lines are found again after thousands of others, across truncations and stores from an
// earlier index, as a plain list of lines finds them.
TEST(CommandList, ManyLinesStayReachable) {
    CommandList list;
    std::vector<std::string> want;
    std::mt19937 rng(9);
    auto check = [&] {
        ASSERT_EQ(list.Count(), static_cast<int32_t>(want.size()));
        std::string all;
        for (std::size_t i = 0; i < want.size(); ++i) {
            if (i % 7 == 0 || i + 2 >= want.size()) {
                ASSERT_EQ(list[static_cast<int32_t>(i)], Text(want[i].begin(), want[i].end())) << i;
            }
            all += want[i] + "\r\n";
        }
        ASSERT_EQ(list.Bytes(list.Count()), all);
    };
    for (int round = 0; round < 40; ++round) {
        const int n = static_cast<int>(rng() % 300);
        for (int k = 0; k < n; ++k) {
            const std::string line(rng() % 12, static_cast<char>('a' + rng() % 26));
            list.StoreBytes(static_cast<int32_t>(want.size()), line);
            want.push_back(line);
        }
        check();
        // Back to an earlier line: sometimes at a multiple of 64, where a mark stands.
        std::size_t keep = want.empty() ? 0 : rng() % want.size();
        if (round % 3 == 0) {
            keep = keep / 64 * 64;
        }
        if (round % 2 == 0) {
            list.Truncate(static_cast<int32_t>(keep));
            want.resize(keep);
        } else {
            list.StoreBytes(static_cast<int32_t>(keep), "x");
            want.resize(keep);
            want.push_back("x");
        }
        check();
    }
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
