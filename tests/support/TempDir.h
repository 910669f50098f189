// A fresh folder for a test's files, unique per test and per run: CTest runs the tests in
// parallel processes, and several builds may run the suite on one machine at once.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>

namespace k207::test {

inline std::filesystem::path UniqueTempDir(std::string_view prefix) {
    static std::atomic<unsigned> counter{0};
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() /
        (std::string(prefix) + "-" + (info != nullptr ? info->name() : "test") + "-" +
         std::to_string(stamp) + "-" + std::to_string(counter++));
    std::filesystem::create_directories(dir);
    return dir;
}

} // namespace k207::test
