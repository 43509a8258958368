// The scattering stages of the engine on one thread and on all cores (argument: thread count,
// 0 = all cores): types 1 (50 atoms), 2 (200 atoms) and 0 (200 atoms) on an fcc Cu hemisphere
// with the built-in Cu potential at 500 eV, EPS 0.01, and the phase shifts of Cu at 15 energies.
// The pattern and the convolution are measured in patterns_bench. BM_ComputeCeiling tells what
// speed-up this machine allows such arithmetic at all.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

#include "bench/bench_clusters.h"
#include "bench/bench_quiet.h"
#include "bench/bench_scattering.h"
#include "platform/win/SystemInfo.h"
#include "tests/zorv2/engine/engine_test_potentials.h"
#include "zorv2/engine/VqOrderedTasks.h"

namespace {

VqMapAPotential CopperMap()
{
    VqMapAPotential map;
    map.Add(BuiltInCopper());
    return map;
}

void Scattering(benchmark::State& state, int type, size_t atoms)
{
    QuietStdout quiet;
    SetEngineTaskThreadCount(static_cast<int>(state.range(0)));
    VqMapAPotential map = CopperMap();
    VqDocScatteringPhaseShift phaseShifts;
    VqNotifyTerminateDummy never;
    CalculatePhaseShifts(phaseShifts, never, {500}, map);
    RunScatteringBench(state, type, BenchCopperCluster(14e-10L, atoms), phaseShifts);
    SetEngineTaskThreadCount(0);
}

void BM_Type1Atoms50(benchmark::State& state) { Scattering(state, 1, 50); }
BENCHMARK(BM_Type1Atoms50)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

void BM_Type2Atoms200(benchmark::State& state) { Scattering(state, 2, 200); }
BENCHMARK(BM_Type2Atoms200)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

void BM_Type0Atoms200(benchmark::State& state) { Scattering(state, 0, 200); }
BENCHMARK(BM_Type0Atoms200)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

void BM_PhaseShiftsCu15Energies(benchmark::State& state)
{
    QuietStdout quiet;
    SetEngineTaskThreadCount(static_cast<int>(state.range(0)));
    VqMapAPotential map = CopperMap();
    VqDocKineticEnergy energies;
    for (int i = 1; i <= 15; ++i) energies.push_back(50.0L * i);
    VqNotifyTerminateDummy never;
    VqDocScatteringPhaseShift part;
    for (auto _ : state) CalculatePhaseShifts(part, never, energies, map);
    SetEngineTaskThreadCount(0);
}
BENCHMARK(BM_PhaseShiftsCu15Energies)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// A fixed chain of extended-precision sines, exponentials, products and quotients: the kind of
// arithmetic the stages above are made of, with no memory traffic and nothing shared.
long double LongDoubleChain(int steps)
{
    long double x = 0.5L, sum = 0.0L;
    for (int i = 0; i < steps; ++i) {
        x = std::sin(x) + std::exp(-x) * 1.0001L;
        sum += x / (1.0L + i);
    }
    return sum;
}

// The ceiling of the all-core ratios: the chain on one thread alone, then one copy on each of
// `threads` threads at once, three times in turn; the fastest of each counts. ceiling =
// threads * t(alone) / t(together) is the speed-up a perfectly parallel stage of this
// arithmetic reaches on this machine; it is below the thread count where cores slow one
// another down (shared physical cores, a busy host, lower clocks under load).
void BM_ComputeCeiling(benchmark::State& state)
{
    const int threads = std::max(1, win::UsableProcessorCount());
    constexpr int kSteps = 2'000'000;
    using Clock = std::chrono::steady_clock;
    auto seconds = [](Clock::time_point a, Clock::time_point b) {
        return std::chrono::duration<double>(b - a).count();
    };
    double alone = 1e300, together = 1e300;
    for (auto _ : state) {
        for (int round = 0; round < 3; ++round) {
            const auto t0 = Clock::now();
            benchmark::DoNotOptimize(LongDoubleChain(kSteps));
            const auto t1 = Clock::now();
            std::vector<std::thread> copies;
            for (int t = 0; t < threads; ++t)
                copies.emplace_back([] { benchmark::DoNotOptimize(LongDoubleChain(kSteps)); });
            for (std::thread& c : copies) c.join();
            const auto t2 = Clock::now();
            alone = std::min(alone, seconds(t0, t1));
            together = std::min(together, seconds(t1, t2));
        }
    }
    state.counters["threads"] = threads;
    state.counters["ceiling"] = threads * alone / together;
}
BENCHMARK(BM_ComputeCeiling)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

}  // namespace
