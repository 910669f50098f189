// The parts of the file-system layer that are the same on every OS: the fault hook and the
// atomic write of parts in memory (an adapter over WriteFileAtomicPieces). The OS files
// (posix/, win32/) hold only what differs.
#include "platform/Portable.h"

namespace k207::platform {
namespace {

FsFaultHook gFaultHook = nullptr;
void *gFaultContext = nullptr;

} // namespace

namespace detail {

bool FaultRequested(FsStep step) {
    return gFaultHook != nullptr && gFaultHook(step, gFaultContext);
}

} // namespace detail

void SetFsFaultHook(FsFaultHook hook, void *context) {
    gFaultHook = hook;
    gFaultContext = context;
}

bool WriteFileAtomic(std::u16string_view path, std::initializer_list<std::string_view> parts) {
    auto it = parts.begin();
    return WriteFileAtomicPieces(path, [&](std::string_view &piece) {
        if (it == parts.end()) {
            return false;
        }
        piece = *it++;
        return true;
    });
}

} // namespace k207::platform
