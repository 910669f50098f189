// The memory of a model's texts (<k207/Text.h>): a monotonic arena that hands out memory in
// large blocks and frees it all at once, with the count of the allocators that refer to it.
#include "common/TextMemory.h"
#include <k207/Text.h>

#include <memory_resource>

namespace k207::detail {
namespace {

// The first block; each further one is larger (the resource's own growth).
constexpr std::size_t kFirstBlock = std::size_t{64} * 1024;

struct Arena final : TextArena {
    std::pmr::monotonic_buffer_resource memory{kFirstBlock};
};

} // namespace

TextArena *NewTextArena() {
    return new Arena;
}

void *AllocateFromTextArena(TextArena *arena, std::size_t bytes, std::size_t align) {
    return static_cast<Arena *>(arena)->memory.allocate(bytes, align);
}

void FreeTextArena(TextArena *arena) noexcept {
    delete static_cast<Arena *>(arena);
}

void RenewTextMemory(TextAllocator<char16_t> &memory) {
    TextArena *const arena = memory.Arena();
    if (arena != nullptr && arena->holders == 1) {
        static_cast<Arena *>(arena)->memory.release();
    } else {
        memory = TextAllocator<char16_t>(NewTextArena());
    }
}

} // namespace k207::detail
