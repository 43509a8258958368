// The cluster the benchmarks measure on: fcc Cu cut out around one emitter in the bottom layer,
// its neighbours above (about 50 atoms within 6.3 angstrom, by default).
#pragma once

#include <cstddef>
#include <limits>

#include "physics/Gencluster.h"

// `radius`: the size of the cut; `atoms`: at most this many, the nearest to the emitter.
inline VqDocCluster BenchCopperCluster(long double radius = 6.3e-10L,
                                       size_t atoms = std::numeric_limits<size_t>::max())
{
    VqCreateCrystalStructure catalogue;
    VqGenCluster gen;
    gen.SetStructureName("Cu");
    gen.SetEmitterIndex(0);
    gen.SetEmitterSingle();
    gen.SetSizeRadius(radius);
    gen.SetCutBelow(true);
    gen.SetCutBelowDistance(-0.1e-10L);
    VqDocCluster clusters;
    gen.Generate(catalogue, clusters);
    if (atoms < clusters.at(0).size()) {
        clusters[0].SortByDistance();
        clusters[0].resize(atoms);
    }
    return clusters;
}
