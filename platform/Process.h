// The running executable's own path and its arguments' encoding.
#pragma once

#include <string>
#include <string_view>

#include <k207/Text.h>

namespace k207::platform {

// Full path of the running executable (empty when it cannot be found).
Text ExecutablePath();

// One command-line argument as main receives it, decoded from the system's encoding of
// arguments: UTF-8 on POSIX systems, the ANSI code page on Windows. Bad bytes become U+FFFD.
Text DecodeArgument(std::string_view bytes);

} // namespace k207::platform
