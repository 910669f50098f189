// The command list: lines stored back to back as generalized UTF-8, each ended by CR LF.
#include <k207/CommandList.h>
#include "exchange/Wtf8.h"

namespace k207 {

bool AppendWtf8(std::u16string_view text, std::string &out) {
    // No unit gives more than three bytes (a pair gives four for two units): size once,
    // then write through a pointer.
    const std::size_t start = out.size();
    out.resize(start + 3 * text.size());
    auto *d = reinterpret_cast<unsigned char *>(out.data() + start);
    bool lone = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        uint32_t c = text[i];
        if (c < 0x80) {
            *d++ = static_cast<unsigned char>(c);
            continue;
        }
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            lone = true;
        }
        if (c < 0x800) {
            *d++ = static_cast<unsigned char>(0xC0 | (c >> 6));
            *d++ = static_cast<unsigned char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            *d++ = static_cast<unsigned char>(0xE0 | (c >> 12));
            *d++ = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
            *d++ = static_cast<unsigned char>(0x80 | (c & 0x3F));
        } else {
            *d++ = static_cast<unsigned char>(0xF0 | (c >> 18));
            *d++ = static_cast<unsigned char>(0x80 | ((c >> 12) & 0x3F));
            *d++ = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
            *d++ = static_cast<unsigned char>(0x80 | (c & 0x3F));
        }
    }
    out.resize(static_cast<std::size_t>(reinterpret_cast<char *>(d) - out.data()));
    return lone;
}

void AppendFromWtf8(std::string_view bytes, Text &out) {
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.data());
    const std::size_t n = bytes.size();
    // No sequence gives more units than it has bytes: size once, then write through a pointer
    // (a push_back per unit cost more than the decoding).
    const std::size_t start = out.size();
    out.resize(start + n);
    char16_t *d = out.data() + start;
    for (std::size_t i = 0; i < n;) {
        const unsigned char b = p[i];
        if (b < 0x80) {
            *d++ = b;
            ++i;
        } else if (b < 0xE0 && i + 1 < n) {
            *d++ = static_cast<char16_t>(((b & 0x1F) << 6) | (p[i + 1] & 0x3F));
            i += 2;
        } else if (b < 0xF0 && i + 2 < n) {
            *d++ = static_cast<char16_t>(((b & 0x0F) << 12) | ((p[i + 1] & 0x3F) << 6) |
                                         (p[i + 2] & 0x3F));
            i += 3;
        } else if (i + 3 < n) {
            const uint32_t c = (((b & 0x07u) << 18) | ((p[i + 1] & 0x3Fu) << 12) |
                                ((p[i + 2] & 0x3Fu) << 6) | (p[i + 3] & 0x3Fu)) -
                               0x10000u;
            *d++ = static_cast<char16_t>(0xD800 + (c >> 10));
            *d++ = static_cast<char16_t>(0xDC00 + (c & 0x3FF));
            i += 4;
        } else {
            // Only our own writer fills the buffer, so a cut sequence cannot occur.
            *d++ = 0xFFFD;
            break;
        }
    }
    out.resize(static_cast<std::size_t>(d - out.data()));
}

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
    if (AppendWtf8(line, bytes_)) {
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
    if (AppendWtf8(tail, bytes_)) {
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
