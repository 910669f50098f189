// The command list: lines stored back to back as generalized UTF-8, each ended by CR LF,
// written straight into the room after the last line.
#include <algorithm>
#include <cstring>

#include "common/Utf8.h"
#include <k207/CommandList.h>

namespace k207 {

using detail::AppendFromWtf8;
using detail::LoneSurrogate;

namespace {

// The room grows by this much at least: the new bytes are zero-filled once, and written soon
// after.
constexpr std::size_t kRoomSlice = std::size_t{64} * 1024;

// Whether the eight bytes of `w` hold a CR or an LF. NonZero gives 0x80 in each byte that is
// not zero (exact, as the mask keeps a byte's carry from reaching the next), and a byte of
// w ^ pattern is zero exactly where w holds the pattern's byte.
bool HasBreakByte(uint64_t w) {
    constexpr uint64_t kOnes = 0x0101010101010101;
    constexpr uint64_t kHighs = 0x8080808080808080;
    const auto nonZero = [](uint64_t x) { return (((x & ~kHighs) + ~kHighs) | x) & kHighs; };
    return (nonZero(w ^ (kOnes * '\r')) & nonZero(w ^ (kOnes * '\n'))) != kHighs;
}

// A CR or LF inside a line would split it into two commands for the host (a text could
// smuggle in a command of its own); such breaks are dropped. In UTF-8 these bytes occur
// only as those two characters. Returns the new end.
char *DropLineBreaks(char *from, char *end) {
    char *first = from;
    // Eight bytes at a time while none is a break, then byte by byte.
    for (uint64_t w; end - first >= 8 && (std::memcpy(&w, first, 8), !HasBreakByte(w));) {
        first += 8;
    }
    while (first != end && *first != '\r' && *first != '\n') {
        ++first;
    }
    char *out = first;
    for (const char *p = first; p != end; ++p) {
        if (*p != '\r' && *p != '\n') {
            *out++ = *p;
        }
    }
    return out;
}

} // namespace

std::size_t CommandList::LineStart(int32_t i) const {
    if (i >= count_) {
        return used_;
    }
    if (i <= 0) {
        return 0;
    }
    const auto mark = static_cast<std::size_t>(i >> kMarkShift);
    std::size_t at = mark == 0 ? 0 : marks_[mark - 1];
    for (int32_t k = i & ((1 << kMarkShift) - 1); k > 0; --k) {
        at = static_cast<std::size_t>(
                 static_cast<const char *>(std::memchr(bytes_.data() + at, '\n', used_ - at)) -
                 bytes_.data()) +
             1;
    }
    return at;
}

Text CommandList::operator[](int32_t i) const {
    Text out;
    if (i < 0 || i >= Count()) {
        return out;
    }
    const std::size_t begin = LineStart(i);
    const std::size_t end = LineStart(i + 1) - 2;
    AppendFromWtf8(std::string_view(bytes_).substr(begin, end - begin), out);
    return out;
}

void CommandList::Grow(std::size_t n) {
    const std::size_t need = used_ + n;
    if (need > bytes_.capacity()) {
        bytes_.resize(used_); // only the lines move
        bytes_.reserve(std::max(need, 2 * bytes_.capacity()));
    }
    bytes_.resize(std::min(bytes_.capacity(), std::max(need, bytes_.size() + kRoomSlice)));
}

void CommandList::Finish(char *end) {
    end[0] = '\r';
    end[1] = '\n';
    used_ = static_cast<std::size_t>(end + 2 - bytes_.data());
    ++count_;
    if ((count_ & ((1 << kMarkShift) - 1)) == 0) {
        marks_.push_back(used_);
    }
    // The length follows the 1000-block rule; it is always a multiple of 1000, so it moves
    // only when the count passes it.
    if (count_ > length_) {
        length_ = static_cast<int32_t>((static_cast<int64_t>(count_) + 999) / 1000 * 1000);
    }
}

void CommandList::MoveEndTo(int32_t index) {
    index = std::max(index, 0);
    if (index < count_) {
        Truncate(index);
    }
    while (count_ < index) {
        Finish(Room(2));
    }
}

void CommandList::Store(int32_t index, std::u16string_view line) {
    StoreJoined(index, {}, line);
}

void CommandList::StoreBytes(int32_t index, std::string_view bytes, bool loneSurrogates) {
    if (index != count_) {
        MoveEndTo(index);
    }
    char *const d = Room(bytes.size() + 2);
    if (!bytes.empty()) {
        std::memcpy(d, bytes.data(), bytes.size());
    }
    loneSurrogates_ = loneSurrogates_ || loneSurrogates;
    Finish(d + bytes.size());
}

void CommandList::StoreJoined(int32_t index, std::string_view head, std::u16string_view tail) {
    if (index != count_) {
        MoveEndTo(index);
    }
    char *const d =
        Room(head.size() + detail::kMaxUtf8PerUnit<LoneSurrogate::Keep> * tail.size() + 2);
    if (!head.empty()) {
        std::memcpy(d, head.data(), head.size());
    }
    bool lone = false;
    char *const end = detail::EncodeUtf8<LoneSurrogate::Keep>(tail, d + head.size(), lone);
    loneSurrogates_ = loneSurrogates_ || lone;
    Finish(DropLineBreaks(d, end));
}

void CommandList::Reserve(std::size_t bytes, std::size_t lines) {
    if (used_ + bytes > bytes_.capacity()) {
        bytes_.resize(used_);
        bytes_.reserve(used_ + bytes); // reserved, not touched: no memory is used yet
    }
    marks_.reserve(marks_.size() + (lines >> kMarkShift) + 1);
}

void CommandList::Adopt(std::string &&storage) {
    // Its bytes become room: they are overwritten, never read.
    if (count_ == 0 && used_ == 0 && storage.capacity() > bytes_.capacity()) {
        storage.resize(storage.capacity());
        bytes_.swap(storage);
    }
}

void CommandList::Truncate(int32_t count) {
    count = std::max(count, 0);
    if (count < count_) {
        used_ = LineStart(count);
        count_ = count;
        marks_.resize(static_cast<std::size_t>(count >> kMarkShift));
    }
}

void CommandList::Release() {
    std::string().swap(bytes_);
    std::vector<std::size_t>().swap(marks_);
    used_ = 0;
    count_ = 0;
    length_ = 0;
    loneSurrogates_ = false;
}

std::string_view CommandList::Bytes(int32_t count) const {
    return std::string_view(bytes_.data(), LineStart(std::min(count, count_)));
}

} // namespace k207
