// The one text type of k207: UTF-16 code units in a std::basic_string with an allocator of
// its own, TextAllocator. A text made anywhere uses the ordinary heap; the texts of the
// records stored in a TJGdata live in the model's memory, which is released as a whole
// instead of one text at a time. Every ordinary way of taking a text out of a model is safe:
// a copy owns its own copy on the heap; a move or a swap takes the model's memory along, and
// that memory then lives on until the last text that holds it is gone.
#pragma once

#include <cstddef>
#include <new>
#include <string>
#include <string_view>
#include <type_traits>

namespace k207 {

namespace detail {
// The memory of a model's texts (defined in the library): one arena, released as a whole.
// `holders` counts the allocators that refer to it, the model's own among them; the last one
// to go frees it.
struct TextArena {
    std::size_t holders = 0;
};
// A new arena, with no holder yet.
TextArena *NewTextArena();
// `bytes` from the arena, aligned to `align`; throws std::bad_alloc when there is no memory.
void *AllocateFromTextArena(TextArena *arena, std::size_t bytes, std::size_t align);
// Frees the arena and all its memory: its last holder is gone.
void FreeTextArena(TextArena *arena) noexcept;
} // namespace detail

// The allocator of Text: the ordinary heap (operator new and delete), or the memory of a
// model's texts (TJGdata::TextMemory()). A text that holds a model's memory keeps it alive:
// the model may go, or be emptied, before the text, which stays valid. So that a text never
// ends up freed by the wrong memory:
//  - a copy of a text (construction or assignment) is made in the memory of the text that
//    receives it: a new text's on the heap, a record's in its model's;
//  - a move (construction or assignment) and a swap (each form: member, std::swap, ADL)
//    carry the memory along with the characters, without a copy and without an exception.
// A text that holds a model's memory, like the model itself, belongs to one thread at a time:
// the count of holders is not atomic. To hand such a text to another thread, copy it.
template <class T> class TextAllocator {
  public:
    using value_type = T;
    using propagate_on_container_copy_assignment = std::false_type;
    using propagate_on_container_move_assignment = std::true_type;
    using propagate_on_container_swap = std::true_type;
    using is_always_equal = std::false_type;

    // The heap.
    TextAllocator() noexcept = default;
    // The memory of a model's texts; TJGdata::TextMemory() gives it.
    explicit TextAllocator(detail::TextArena *arena) noexcept : arena_(arena) { Hold(); }
    TextAllocator(const TextAllocator &other) noexcept : arena_(other.arena_) { Hold(); }
    template <class U>
    TextAllocator(const TextAllocator<U> &other) noexcept : arena_(other.Arena()) {
        Hold();
    }
    TextAllocator &operator=(const TextAllocator &other) noexcept {
        if (this != &other && arena_ != other.arena_) {
            other.Hold();
            Drop();
            arena_ = other.arena_;
        }
        return *this;
    }
    ~TextAllocator() { Drop(); }

    T *allocate(std::size_t n) {
        if (n > static_cast<std::size_t>(-1) / sizeof(T)) {
            throw std::bad_array_new_length();
        }
        if (arena_ == nullptr) {
            return static_cast<T *>(::operator new(n * sizeof(T)));
        }
        return static_cast<T *>(detail::AllocateFromTextArena(arena_, n * sizeof(T), alignof(T)));
    }
    // A model's memory is freed as a whole, with its last holder. (The heap's is freed without
    // its size: the sized operator delete is not declared everywhere, as with clang before 19
    // unless -fsized-deallocation.)
    void deallocate(T *p, std::size_t /*n*/) noexcept {
        if (arena_ == nullptr) {
            ::operator delete(p);
        }
    }

    // A copy of a text goes to the heap: a copy never ties itself to a model.
    TextAllocator select_on_container_copy_construction() const noexcept { return {}; }

    // The model's memory this allocator draws on; nullptr for the heap.
    detail::TextArena *Arena() const noexcept { return arena_; }

    template <class U> bool operator==(const TextAllocator<U> &other) const noexcept {
        return arena_ == other.Arena();
    }

  private:
    void Hold() const noexcept {
        if (arena_ != nullptr) {
            ++arena_->holders;
        }
    }
    void Drop() noexcept {
        if (arena_ != nullptr && --arena_->holders == 0) {
            detail::FreeTextArena(arena_);
        }
    }

    detail::TextArena *arena_ = nullptr;
};

// Every length and position counts UTF-16 units. Convert from and to std::u16string through
// the view, with braces: Text t{std::u16string_view(s)}; std::u16string s{TextView(t)}.
using Text = std::basic_string<char16_t, std::char_traits<char16_t>, TextAllocator<char16_t>>;
using TextView = std::u16string_view;

} // namespace k207
