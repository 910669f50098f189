// The one text type of k207: UTF-16 code units in a string whose memory comes from a
// std::pmr memory resource. A text made anywhere uses the ordinary heap; the texts of the
// records stored in a TJGdata live in the model's own memory, released as a whole with the
// model, and a text copied out of the model owns its own copy.
#pragma once

#include <memory_resource>
#include <string>
#include <string_view>

namespace k207 {

// Every length and position counts UTF-16 units. Convert from and to std::u16string through
// the view, with braces: Text t{std::u16string_view(s)}; std::u16string s{TextView(t)}.
using Text = std::pmr::u16string;
using TextView = std::u16string_view;

} // namespace k207
