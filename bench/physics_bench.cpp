// Spherical Bessel functions, spherical harmonics, partial-wave evaluation and the adaptive
// spherical-harmonic expansion.
#include <benchmark/benchmark.h>

#include <complex>
#include <vector>

#include "physics/vq_coeff_sh.h"
#include "physics/vq_free_electron.h"
#include "physics/vq_integral_sh_series.h"
#include "physics/vq_spherical_bessel.h"

namespace {

// Times the wave mathematics from the bottom up: the radial and angular functions, the value of a
// partial-wave sum at one point, the expansion of a plane wave and of displaced outgoing waves
// into coefficients, and the far-field amplitude of 20 waves. Inputs are built before each loop,
// and the results go through DoNotOptimize so that the compiler cannot drop the work.
void BM_SphericalBessel(benchmark::State& state) {
    const int L = static_cast<int>(state.range(0));
    // Benchmark arguments are integers, so x is passed in tenths: 5 gives 0.5, 50 gives 5 and 200
    // gives 20. In all four pairs x stays below L.
    const long double x = state.range(1) / 10.0L;
    VqSphericalBessel bessel;
    std::vector<std::complex<long double>> hp, hm;
    for (auto _ : state) {
        bessel.Calculate(L, x);
        bessel.GetHankel(hp, hm);
        benchmark::DoNotOptimize(hp.data());
    }
}
BENCHMARK(BM_SphericalBessel)->Args({15, 5})->Args({15, 50})->Args({30, 5})->Args({30, 200});

void BM_SphericalHarmonics(benchmark::State& state) {
    const int L = static_cast<int>(state.range(0));
    VqLComplexCoeffSH Y;
    for (auto _ : state) {
        SphericalHarmonics(Y, L, 0.7L, 1.3L);
        benchmark::DoNotOptimize(Y.GetData());
    }
}
BENCHMARK(BM_SphericalHarmonics)->Arg(10)->Arg(30);

void BM_PartialWaveSum(benchmark::State& state) {
    const int L = static_cast<int>(state.range(0));
    VqFreeElectron w;
    w.SetKineticEnergy(300);
    w.CoeffPlus.SetSizeL(L);
    w.CoeffPlus.Fill({0.1L, 0.2L});
    for (auto _ : state) benchmark::DoNotOptimize(w.Value(0.7e-10L, -0.4e-10L, 1.1e-10L));
}
BENCHMARK(BM_PartialWaveSum)->Arg(10)->Arg(25);

void BM_ExpandPlaneWave(benchmark::State& state) {
    VqVectorFreeElectron set;
    set.waves.resize(1);
    set.SetKineticEnergy(300);
    LDoubleMatrix z(3);
    z.SetX(0);
    z.SetY(0);
    z.SetZ(1);
    set.waves[0].SetPlaneWave(z, {1.0L, 0.0L});
    // The adapter is given the address of the set, so the set is declared first and outlives it.
    VqWaveVectorFreeElectron adapter;
    adapter.SetVectorFreeElectron(&set);
    VqIntegralShSeries series;
    series.SetLCount(static_cast<int>(state.range(0)));
    VqLComplexCoeffSH a;
    for (auto _ : state) {
        series.Integrate(a, adapter);
        benchmark::DoNotOptimize(a.GetData());
    }
}
BENCHMARK(BM_ExpandPlaneWave)->Arg(6)->Arg(12)->Unit(benchmark::kMillisecond);

// The expansion as the scattering calculation uses it: outgoing partial waves of three other
// atoms re-expanded about the origin.
void BM_ExpandSphericalWaves(benchmark::State& state) {
    VqVectorFreeElectron set;
    // No site lies at the origin: the distances are 2.5, about 2.52 and about 2.67 angstrom.
    // Outgoing waves are singular at their own centres, which therefore stay away from the point
    // of expansion.
    const long double sites[3][3] = {
        {2.5e-10L, 0.0L, 0.0L}, {0.0L, -2.5e-10L, 0.3e-10L}, {1.2e-10L, 1.3e-10L, -2.0e-10L}};
    for (const auto& site : sites) {
        VqFreeElectron w;
        w.Position.SetX(site[0]);
        w.Position.SetY(site[1]);
        w.Position.SetZ(site[2]);
        w.CoeffPlus.SetSizeL(10);
        w.CoeffPlus.Fill({0.1L, -0.05L});
        set.waves.push_back(w);
    }
    // The energy is given to the set, after the last wave is in the list; the single waves receive
    // none in the loop above.
    set.SetKineticEnergy(300);
    VqWaveVectorFreeElectron adapter;
    adapter.SetVectorFreeElectron(&set);
    VqIntegralShSeries series;
    series.SetLCount(static_cast<int>(state.range(0)));
    VqLComplexCoeffSH a;
    for (auto _ : state) {
        series.Integrate(a, adapter);
        benchmark::DoNotOptimize(a.GetData());
    }
}
BENCHMARK(BM_ExpandSphericalWaves)->Arg(8)->Arg(12)->Unit(benchmark::kMillisecond);

void BM_FarFieldAmplitude(benchmark::State& state) {
    VqVectorFreeElectron set;
    // The remainders by 5, 3 and 4 repeat together only after 60 steps, so the 20 waves get 20
    // different positions. For example, i = 7 gives (2, -1, -6) angstrom.
    for (int i = 0; i < 20; ++i) {
        VqFreeElectron w;
        w.Position.SetX(1e-10L * (i % 5));
        w.Position.SetY(-1e-10L * (i % 3));
        w.Position.SetZ(-2e-10L * (i % 4));
        w.CoeffPlus.SetSizeL(static_cast<int>(state.range(0)));
        w.CoeffPlus.Fill({0.1L, 0.2L});
        set.waves.push_back(w);
    }
    set.SetKineticEnergy(500);
    set.SetTemperature(300);
    for (auto _ : state) benchmark::DoNotOptimize(set.FarFieldAmplitude(0.6L, 1.1L, 0));
}
BENCHMARK(BM_FarFieldAmplitude)->Arg(12)->Arg(25);

}  // namespace
