// Wave evaluations on several threads at once give, bit for bit, what one thread gives: the
// working tables of the partial-wave sums and the spherical harmonics are per thread.
#include <gtest/gtest.h>

#include <complex>
#include <thread>
#include <vector>

#include "physics/vq_coeff_sh.h"
#include "physics/vq_free_electron.h"

namespace {

using Complex = std::complex<long double>;

// Three outgoing waves of different sizes about three sites (one with an incoming part too).
VqVectorFreeElectron MakeSet() {
    VqVectorFreeElectron set;
    const long double sites[3][3] = {
        {2.5e-10L, 0.0L, 0.0L}, {0.0L, -2.5e-10L, 0.3e-10L}, {1.2e-10L, 1.3e-10L, -2.0e-10L}};
    for (int s = 0; s < 3; ++s) {
        VqFreeElectron w;
        w.Position.SetX(sites[s][0]);
        w.Position.SetY(sites[s][1]);
        w.Position.SetZ(sites[s][2]);
        w.CoeffPlus.SetSizeL(6 + 4 * s);
        for (int i = 0; i < w.CoeffPlus.GetSize(); ++i)
            w.CoeffPlus.GetData()[i] = Complex(0.1L * (i % 7) - 0.3L, 0.05L * (i % 5));
        if (s == 1) w.CoeffMinus = w.CoeffPlus;
        set.waves.push_back(w);
    }
    set.SetKineticEnergy(300);
    return set;
}

// Values that go through every per-thread table: wave sums of each size, single partial waves,
// far-field amplitudes and spherical harmonics of changing size.
std::vector<Complex> Evaluate(int variant) {
    VqVectorFreeElectron set = MakeSet();
    std::vector<Complex> out;
    for (int i = 0; i < 60; ++i) {
        const long double t = 0.05L * (i + variant), p = -3.0L + 0.1L * (i + 2 * variant);
        out.push_back(set.ValueAtSphericalPoint(1e-10L * (1 + i % 4), t, p));
        out.push_back(set.waves[i % 3].PartialWaveValue(i % 6, i % 6 ? 1 : 0, 1.5e-10L, t, p));
        out.push_back(set.FarFieldAmplitude(t, p, 0));
        VqLComplexCoeffSH Y;
        SphericalHarmonics(Y, 3 + (i + variant) % 20, t, p);
        out.push_back(Y.GetData()[Y.GetSize() - 1]);
    }
    return out;
}

}  // namespace

TEST(FreeElectronThreads, ConcurrentEvaluationGivesTheOneThreadValues) {
    const int threads = 6, rounds = 3;
    std::vector<std::vector<Complex>> expected;
    for (int t = 0; t < threads; ++t) expected.push_back(Evaluate(t));

    std::vector<std::vector<std::vector<Complex>>> results(threads);
    std::vector<std::thread> pool;
    for (int t = 0; t < threads; ++t)
        pool.emplace_back([t, &results] {
            for (int round = 0; round < rounds; ++round) results[t].push_back(Evaluate(t));
        });
    for (std::thread& th : pool) th.join();
    for (int t = 0; t < threads; ++t)
        for (const std::vector<Complex>& values : results[t]) {
            ASSERT_EQ(values.size(), expected[t].size());
            for (std::size_t i = 0; i < values.size(); ++i)
                EXPECT_EQ(values[i], expected[t][i]) << "thread " << t << " value " << i;
        }
}
