// A fresh folder per test for the files the session and the batch command read and
// write; removed with everything in it when the test ends.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <system_error>
#include <vector>

#include <k207/MyFunc.h>
#include "platform/FileSystem.h"

namespace k207::test {

class ScratchDir {
  public:
    ScratchDir() {
        static std::atomic<int> counter{0};
        const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
        root_ = std::filesystem::temp_directory_path() /
                ("k207-test-" + std::to_string(stamp) + "-" + std::to_string(counter++));
        std::filesystem::create_directories(root_);
    }
    ~ScratchDir() {
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    // Full path of `name` inside the folder.
    Text Path(TextView name) const { return Text((root_ / std::u16string(name)).u16string()); }
    // The folder with a trailing separator, as the tool keeps its own folder.
    Text Dir() const { return Path(u"x").substr(0, Path(u"x").size() - 1); }

    void Write(TextView name, std::string_view bytes) const {
        ASSERT_TRUE(platform::WriteFileAtomic(Path(name), {bytes}));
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
        for (const auto& e : std::filesystem::directory_iterator(root_)) {
            names.push_back(e.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        for (const std::string& n : names) {
            out += n + "\n";
        }
        return out;
    }

  private:
    std::filesystem::path root_;
};

// Makes the given file-system steps fail while it lives.
class FsFault {
  public:
    FsFault(std::initializer_list<platform::FsStep> steps) : steps_(steps) {
        platform::SetFsFaultHook(&FsFault::Hook, this);
    }
    ~FsFault() { platform::SetFsFaultHook(nullptr, nullptr); }
    FsFault(const FsFault&) = delete;
    FsFault& operator=(const FsFault&) = delete;

  private:
    static bool Hook(platform::FsStep step, void* context) {
        const auto* self = static_cast<const FsFault*>(context);
        return std::find(self->steps_.begin(), self->steps_.end(), step) != self->steps_.end();
    }
    std::vector<platform::FsStep> steps_;
};

// Bytes of a fixture file under tests/data.
inline std::string FixtureBytes(const std::string& relative) {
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
