// The lines queued in a model's command list, as UTF-8 strings, for comparing in tests.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <k207/JwwGaibu.h>

namespace k207 {

inline std::vector<std::string> Queued(const TJGdata &g) {
    std::vector<std::string> out;
    std::string_view all = g.t_Mem.Bytes(g.t_MemN);
    for (std::size_t end; (end = all.find("\r\n")) != std::string_view::npos;) {
        out.emplace_back(all.substr(0, end));
        all.remove_prefix(end + 2);
    }
    return out;
}

} // namespace k207
