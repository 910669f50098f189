// The executable's path (/proc/self/exe) and arguments in UTF-8 on POSIX systems.
#include <unistd.h>

#include <string>

#include "platform/Process.h"
#include "platform/TextFile.h"

namespace k207::platform {

Text ExecutablePath() {
    // readlink cuts a long path short without an error, so the buffer grows from 4096 to 16384 to
    // 65536 bytes until the path fits.
    for (std::size_t size = 4096; size <= 65536; size *= 4) {
        std::string buf(size, '\0');
        const ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size());
        if (n <= 0) {
            return {};
        }
        // A completely filled buffer may hold a cut path, so only a shorter result is accepted; n
        // also marks the end, since readlink writes no NUL.
        if (static_cast<std::size_t>(n) < size) {
            Text out;
            DecodeAppend(std::string_view(buf.data(), static_cast<std::size_t>(n)),
                         TextEncoding::Utf8, out);
            return out;
        }
    }
    return {};
}

Text DecodeArgument(std::string_view bytes) {
    Text out;
    // The returned flag is dropped, so callers are not told that bytes were replaced.
    DecodeAppend(bytes, TextEncoding::Utf8, out);
    return out;
}

} // namespace k207::platform
