// Neighbour search over the generator's block of 21^3 cells and a whole generator run.
#include <benchmark/benchmark.h>

#include "physics/Gencluster.h"
#include "physics/vq_find_neighbors.h"

// Times two steps of cluster generation: the neighbour search around atom 0 of the Si structure,
// and a complete generator run for Cu with a radius of 10 angstrom. The catalogue and the settings
// are prepared before the timed loops.
static void BM_NeighbourSearchSi(benchmark::State& state)
{
    VqCreateCrystalStructure catalogue;
    VqCrystalStructure si;
    catalogue.Find("Si", si);
    for (auto _ : state) {
        // A new search object in each pass starts without the shells of the pass before.
        VqFindNeighbors search;
        search.Search(si, 0, static_cast<int>(state.range(0)));
        benchmark::DoNotOptimize(search.GetShell(1).size());
    }
}
BENCHMARK(BM_NeighbourSearchSi)->Arg(2)->Arg(10)->Unit(benchmark::kMillisecond);

static void BM_GenerateCuByRadius(benchmark::State& state)
{
    VqCreateCrystalStructure catalogue;
    VqGenCluster gen;
    gen.SetStructureName("Cu");
    gen.SetSizeRadius(10e-10L);
    VqDocCluster clusters;
    for (auto _ : state) {
        gen.Generate(catalogue, clusters);
        benchmark::DoNotOptimize(clusters[0].size());
    }
}
BENCHMARK(BM_GenerateCuByRadius)->Unit(benchmark::kMillisecond);
