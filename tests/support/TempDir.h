// The one temporary-folder helper of the tests: a fresh folder, unique per test and per run
// (CTest runs the tests in parallel processes, and several builds may run the suite on one
// machine at once), and TempDir, which removes it with everything in it at the end.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <iterator>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/FileSystem.h"
#include <k207/MyFunc.h>

namespace k207::test {

inline std::filesystem::path UniqueTempDir(std::string_view prefix) {
    static std::atomic<unsigned> counter{0};
    const auto *info = ::testing::UnitTest::GetInstance()->current_test_info();
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() /
        (std::string(prefix) + "-" + (info != nullptr ? info->name() : "test") + "-" +
         std::to_string(stamp) + "-" + std::to_string(counter++));
    std::filesystem::create_directories(dir);
    return dir;
}

// A fresh folder for the files a test reads and writes; removed with everything in it when
// the object ends.
class TempDir {
  public:
    explicit TempDir(std::string_view prefix = "k207-test") : root_(UniqueTempDir(prefix)) {}
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }
    TempDir(const TempDir &) = delete;
    TempDir &operator=(const TempDir &) = delete;

    const std::filesystem::path &Root() const { return root_; }
    // Full path of `name` inside the folder.
    Text Path(TextView name) const { return Text((root_ / std::u16string(name)).u16string()); }
    // The folder with a trailing separator, as the tool keeps its own folder.
    Text Dir() const { return Path(u"x").substr(0, Path(u"x").size() - 1); }

    // Writes the file and returns its path.
    Text Write(TextView name, std::string_view bytes) const {
        const Text path = Path(name);
        Store(path, bytes);
        return path;
    }
    // The file's bytes; "<missing>" when it cannot be read.
    std::string Read(TextView name) const {
        std::string bytes;
        return platform::ReadFileBytes(Path(name), bytes) ? bytes : std::string("<missing>");
    }
    // Names of the files in the folder, sorted, one per line (to see stray temporaries).
    std::string Listing() const {
        std::string out;
        std::vector<std::string> names;
        for (const auto &e : std::filesystem::directory_iterator(root_)) {
            names.push_back(e.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        for (const std::string &n : names) {
            out += n + "\n";
        }
        return out;
    }
    // Number of entries in the folder (to see stray temporary files).
    std::size_t Count() const {
        return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(root_),
                                                      std::filesystem::directory_iterator()));
    }

  private:
    static void Store(const Text &path, std::string_view bytes) {
        ASSERT_TRUE(platform::WriteFileAtomic(path, {bytes}));
    }

    std::filesystem::path root_;
};

} // namespace k207::test
