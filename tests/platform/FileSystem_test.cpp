// Whole-file reading, existence, deletion and atomic replacement, on names with Japanese
// characters and blanks; every step of a write made to fail in turn.
#include "platform/FileSystem.h"
#include "platform/SystemError.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "support/TempDir.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace k207::platform {
namespace {

namespace fs = std::filesystem;

class FileSystemTest : public testing::Test {
  protected:
    void SetUp() override {
        // A folder whose name has Japanese characters and blanks, inside a unique one.
        folder_ = test::UniqueTempDir("k207-fs") / u"k207 ファイル テスト";
        fs::create_directories(folder_);
    }
    void TearDown() override {
        SetFsFaultHook(nullptr, nullptr);
        std::error_code ignored;
        fs::permissions(File(u"読み取り専用.txt"), fs::perms::owner_write, fs::perm_options::add,
                        ignored);
        fs::remove_all(folder_.parent_path(), ignored);
    }
    std::u16string File(std::u16string_view name) const { return (folder_ / name).u16string(); }
    // The folder's names in code-unit order: a directory lists its entries in an order of
    // its own (on tmpfs, the newest first).
    std::vector<std::u16string> Listing() const {
        std::vector<std::u16string> names;
        for (const auto &entry : fs::directory_iterator(folder_)) {
            names.push_back(entry.path().filename().u16string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }
    std::string Read(std::u16string_view path) const {
        std::string bytes;
        EXPECT_TRUE(ReadFileBytes(path, bytes));
        return bytes;
    }

    fs::path folder_;
};

// Code 2 is a missing file on both systems (ENOENT, ERROR_FILE_NOT_FOUND): the system's words,
// one line without a full stop; a code the system does not know still gets some words.
TEST(SystemError, TheSystemsWordsOnOneLine) {
    for (const uint32_t code : {2u, 0x7FFFFFF0u}) {
        SCOPED_TRACE(code);
        const std::string text = platform::SystemErrorText(code);
        ASSERT_FALSE(text.empty());
        EXPECT_EQ(text.find_first_of("\r\n"), std::string::npos) << text;
        EXPECT_NE(text.back(), '.') << text;
        EXPECT_FALSE(text.size() >= 3 && text.substr(text.size() - 3) == "\xE3\x80\x82") << text;
    }
}

TEST_F(FileSystemTest, WritesReadsAndDeletesUnderJapaneseNamesWithBlanks) {
    const std::u16string path = File(u"交換 ファイル ¥.TXT");
    EXPECT_FALSE(FileExists(path));
    ASSERT_TRUE(WriteFileAtomic(path, {"\xEF\xBB\xBF", "hq\r\n", "", "\x82\xA0\r\n"}));
    EXPECT_TRUE(FileExists(path));
    EXPECT_EQ(Read(path), "\xEF\xBB\xBFhq\r\n\x82\xA0\r\n");
    ASSERT_TRUE(WriteFileAtomic(path, {"hd\r\n"})); // replaces the whole file
    EXPECT_EQ(Read(path), "hd\r\n");
    ASSERT_TRUE(WriteFileAtomic(path, {}));
    EXPECT_EQ(Read(path), "");
    EXPECT_EQ(Listing(), std::vector<std::u16string>{u"交換 ファイル ¥.TXT"});
    EXPECT_TRUE(RemoveFile(path));
    EXPECT_FALSE(FileExists(path));
    EXPECT_FALSE(RemoveFile(path)); // already gone
    std::string bytes = "stale";
    EXPECT_FALSE(ReadFileBytes(path, bytes));
    EXPECT_EQ(bytes, "");
}

TEST_F(FileSystemTest, FoldersAndBadNamesAreNoFiles) {
    fs::create_directory(folder_ / u"サブ フォルダ");
    struct Case {
        const char *what;
        std::u16string path;
        bool creatable = false; // a write makes a new file
    };
    const Case cases[] = {
        {"folder", File(u"サブ フォルダ")},
        {"missing file", File(u"無い.txt"), true},
        {"missing folder", File(u"無い フォルダ/JWC_TEMP.TXT")},
        {"empty name", u""},
        {"NUL in the name",
         File(u"サブ フォルダ") + u'\0' + u"x"}, // cut short, it would name a folder
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::string bytes;
        EXPECT_FALSE(FileExists(c.path));
        EXPECT_FALSE(ReadFileBytes(c.path, bytes));
        EXPECT_FALSE(RemoveFile(c.path));
        EXPECT_EQ(WriteFileAtomic(c.path, {"hq\r\n"}), c.creatable);
    }
    EXPECT_TRUE(fs::is_directory(folder_ / u"サブ フォルダ"));
    EXPECT_EQ(Listing(), (std::vector<std::u16string>{u"サブ フォルダ", u"無い.txt"}));
}

TEST_F(FileSystemTest, LinksAreFollowed) {
    const fs::path target = folder_ / u"実体.txt";
    ASSERT_TRUE(WriteFileAtomic(target.u16string(), {"x"}));
    std::error_code error;
    fs::create_symlink(target, folder_ / u"リンク.txt", error);
    fs::create_directory_symlink(folder_, folder_ / u"フォルダ リンク", error);
    fs::create_symlink(folder_ / u"無い.txt", folder_ / u"切れたリンク.txt", error);
    if (error) {
        GTEST_SKIP() << "no symbolic links here: " << error.message();
    }
    EXPECT_TRUE(FileExists(File(u"リンク.txt")));
    EXPECT_EQ(Read(File(u"リンク.txt")), "x");
    EXPECT_FALSE(FileExists(File(u"フォルダ リンク")));
    EXPECT_FALSE(FileExists(File(u"切れたリンク.txt")));
}

struct FaultPlan {
    FsStep step;   // the step that fails
    int calls = 0; // how often that step was reached
};

bool FailStep(FsStep step, void *context) {
    auto *plan = static_cast<FaultPlan *>(context);
    if (step != plan->step) {
        return false;
    }
    ++plan->calls;
    return true;
}

TEST_F(FileSystemTest, AFailedStepLeavesTheTargetAndNoTemporaryFile) {
    const std::u16string path = File(u"JWC_TEMP.TXT");
    const FsStep steps[] = {FsStep::Create, FsStep::Write, FsStep::Flush, FsStep::Rename};
    for (FsStep step : steps) {
        SCOPED_TRACE(static_cast<int>(step));
        ASSERT_TRUE(WriteFileAtomic(path, {"old\r\n"}));
        FaultPlan plan{step};
        SetFsFaultHook(FailStep, &plan);
        EXPECT_FALSE(WriteFileAtomic(path, {"new", "\r\n"}));
        SetFsFaultHook(nullptr, nullptr);
        EXPECT_EQ(plan.calls, 1);
        EXPECT_EQ(Read(path), "old\r\n");
        EXPECT_EQ(Listing(), std::vector<std::u16string>{u"JWC_TEMP.TXT"});
    }
}

TEST_F(FileSystemTest, AFailedDeleteLeavesTheFile) {
    const std::u16string path = File(u"JWC_TEMP.TXT");
    ASSERT_TRUE(WriteFileAtomic(path, {"old"}));
    FaultPlan plan{FsStep::Delete};
    SetFsFaultHook(FailStep, &plan);
    EXPECT_FALSE(RemoveFile(path));
    SetFsFaultHook(nullptr, nullptr);
    EXPECT_EQ(plan.calls, 1);
    EXPECT_TRUE(FileExists(path));
}

// The system's number for "access denied".
#ifdef _WIN32
constexpr uint32_t kAccessDenied = ERROR_ACCESS_DENIED;
#else
constexpr uint32_t kAccessDenied = EACCES;
#endif

// A read-only target (no write permission: on Windows the read-only attribute) is neither
// replaced nor deleted, on every system and for every user, root included, as Windows
// refuses such a file to all: the write fails at once, says why, and leaves no temporary file.
TEST_F(FileSystemTest, AReadOnlyTargetIsNeitherReplacedNorDeleted) {
    const std::u16string path = File(u"読み取り専用.txt");
    ASSERT_TRUE(WriteFileAtomic(path, {"old"}));
    fs::permissions(path, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    EXPECT_FALSE(WriteFileAtomic(path, {"new"}));
    EXPECT_EQ(LastFileError(), SystemErrorText(kAccessDenied));
    EXPECT_FALSE(WriteFileAtomicPieces(path, [](std::string_view &) { return false; }));
    EXPECT_FALSE(RemoveFile(path));
    EXPECT_EQ(Read(path), "old");
    EXPECT_EQ(Listing(), std::vector<std::u16string>{u"読み取り専用.txt"});
    EXPECT_EQ(fs::status(path).permissions() & fs::perms::owner_write, fs::perms::none);
}

#ifndef _WIN32
// As a user who may not write it (here nobody, in a folder anyone may write into): another
// user's file is refused, like a read-only one, and left as it was; the user's own file is
// replaced and deleted. Run in a child process that gives up root, so the test needs root
// and a system that lets it change its user; it is skipped where it cannot.
TEST_F(FileSystemTest, AFileTheUserMayNotWriteIsRefused) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs root, to run a child process as another user";
    }
    constexpr uid_t kNobody = 65534;
    fs::permissions(folder_.parent_path(), fs::perms::all, fs::perm_options::add);
    fs::permissions(folder_, fs::perms::all, fs::perm_options::add);
    const std::u16string others = File(u"他人のファイル.txt"); // root's, 0644
    const std::u16string readOnly = File(u"読み取り専用.txt"); // nobody's, 0444
    const std::u16string own = File(u"自分のファイル.txt");    // nobody's, 0644
    for (const auto &path : {others, readOnly, own}) {
        ASSERT_TRUE(WriteFileAtomic(path, {"old"}));
    }
    fs::permissions(others, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                fs::perms::others_read);
    ASSERT_EQ(::chown(fs::path(readOnly).c_str(), kNobody, kNobody), 0);
    ASSERT_EQ(::chown(fs::path(own).c_str(), kNobody, kNobody), 0);
    fs::permissions(readOnly,
                    fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);

    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The child answers in its exit status: 77 when it cannot become nobody, else one
        // bit per check that failed.
        if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) {
            ::_exit(77);
        }
        int failed = 0;
        const auto check = [&](int bit, bool ok) { failed |= ok ? 0 : bit; };
        check(1, !WriteFileAtomic(others, {"new"}) && LastFileError() == SystemErrorText(EACCES) &&
                     !RemoveFile(others));
        check(2, !WriteFileAtomic(readOnly, {"new"}) && !RemoveFile(readOnly));
        check(4, WriteFileAtomic(own, {"new"}));
        ::_exit(failed);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 77) {
        GTEST_SKIP() << "this system does not let the test run as another user";
    }
    EXPECT_EQ(WEXITSTATUS(status), 0) << "failed checks (bits): " << WEXITSTATUS(status);
    EXPECT_EQ(Read(others), "old");
    EXPECT_EQ(Read(readOnly), "old");
    EXPECT_EQ(Read(own), "new");
    EXPECT_EQ(Listing().size(), 3u); // no temporary file left
}
#endif

#ifndef _WIN32
// A program started with its standard input closed (a script's "<&-") gets descriptor 0 for
// the first file it opens: a descriptor like any other, to read the file and to write the
// new one.
TEST_F(FileSystemTest, DescriptorZeroServesLikeAnyOther) {
    const std::u16string path = File(u"JWC_TEMP.TXT");
    ASSERT_TRUE(WriteFileAtomic(path, {"old"}));
    const int input = ::dup(0);
    ASSERT_GE(input, 0);
    ASSERT_EQ(::close(0), 0);
    std::string bytes;
    const bool read = ReadFileBytes(path, bytes);
    const bool written = WriteFileAtomic(path, {"new"});
    const bool zeroLeftOpen = ::fcntl(0, F_GETFD) != -1; // no descriptor outlives the calls
    ASSERT_EQ(::dup2(input, 0), 0);
    ::close(input);
    EXPECT_TRUE(read);
    EXPECT_EQ(bytes, "old");
    EXPECT_TRUE(written);
    EXPECT_FALSE(zeroLeftOpen);
    EXPECT_EQ(Read(path), "new");
    EXPECT_EQ(Listing(), std::vector<std::u16string>{u"JWC_TEMP.TXT"});
}
#endif

#ifdef __linux__
// A read that fails after the size the system gave (a file that grows, and then a disk or
// network error) fails the whole read with the system's reason; it never passes for a file
// that ends there. The process's own memory is such a file: its size says 0 bytes, and
// reading its first byte is an I/O error.
TEST(FileSystem, AFailedReadIsNoFileThatEndsThere) {
    std::string bytes = "stale";
    if (!FileExists(u"/proc/self/mem")) {
        GTEST_SKIP() << "no /proc here";
    }
    EXPECT_FALSE(ReadFileBytes(u"/proc/self/mem", bytes));
    EXPECT_EQ(bytes, "");
    EXPECT_EQ(LastFileError(), SystemErrorText(EIO));
}
#endif

#ifdef _WIN32
// Windows refuses to replace a file that another program holds open without delete
// sharing, or that is read-only; the write must fail cleanly.
TEST_F(FileSystemTest, ALockedOrReadOnlyTargetFailsCleanly) {
    const std::u16string locked = File(u"使用中.txt");
    ASSERT_TRUE(WriteFileAtomic(locked, {"old"}));
    HANDLE h = CreateFileW(reinterpret_cast<const wchar_t *>(locked.c_str()), GENERIC_READ,
                           FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    EXPECT_TRUE(FileExists(locked)); // held open, still there
    EXPECT_EQ(Read(locked), "old");
    EXPECT_FALSE(WriteFileAtomic(locked, {"new"}));
    EXPECT_FALSE(RemoveFile(locked));
    CloseHandle(h);
    EXPECT_EQ(Read(locked), "old");

    const std::u16string readOnly = File(u"読み取り専用.txt");
    ASSERT_TRUE(WriteFileAtomic(readOnly, {"old"}));
    ASSERT_TRUE(SetFileAttributesW(reinterpret_cast<const wchar_t *>(readOnly.c_str()),
                                   FILE_ATTRIBUTE_READONLY));
    EXPECT_FALSE(WriteFileAtomic(readOnly, {"new"}));
    EXPECT_FALSE(RemoveFile(readOnly));
    EXPECT_EQ(Read(readOnly), "old");
    EXPECT_EQ(Listing(), (std::vector<std::u16string>{u"使用中.txt", u"読み取り専用.txt"}));
}
#endif

} // namespace
} // namespace k207::platform
