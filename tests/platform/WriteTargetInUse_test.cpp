// The two writers of the tool against a target that Windows will not let them replace:
// one held open by another program without delete sharing, and a read-only one. The write
// fails, the file stays exactly as it was (it cannot be deleted either), and no temporary
// file is left beside it.
#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>

#include <string>

#include "app/Session.h"
#include <k207/JwwGaibu.h>
#include "reliability/Scratch.h"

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
    return SaveDatFile(path, WindowSettings{300, 200, true});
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
        test::Folder folder;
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
