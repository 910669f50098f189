// Scratch files for the fuzz targets: the library reads and writes real files, so each
// input goes through a file in a RAM-backed folder (/dev/shm where there is one) that
// belongs to this process alone.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include <k207/MyFunc.h>

namespace k207::fuzz {

// The scratch folder, created on first use, with a trailing '/'.
inline const std::string &ScratchDir() {
    static const std::string dir = [] {
        const char *base = std::getenv("K207_FUZZ_SCRATCH");
        std::string root = base != nullptr && *base != '\0' ? base : "";
        if (root.empty()) {
            root = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
        }
        std::string d = root + "/k207-fuzz-" + std::to_string(getpid()) + "-XXXXXX";
        if (mkdtemp(d.data()) == nullptr) {
            std::perror("mkdtemp");
            std::abort();
        }
        return d + "/";
    }();
    return dir;
}

// The scratch file `name` as a path for the library (the names are ASCII).
inline Text ScratchPath(std::string_view name) {
    const std::string p = ScratchDir() + std::string(name);
    return Text(p.begin(), p.end());
}

// Writes `bytes` to the scratch file `name`, replacing it.
inline void WriteScratch(std::string_view name, const uint8_t *data, std::size_t size) {
    const std::string p = ScratchDir() + std::string(name);
    std::FILE *f = std::fopen(p.c_str(), "wb");
    if (f == nullptr || (size > 0 && std::fwrite(data, 1, size, f) != size) ||
        std::fclose(f) != 0) {
        std::perror("scratch file");
        std::abort();
    }
}

// Reads the scratch file `name` (empty when missing).
inline std::string ReadScratch(std::string_view name) {
    const std::string p = ScratchDir() + std::string(name);
    std::string out;
    if (std::FILE *f = std::fopen(p.c_str(), "rb")) {
        char buf[65536];
        std::size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) {
            out.append(buf, n);
        }
        std::fclose(f);
    }
    return out;
}

// Removes the scratch folder when the fuzzer exits normally.
struct ScratchCleanup {
    // Creating the folder first makes it outlive this object's destructor.
    ScratchCleanup() { ScratchDir(); }
    ~ScratchCleanup() {
        const std::string cmd = "rm -rf '" + ScratchDir() + "'";
        if (std::system(cmd.c_str()) != 0) {
            // nothing more to do at exit
        }
    }
};

// Fails loudly, so that libFuzzer keeps the input as a crash.
[[noreturn]] inline void Fail(const char *what) {
    std::fprintf(stderr, "k207 fuzz invariant broken: %s\n", what);
    std::abort();
}

} // namespace k207::fuzz
