// The scattering stages of the engine on one thread and on all cores (argument: thread count,
// 0 = all cores): types 1 (50 atoms), 2 (200 atoms) and 0 (200 atoms) on an fcc Cu hemisphere
// with the built-in Cu potential at 500 eV, EPS 0.01, and the phase shifts of Cu at 15 energies.
// The pattern and the convolution are measured in patterns_bench.
#include <benchmark/benchmark.h>


#include "bench/bench_clusters.h"
#include "bench/bench_quiet.h"
#include "bench/bench_scattering.h"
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

}  // namespace
