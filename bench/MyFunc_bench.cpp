// Throughput of the number conversions that run once per value of every exchange file.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "common/MyFunc.h"

namespace {

constexpr std::size_t kSamples = 4096; // a power of two, for cheap wrapping

// Drawing coordinates as they usually come: a few decimals, integers, halves, small steps.
std::vector<double> TypicalValues() {
    std::mt19937_64 rng(7);
    std::vector<double> out;
    for (std::size_t k = 0; k < kSamples; ++k) {
        const double whole = static_cast<double>(rng() % 100000);
        const int decimals = static_cast<int>(rng() % 5);
        const double frac = static_cast<double>(rng() % 10000) / 10000.0;
        double v = decimals == 0 ? whole
                                 : std::round((whole + frac) * std::pow(10.0, decimals)) /
                                       std::pow(10.0, decimals);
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
        const double angle = static_cast<double>(rng() % 3600) / 10.0 * 3.14159265358979 / 180.0;
        out.push_back(r * std::cos(angle));
    }
    return out;
}

std::vector<std::u16string> Texts(const std::vector<double> &values) {
    std::vector<std::u16string> out;
    for (double v : values) {
        out.push_back(k207::FloatToText(v));
    }
    return out;
}

void BM_FloatToChars_Typical(benchmark::State &state) {
    const auto values = TypicalValues();
    char buf[k207::kFloatCharsMax];
    std::size_t k = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(k207::FloatToChars(values[k++ & (kSamples - 1)], buf));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FloatToChars_Typical);

void BM_FloatToChars_Computed(benchmark::State &state) {
    const auto values = ComputedValues();
    char buf[k207::kFloatCharsMax];
    std::size_t k = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(k207::FloatToChars(values[k++ & (kSamples - 1)], buf));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FloatToChars_Computed);

void BM_FloatToText_Typical(benchmark::State &state) {
    const auto values = TypicalValues();
    std::size_t k = 0;
    for (auto _ : state) {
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

void BM_TextToInt(benchmark::State &state) {
    std::mt19937_64 rng(13);
    std::vector<std::u16string> texts;
    for (std::size_t k = 0; k < kSamples; ++k) {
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
        v = v == 1000 ? -1000 : v + 1;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_IntToChars);

} // namespace
