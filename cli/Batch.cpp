// k207-batch: reads an exchange file as the tool does at start-up, runs the OK pass and
// writes the command file; or prints the model as JSON, or writes the host commands of a
// model given as JSON. Unlike the window, it talks to a person or a script, so it reports
// every file error and then leaves all files alone.
#include "cli/Batch.h"

#include <algorithm>
#include <cstdio>
#include <optional>

#include <k207/Files.h>
#include <k207/Utf8.h>
#include <k207/Version.h>

#include "app/Pass.h"
#include "cli/JsonDump.h"
#include "cli/JsonEncoding.h"
#include "cli/JsonModel.h"

namespace k207 {
namespace {

// The usage, around the pass options' flags and lines, which come from their table (Usage).
constexpr char kUsageHead[] = "usage: k207-batch ";
constexpr char kUsageCommands[] =
    "[--group-polylines] [-o OUT] EXCHANGE_FILE\n"
    "       k207-batch --dump-json [-o MODEL.json] EXCHANGE_FILE\n"
    "       k207-batch --from-json MODEL.json -o OUT [--replace] [--group-polylines]\n"
    "       k207-batch --help | --version\n"
    "Zeroes the character spacing of the free-size texts read from EXCHANGE_FILE\n"
    "(JWC_TEMP.TXT) and writes the host's commands over it, or to OUT.\n";
constexpr char kUsageOptions[] =
    "  --group-polylines  write the lines of each polyline as one block after the rest\n"
    "  -o OUT             write the commands to OUT; EXCHANGE_FILE stays as it is\n"
    "  --dump-json        print the drawing model as read, as JSON in ASCII (other\n"
    "                     characters as \\u escapes), or write it to MODEL.json in UTF-8\n"
    "                     with -o; change nothing else\n"
    "  --from-json MODEL.json\n"
    "                     read a model in the JSON that --dump-json prints (- reads\n"
    "                     standard input; UTF-8, or UTF-16 with a byte-order mark) and\n"
    "                     write its entities to OUT as host commands, to be added to the\n"
    "                     drawing\n"
    "  --replace          with --from-json: delete the selection first (\"hd\"), as the\n"
    "                     tool does, so that the entities replace it\n"
    "After writing, one line on standard error says what was written; a second one\n"
    "warns when the CAD program will delete block references of the selection (on\n"
    "every path that writes \"hd\"), and another when texts hold characters that\n"
    "could not be decoded and will be written back damaged (--dump-json warns so too),\n"
    "or characters that the code page the file is written in cannot hold (\"?\" then).\n"
    "The report line also names the entities that the CAD program cannot draw (a line\n"
    "of length 0, a circle of radius 0, a text of blanks only ...), which are not\n"
    "written back either, when there are any.\n"
    "An exchange file that is not empty but holds no line of an exchange file at all\n"
    "(another format, random bytes) counts as one that cannot be read.\n"
    "Exit status: 0 done, 1 a file could not be read (or holds a bad JSON model) or\n"
    "written (nothing changed), 2 bad arguments.\n";

struct Options {
    bool help = false;
    bool version = false;
    PassOptions pass; // the window's options, each set by its flag (kPassOptions)
    bool groupPolylines = false;
    bool dumpJson = false;
    std::optional<Text> fromJson; // the model's file, "-" for standard input
    bool replace = false;
    std::optional<Text> output;
    Text input;
};

// The usage, with a flag and a line for each pass option. (Appended piece by piece: a chain
// of + on temporaries trips a false -Wrestrict in g++ 12.)
std::string Usage() {
    constexpr std::size_t kHelpColumn = 21; // where a flag's text starts
    std::string flags;
    std::string lines;
    for (const PassOption &option : kPassOptions) {
        flags.append("[").append(option.batchFlag).append("] ");
        const std::size_t flagEnd = 2 + option.batchFlag.size();
        lines.append("  ").append(option.batchFlag);
        if (flagEnd + 2 <= kHelpColumn) {
            lines.append(kHelpColumn - flagEnd, ' ');
        } else {
            lines.append("\n").append(kHelpColumn, ' ');
        }
        lines.append(option.batchHelp).append("\n");
    }
    return std::string(kUsageHead)
        .append(flags)
        .append(kUsageCommands)
        .append(lines)
        .append(kUsageOptions);
}

// The pass option that `arg` turns on; null when it is none.
const PassOption *PassOptionOfFlag(TextView arg) {
    for (const PassOption &option : kPassOptions) {
        if (std::equal(arg.begin(), arg.end(), option.batchFlag.begin(), option.batchFlag.end())) {
            return &option;
        }
    }
    return nullptr;
}

// True when a flag of a pass option was given.
bool AnyPassFlag(const Options &o) {
    return o.pass != PassOptions{};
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
        } else if (const PassOption *option = PassOptionOfFlag(a)) {
            o.pass.*option->member = true;
        } else if (a == u"--group-polylines") {
            o.groupPolylines = true;
        } else if (a == u"--dump-json") {
            o.dumpJson = true;
        } else if (a == u"--replace") {
            o.replace = true;
        } else if (a == u"--from-json") {
            if (o.fromJson || i + 1 >= args.size() || args[i + 1].empty()) {
                why = o.fromJson ? "--from-json given twice"
                                 : "--from-json needs a file name (- for standard input)";
                return false;
            }
            o.fromJson = args[++i];
        } else if (a == u"-o") {
            if (o.output || i + 1 >= args.size() || args[i + 1].empty()) {
                why = o.output ? "-o given twice" : "-o needs a file name";
                return false;
            }
            o.output = args[++i];
        } else {
            why = "unknown option " + TextToUtf8(a);
            return false;
        }
    }
    if (o.help || o.version) {
        return true;
    }
    if (o.fromJson) {
        why = !positional.empty()            ? "--from-json takes no EXCHANGE_FILE"
              : o.dumpJson || AnyPassFlag(o) ? "--from-json takes only -o, --replace and "
                                               "--group-polylines"
              : !o.output                    ? "--from-json needs -o OUT"
                                             : "";
        return why.empty();
    }
    if (o.replace) {
        why = "--replace needs --from-json";
        return false;
    }
    if (positional.size() != 1 || positional[0].empty()) {
        why = positional.size() > 1 ? "more than one EXCHANGE_FILE" : "no EXCHANGE_FILE given";
        return false;
    }
    if (o.dumpJson && (AnyPassFlag(o) || o.groupPolylines)) {
        why = "--dump-json takes only -o";
        return false;
    }
    if (o.dumpJson && o.output && *o.output == positional[0]) {
        // The host would carry out the JSON as its commands.
        why = "--dump-json -o would write the JSON over EXCHANGE_FILE";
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
    err += TextToUtf8(path);
    if (!reason.empty()) {
        err += ": ";
        err += reason;
    }
    err += '\n';
}

std::string Count(int32_t n, std::string_view one) {
    return std::to_string(n) + " " + std::string(one) + (n == 1 ? "" : "s");
}

// The block references that a write-back with "hd" leaves out are lost from the drawing:
// the host deletes them with the rest of the selection, and nothing draws them again. A
// person must hear that in words, not only as a count.
void WarnBlocks(std::string &err, int32_t blocks) {
    if (blocks > 0) {
        err += "k207-batch: the CAD program will delete " +
               (blocks == 1 ? std::string("the block reference")
                            : "the " + Count(blocks, "block reference")) +
               " with the rest of the selection and not draw " + (blocks == 1 ? "it" : "them") +
               " again\n";
    }
}

// Texts that the reader could not decode hold U+FFFD where the host had its own characters;
// written back, they replace the host's texts damaged. `written`: the pass writes them back
// now; else a dump shows them, and a script may write them back later.
void WarnUndecodable(std::string &err, const TReadReport &report, bool written) {
    const int32_t n = report.undecodableTexts;
    if (n <= 0) {
        return;
    }
    const std::string they = n == 1 ? "it" : "they";
    err += "k207-batch: " + Count(n, "text") + (n == 1 ? " holds" : " hold") +
           " characters that could not be decoded" +
           (written ? "; " + they + " will be written back damaged, with \"?\" in their place"
                    : " (U+FFFD in the JSON); written back, " + they + " would be damaged") +
           (report.looksLikeUtf8 ? " (the file looks like UTF-8 without a byte-order mark)" : "") +
           "\n";
}

// Texts written back in the ANSI code page with "?" where it has no character of theirs
// (a file read as UTF-16 is written in the code page too).
void WarnUnrepresentable(std::string &err, const TReadReport &report) {
    const int32_t n = report.unrepresentableTexts;
    if (n > 0) {
        err += "k207-batch: " + Count(n, "text") + (n == 1 ? " holds" : " hold") +
               " characters that the code page of the written file cannot hold; " +
               (n == 1 ? "it" : "they") + " will be written back with \"?\" in their place\n";
    }
}

// The entities that the write-back leaves out because the CAD program cannot draw them,
// briefly by kind: "; 2 degenerate entities not written back (1 line, 1 circle)", or nothing.
std::string UndrawnClause(const UndrawnCounts &u) {
    if (u.Total() == 0) {
        return {};
    }
    struct Group {
        int32_t UndrawnCounts::*count;
        std::string_view name;
    };
    constexpr Group kGroups[] = {
        {&UndrawnCounts::lines, "line"},
        {&UndrawnCounts::circles, "circle"},
        {&UndrawnCounts::arcs, "arc"},
        {&UndrawnCounts::texts, "text"},
        {&UndrawnCounts::dimensions, "dimension"},
        {&UndrawnCounts::solids, "solid"},
    };
    std::string kinds;
    for (const Group &g : kGroups) {
        if (u.*g.count > 0) {
            kinds += (kinds.empty() ? "" : ", ") + Count(u.*g.count, g.name);
        }
    }
    const int32_t n = u.Total();
    return "; " + std::to_string(n) + (n == 1 ? " degenerate entity" : " degenerate entities") +
           " not written back (" + kinds + ")";
}

// What the pass did, for scripts and people: texts changed out of texts read, the block
// references that the write-back leaves out, and the entities the CAD program cannot draw;
// then what it loses, in words.
void Report(std::string &err, TextView target, const WriteBackResult &done, int32_t blocks,
            const TReadReport &read) {
    const PassCounts &c = done.texts;
    err += "k207-batch: wrote " + TextToUtf8(target) + ": corrected " + std::to_string(c.changed) +
           " of " + Count(c.texts, "text") + " (spacing " + std::to_string(c.spacing) + ", size " +
           std::to_string(c.size) + ", cut " + std::to_string(c.cut) + "); " +
           Count(blocks, "block reference") + " not written back" + UndrawnClause(done.undrawn) +
           "\n";
    WarnBlocks(err, blocks);
    WarnUndecodable(err, read, true);
    WarnUnrepresentable(err, read);
}

// Writes the command list to `target`, all or nothing: unlike SaveTempFile, a failed
// write leaves `target` (and the input) as they were.
bool WriteCommands(const TJGdata &jg, TextView target) {
    return jg.WriteCommandFile(target);
}

// Queues the model's entities as the tool writes its selection back: with `replace` "hd"
// first, so that the host deletes the selection; then every entity in drawing order
// (S_EntAll, or S_EntAllp with `groupPolylines`), which ends on the host's layer group and
// layer. False when a held Esc key stopped the re-emission, which empties the list.
bool QueueModel(TJGdata &jg, bool replace, bool groupPolylines) {
    if (replace) {
        jg.SendMem(u"hd");
    }
    if (groupPolylines) {
        jg.S_EntAllp(-1, -1, -1, -1, -1, -1, -1, 0);
    } else {
        jg.S_EntAll(-1, -1, -1, -1, -1, -1, -1, 0);
    }
    return !jg.StoppedByEsc();
}

// Where the model comes from, as the messages name it.
Text SourceOf(const Options &o) {
    if (!o.fromJson) {
        return o.input;
    }
    return *o.fromJson == u"-" ? Text(u"standard input") : *o.fromJson;
}

// Reads the model: the exchange file, or with --from-json the JSON model (a file, or
// standard input). False, with one line in `err`, when it cannot be read.
bool ReadModel(const Options &o, TJGdata &jg, std::string &err) {
    if (!o.fromJson) {
        if (!jg.OpenTempFile(o.input)) {
            Fail(err, "cannot read", o.input, LastFileError());
            return false;
        }
        // As good as a missing file: its model is empty, and "hd" would delete the whole
        // selection and draw nothing.
        if (jg.ReadReport().nothingRead) {
            Fail(err, "cannot read", o.input, "not one line of an exchange file in it");
            return false;
        }
        return true;
    }
    std::string json;
    if (!(*o.fromJson == u"-" ? ReadStandardInput(json) : ReadFileBytes(*o.fromJson, json))) {
        Fail(err, "cannot read", SourceOf(o), LastFileError());
        return false;
    }
    std::string why;
    if (!JsonTextToUtf8(json, why) || !ReadJsonModel(json, jg, why)) {
        Fail(err, "cannot read", SourceOf(o), why);
        return false;
    }
    return true; // the model holds it all now; the JSON text goes
}

// --from-json: the model's entities to OUT.
int WriteFromJson(const Options &o, TJGdata &jg, std::string &err) {
    const Text &target = *o.output;
    if (!QueueModel(jg, o.replace, o.groupPolylines)) {
        Fail(err, "stopped by the Esc key; nothing written to", target, {});
        return kBatchFileError;
    }
    if (!WriteCommands(jg, target)) {
        Fail(err, "cannot write", target, LastFileError());
        return kBatchFileError;
    }
    err += "k207-batch: wrote " + TextToUtf8(target) + ": " + std::to_string(jg.EntN) +
           (jg.EntN == 1 ? " entity" : " entities") + " from " + TextToUtf8(SourceOf(o)) + "; " +
           Count(jg.EntBlkN, "block reference") + " not written back\n";
    if (o.replace) {
        WarnBlocks(err, jg.EntBlkN); // "hd" deletes them, as the pass's does
    }
    return kBatchOk;
}

// --dump-json -o: the model as JSON to OUT, UTF-8 without a byte-order mark, replaced as a
// whole like every other output, so that no shell's redirection chooses its encoding.
int WriteJson(const Options &o, const TJGdata &jg, std::string &err) {
    std::string json;
    DumpJson(jg, json);
    if (!WriteFileAtomic(*o.output, {json})) {
        Fail(err, "cannot write", *o.output, LastFileError());
        return kBatchFileError;
    }
    err += "k207-batch: wrote " + TextToUtf8(*o.output) + ": the JSON model of " +
           TextToUtf8(o.input) + ", " + std::to_string(jg.EntN) +
           (jg.EntN == 1 ? " entity" : " entities") + "\n";
    WarnUndecodable(err, jg.ReadReport(), false);
    return kBatchOk;
}

// The tool's OK pass: the corrected selection over the exchange file, or to OUT.
int WritePass(const Options &o, TJGdata &jg, std::string &err) {
    const WriteBackResult done = QueueWriteBack(jg, {o.pass, o.groupPolylines}, nullptr);
    if (!done.complete) {
        Fail(err, "stopped by the Esc key; nothing written to", o.input, {});
        return kBatchFileError;
    }
    const Text &target = o.output ? *o.output : o.input;
    if (!WriteCommands(jg, target)) {
        Fail(err, "cannot write", target, LastFileError());
        return kBatchFileError;
    }
    Report(err, target, done, jg.EntBlkN, jg.ReadReport());
    return kBatchOk;
}

int Run(const Options &o, TJGdata &jg, std::string &out, std::string &err) {
    if (!ReadModel(o, jg, err)) {
        return kBatchFileError;
    }
    // Here, right after reading, whatever was read: the reader leaves its attribute state in
    // the very fields where the writer remembers the last command of each kind, so without
    // S_Init the first entities would lose the colour, line type ... commands that match the
    // file's last ones. (A dump does not look at that state.)
    jg.S_Init();
    if (o.dumpJson && o.output) {
        return WriteJson(o, jg, err);
    }
    if (o.dumpJson) {
        // ASCII, every other character as its \u escape: a shell that decodes the output in
        // its console's code page before it writes it to a file (Windows PowerShell's ">")
        // changes nothing then.
        DumpJson(jg, out, true);
        // A script that writes the model back would damage them: it must hear of them here.
        WarnUndecodable(err, jg.ReadReport(), false);
        return kBatchOk;
    }
    return o.fromJson ? WriteFromJson(o, jg, err) : WritePass(o, jg, err);
}

} // namespace

int RunBatch(const std::vector<Text> &args, std::string &out, std::string &err, TJGdata *model) {
    Options options;
    std::string why;
    if (!ParseArgs(args, options, why)) {
        err += "k207-batch: " + why + "\n";
        err += Usage();
        return kBatchUsage;
    }
    if (options.help) {
        out += Usage();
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

int BatchMain(const std::vector<Text> &args) {
    std::string out;
    std::string err;
    // The model is never freed: its record arrays and text memory go back at once when the
    // process ends, so freeing them first would only add time (it stays reachable from here
    // until then).
    static TJGdata *const model = new TJGdata;
    const int status = RunBatch(args, out, err, model);
    const bool outWritten = std::fwrite(out.data(), 1, out.size(), stdout) == out.size();
    // Standard error is the last channel there is: a failure to write to it cannot be told.
    (void)std::fwrite(err.data(), 1, err.size(), stderr);
    if ((!outWritten || std::fflush(stdout) != 0) && status == kBatchOk) {
        return kBatchFileError; // the JSON did not reach its reader
    }
    return status;
}

} // namespace k207
