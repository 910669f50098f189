// Appending one entity record to the model, shared by the reader and the in-memory
// appenders: the drawing-order entry, the array growth and the running attributes.
#pragma once

#include <k207/JwwGaibu.h>
#include "exchange/Growth.h"

namespace k207::detail {

// Appends a fresh record of kind `yn` to `array` (count `n`), registers it at the end of
// the drawing order, stamps it with the running attributes and returns it.
template <class T> T &AppendEntity(TJGdata &g, int32_t yn, int32_t &n, std::vector<T> &array) {
    g.SetEntNo(yn, n);
    ++n;
    GrowForCount(array, n);
    T &r = array[static_cast<std::size_t>(n - 1)];
    r = T{};
    g.SetEntAttr(r.att);
    return r;
}

} // namespace k207::detail
