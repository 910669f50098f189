// The settings file reader on arbitrary bytes: never fails, and what it returns survives a
// write and a second read unchanged.
#include <cstddef>
#include <cstdint>

#include "app/Settings.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size) {
    using namespace k207;
    static fuzz::ScratchCleanup cleanup;
    fuzz::WriteScratch("k207.dat", data, size);
    const WindowSettings s = OpenDatFile(fuzz::ScratchPath("k207.dat"));
    if (!SaveDatFile(fuzz::ScratchPath("copy.dat"), s)) {
        fuzz::Fail("the settings file was not written");
    }
    const WindowSettings t = OpenDatFile(fuzz::ScratchPath("copy.dat"));
    if (s.left != t.left || s.top != t.top || s.options != t.options) {
        fuzz::Fail("settings do not survive a write and a read");
    }
    return 0;
}
