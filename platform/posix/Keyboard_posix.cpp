// No physical keyboard state to poll on POSIX systems: Esc is never seen held.
#include <k207/Keyboard.h>

namespace k207::platform {
namespace {
EscapeKeyHook gHook = nullptr;
} // namespace

bool EscapeKeyDown() {
    return gHook != nullptr && gHook();
}

void SetEscapeKeyHook(EscapeKeyHook hook) {
    gHook = hook;
}

} // namespace k207::platform
