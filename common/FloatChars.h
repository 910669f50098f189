// The two paths under FloatToChars, apart, so that tests and fuzzing can hold one against
// the other: the short one for the values drawings hold most (below 10^5 with at most three
// decimals), and the general one for every value.
#pragma once

#include <cstddef>

namespace k207::detail {

// Writes `v` as FloatToChars does when |v| < 10^5 is the double nearest to a decimal of at
// most three decimals: sets `len` and returns true. Returns false, writing nothing that
// counts, for every other value, and always where the build has no such path.
bool ShortFloatToChars(double v, char *out, std::size_t &len);

// What FloatToChars writes for `v`, found without the short path.
std::size_t GeneralFloatToChars(double v, char *out);

} // namespace k207::detail
