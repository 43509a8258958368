// The heaviest engine work before the patterns: one single-scattering run over a fcc Cu cluster
// of 55 atoms (one emitter, one energy of 500 eV) and the phase shifts of Cu at ten energies,
// both with a cancel callback that never stops (the scattering thread's 10 ms sleep would
// dominate). The argument is the engine's worker count: 1 sequential, 0 all cores.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

#include "bench/bench_scattering.h"
#include "physics/vq_sto.h"
#include "zorv2/engine/VqMultipleScattering.h"
#include "zorv2/engine/VqNotifyTerminate.h"
#include "zorv2/engine/VqOrderedTasks.h"

namespace {

constexpr long double kAngstrom = 1e-10L;
constexpr long double kRmt = 1.278L * kAngstrom;

VqMapAPotential CopperMap()
{
    TSTO atom;
    atom.SetAtomicNumber(29);
    VqAPotential p;
    p.name = "Cu";
    p.ready = true;
    const int n = 400;
    const long double x0 = std::log(1e-14L), x1 = std::log(kRmt);
    for (int i = 0; i < n; ++i) {
        const long double x = i == n - 1 ? x1 : x0 + (x1 - x0) * i / (n - 1);
        const long double r = i == n - 1 ? kRmt : std::exp(x);
        p.r.push_back(r);
        p.lnR.push_back(x);
        p.V.push_back(atom.PotentialEV(r));
    }
    VqMapAPotential map;
    map.Add(p);
    return map;
}

// fcc Cu (a = 3.615 A) within 5.2 A of the emitter at the origin: the first four shells.
VqAtomCluster CopperCluster()
{
    const long double a = 3.615L;
    VqAtomCluster cluster;
    for (int i = -2; i <= 2; ++i)
        for (int j = -2; j <= 2; ++j)
            for (int k = -2; k <= 2; ++k) {
                if ((i + j + k) % 2 != 0) continue;
                const long double x = i * a / 2, y = j * a / 2, z = k * a / 2;
                if (x * x + y * y + z * z > 5.2L * 5.2L) continue;
                VqAtomPosition atom;
                atom.name = "Cu";
                atom.atom = "Cu";
                atom.position = LDoubleMatrix(3);
                atom.position.SetX(x * kAngstrom);
                atom.position.SetY(y * kAngstrom);
                atom.position.SetZ(z * kAngstrom);
                cluster.push_back(atom);
            }
    return cluster;
}

void BM_SingleScatteringCu55(benchmark::State& state)
{
    SetEngineTaskThreadCount(static_cast<int>(state.range(0)));
    VqMapAPotential map = CopperMap();
    VqDocScatteringPhaseShift phaseShifts;
    VqNotifyTerminateDummy never;
    CalculatePhaseShifts(phaseShifts, never, {500}, map);
    VqDocCluster clusters = {CopperCluster()};
    RunScatteringBench(state, 0, clusters, phaseShifts);
}
BENCHMARK(BM_SingleScatteringCu55)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

void BM_PhaseShiftsCuTenEnergies(benchmark::State& state)
{
    SetEngineTaskThreadCount(static_cast<int>(state.range(0)));
    VqMapAPotential map = CopperMap();
    VqDocKineticEnergy energies;
    for (int i = 1; i <= 10; ++i) energies.push_back(100.0L * i);
    VqNotifyTerminateDummy never;
    VqDocScatteringPhaseShift part;
    for (auto _ : state) CalculatePhaseShifts(part, never, energies, map);
}
BENCHMARK(BM_PhaseShiftsCuTenEnergies)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

}  // namespace
