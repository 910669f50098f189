// The tool's folder and its arguments as Text (<k207/ToolFolder.h>): the portable half, over
// the OS's executable path and argument encoding (platform/Process.h).
#include <k207/ToolFolder.h>

#include <cstdint>
#include <type_traits>

#include "common/Utf8.h"
#include "platform/Process.h"

namespace k207 {
namespace {

bool EndsFolder(char16_t c) {
    return c == u'\\' || c == u'/' || c == u':';
}

// One wide unit or code point in UTF-16. A 16-bit wchar_t is already a UTF-16 unit (a
// surrogate stays as it is); a 32-bit one is a code point, U+FFFD beyond Unicode.
void AppendWide(wchar_t w, Text &out) {
    const auto c = static_cast<uint32_t>(static_cast<std::make_unsigned_t<wchar_t>>(w));
    char16_t units[2];
    const char16_t *const end = detail::PutUtf16(c <= 0x10FFFF ? c : 0xFFFD, units);
    for (const char16_t *u = units; u != end; ++u) {
        out += *u;
    }
}

} // namespace

Text ToolDir() {
    return ToolDirOf(platform::ExecutablePath());
}

Text ToolDirOf(TextView path) {
    std::size_t end = path.size();
    while (end > 0 && !EndsFolder(path[end - 1])) {
        --end;
    }
    return Text(path.substr(0, end));
}

std::vector<Text> ArgsText(int argc, const char *const *argv) {
    std::vector<Text> args;
    for (int i = 1; i < argc && argv != nullptr && argv[i] != nullptr; ++i) {
        args.push_back(platform::DecodeArgument(argv[i]));
    }
    return args;
}

std::vector<Text> ArgsText(int argc, const wchar_t *const *argv) {
    std::vector<Text> args;
    for (int i = 1; i < argc && argv != nullptr && argv[i] != nullptr; ++i) {
        Text arg;
        for (const wchar_t *w = argv[i]; *w != L'\0'; ++w) {
            AppendWide(*w, arg);
        }
        args.push_back(std::move(arg));
    }
    return args;
}

} // namespace k207
