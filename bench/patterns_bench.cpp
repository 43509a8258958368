// The two heaviest loops of the engine on one thread and on all cores: the hologram pattern of
// an fcc Cu cluster of 100 atoms at 300 K in a 181 x 181 azimuthal-equidistant map, and the
// convolution of such a map (every pixel pair). Argument: thread count, 0 = all cores.
#include <benchmark/benchmark.h>

#include <cmath>
#include <complex>
#include <cstdio>
#include <unistd.h>

#include "bench/bench_clusters.h"
#include "bench/bench_quiet.h"
#include "physics/vq_coeff_sh.h"
#include "zorv2/engine/VqDocPattern.h"
#include "zorv2/engine/VqParallelColumns.h"

namespace {

using Complex = std::complex<long double>;

// The scattering entry of the cluster: an s wave at the emitter and, at every other atom, a
// forward-peaked outgoing wave of 12 partial waves (the cost of a pattern depends only on the
// number of waves and their l count).
void MakeCopperEntry(VqDocScattering& scattering, size_t atoms)
{
    const VqDocCluster clusters = BenchCopperCluster(14e-10L, atoms);
    VqScatteringData e;
    const int L = 12;
    for (const VqAtomPosition& atom : clusters.at(0)) {
        VqFreeElectron w;
        w.Position = atom.position;
        const long double x = atom.position.X(), y = atom.position.Y(), z = atom.position.Z();
        const long double r = std::sqrt(x * x + y * y + z * z);
        if (r == 0) {
            w.CoeffPlus.Resize(1);
            w.CoeffPlus.At(0, 0) = Complex(1, 0);
        } else {
            VqLComplexCoeffSH Y;
            SphericalHarmonics(Y, L, std::acos(z / r), std::atan2(y, x));
            w.CoeffPlus.Resize(L);
            for (int l = 0; l < L; ++l)
                for (int m = -l; m <= l; ++m) w.CoeffPlus.At(l, m) = 0.05L * std::conj(Y.At(l, m));
        }
        e.ListScatterer.waves.push_back(w);
    }
    e.ListScatterer.SetKineticEnergy(500.0L);
    e.NextListScatterer = e.ListScatterer;
    e.Ratio = 1;
    scattering.ListScatteringData.push_back(e);
}

void BM_HologramPattern(benchmark::State& state)
{
    SetPatternThreadCount(static_cast<int>(state.range(0)));
    VqDocScattering scattering;
    MakeCopperEntry(scattering, 100);
    VqDocPattern_AzimuthalEquidistant pattern;
    pattern.SetStep(1.0L);
    pattern.SetSelection({true});
    pattern.SetTemperature(300.0L);
    VqNotifyTerminateDummy cancel;
    QuietStdout quiet;
    for (auto _ : state) {
        pattern.MakeScreen();
        pattern.Calculate(cancel, scattering);
        benchmark::DoNotOptimize(pattern.SphereMap.layers[0].GetData());
    }
    state.counters["atoms"] = static_cast<double>(scattering.ListScatteringData[0].ListScatterer.waves.size());
    state.counters["threads"] = GetPatternThreadCount();
    SetPatternThreadCount(0);
}
BENCHMARK(BM_HologramPattern)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

void BM_PatternConvolution(benchmark::State& state)
{
    SetPatternThreadCount(static_cast<int>(state.range(0)));
    VqDocPattern_AzimuthalEquidistant pattern;
    pattern.SetStep(1.0L);
    pattern.SetConvolutionSigma(3.0L);
    pattern.MakeScreen();
    LDoubleMatrix& L0 = pattern.SphereMap.layers[0];
    for (int c = 0; c < L0.GetColSize(); ++c)
        for (int r = 0; r < L0.GetRowSize(); ++r) L0.At(c, r) = std::sin(0.1L * c) * std::cos(0.13L * r);
    VqNotifyTerminateDummy cancel;
    for (auto _ : state) {
        CalcPatternConvolution(pattern, cancel);
        benchmark::DoNotOptimize(pattern.SphereMap.layers[2].GetData());
    }
    state.counters["threads"] = GetPatternThreadCount();
    SetPatternThreadCount(0);
}
BENCHMARK(BM_PatternConvolution)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace
