// The queued host command lines. They are kept as one contiguous buffer of generalized
// UTF-8 (a lone surrogate is stored as its own three-byte form, so every UTF-16 line
// comes back exactly), each line followed by CR LF, so that millions of lines cost no
// allocation each and the output file is written from the buffer as it stands.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <k207/Text.h>

namespace k207 {

class CommandList {
  public:
    // The array length as the model sees it: 0, then 1000, 2000, ... (grown by Store). Not
    // the number of lines: loop over t_MemN (or Count()), never over size().
    int32_t size() const { return length_; }
    // Line `i` as UTF-16; empty for an index that holds no line.
    Text operator[](int32_t i) const;
    // Number of lines stored.
    int32_t Count() const { return static_cast<int32_t>(ends_.size()); }

    // Stores `line` at index `index` as the new last line: lines at and after `index` are
    // dropped first, and missing lines before it are stored empty. Grows the length by
    // the 1000-block rule for a count of index + 1. CR and LF inside the line are dropped,
    // so that one stored line is always one line of the file.
    void Store(int32_t index, std::u16string_view line);
    // The same for a line given as generalized UTF-8 (plain ASCII in the common case, never
    // holding CR or LF); `loneSurrogates` tells that it holds the three-byte form of a lone
    // surrogate.
    void StoreBytes(int32_t index, std::string_view bytes, bool loneSurrogates = false);
    // The same for one line made of an ASCII `head` followed by the UTF-16 `tail`, without
    // building the joined line first.
    void StoreJoined(int32_t index, std::string_view head, std::u16string_view tail);

    // Makes room for `bytes` more bytes in `lines` more lines, so that a long run of stores
    // does not copy the buffer as it grows. Changes nothing that can be seen.
    void Reserve(std::size_t bytes, std::size_t lines);

    // Takes over the memory of `storage` (not its content) for the lines to come, when no
    // line is stored and it is larger than what the list holds: a buffer whose pages are
    // already in use costs no fresh memory. Changes nothing that can be seen.
    void Adopt(std::string &&storage);

    // Drops the lines from index `count` on; the length stays.
    void Truncate(int32_t count);
    // Drops every line and releases the storage; the length becomes 0.
    void Release();

    // The first `count` lines (at most Count()) as stored, each followed by CR LF.
    std::string_view Bytes(int32_t count) const;
    // True when some stored line holds a lone surrogate (its UTF-8 form needs mending).
    bool HasLoneSurrogates() const { return loneSurrogates_; }

  private:
    void Prepare(int32_t index);
    void Finish(int32_t index);

    std::string bytes_;
    std::vector<std::size_t> ends_; // end of each line's content in bytes_
    int32_t length_ = 0;
    bool loneSurrogates_ = false;
};

} // namespace k207
