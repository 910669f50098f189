// The Esc key as <k207/Keyboard.h> gives it: the OS's reading (posix/, win32/), or the test
// hook's while one is installed.
#include <k207/Keyboard.h>

#include "platform/Portable.h"

namespace k207::platform {
namespace {

EscapeKeyHook gEscapeHook = nullptr;

} // namespace

bool EscapeKeyDown() {
    return gEscapeHook != nullptr ? gEscapeHook() : detail::EscapeKeyDownNow();
}

void SetEscapeKeyHook(EscapeKeyHook hook) {
    gEscapeHook = hook;
}

} // namespace k207::platform
