// Upper-casing by the user's locale on Windows.
#include <windows.h>

#include "platform/Locale.h"

namespace k207::platform {

Text UpperCase(std::u16string_view text) {
    Text out(text);
    if (!out.empty()) {
        CharUpperBuffW(reinterpret_cast<wchar_t *>(out.data()), static_cast<DWORD>(out.size()));
    }
    return out;
}

} // namespace k207::platform
