// The tool's folder and its arguments as Text (<k207/ToolFolder.h>): the portable half, over
// the OS's executable path and argument encoding (platform/Process.h).
#include <k207/ToolFolder.h>

#include <cstdint>

#include "platform/Process.h"

namespace k207 {
namespace {

bool EndsFolder(char16_t c) {
    return c == u'\\' || c == u'/' || c == u':';
}

// One wide unit or code point in UTF-16. A 16-bit wchar_t is already a UTF-16 unit; a 32-bit
// one is a code point.
void AppendWide(wchar_t w, Text &out) {
    const auto c = static_cast<uint32_t>(w);
    if (c < 0x10000) {
        out += static_cast<char16_t>(c);
    } else if (c <= 0x10FFFF) {
        out += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
        out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
    } else {
        out += u'\xFFFD';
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
