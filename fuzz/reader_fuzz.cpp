// The exchange-file reader on arbitrary bytes: every encoding (the byte-order mark picks
// it), every line. Nothing may crash, leak or trip a sanitizer, and the counts the model
// reports must match its arrays.
#include <cstddef>
#include <cstdint>

#include "fuzz/FuzzSupport.h"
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
    CheckCount(jg.EntLineN, jg.EntLine);
    CheckCount(jg.EntCircN, jg.EntCirc);
    CheckCount(jg.EntArcN, jg.EntArc);
    CheckCount(jg.EntTextN, jg.EntText);
    CheckCount(jg.EntPntN, jg.EntPnt);
    CheckCount(jg.EntMarkN, jg.EntMark);
    CheckCount(jg.EntDimN, jg.EntDim);
    CheckCount(jg.EntBlkN, jg.EntBlk);
    CheckCount(jg.EntSld2N, jg.EntSld2);
    CheckCount(jg.EntSld3N, jg.EntSld3);
    CheckCount(jg.EntSld4N, jg.EntSld4);
    CheckCount(jg.EntSldCN, jg.EntSldC);
    CheckCount(jg.EntSldEN, jg.EntSldE);
    CheckCount(jg.EntSldON, jg.EntSldO);
    CheckCount(jg.EntSldGN, jg.EntSldG);
    // The drawing order names only records that exist.
    const int32_t counts[] = {0,           jg.EntLineN, jg.EntCircN, jg.EntArcN,
                              jg.EntTextN, jg.EntPntN,  jg.EntMarkN, jg.EntDimN,
                              jg.EntBlkN,  jg.EntSld2N, jg.EntSld3N, jg.EntSld4N,
                              jg.EntSldCN, jg.EntSldEN, jg.EntSldON, jg.EntSldGN};
    for (int32_t i = 0; i < jg.EntN; ++i) {
        const TJwwEntNo &e = jg.EntNo[static_cast<std::size_t>(i)];
        if (e.yn < kYnLine || e.yn > kYnSldG || e.no < 0 || e.no >= counts[e.yn]) {
            fuzz::Fail("drawing order names a missing record");
        }
    }
    return 0;
}
