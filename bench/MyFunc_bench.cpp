// Throughput of the number conversions that run once per value of every exchange file.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include <k207/MyFunc.h>

namespace {

using k207::Text;

// Times the conversions between numbers and text with Google Benchmark. The generators each build
// kSamples values from a fixed seed, and the standard fixes the output of mt19937_64, so every run
// draws the same sequence. Most benchmarks walk such a set with a masked index; the IntToChars one
// counts through a range instead. Values and texts are prepared before the timed loop, which
// leaves the conversion, the index step and the handling of the result to be measured.
// SetItemsProcessed then reports conversions per second.
constexpr std::size_t kSamples = 4096; // a power of two, for cheap wrapping

// Drawing coordinates as they usually come: a few decimals, integers, halves, small steps.
std::vector<double> TypicalValues() {
    std::mt19937_64 rng(7);
    std::vector<double> out;
    for (std::size_t k = 0; k < kSamples; ++k) {
        const double whole = static_cast<double>(rng() % 100000);
        const int decimals = static_cast<int>(rng() % 5);
        const double frac = static_cast<double>(rng() % 10000) / 10000.0;
        // Rounds to the drawn number of decimals: whole 123, frac 0.4567 and 2 decimals give
        // 12345.67, rounded to 12346, then 123.46.
        double v = decimals == 0 ? whole
                                 : std::round((whole + frac) * std::pow(10.0, decimals)) /
                                       std::pow(10.0, decimals);
        // Two draws in eight replace the value, with 0.5 or with a multiple of 1e-5 from 0 to
        // 9e-5; the other six keep it.
        switch (rng() % 8) {
        case 0:
            v = 0.5;
            break;
        case 1:
            v = 1e-5 * static_cast<double>(rng() % 10);
            break;
        default:
            break;
        }
        // About a third of the values are negated. A zero among them becomes -0.0, so the set can
        // hold both zeros.
        out.push_back(rng() % 3 == 0 ? -v : v);
    }
    return out;
}

// Results of geometry (rotations, scaling): 16 or 17 significant digits.
std::vector<double> ComputedValues() {
    std::mt19937_64 rng(11);
    std::vector<double> out;
    for (std::size_t k = 0; k < kSamples; ++k) {
        const double r = static_cast<double>(rng() % 100000) / 10.0;
        // The draw is an angle in tenths of a degree, 0 to 359.9, turned into radians: 600 stands
        // for 60.0 degrees, whose cosine makes a radius of 100.0 come out near 50.
        const double angle = static_cast<double>(rng() % 3600) / 10.0 * 3.14159265358979 / 180.0;
        out.push_back(r * std::cos(angle));
    }
    return out;
}

// Whole numbers as most grid-snapped coordinates are.
std::vector<double> IntegerValues() {
    std::mt19937_64 rng(17);
    std::vector<double> out;
    for (std::size_t k = 0; k < kSamples; ++k) {
        // The cast to a signed type must come before the subtraction: an unsigned draw of 5 less
        // 100000 would wrap to a huge number. The range is -100000 to 99999.
        out.push_back(static_cast<double>(static_cast<int64_t>(rng() % 200000) - 100000));
    }
    return out;
}

// Magnitudes far outside drawing units: written in scientific form.
std::vector<double> ExtremeValues(bool tiny) {
    std::mt19937_64 rng(tiny ? 19 : 23);
    std::vector<double> out;
    for (std::size_t k = 0; k < kSamples; ++k) {
        const double mantissa = 1.0 + static_cast<double>(rng() % 1000000) / 1000000.0;
        // Exponents run from 20 to 299 and the mantissa stays below 2, so the values lie between
        // 1e-299 and 2e299, within the normal range of a double: none overflows or becomes
        // subnormal.
        const int exponent = static_cast<int>(rng() % 280) + 20;
        out.push_back(mantissa * std::pow(10.0, tiny ? -exponent : exponent));
    }
    return out;
}

// A drawing's mix as the batch pass writes it: mostly coordinates with a few decimals, whole
// numbers and zeros, and about a quarter computed values with 15 significant digits.
std::vector<double> DrawingValues() {
    const auto typical = TypicalValues();
    const auto computed = ComputedValues();
    std::mt19937_64 rng(29);
    std::vector<double> out;
    for (std::size_t k = 0; k < kSamples; ++k) {
        const uint64_t pick = rng() % 100;
        // Of 100 draws, 0 to 22 take a computed value, 23 to 29 a zero and the other 70 a typical
        // one. Indexing with k is valid because both source sets hold kSamples values.
        out.push_back(pick < 23 ? computed[k] : pick < 30 ? 0.0 : typical[k]);
    }
    return out;
}

// The parsing benchmarks get their input from the library's own writer, so they measure only the
// spellings that FloatToText produces.
std::vector<Text> Texts(const std::vector<double> &values) {
    std::vector<Text> out;
    for (double v : values) {
        out.push_back(k207::FloatToText(v));
    }
    return out;
}

// The allocation-free writer alone, as the re-emission calls it, on each set of values.
void BM_FloatToChars(benchmark::State &state, const std::vector<double> &values) {
    char buf[k207::kFloatCharsMax];
    std::size_t k = 0;
    for (auto _ : state) {
        // The mask wraps the index, 4095 being followed by 0, and is right only while the set
        // holds at least kSamples values; a shorter one would be read past its end.
        benchmark::DoNotOptimize(k207::FloatToChars(values[k++ & (kSamples - 1)], buf));
        // DoNotOptimize keeps just the returned value; this makes the compiler treat memory as
        // observed, so that the characters stored in buf are not dropped as unused.
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
}

// BENCHMARK registers a function that takes only the state, so this wrapper supplies the set of
// values.
void BM_FloatToChars_Typical(benchmark::State &state) {
    BM_FloatToChars(state, TypicalValues());
}
BENCHMARK(BM_FloatToChars_Typical);

void BM_FloatToChars_Computed(benchmark::State &state) {
    BM_FloatToChars(state, ComputedValues());
}
BENCHMARK(BM_FloatToChars_Computed);

// BENCHMARK_CAPTURE passes the set as the second argument and adds the label to the reported name,
// as in BM_FloatToChars/Integers.
BENCHMARK_CAPTURE(BM_FloatToChars, Integers, IntegerValues());
BENCHMARK_CAPTURE(BM_FloatToChars, Drawing, DrawingValues());
BENCHMARK_CAPTURE(BM_FloatToChars, Tiny, ExtremeValues(true));
BENCHMARK_CAPTURE(BM_FloatToChars, Huge, ExtremeValues(false));

void BM_FloatToText_Typical(benchmark::State &state) {
    const auto values = TypicalValues();
    std::size_t k = 0;
    for (auto _ : state) {
        // Each iteration also creates and destroys the returned Text, a cost that the FloatToChars
        // benchmarks, with their reused buffer, do not have.
        benchmark::DoNotOptimize(k207::FloatToText(values[k++ & (kSamples - 1)]));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FloatToText_Typical);

void BM_TextToFloat_Typical(benchmark::State &state) {
    const auto texts = Texts(TypicalValues());
    std::size_t k = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(k207::TextToFloat(texts[k++ & (kSamples - 1)]));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TextToFloat_Typical);

void BM_TextToFloat_Computed(benchmark::State &state) {
    const auto texts = Texts(ComputedValues());
    std::size_t k = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(k207::TextToFloat(texts[k++ & (kSamples - 1)]));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TextToFloat_Computed);

void FloatToTextOver(benchmark::State &state, const std::vector<double> &values) {
    std::size_t k = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(k207::FloatToText(values[k++ & (kSamples - 1)]));
    }
    state.SetItemsProcessed(state.iterations());
}

void TextToFloatOver(benchmark::State &state, const std::vector<double> &values) {
    // The texts are made before the loop because timing starts with its first iteration; otherwise
    // FloatToText would be measured too.
    const auto texts = Texts(values);
    std::size_t k = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(k207::TextToFloat(texts[k++ & (kSamples - 1)]));
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_FloatToText_Integers(benchmark::State &state) {
    FloatToTextOver(state, IntegerValues());
}
BENCHMARK(BM_FloatToText_Integers);

void BM_FloatToText_Computed(benchmark::State &state) {
    FloatToTextOver(state, ComputedValues());
}
BENCHMARK(BM_FloatToText_Computed);

void BM_FloatToText_Tiny(benchmark::State &state) {
    FloatToTextOver(state, ExtremeValues(true));
}
BENCHMARK(BM_FloatToText_Tiny);

void BM_FloatToText_Huge(benchmark::State &state) {
    FloatToTextOver(state, ExtremeValues(false));
}
BENCHMARK(BM_FloatToText_Huge);

void BM_TextToFloat_Integers(benchmark::State &state) {
    TextToFloatOver(state, IntegerValues());
}
BENCHMARK(BM_TextToFloat_Integers);

void BM_TextToFloat_Tiny(benchmark::State &state) {
    TextToFloatOver(state, ExtremeValues(true));
}
BENCHMARK(BM_TextToFloat_Tiny);

void BM_TextToFloat_Huge(benchmark::State &state) {
    TextToFloatOver(state, ExtremeValues(false));
}
BENCHMARK(BM_TextToFloat_Huge);

void BM_TextToInt(benchmark::State &state) {
    std::mt19937_64 rng(13);
    std::vector<Text> texts;
    for (std::size_t k = 0; k < kSamples; ++k) {
        // The draw fits in int32_t before the subtraction, which gives numbers from -1000 to 999.
        texts.push_back(k207::IntToText(static_cast<int32_t>(rng() % 2000) - 1000));
    }
    std::size_t k = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(k207::TextToInt(texts[k++ & (kSamples - 1)]));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TextToInt);

void BM_IntToChars(benchmark::State &state) {
    char buf[k207::kIntCharsMax];
    int32_t v = -1000;
    for (auto _ : state) {
        benchmark::DoNotOptimize(k207::IntToChars(v, buf));
        benchmark::ClobberMemory();
        // Steps through -1000 to 1000 and starts over, so numbers of one to four digits with both
        // signs occur without a table to read from.
        v = v == 1000 ? -1000 : v + 1;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_IntToChars);

} // namespace
