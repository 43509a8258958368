// One timed run of the multiple-scattering calculation for the benchmarks: an s wave of 500 eV
// from the first atom of the cluster, EPS 0.01, one pass, with a cancel callback that never
// stops (the scattering thread's 10 ms sleep would dominate).
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "zorv2/engine/VqMultipleScattering.h"
#include "zorv2/engine/VqNotifyTerminate.h"

inline void RunScatteringBench(benchmark::State& state, int type, VqDocCluster clusters,
                               const VqDocScatteringPhaseShift& phaseShifts)
{
    VqFinalState wave;
    wave.Ek = 500;
    wave.Ratio = 1;
    wave.coeff.SetSizeL(1);
    wave.coeff.At(0, 0) = 1;
    const VqListFinalState waves = {wave};
    VqDocScattering part;
    part.SetCalculationType(type);
    part.MultiScattering = 1;
    part.EPS = 0.01L;
    part.FileName = (std::filesystem::temp_directory_path() /
                     ("vq_scattering_bench_" + std::to_string(getpid()) + ".xml_sf"))
                        .string();
    VqNotifyTerminateDummy never;
    for (auto _ : state) CalculateMultipleScattering(part, never, clusters, waves, phaseShifts, part);
    std::remove(part.FileName.c_str());
    state.counters["atoms"] = static_cast<double>(clusters.at(0).size());
}
