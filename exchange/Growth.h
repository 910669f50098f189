// The growth rule of the model's arrays, shared by the reader, the appenders and the tests.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace k207 {

// The array growth rule shared by the entity arrays and EntNo: after the count has been
// raised to `count`, a count with count mod 1000 = 1 sets the length to count + 999
// (1000, 2000, ...), keeping what is there. The array never shrinks here, and a count
// that some caller pushed past the length grows it to the next block, so the record at
// count - 1 always exists. std::vector grows its capacity geometrically, so appending
// stays amortised O(1).
template <class T> void GrowForCount(std::vector<T> &array, int32_t count) {
    const std::size_t target = (static_cast<std::size_t>(count) + 999) / 1000 * 1000;
    if (array.size() < target &&
        (count % 1000 == 1 || array.size() < static_cast<std::size_t>(count))) {
        if (target > array.capacity()) {
            array.reserve(std::max(target, array.capacity() * 4));
        }
        array.resize(target);
    }
}

} // namespace k207
