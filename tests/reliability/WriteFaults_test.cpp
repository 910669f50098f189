// Every write path under injected faults: whichever call of whichever step fails (the
// second write of a file written in parts included), the target afterwards is either the
// complete new file or absent, never partial, and no temporary file is left beside it. When
// the deletion that follows a failed write fails as well, the old file stays as it was.
// A file that was not there before a failed write is still not there.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>

#include "app/Settings.h"
#include "platform/FileSystem.h"
#include "support/TempDir.h"
#include <k207/JwwGaibu.h>

namespace k207 {
namespace {

using platform::FsStep;

constexpr std::array<FsStep, 4> kWriteSteps = {FsStep::Create, FsStep::Write, FsStep::Flush,
                                               FsStep::Rename};

const char *StepName(FsStep s) {
    switch (s) {
    case FsStep::Create:
        return "create";
    case FsStep::Write:
        return "write";
    case FsStep::Flush:
        return "flush";
    case FsStep::Rename:
        return "rename";
    case FsStep::Delete:
        return "delete";
    }
    return "?";
}

// Counts the calls of every step; fails call number `failAt` (1-based) of `step`, and every
// delete when `failDelete`.
struct Injector {
    FsStep step = FsStep::Create;
    int failAt = 0; // 0: no fault
    bool failDelete = false;
    std::array<int, 5> calls{};

    static bool Hook(FsStep s, void *context) {
        auto *self = static_cast<Injector *>(context);
        const int n = ++self->calls[static_cast<std::size_t>(s)];
        return (s == self->step && n == self->failAt) || (s == FsStep::Delete && self->failDelete);
    }
    int Calls(FsStep s) const { return calls[static_cast<std::size_t>(s)]; }
};

// Installs the injector while it lives.
class Installed {
  public:
    explicit Installed(Injector &i) { platform::SetFsFaultHook(&Injector::Hook, &i); }
    ~Installed() { platform::SetFsFaultHook(nullptr, nullptr); }
    Installed(const Installed &) = delete;
    Installed &operator=(const Installed &) = delete;
};

using test::TempDir;

// One writer: writes its file at `path`; true on success.
struct Writer {
    const char *name;
    const char16_t *file;
    std::function<bool(TextView path)> write;
};

// A small drawing written back, as the tool does.
bool SaveCommands(TextView path, bool utf8, bool loneSurrogate) {
    TJGdata g;
    g.MojiCode = utf8;
    g.SendMem(u"hd");
    g.S_Line(0, 0, 10, 5);
    g.S_Circle(1, 2, 3);
    g.S_Text(0, 0, 0, 1, 0, loneSurrogate ? Text(u"壁\xD800x") : Text(u"壁 テキスト"));
    return g.SaveTempFile(path);
}

const Writer kWriters[] = {
    {"command file, UTF-8 (mark and lines written apart)", u"JWC_TEMP.TXT",
     [](TextView p) { return SaveCommands(p, true, false); }},
    {"command file, UTF-8 with a lone surrogate mended", u"JWC_TEMP.TXT",
     [](TextView p) { return SaveCommands(p, true, true); }},
    {"command file, ANSI code page", u"JWC_TEMP.TXT",
     [](TextView p) { return SaveCommands(p, false, false); }},
    {"settings file", u"k207.dat",
     [](TextView p) {
         return SaveDatFile(p, WindowSettings{-120, 34, {true}});
     }},
};

const std::string kOld = "old contents\r\n";

TEST(WriteFaults, EveryFailedCallLeavesTheNewFileOrNone) {
    for (const Writer &w : kWriters) {
        SCOPED_TRACE(w.name);
        // A clean run: the complete new bytes and how often each step is reached.
        Injector clean;
        std::string complete;
        {
            TempDir folder;
            folder.Write(w.file, kOld);
            Installed hook(clean);
            ASSERT_TRUE(w.write(folder.Path(w.file)));
            complete = folder.Read(w.file);
            EXPECT_EQ(folder.Count(), 1u);
        }
        ASSERT_NE(complete, kOld);
        EXPECT_EQ(clean.Calls(FsStep::Delete), 0); // a successful write deletes nothing
        for (FsStep step : kWriteSteps) {
            ASSERT_GE(clean.Calls(step), 1) << StepName(step);
            for (int k = 1; k <= clean.Calls(step); ++k) {
                for (const bool oldThere : {true, false}) {
                    for (const bool failDelete : {false, true}) {
                        SCOPED_TRACE(std::string(StepName(step)) + " call " + std::to_string(k) +
                                     (oldThere ? ", old file there" : ", no old file") +
                                     (failDelete ? ", delete fails too" : ""));
                        TempDir folder;
                        if (oldThere) {
                            folder.Write(w.file, kOld);
                        }
                        Injector faults{step, k, failDelete};
                        bool ok = true;
                        {
                            Installed hook(faults);
                            ok = w.write(folder.Path(w.file));
                        }
                        EXPECT_FALSE(ok);
                        const bool oldStays = oldThere && failDelete;
                        EXPECT_EQ(folder.Read(w.file), oldStays ? kOld : "<missing>");
                        EXPECT_EQ(folder.Count(), oldStays ? 1u : 0u); // no temporary file
                    }
                }
            }
        }
        // A delete that would fail is never needed when the write succeeds.
        TempDir folder;
        folder.Write(w.file, kOld);
        Injector deleteFails{FsStep::Delete, 0, true};
        {
            Installed hook(deleteFails);
            EXPECT_TRUE(w.write(folder.Path(w.file)));
        }
        EXPECT_EQ(folder.Read(w.file), complete);
        EXPECT_EQ(folder.Count(), 1u);
    }
}

} // namespace
} // namespace k207
