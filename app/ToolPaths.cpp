// Paths of the tool's files, derived from the executable's own path.
#include "app/ToolPaths.h"

namespace k207 {

Text DatFileOf(TextView exePath) {
    const std::size_t nameStart = ToolDirOf(exePath).size();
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
