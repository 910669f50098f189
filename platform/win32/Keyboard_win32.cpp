// The physical Esc key on Windows, read with GetAsyncKeyState (no message dispatching).
#include <windows.h>

#include <k207/Keyboard.h>

namespace k207::platform {
namespace {
EscapeKeyHook gHook = nullptr;
} // namespace

bool EscapeKeyDown() {
    if (gHook != nullptr) {
        return gHook();
    }
    return (GetAsyncKeyState(VK_ESCAPE) & 0x8000) != 0;
}

void SetEscapeKeyHook(EscapeKeyHook hook) {
    gHook = hook;
}

} // namespace k207::platform
