// The physical Esc key on Windows, read with GetAsyncKeyState (no message dispatching).
#include <windows.h>

#include "platform/Portable.h"

namespace k207::platform::detail {

bool EscapeKeyDownNow() {
    return (GetAsyncKeyState(VK_ESCAPE) & 0x8000) != 0;
}

} // namespace k207::platform::detail
