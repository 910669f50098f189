// A fresh folder per use for the files the reliability tests write; removed with
// everything in it at the end.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <iterator>
#include <string>
#include <system_error>

#include <k207/MyFunc.h>
#include "platform/FileSystem.h"

namespace k207::test {

class Folder {
  public:
    Folder() {
        static std::atomic<int> counter{0};
        const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
        root_ = std::filesystem::temp_directory_path() /
                ("k207-reliability-" + std::to_string(stamp) + "-" + std::to_string(counter++));
        std::filesystem::create_directories(root_);
    }
    ~Folder() {
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }
    Folder(const Folder &) = delete;
    Folder &operator=(const Folder &) = delete;

    Text Path(TextView name) const { return Text((root_ / Text(name)).u16string()); }
    // Writes the file and returns its path.
    Text Write(TextView name, const std::string &bytes) const {
        EXPECT_TRUE(platform::WriteFileAtomic(Path(name), {bytes}));
        return Path(name);
    }
    // The file's bytes; "<missing>" when it cannot be read.
    std::string Read(TextView name) const {
        std::string bytes;
        return platform::ReadFileBytes(Path(name), bytes) ? bytes : std::string("<missing>");
    }
    // Number of entries in the folder (to see stray temporary files).
    std::size_t Count() const {
        return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(root_),
                                                      std::filesystem::directory_iterator()));
    }

  private:
    std::filesystem::path root_;
};

} // namespace k207::test
