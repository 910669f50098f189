// No physical keyboard state to poll on POSIX systems: Esc is never seen held.
#include "platform/Portable.h"

namespace k207::platform::detail {

bool EscapeKeyDownNow() {
    return false;
}

} // namespace k207::platform::detail
