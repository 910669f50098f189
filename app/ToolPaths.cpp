// Paths of the tool's files, derived from the executable's own path.
#include "app/ToolPaths.h"

namespace k207 {
namespace {

bool IsSeparator(char16_t c) {
    return c == u'\\' || c == u'/';
}

std::size_t FolderEnd(TextView path) {
    for (std::size_t i = path.size(); i > 0; --i) {
        if (IsSeparator(path[i - 1]) || path[i - 1] == u':') {
            return i;
        }
    }
    return 0;
}

} // namespace

Text ToolDirOf(TextView exePath) {
    return Text(exePath.substr(0, FolderEnd(exePath)));
}

Text DatFileOf(TextView exePath) {
    const std::size_t nameStart = FolderEnd(exePath);
    std::size_t dot = exePath.size();
    for (std::size_t i = exePath.size(); i > nameStart; --i) {
        if (exePath[i - 1] == u'.') {
            dot = i - 1;
            break;
        }
    }
    return Text(exePath.substr(0, dot)) + u".dat";
}

} // namespace k207
