// Makes chosen file-system steps fail for as long as an FsFault lives, through the platform
// layer's fault hook.
#pragma once

#include <algorithm>
#include <initializer_list>
#include <vector>

#include "platform/FileSystem.h"

namespace k207::test {

class FsFault {
  public:
    FsFault(std::initializer_list<platform::FsStep> steps) : steps_(steps) {
        platform::SetFsFaultHook(&FsFault::Hook, this);
    }
    ~FsFault() { platform::SetFsFaultHook(nullptr, nullptr); }
    FsFault(const FsFault &) = delete;
    FsFault &operator=(const FsFault &) = delete;

  private:
    static bool Hook(platform::FsStep step, void *context) {
        const auto *self = static_cast<const FsFault *>(context);
        return std::find(self->steps_.begin(), self->steps_.end(), step) != self->steps_.end();
    }
    std::vector<platform::FsStep> steps_;
};

} // namespace k207::test
