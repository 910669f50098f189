// Throughput of the exchange file's hot paths on generated drawings: decoding and encoding,
// the line tokenizer, the command list, the re-emission and the whole read.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/ExchangeGen.h"
#include "exchange/Tokenizer.h"
#include "platform/TextFile.h"
#include <k207/JwwGaibu.h>

namespace {

using k207::Text;
using k207::TextView;
using k207::bench::GenEncoding;
using k207::bench::GenOptions;
namespace platform = k207::platform;

// A generated file on disk, removed again when the program ends.
class TempExchangeFile {
  public:
    TempExchangeFile(const GenOptions &o, const char *tag) {
        // The process id keeps programs running at once apart, the tag the files of one run.
        path_ = std::filesystem::temp_directory_path() /
                ("k207-bench-" + std::to_string(::getpid()) + "-" + tag + ".txt");
        const std::string bytes = k207::bench::GenerateExchange(o);
        size_ = bytes.size();
        std::FILE *f = std::fopen(path_.string().c_str(), "wb");
        if (f != nullptr) {
            std::fwrite(bytes.data(), 1, bytes.size(), f);
            std::fclose(f);
        }
    }
    ~TempExchangeFile() {
        std::error_code ignored;
        // The overload with an error code reports a failure instead of throwing, which a
        // destructor must not do; a file already gone does no harm.
        std::filesystem::remove(path_, ignored);
    }
    Text Name() const { return Text(path_.u16string()); }
    std::size_t Size() const { return size_; }

  private:
    std::filesystem::path path_;
    std::size_t size_ = 0;
};

GenOptions Options(std::uint64_t entities, GenEncoding encoding, bool polylinesOnly = false) {
    GenOptions o;
    o.entities = entities;
    // A fixed seed gives each run the same drawing, so figures from different runs can be
    // compared.
    o.seed = 1;
    o.encoding = encoding;
    o.polylinesOnly = polylinesOnly;
    return o;
}

const TempExchangeFile &File1mUtf8() {
    // Built on the first call and kept to the program's end, so a run whose benchmarks do not ask
    // for it does not generate it.
    static const TempExchangeFile f(Options(1000000, GenEncoding::Utf8Bom), "1m-utf8");
    return f;
}
const TempExchangeFile &File1mSjis() {
    static const TempExchangeFile f(Options(1000000, GenEncoding::ShiftJis), "1m-sjis");
    return f;
}

// A drawing of a million entities as read from the UTF-8 file, built once.
k207::TJGdata &LargeModel() {
    static const std::unique_ptr<k207::TJGdata> jg = [] {
        auto g = std::make_unique<k207::TJGdata>();
        g->OpenTempFile(File1mUtf8().Name());
        return g;
    }();
    return *jg;
}

// About 100 000 polylines of 3 to 8 lines each (550 000 lines), and nothing else.
k207::TJGdata &PolylineModel() {
    static const std::unique_ptr<k207::TJGdata> jg = [] {
        // Local to the lambda, so the file is removed as soon as the model is built; the one in
        // File1mUtf8 stays for BM_OpenTempFile.
        const TempExchangeFile f(Options(550000, GenEncoding::Utf8Bom, true), "polylines");
        auto g = std::make_unique<k207::TJGdata>();
        g->OpenTempFile(f.Name());
        return g;
    }();
    return *jg;
}

// Body bytes (no byte-order mark) of a 100 000-entity file.
const std::string &Body(GenEncoding encoding) {
    static std::string bytes[2];
    std::string &b = bytes[encoding == GenEncoding::Utf8Bom ? 0 : 1];
    // An empty slot means not generated yet; later calls hand out the same string, so generation
    // is paid once per encoding.
    if (b.empty()) {
        b = k207::bench::GenerateExchange(Options(100000, encoding));
        std::size_t bom = 0;
        // Called for the length of the mark, which it leaves in bom; the encoding is known
        // already.
        platform::DetectEncoding(b, bom);
        b.erase(0, bom);
    }
    return b;
}

std::vector<Text> Lines(std::size_t entities) {
    const std::string bytes =
        k207::bench::GenerateExchange(Options(entities, GenEncoding::Utf8Bom));
    std::size_t bom = 0;
    const platform::TextEncoding enc = platform::DetectEncoding(bytes, bom);
    // The view points into bytes, so bytes must outlive the loop; starting at bom keeps the mark
    // out of the first line.
    platform::TextLines lines(std::string_view(bytes).substr(bom), enc);
    std::vector<Text> out;
    Text line;
    while (lines.Next(line)) {
        out.push_back(line);
    }
    return out;
}

void BM_Decode(benchmark::State &state, GenEncoding encoding) {
    // Fetched before the loop, so generating the file is not timed.
    const std::string &bytes = Body(encoding);
    const auto enc = encoding == GenEncoding::Utf8Bom ? platform::TextEncoding::Utf8
                                                      : platform::TextEncoding::Ansi;
    Text out;
    for (auto _ : state) {
        // DecodeAppend adds to out, so without this the text would grow by the whole body each
        // round.
        out.clear();
        platform::DecodeAppend(bytes, enc, out);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
// The second argument names the case, here BM_Decode/Utf8, and the third goes to the function.
BENCHMARK_CAPTURE(BM_Decode, Utf8, GenEncoding::Utf8Bom);
BENCHMARK_CAPTURE(BM_Decode, Cp932, GenEncoding::ShiftJis);

void BM_Encode(benchmark::State &state, GenEncoding encoding) {
    Text text;
    // Both encodings start from the same text, the UTF-8 body decoded once outside the timing, so
    // only the encoder differs.
    platform::DecodeAppend(Body(GenEncoding::Utf8Bom), platform::TextEncoding::Utf8, text);
    std::string out;
    std::size_t produced = 0;
    for (auto _ : state) {
        out.clear();
        if (encoding == GenEncoding::Utf8Bom) {
            platform::EncodeUtf8Append(text, out);
        } else {
            platform::EncodeAnsiAppend(text, out);
        }
        produced = out.size();
        benchmark::DoNotOptimize(out.data());
    }
    // Bytes of encoded output, so the figures compare with decoding.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * produced));
}
BENCHMARK_CAPTURE(BM_Encode, Utf8, GenEncoding::Utf8Bom);
BENCHMARK_CAPTURE(BM_Encode, Cp932, GenEncoding::ShiftJis);

void BM_TokenizeLine(benchmark::State &state) {
    std::vector<std::string> lines;
    std::size_t bytes = 0;
    for (const Text &l : Lines(20000)) {
        lines.emplace_back();
        // Each line is encoded ahead of the timed loop into a string of its own, because Split is
        // given UTF-8 bytes here and not Text.
        k207::platform::EncodeUtf8Append(l, lines.back());
        bytes += lines.back().size();
    }
    // One tokenizer serves all lines and rounds, so building it is not part of the figure.
    k207::detail::Tokenizer t;
    for (auto _ : state) {
        for (const std::string &l : lines) {
            t.Split(l, k207::detail::LineCoding::Utf8);
            benchmark::DoNotOptimize(t.Count());
        }
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * lines.size()));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_TokenizeLine);

void BM_SendMem(benchmark::State &state) {
    const std::vector<Text> lines = Lines(2000);
    k207::TJGdata jg;
    for (auto _ : state) {
        for (const Text &l : lines) {
            jg.SendMem(l);
        }
        // StopJwwGaibu runs between rounds on the reused jg with the clock stopped, so the figure
        // is for the SendMem calls.
        state.PauseTiming();
        jg.StopJwwGaibu();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * lines.size()));
}
BENCHMARK(BM_SendMem);

// Runs one emission per round on a model that several benchmarks share. S_Init and the hd line
// come before every emission and are timed with it; StopJwwGaibu follows each one untimed.
// Whatever a round leaves in jg is there for the next benchmark too.
void ReEmit(benchmark::State &state, k207::TJGdata &jg, bool grouped) {
    for (auto _ : state) {
        jg.S_Init();
        jg.SendMem(u"hd");
        if (grouped) {
            jg.S_EntAllp(-1, -1, -1, -1, -1, -1, -1, 0);
        } else {
            jg.S_EntAll(-1, -1, -1, -1, -1, -1, -1, 0);
        }
        benchmark::DoNotOptimize(jg.t_MemN);
        state.PauseTiming();
        jg.StopJwwGaibu();
        state.ResumeTiming();
    }
    // Counts EntN entities a round for both variants, so plain and grouped figures compare
    // directly.
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * jg.EntN);
}

void BM_S_EntAll_1M(benchmark::State &state) {
    // The first call of LargeModel generates and reads a million entities, before ReEmit's timed
    // loop begins.
    ReEmit(state, LargeModel(), false);
}
BENCHMARK(BM_S_EntAll_1M)->Unit(benchmark::kMillisecond);

void BM_S_EntAllp_1M(benchmark::State &state) {
    ReEmit(state, LargeModel(), true);
}
BENCHMARK(BM_S_EntAllp_1M)->Unit(benchmark::kMillisecond);

// The grouping variant against the plain one on the same 100 000 polylines.
void BM_S_EntAll_Polylines100k(benchmark::State &state) {
    ReEmit(state, PolylineModel(), false);
}
BENCHMARK(BM_S_EntAll_Polylines100k)->Unit(benchmark::kMillisecond);

void BM_S_EntAllp_Polylines100k(benchmark::State &state) {
    ReEmit(state, PolylineModel(), true);
}
BENCHMARK(BM_S_EntAllp_Polylines100k)->Unit(benchmark::kMillisecond);

void BM_OpenTempFile(benchmark::State &state, bool sjis) {
    // The conditional calls just one of the two, so only the file needed is written, and before
    // the timing starts.
    const TempExchangeFile &f = sjis ? File1mSjis() : File1mUtf8();
    for (auto _ : state) {
        // A new model each round keeps one read from building on the last; constructing it is
        // inside the timing.
        auto jg = std::make_unique<k207::TJGdata>();
        benchmark::DoNotOptimize(jg->OpenTempFile(f.Name()));
        state.PauseTiming();
        jg.reset(); // freeing the model is not part of the read
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * f.Size()));
}
BENCHMARK_CAPTURE(BM_OpenTempFile, Utf8_1M, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_OpenTempFile, Cp932_1M, true)->Unit(benchmark::kMillisecond);

} // namespace
