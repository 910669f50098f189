// The executable's path and arguments in the ANSI code page on Windows.
#include <windows.h>

#include <string>

#include "platform/Process.h"
#include "platform/TextFile.h"

namespace k207::platform {

Text ExecutablePath() {
    std::wstring buf(MAX_PATH, L'\0');
    while (true) {
        const DWORD n = GetModuleFileNameW(nullptr, buf.data(), static_cast<DWORD>(buf.size()));
        if (n == 0) {
            return {};
        }
        // A path that does not fit is cut and n equals the buffer size, so only a smaller n proves
        // it whole.
        if (n < buf.size()) {
            return Text(buf.begin(), buf.begin() + n);
        }
        // Seven doublings take MAX_PATH (260) to 33280; a path still cut at that size gives an
        // empty result.
        if (buf.size() >= 32768) {
            return {};
        }
        buf.resize(buf.size() * 2);
    }
}

Text DecodeArgument(std::string_view bytes) {
    Text out;
    DecodeAppend(bytes, TextEncoding::Ansi, out);
    return out;
}

} // namespace k207::platform
