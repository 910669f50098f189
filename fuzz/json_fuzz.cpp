// The JSON that k207-batch --from-json reads, on arbitrary bytes. Nothing may crash, hang,
// leak or trip a sanitizer; a refused input gets an error that names a JSON path; an accepted
// one is a model whose dump reads back to the same dump, and whose commands can be written.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include <k207/JwwGaibu.h>

#include "cli/JsonDump.h"
#include "cli/JsonModel.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size) {
    using namespace k207;
    const std::string_view json(reinterpret_cast<const char *>(data), size);
    TJGdata jg;
    std::string error;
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
