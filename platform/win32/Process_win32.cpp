// The executable's path and locale-aware upper-casing on Windows.
#include <windows.h>

#include <string>

#include "platform/Process.h"

namespace k207::platform {

std::u16string ExecutablePath() {
    std::wstring buf(MAX_PATH, L'\0');
    while (true) {
        const DWORD n = GetModuleFileNameW(nullptr, buf.data(), static_cast<DWORD>(buf.size()));
        if (n == 0) {
            return {};
        }
        if (n < buf.size()) {
            return std::u16string(buf.begin(), buf.begin() + n);
        }
        if (buf.size() >= 32768) {
            return {};
        }
        buf.resize(buf.size() * 2);
    }
}

char16_t PathSeparator() {
    return u'\\';
}

std::u16string UpperCase(std::u16string_view text) {
    std::u16string out(text);
    if (!out.empty()) {
        CharUpperBuffW(reinterpret_cast<wchar_t *>(out.data()), static_cast<DWORD>(out.size()));
    }
    return out;
}

} // namespace k207::platform
