// The user's locale, where text must follow it: upper-casing.
#pragma once

#include <string_view>

#include <k207/Text.h>

namespace k207::platform {

// Upper-cases `text` by the user's locale (at least the Latin letters).
Text UpperCase(std::u16string_view text);

} // namespace k207::platform
