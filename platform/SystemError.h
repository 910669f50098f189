// The system's own words for an error code, for the messages that tell a user why something
// failed.
#pragma once

#include <cstdint>
#include <string>

namespace k207::platform {

// The system's one-line message for `code` (errno on POSIX systems, GetLastError's code on
// Windows) as UTF-8, without a trailing line break or full stop; "error N" where the system
// has no message for it.
std::string SystemErrorText(uint32_t code);

} // namespace k207::platform
