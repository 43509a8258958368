// The line-profile tool's power spectrum: one 1,450-point profile, on one thread and on every
// processor the process may use (identical values either way).
#include <benchmark/benchmark.h>

#include <cmath>

#include "tools/transecta/Lineprofile.h"

namespace {

VqFloatMatrix Profile()
{
    VqFloatMatrix p(1450);
    for (int i = 0; i < 1450; ++i) p.GetData()[i] = float(std::sin(i * 0.37) * 100 + i % 17);
    return p;
}

void BM_PowerSpectrum1450(benchmark::State& state)
{
    const VqFloatMatrix profile = Profile();
    std::vector<long double> x, y;
    for (auto _ : state) {
        PowerSpectrumOverWavelength(x, y, profile, static_cast<int>(state.range(0)));
        benchmark::DoNotOptimize(y.data());
    }
}

} // namespace

// 1: one thread; 0: every usable processor.
BENCHMARK(BM_PowerSpectrum1450)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
