// The system's words for an error code on Windows, in the user's language.
#include <windows.h>

#include "platform/SystemError.h"
#include "platform/TextFile.h"

namespace k207::platform {

std::string SystemErrorText(uint32_t code) {
    wchar_t *text = nullptr;
    const DWORD n = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, 0, reinterpret_cast<wchar_t *>(&text), 0, nullptr);
    std::u16string message(reinterpret_cast<const char16_t *>(text), text != nullptr ? n : 0);
    LocalFree(text);
    // One line, as the other platforms give it, without its full stop (in Japanese too).
    while (!message.empty() &&
           (message.back() == u'\r' || message.back() == u'\n' || message.back() == u' ' ||
            message.back() == u'.' || message.back() == u'\u3002')) {
        message.pop_back();
    }
    std::string out;
    if (message.empty()) {
        out = "error " + std::to_string(code);
    } else {
        EncodeUtf8Append(message, out);
    }
    return out;
}

} // namespace k207::platform
