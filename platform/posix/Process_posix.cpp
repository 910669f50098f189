// The executable's path (/proc/self/exe) and upper-casing on POSIX systems.
#include <unistd.h>

#include <cwctype>
#include <string>

#include "platform/Process.h"
#include "platform/TextFile.h"

namespace k207::platform {

std::u16string ExecutablePath() {
    std::string buf(4096, '\0');
    const ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size());
    if (n <= 0) {
        return {};
    }
    std::u16string out;
    DecodeAppend(std::string_view(buf.data(), static_cast<std::size_t>(n)), TextEncoding::Utf8,
                 out);
    return out;
}

char16_t PathSeparator() {
    return u'/';
}

std::u16string UpperCase(std::u16string_view text) {
    std::u16string out(text);
    for (char16_t& c : out) {
        if (c < 0xD800 || c > 0xDFFF) {
            c = static_cast<char16_t>(std::towupper(static_cast<wint_t>(c)));
        }
    }
    return out;
}

} // namespace k207::platform
