// The JSON that k207-batch --from-json reads, on arbitrary bytes (in any encoding). Nothing may
// crash, hang, leak or trip a sanitizer; a refused input gets an error that names a JSON path;
// an accepted one is a model whose dump reads back to the same dump, whose dump with an entity
// removed and another added reads back with the indexes and counts of the edited list, and
// whose commands can be written.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <k207/JwwGaibu.h>

#include "cli/JsonDump.h"
#include "cli/JsonEncoding.h"
#include "cli/JsonModel.h"
#include "fuzz/FuzzSupport.h"

namespace {

using namespace k207;

// The integer after `key` in `text`, searched from `from`.
long long NumberAfter(std::string_view text, std::string_view key, std::size_t from = 0) {
    std::size_t at = text.find(key, from) + key.size();
    const bool negative = text[at] == '-';
    long long v = 0;
    for (at += negative ? 1 : 0; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
        v = v * 10 + (text[at] - '0');
    }
    return negative ? -v : v;
}

// The dump's entities (one a line) edited as an author would: one removed, a copy of another
// added at the end, with their old "no" values and the old counts. The edited text must read
// back into the model that the edited list describes: each entity's "no" its index within its
// kind, and the counts (EntN, then one a line per kind in kind order) what the list holds.
void CheckEditedDump(const std::string &dump, const uint8_t *data, std::size_t size) {
    const std::string_view open = "\"entities\":[\n";
    const std::size_t begin = dump.find(open) + open.size();
    const std::size_t close = dump.rfind(']');
    std::vector<std::string_view> list;
    const std::string_view entities = std::string_view(dump).substr(begin, close - begin);
    for (std::size_t at = 0; at < entities.size();) {
        const std::size_t end = std::min(entities.find(",\n", at), entities.size() - 1);
        list.push_back(entities.substr(at, end - at));
        at = end + 2;
    }
    if (list.empty()) {
        return;
    }
    std::vector<std::string_view> edited = list;
    edited.push_back(list[size > 1 ? data[1] % list.size() : 0]);
    edited.erase(edited.begin() +
                 static_cast<std::ptrdiff_t>(size > 0 ? data[0] % list.size() : 0));
    std::string json = dump.substr(0, begin);
    for (std::size_t i = 0; i < edited.size(); ++i) {
        json += edited[i];
        json += i + 1 < edited.size() ? ",\n" : "\n";
    }
    json += dump.substr(close);

    TJGdata back;
    std::string error;
    if (!ReadJsonModel(json, back, error)) {
        fuzz::Fail("a dump with an entity removed and one added is refused");
    }
    std::vector<long long> counts(16, 0);
    for (std::size_t i = 0; i < edited.size(); ++i) {
        const auto yn = static_cast<std::size_t>(NumberAfter(edited[i], "{\"yn\":"));
        const TJwwEntNo e = back.EntNo[i];
        if (static_cast<std::size_t>(e.yn) != yn || e.no != counts[yn]++) {
            fuzz::Fail("an edited entity list gives other indexes than its order");
        }
    }
    counts[0] = static_cast<long long>(edited.size());
    std::string again;
    DumpJson(back, again);
    std::size_t at = again.find("\n\"EntN\":");
    for (const long long count : counts) {
        if (NumberAfter(again, "\":", at) != count) {
            fuzz::Fail("an edited entity list gives other counts than it holds");
        }
        at = again.find('\n', at + 1);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size) {
    using namespace k207;
    // As k207-batch reads it: its encoding first (UTF-16 with a mark becomes UTF-8).
    std::string json(reinterpret_cast<const char *>(data), size);
    TJGdata jg;
    std::string error;
    if (!JsonTextToUtf8(json, error)) {
        if (error.rfind("the model ", 0) != 0) {
            fuzz::Fail("an encoding refused without saying what it is");
        }
        return 0;
    }
    if (!ReadJsonModel(json, jg, error)) {
        if (error.rfind("$", 0) != 0 || error.find(" (line ") == std::string::npos) {
            fuzz::Fail("an error without its JSON path and place");
        }
        return 0;
    }
    std::string dump;
    DumpJson(jg, dump);
    TJGdata back;
    if (!ReadJsonModel(dump, back, error)) {
        fuzz::Fail("the dump of an accepted model is refused");
    }
    std::string again;
    DumpJson(back, again);
    if (again != dump) {
        fuzz::Fail("the dump read back dumps differently");
    }
    CheckEditedDump(dump, data, size);
    // The commands, as --from-json --replace queues them (the last input byte picks the
    // polyline grouping); the write-back never reads outside the model.
    jg.S_Init();
    jg.SendMem(u"hd");
    if (size > 0 && (data[size - 1] & 1) != 0) {
        jg.S_EntAllp(-1, -1, -1, -1, -1, -1, -1, 0);
    } else {
        jg.S_EntAll(-1, -1, -1, -1, -1, -1, -1, 0);
    }
    jg.S_LGrp(jg.CurLGrp);
    jg.S_Lay(jg.CurLay);
    if (jg.t_MemN < 1 || jg.t_Mem[0] != u"hd") {
        fuzz::Fail("the delete command is lost");
    }
    return 0;
}
