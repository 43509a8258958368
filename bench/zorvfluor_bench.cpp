// The XFH hologram of an fcc Cu cluster of about 50 atoms at 12 keV, on the 181 x 181
// azimuthal-equidistant and the 360 x 181 equidistant-cylindrical map (1 degree per pixel), on
// one thread and on all cores. Arguments: map (0 azimuthal, 1 cylindrical), thread count
// (0 = all cores).
#include <benchmark/benchmark.h>

#include "bench/bench_clusters.h"
#include "zorv2/engine/VqParallelColumns.h"
#include "zorvfluor/VqDocXFH.h"

namespace {

void BM_XFHHologram(benchmark::State& state)
{
    SetPatternThreadCount(static_cast<int>(state.range(1)));
    const VqDocCluster clusters = BenchCopperCluster();
    VqDocPattern_AzimuthalEquidistant azimuthal;
    VqDocPattern_EquidistantCylindrical cylindrical;
    VqDocPattern& pattern = state.range(0) == 0 ? static_cast<VqDocPattern&>(azimuthal) : cylindrical;
    azimuthal.SetStep(1.0L);
    cylindrical.SetStep(1.0L);
    pattern.Selected = {true};
    VqDocXFH xfh;
    for (auto _ : state) {
        pattern.MakeScreen();
        xfh.CalculateHologram(pattern, clusters);
        benchmark::DoNotOptimize(pattern.SphereMap.layers[0].GetData());
    }
    state.SetLabel(pattern.SphereMap.GetName());
    state.counters["atoms"] = static_cast<double>(clusters.at(0).size());
    state.counters["pixels"] = static_cast<double>(pattern.SphereMap.layers[0].GetColSize()) *
                               pattern.SphereMap.layers[0].GetRowSize();
    state.counters["threads"] = GetPatternThreadCount();
    SetPatternThreadCount(0);
}
BENCHMARK(BM_XFHHologram)
    ->ArgNames({"map", "threads"})
    ->Args({0, 1})
    ->Args({0, 0})
    ->Args({1, 1})
    ->Args({1, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(2);

}  // namespace
