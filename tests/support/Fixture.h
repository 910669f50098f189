// Bytes of a fixture file under tests/data.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/FileSystem.h"
#include <k207/MyFunc.h>

namespace k207::test {

inline std::string FixtureBytes(const std::string &relative) {
    std::string bytes;
    const std::string path = std::string(K207_TEST_DATA_DIR) + "/" + relative;
    Text wide;
    for (unsigned char c : path) {
        wide.push_back(c); // the data folder's path is ASCII
    }
    EXPECT_TRUE(platform::ReadFileBytes(wide, bytes)) << path;
    return bytes;
}

} // namespace k207::test
