// EQ response math: one band at one point, and a whole curve frame as the curve view draws it.
#include "libeq/eqmath.h"
#include "libeq/libeq.h"

#include <array>
#include <benchmark/benchmark.h>
#include <cstdint>
#include <vector>

namespace {

struct Band
{
    double f, db, q;
};

// Fifteen peaking bands spread over the audio range, as on the music input.
constexpr std::array<Band, 15> kBands = { {
    { 25, 3, 1 },
    { 40, -2, 1.4 },
    { 63, 4, 2 },
    { 100, -6, 0.7 },
    { 160, 2, 1 },
    { 250, -3, 3 },
    { 400, 5, 1 },
    { 630, -1, 1.26 },
    { 1000, 6, 1 },
    { 1600, -4, 2.5 },
    { 2500, 2, 1 },
    { 4000, -5, 0.8 },
    { 6300, 3, 4.5 },
    { 10000, -2, 1 },
    { 16000, 4, 0.6 },
} };
constexpr double kHpf = 40;
constexpr double kLpf = 18000;

void BM_GainValue(benchmark::State &state)
{
    double x = 20;
    for (auto _ : state) {
        benchmark::DoNotOptimize(get_gain_value(x, 1000, 6, 1, 0));
        x = x < 20000 ? x * 1.01 : 20;
    }
}
BENCHMARK(BM_GainValue);

// One frame: the response of every band and both filters at every column, summed into the bold
// curve. Coefficients once per band, the per-column term once per column, as the view does.
void BM_CurveColumns(benchmark::State &state)
{
    const auto columns = static_cast<std::size_t>(state.range(0));
    eq::EqMath math;
    math.setWH(static_cast<double>(columns), 300);
    math.setGainRange(-240, 120);
    std::vector<double> freqs(columns);
    std::vector<double> phis(columns);
    std::vector<std::int32_t> curve(columns);
    std::vector<std::int32_t> sum(columns);
    for (auto _ : state) {
        for (std::size_t i = 0; i < columns; ++i)
            freqs[i] = math.get_value_from_x(static_cast<double>(i));
        eq::EqMath::columnPhis(freqs, phis);
        eq::EqMath::highGainValues(phis, kHpf, false, 1, sum);
        eq::EqMath::lowGainValues(phis, kLpf, false, 0, curve);
        for (std::size_t i = 0; i < columns; ++i)
            sum[i] += curve[i];
        for (const Band &b : kBands) {
            eq::EqMath::gainValues(phis, b.f, b.db, b.q, 0, curve);
            for (std::size_t i = 0; i < columns; ++i)
                sum[i] += curve[i];
        }
        benchmark::DoNotOptimize(sum.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(columns) * 17);
}
BENCHMARK(BM_CurveColumns)->Arg(1600)->Unit(benchmark::kMicrosecond);

// The same frame through the exported per-point functions, for comparison.
void BM_CurveColumnsPerPoint(benchmark::State &state)
{
    const auto columns = static_cast<std::size_t>(state.range(0));
    eq_set_wh(static_cast<double>(columns), 300);
    std::vector<std::int32_t> sum(columns);
    for (auto _ : state) {
        for (std::size_t i = 0; i < columns; ++i) {
            const double x = eq_get_value_from_x(static_cast<double>(i));
            std::int32_t total
                = get_high_gain_value(x, kHpf, 0, 1) + get_low_gain_value(x, kLpf, 0, 0);
            for (const Band &b : kBands)
                total += get_gain_value(x, b.f, b.db, b.q, 0);
            sum[i] = total;
        }
        benchmark::DoNotOptimize(sum.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(columns) * 17);
}
BENCHMARK(BM_CurveColumnsPerPoint)->Arg(1600)->Unit(benchmark::kMicrosecond);

} // namespace
