// k207_pass: the batch pass (read, correct the texts, re-emit, write) driven straight on the
// library without the session layer; the whole-program benchmark falls back to it where the
// batch command is not built, and a profile of it shows the library alone.
// Usage: k207_pass [--group-polylines] IN OUT
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/TextFile.h"
#include <k207/JwwGaibu.h>

namespace {

k207::Text Utf16(const char *s) {
    k207::Text out;
    k207::platform::DecodeAppend(s, k207::platform::TextEncoding::Utf8, out);
    return out;
}

// The free-size texts get a usable size and a zero spacing, as the tool's OK pass does.
void ZeroSpacing(k207::TJGdata &jg) {
    for (int32_t i = 0; i < jg.EntTextN; ++i) {
        k207::TJwwEntText &t = jg.EntText[static_cast<std::size_t>(i)];
        if (t.cn == 0) {
            if (!(t.mw > 0.0)) {
                t.mw = jg.Mojisyu[1].mw;
            }
            if (!(t.mh > 0.0)) {
                t.mh = jg.Mojisyu[1].mh;
            }
            t.md = 0.0;
        }
        if (t.st.size() == 255) {
            int32_t stop = 0;
            t.st = k207::LeftByWidth(t.st, 0, 255, stop);
        }
    }
}

} // namespace

int main(int argc, char **argv) {
    int i = 1;
    bool group = false;
    if (i < argc && std::strcmp(argv[i], "--group-polylines") == 0) {
        group = true;
        ++i;
    }
    if (argc - i != 2) {
        std::fputs("usage: k207_pass [--group-polylines] IN OUT\n", stderr);
        return 2;
    }
    k207::TJGdata jg;
    if (!jg.OpenTempFile(Utf16(argv[i]))) {
        std::fprintf(stderr, "k207_pass: cannot read %s\n", argv[i]);
        return 1;
    }
    jg.S_Init();
    ZeroSpacing(jg);
    jg.SendMem(u"hd");
    if (group) {
        jg.S_EntAllp(-1, -1, -1, -1, -1, -1, -1, 0);
    } else {
        jg.S_EntAll(-1, -1, -1, -1, -1, -1, -1, 0);
    }
    jg.S_LGrp(jg.CurLGrp);
    jg.S_Lay(jg.CurLay);
    if (!jg.SaveTempFile(Utf16(argv[i + 1]))) {
        std::fprintf(stderr, "k207_pass: cannot write %s\n", argv[i + 1]);
        return 1;
    }
    return 0;
}
