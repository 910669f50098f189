// The two writers of the tool against a target that Windows will not let them replace:
// one held open by another program without delete sharing, and a read-only one. A brief
// hold (a virus scanner's look) is waited out; a longer one, or a read-only file, makes the
// write fail: the file stays exactly as it was (it cannot be deleted either), and no
// temporary file is left beside it.
#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>

#include <chrono>
#include <string>
#include <thread>

#include "app/Settings.h"
#include "platform/FileSystem.h"
#include "support/TempDir.h"
#include <k207/JwwGaibu.h>

namespace k207 {
namespace {

const std::string kOld = "1\r\n2\r\n0\r\n";

bool SaveCommands(TextView path) {
    TJGdata g;
    g.SendMem(u"hd");
    g.S_Line(0, 0, 10, 5);
    return g.SaveTempFile(path);
}

bool SaveSettings(TextView path) {
    return SaveDatFile(path, WindowSettings{300, 200, {true}});
}

// Another program's handle on `path` without delete sharing, held on a thread of its own
// until `holdMs` have passed or Release() is called, whichever comes first.
class Holder {
  public:
    Holder(const Text &path, DWORD holdMs)
        : opened_(CreateEventW(nullptr, TRUE, FALSE, nullptr)),
          release_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {
        thread_ = std::thread([this, path, holdMs] {
            HANDLE h =
                CreateFileW(reinterpret_cast<const wchar_t *>(path.c_str()), GENERIC_READ,
                            FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
            held_ = h != INVALID_HANDLE_VALUE;
            SetEvent(opened_);
            WaitForSingleObject(release_, holdMs);
            if (held_) {
                CloseHandle(h);
            }
        });
        WaitForSingleObject(opened_, INFINITE);
    }
    ~Holder() {
        Release();
        thread_.join();
        CloseHandle(opened_);
        CloseHandle(release_);
    }
    Holder(const Holder &) = delete;
    Holder &operator=(const Holder &) = delete;

    bool Held() const { return held_; }
    void Release() { SetEvent(release_); }

  private:
    HANDLE opened_;
    HANDLE release_;
    bool held_ = false;
    std::thread thread_;
};

TEST(WriteTargetInUse, BriefHoldIsWaitedOutLongerHoldFails) {
    struct Case {
        const char *name;
        const char16_t *file;
        bool (*write)(TextView path);
        DWORD holdMs; // INFINITE: released only after the write has given up
    };
    const Case cases[] = {
        {"command file held 300 ms", u"JWC_TEMP.TXT", SaveCommands, 300},
        {"settings file held 300 ms", u"k207.dat", SaveSettings, 300},
        {"command file held longer", u"JWC_TEMP.TXT", SaveCommands, INFINITE},
        {"settings file held longer", u"k207.dat", SaveSettings, INFINITE},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir folder;
        const Text path = folder.Write(c.file, kOld);
        Holder holder(path, c.holdMs);
        ASSERT_TRUE(holder.Held());
        const auto start = std::chrono::steady_clock::now();
        const bool written = c.write(path);
        const auto waited = std::chrono::steady_clock::now() - start;
        holder.Release();
        if (c.holdMs != INFINITE) {
            EXPECT_TRUE(written);
            EXPECT_NE(folder.Read(c.file), kOld);
        } else {
            EXPECT_FALSE(written);
            EXPECT_EQ(folder.Read(c.file), kOld); // the failure path could not delete it either
            EXPECT_FALSE(platform::LastFileError().empty());
            EXPECT_GE(waited, std::chrono::milliseconds(900)); // it did wait first
        }
        EXPECT_EQ(folder.Count(), 1u);
    }
}

TEST(WriteTargetInUse, HeldOpenOrReadOnlyTargetStaysAsItWas) {
    struct Case {
        const char *name;
        const char16_t *file;
        bool (*write)(TextView path);
        bool readOnly; // else held open without delete sharing
    };
    const Case cases[] = {
        {"command file held open", u"JWC_TEMP.TXT", SaveCommands, false},
        {"settings file held open", u"k207.dat", SaveSettings, false},
        {"settings file read-only", u"k207.dat", SaveSettings, true},
        // The read-only command file is covered beside the writer's own tests.
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir folder;
        const Text path = folder.Write(c.file, kOld);
        const auto *wide = reinterpret_cast<const wchar_t *>(path.c_str());
        HANDLE h = INVALID_HANDLE_VALUE;
        if (c.readOnly) {
            ASSERT_TRUE(SetFileAttributesW(wide, FILE_ATTRIBUTE_READONLY));
        } else {
            h = CreateFileW(wide, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, 0, nullptr);
            ASSERT_NE(h, INVALID_HANDLE_VALUE);
        }
        EXPECT_FALSE(c.write(path));
        if (c.readOnly) {
            SetFileAttributesW(wide, FILE_ATTRIBUTE_NORMAL); // lets the folder be removed
        } else {
            CloseHandle(h);
        }
        EXPECT_EQ(folder.Read(c.file), kOld);
        EXPECT_EQ(folder.Count(), 1u);
    }
}

} // namespace
} // namespace k207
#endif
