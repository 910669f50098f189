// The ANSI code page on Windows (CP_ACP), through the Win32 conversion functions.
#include <windows.h>

#include "platform/TextFile.h"

namespace k207::platform {

void DecodeAnsiAppend(std::string_view bytes, std::u16string& out) {
    if (bytes.empty()) {
        return;
    }
    const int n = MultiByteToWideChar(CP_ACP, 0, bytes.data(), static_cast<int>(bytes.size()),
                                      nullptr, 0);
    const std::size_t at = out.size();
    out.resize(at + static_cast<std::size_t>(n));
    MultiByteToWideChar(CP_ACP, 0, bytes.data(), static_cast<int>(bytes.size()),
                        reinterpret_cast<wchar_t*>(out.data() + at), n);
}

void EncodeAnsiAppend(std::u16string_view text, std::string& out) {
    if (text.empty()) {
        return;
    }
    const auto* w = reinterpret_cast<const wchar_t*>(text.data());
    const int n = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, w, static_cast<int>(text.size()),
                                      nullptr, 0, "?", nullptr);
    const std::size_t at = out.size();
    out.resize(at + static_cast<std::size_t>(n));
    WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, w, static_cast<int>(text.size()),
                        out.data() + at, n, "?", nullptr);
}

bool AnsiCodePageIsUtf8() { return GetACP() == CP_UTF8; }

} // namespace k207::platform
