// The system's words for an errno value on POSIX systems.
#include <system_error>

#include "platform/SystemError.h"

namespace k207::platform {

std::string SystemErrorText(uint32_t code) {
    std::string text = std::generic_category().message(static_cast<int>(code));
    return text.empty() ? "error " + std::to_string(code) : text;
}

} // namespace k207::platform
