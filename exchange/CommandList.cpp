// The command list: lines stored back to back as generalized UTF-8, each ended by CR LF.
#include "common/Utf8.h"
#include <k207/CommandList.h>

namespace k207 {

using detail::AppendFromWtf8;
using detail::LoneSurrogate;

Text CommandList::operator[](int32_t i) const {
    Text out;
    if (i < 0 || i >= Count()) {
        return out;
    }
    const std::size_t idx = static_cast<std::size_t>(i);
    const std::size_t begin = idx == 0 ? 0 : ends_[idx - 1] + 2;
    AppendFromWtf8(std::string_view(bytes_).substr(begin, ends_[idx] - begin), out);
    return out;
}

void CommandList::Prepare(int32_t index) {
    if (index < 0) {
        index = 0;
    }
    const std::size_t idx = static_cast<std::size_t>(index);
    if (idx < ends_.size()) {
        bytes_.resize(idx == 0 ? 0 : ends_[idx - 1] + 2);
        ends_.resize(idx);
    }
    while (ends_.size() < idx) {
        ends_.push_back(bytes_.size());
        bytes_.append("\r\n");
    }
}

void CommandList::Finish(int32_t index) {
    ends_.push_back(bytes_.size());
    bytes_.append("\r\n");
    const int32_t count = index + 1;
    if (count % 1000 == 1 || length_ < count) {
        const int32_t target =
            static_cast<int32_t>((static_cast<int64_t>(count) + 999) / 1000 * 1000);
        if (length_ < target) {
            length_ = target;
        }
    }
}

namespace {

// A CR or LF inside a line would split it into two commands for the host (a text could
// smuggle in a command of its own); such breaks are dropped. In UTF-8 these bytes occur
// only as those two characters.
void DropLineBreaks(std::string &bytes, std::size_t from) {
    // A plain loop: find_first_of calls memchr on its set once per byte.
    std::size_t first = from;
    while (first < bytes.size() && bytes[first] != '\r' && bytes[first] != '\n') {
        ++first;
    }
    if (first == bytes.size()) {
        return;
    }
    std::size_t out = from;
    for (std::size_t i = from; i < bytes.size(); ++i) {
        if (bytes[i] != '\r' && bytes[i] != '\n') {
            bytes[out++] = bytes[i];
        }
    }
    bytes.resize(out);
}

} // namespace

void CommandList::Store(int32_t index, std::u16string_view line) {
    Prepare(index);
    const std::size_t from = bytes_.size();
    if (detail::AppendUtf8<LoneSurrogate::Keep>(line, bytes_)) {
        loneSurrogates_ = true;
    }
    DropLineBreaks(bytes_, from);
    Finish(index < 0 ? 0 : index);
}

void CommandList::StoreBytes(int32_t index, std::string_view bytes, bool loneSurrogates) {
    Prepare(index);
    bytes_.append(bytes);
    loneSurrogates_ = loneSurrogates_ || loneSurrogates;
    Finish(index < 0 ? 0 : index);
}

void CommandList::StoreJoined(int32_t index, std::string_view head, std::u16string_view tail) {
    Prepare(index);
    const std::size_t from = bytes_.size();
    bytes_.append(head);
    if (detail::AppendUtf8<LoneSurrogate::Keep>(tail, bytes_)) {
        loneSurrogates_ = true;
    }
    DropLineBreaks(bytes_, from);
    Finish(index < 0 ? 0 : index);
}

void CommandList::Reserve(std::size_t bytes, std::size_t lines) {
    bytes_.reserve(bytes_.size() + bytes);
    ends_.reserve(ends_.size() + lines);
}

void CommandList::Adopt(std::string &&storage) {
    if (ends_.empty() && bytes_.empty() && storage.capacity() > bytes_.capacity()) {
        storage.clear();
        bytes_.swap(storage);
    }
}

void CommandList::Truncate(int32_t count) {
    if (count < 0) {
        count = 0;
    }
    const std::size_t idx = static_cast<std::size_t>(count);
    if (idx < ends_.size()) {
        bytes_.resize(idx == 0 ? 0 : ends_[idx - 1] + 2);
        ends_.resize(idx);
    }
}

void CommandList::Release() {
    std::string().swap(bytes_);
    std::vector<std::size_t>().swap(ends_);
    length_ = 0;
    loneSurrogates_ = false;
}

std::string_view CommandList::Bytes(int32_t count) const {
    if (count > Count()) {
        count = Count();
    }
    if (count <= 0) {
        return {};
    }
    return std::string_view(bytes_).substr(0, ends_[static_cast<std::size_t>(count) - 1] + 2);
}

} // namespace k207
