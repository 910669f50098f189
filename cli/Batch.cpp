// k207-batch: reads an exchange file as the tool does at start-up, runs the OK pass and
// writes the command file; or prints the model as JSON. Unlike the window, it talks to a
// person or a script, so it reports every file error and then leaves all files alone.
#include "cli/Batch.h"

#include <optional>

#include <k207/Version.h>

#include "app/Session.h"
#include "cli/JsonDump.h"
#include "platform/FileSystem.h"
#include "platform/TextFile.h"

namespace k207 {
namespace {

constexpr char kUsage[] =
    "usage: k207-batch [--negative-only] [--group-polylines] [-o OUT] EXCHANGE_FILE\n"
    "       k207-batch --dump-json EXCHANGE_FILE\n"
    "       k207-batch --help | --version\n"
    "Zeroes the character spacing of the free-size texts read from EXCHANGE_FILE\n"
    "(JWC_TEMP.TXT) and writes the host's commands over it, or to OUT.\n"
    "  --negative-only    zero only the spacings that are not positive\n"
    "  --group-polylines  write the lines of each polyline as one block after the rest\n"
    "  -o OUT             write the commands to OUT; EXCHANGE_FILE stays as it is\n"
    "  --dump-json        print the drawing model as read, as JSON; change nothing\n"
    "After writing, one line on standard error says what the pass changed.\n"
    "Exit status: 0 done, 1 a file could not be read or written (nothing changed),\n"
    "2 bad arguments.\n";

struct Options {
    bool help = false;
    bool version = false;
    bool negativeOnly = false;
    bool groupPolylines = false;
    bool dumpJson = false;
    std::optional<Text> output;
    Text input;
};

std::string Utf8(TextView s) {
    std::string out;
    platform::EncodeUtf8Append(s, out);
    return out;
}

// Fills `o`; on bad arguments returns false with the reason in `why`.
bool ParseArgs(const std::vector<Text> &args, Options &o, std::string &why) {
    std::vector<Text> positional;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const Text &a = args[i];
        if (optionsEnded || a.size() < 2 || a[0] != u'-') {
            positional.push_back(a);
        } else if (a == u"--") {
            optionsEnded = true;
        } else if (a == u"--help" || a == u"-h") {
            o.help = true;
        } else if (a == u"--version") {
            o.version = true;
        } else if (a == u"--negative-only") {
            o.negativeOnly = true;
        } else if (a == u"--group-polylines") {
            o.groupPolylines = true;
        } else if (a == u"--dump-json") {
            o.dumpJson = true;
        } else if (a == u"-o") {
            if (o.output || i + 1 >= args.size() || args[i + 1].empty()) {
                why = o.output ? "-o given twice" : "-o needs a file name";
                return false;
            }
            o.output = args[++i];
        } else {
            why = "unknown option " + Utf8(a);
            return false;
        }
    }
    if (o.help || o.version) {
        return true;
    }
    if (positional.size() != 1 || positional[0].empty()) {
        why = positional.size() > 1 ? "more than one EXCHANGE_FILE" : "no EXCHANGE_FILE given";
        return false;
    }
    if (o.dumpJson && (o.output || o.negativeOnly || o.groupPolylines)) {
        why = "--dump-json takes no other option";
        return false;
    }
    o.input = positional[0];
    return true;
}

// One line: what failed, on which file, and the reason the system gave.
void Fail(std::string &err, std::string_view what, TextView path, std::string_view reason) {
    err += "k207-batch: ";
    err += what;
    err += ' ';
    err += Utf8(path);
    if (!reason.empty()) {
        err += ": ";
        err += reason;
    }
    err += '\n';
}

std::string Count(int32_t n, std::string_view one) {
    return std::to_string(n) + " " + std::string(one) + (n == 1 ? "" : "s");
}

// What the pass did, for scripts and people: texts changed out of texts read, and the
// block references that the write-back leaves out.
void Report(std::string &err, TextView target, const PassCounts &c, int32_t blocks) {
    err += "k207-batch: wrote " + Utf8(target) + ": corrected " + std::to_string(c.changed) +
           " of " + Count(c.texts, "text") + " (spacing " + std::to_string(c.spacing) +
           ", size " + std::to_string(c.size) + ", cut " + std::to_string(c.cut) + "); " +
           Count(blocks, "block reference") + " not written back\n";
}

// Writes the command list to `target`, all or nothing: unlike SaveTempFile, a failed
// write leaves `target` (and the input) as they were.
bool WriteCommands(const TJGdata &jg, TextView target) {
    return jg.WriteCommandFile(target);
}

int Run(const Options &o, TJGdata &jg, std::string &out, std::string &err) {
    if (!jg.OpenTempFile(o.input)) {
        Fail(err, "cannot read", o.input, platform::LastFileError());
        return kBatchFileError;
    }
    if (o.dumpJson) {
        DumpJson(jg, out);
        return kBatchOk;
    }
    jg.S_Init();
    const WriteBackResult done = QueueWriteBack(jg, o.negativeOnly, o.groupPolylines, nullptr);
    if (!done.complete) {
        Fail(err, "stopped by the Esc key; nothing written to", o.input, {});
        return kBatchFileError;
    }
    const Text &target = o.output ? *o.output : o.input;
    if (!WriteCommands(jg, target)) {
        Fail(err, "cannot write", target, platform::LastFileError());
        return kBatchFileError;
    }
    Report(err, target, done.texts, jg.EntBlkN);
    return kBatchOk;
}

} // namespace

int RunBatch(const std::vector<Text> &args, std::string &out, std::string &err, TJGdata *model) {
    Options options;
    std::string why;
    if (!ParseArgs(args, options, why)) {
        err += "k207-batch: " + why + "\n";
        err += kUsage;
        return kBatchUsage;
    }
    if (options.help) {
        out += kUsage;
        return kBatchOk;
    }
    if (options.version) {
        out += "k207-batch " K207_VERSION_STRING "\n";
        return kBatchOk;
    }
    if (model != nullptr) {
        return Run(options, *model, out, err);
    }
    TJGdata jg;
    return Run(options, jg, out, err);
}

} // namespace k207
