// The Esc key can be simulated by tests, and no key is seen held when nobody presses one.
#include <k207/Keyboard.h>

#include <gtest/gtest.h>

namespace k207::platform {
namespace {

TEST(Keyboard, TheHookStandsInForTheKeyboard) {
    SetEscapeKeyHook([] { return true; });
    EXPECT_TRUE(EscapeKeyDown());
    SetEscapeKeyHook([] { return false; });
    EXPECT_FALSE(EscapeKeyDown());
    SetEscapeKeyHook(nullptr);
    EXPECT_FALSE(EscapeKeyDown()); // the real key, untouched during the test run
}

} // namespace
} // namespace k207::platform
