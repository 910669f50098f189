// The exchange-file reader on arbitrary bytes: every encoding (the byte-order mark picks
// it), every line. Nothing may crash, leak or trip a sanitizer, and the counts the model
// reports must match its arrays.
#include <cstddef>
#include <cstdint>

#include "fuzz/FuzzSupport.h"
#include <k207/EntityKinds.h>
#include <k207/JwwGaibu.h>

namespace {

using namespace k207;

template <class T> void CheckCount(int32_t n, const std::vector<T> &records) {
    if (n < 0 || static_cast<std::size_t>(n) > records.size()) {
        fuzz::Fail("entity count beyond its array");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size) {
    static fuzz::ScratchCleanup cleanup;
    fuzz::WriteScratch("JWC_TEMP.TXT", data, size);
    TJGdata jg;
    if (!jg.OpenTempFile(fuzz::ScratchPath("JWC_TEMP.TXT"))) {
        fuzz::Fail("an existing file was not read");
    }
    CheckCount(jg.EntN, jg.EntNo);
    ForEachEntityKind([&jg](auto kind) { CheckCount(jg.*kind.count, jg.*kind.records); });
    // The drawing order names only records that exist.
    for (int32_t i = 0; i < jg.EntN; ++i) {
        const TJwwEntNo &e = jg.EntNo[static_cast<std::size_t>(i)];
        bool named = false;
        WithEntityKind(e.yn, [&](auto kind) { named = e.no >= 0 && e.no < jg.*kind.count; });
        if (!named) {
            fuzz::Fail("drawing order names a missing record");
        }
    }
    return 0;
}
