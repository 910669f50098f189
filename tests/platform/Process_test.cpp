// The executable's own path.
#include "platform/Process.h"

#include <gtest/gtest.h>

#include "platform/FileSystem.h"

namespace k207::platform {
namespace {

// Takes the text after the last separator as the name; with no separator, npos + 1 wraps to 0 and
// the whole path is compared.
TEST(Process, ExecutablePathNamesThisProgram) {
    const Text path = ExecutablePath();
    ASSERT_FALSE(path.empty());
    EXPECT_TRUE(FileExists(path));
    const Text name = path.substr(path.rfind(PathSeparator()) + 1);
    EXPECT_TRUE(name == u"k207_tests" || name == u"k207_tests.exe");
}

} // namespace
} // namespace k207::platform
