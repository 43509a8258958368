// Adaptive spherical-harmonic expansion: a single regular partial wave j_l(k r) Y(l, m) built
// from the libstdc++ special functions, a plane wave against its Rayleigh coefficients, the
// sample grid, the sampling radii, the early end for a wave that is zero everywhere, the end on
// values that are not finite and the stop query.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <complex>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <limits>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>

#include "physics/vq_free_electron.h"
#include "physics/vq_integral_sh_series.h"

namespace {

using Complex = std::complex<long double>;
constexpr long double kPi = 3.141592653589793238462643383279503L;

// j_l(k r) Y(l, m)(theta, phi), Condon-Shortley phase, without this library's code.
class PartialWave : public VqWaveFunction {
public:
    PartialWave(int l, int m, long double k) : l_(l), m_(m), k_(k) {}
    Complex ValueAtSphericalPoint(long double R, long double theta, long double phi) override {
        ++calls;
        const long double j = std::sph_bessel(static_cast<unsigned>(l_), k_ * R);
        long double t = std::sph_legendre(l_, std::abs(m_), theta);
        if (m_ < 0 && (m_ % 2)) t = -t;
        return j * t * Complex(std::cos(m_ * phi), std::sin(m_ * phi));
    }
    long double GetWaveNumber() override { return k_; }
    long double GetKineticEnergy() override { return 123; }
    long calls = 0;

private:
    int l_, m_;
    long double k_;
};

class ZeroWave : public VqWaveFunction {
public:
    Complex ValueAtSphericalPoint(long double, long double, long double) override { return 0; }
    long double GetWaveNumber() override { return 5e10L; }
    long double GetKineticEnergy() override { return 100; }
};

}  // namespace

TEST(IntegralShSeries, SampleGridLevels) {
    std::vector<long double> t;
    std::vector<std::pair<int32_t, int32_t>> pairs;
    std::set<std::pair<long double, long double>> directions;
    const std::size_t added[] = {1, 1, 2, 4, 8, 16, 32};
    for (int n = 0; n <= 6; ++n) {
        VqIntegralShSeries::MakeSampleGrid(n, t, pairs);
        EXPECT_EQ(pairs.size(), added[n]) << n;
        for (const auto& p : pairs) directions.insert({t[p.first], t[p.second]});
        if (n == 4) {
            // levels 0..4: every pair of the fractions 0, 1/4, 2/4, 3/4
            EXPECT_EQ(directions.size(), 16u);
            for (long double a : {0.0L, 0.25L, 0.5L, 0.75L})
                for (long double b : {0.0L, 0.25L, 0.5L, 0.75L})
                    EXPECT_EQ(directions.count({a, b}), 1u) << (double)a << " " << (double)b;
        }
    }
    EXPECT_EQ(directions.size(), 64u);  // no direction repeats
}

TEST(IntegralShSeries, SinglePartialWaveGivesOneCoefficient) {
    const long double k = 6e10L;
    const struct { int l, m; } waves[] = {{0, 0}, {1, -1}, {2, 1}, {5, 3}, {9, -9}, {11, 4}};
    VqIntegralShSeries series;
    series.SetLCount(12);
    for (const auto& c : waves) {
        PartialWave w(c.l, c.m, k);
        VqLComplexCoeffSH a;
        series.Integrate(a, w);
        ASSERT_EQ(a.GetSizeL(), 12);
        EXPECT_LT(series.GetLastChange(), 1e-3L);
        for (int l = 0; l < 12; ++l)
            for (int m = -l; m <= l; ++m) {
                const Complex expected = (l == c.l && m == c.m) ? Complex(1, 0) : Complex(0, 0);
                EXPECT_LT(std::abs(a.At(l, m) - expected), 1e-2L)
                    << c.l << " " << c.m << " at " << l << " " << m;
            }
    }
    const std::vector<long double> radii = series.GetSampleValues();
    ASSERT_EQ(radii.size(), 2u);  // l = 0..7 and 8..11
    EXPECT_GT(radii[1], radii[0]);
}

TEST(IntegralShSeries, PlaneWaveGivesRayleighCoefficients) {
    VqVectorFreeElectron set;
    set.waves.resize(1);
    set.SetKineticEnergy(300);
    LDoubleMatrix z(3);
    z.SetX(0);
    z.SetY(0);
    z.SetZ(1);
    set.waves[0].SetPlaneWave(z, Complex(1, 0));
    VqWaveVectorFreeElectron adapter;
    adapter.SetVectorFreeElectron(&set);

    const int L = 10;
    VqIntegralShSeries series;
    series.SetLCount(L);
    VqLComplexCoeffSH a;
    series.Integrate(a, adapter);
    const Complex iPower[4] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
    for (int l = 0; l < L; ++l)
        for (int m = -l; m <= l; ++m) {
            const Complex expected =
                m == 0 ? iPower[l % 4] * std::sqrt(4 * kPi * (2 * l + 1)) : Complex(0, 0);
            EXPECT_LT(std::abs(a.At(l, m) - expected), 2e-2L * std::sqrt(4 * kPi * (2 * l + 1)))
                << l << " " << m;
        }

    // The regular wave built from it reproduces the plane wave near the origin.
    VqFreeElectron e;
    series.ExpandToFreeElectron(e, adapter);
    EXPECT_EQ(e.GetKineticEnergy(), 300);
    EXPECT_EQ(e.CoeffPlus.At(3, 0), e.CoeffMinus.At(3, 0));
    EXPECT_LT(std::abs(e.CoeffPlus.At(2, 0) * 2.0L - a.At(2, 0)), 1e-18L);
    const long double zp = 0.3e-10L;
    EXPECT_LT(std::abs(e.Value(0, 0, zp) - set.ValueAtPoint(0, 0, zp)), 2e-2L);
}

TEST(IntegralShSeries, SingleGroupSamplesTheOrigin) {
    // With L = 1 the radius argument is 0, so a(0, 0) = sqrt(4 pi) times the value at the origin.
    PartialWave w(0, 0, 4e10L);
    VqIntegralShSeries series;
    VqLComplexCoeffSH a;
    series.Integrate(a, w);
    ASSERT_EQ(series.GetSampleValues().size(), 1u);
    EXPECT_EQ(series.GetSampleValues()[0], 0);
    EXPECT_LT(std::abs(a.At(0, 0) - Complex(1, 0)), 1e-2L);
}

TEST(IntegralShSeries, ZeroWaveEndsAtTheFirstComparison) {
    ZeroWave w;
    VqIntegralShSeries series;
    series.SetLCount(4);
    VqLComplexCoeffSH a;
    testing::internal::CaptureStdout();
    series.Integrate(a, w);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Integral level:0\nIntegral level:1\nIntegral level:2\nIntegral level:3\n"
              "Integral level:4\nIntegral level:5\n");
    EXPECT_EQ(series.GetLevel(), 5);
    EXPECT_EQ(series.GetSampleCount(), 32);
    for (int i = 0; i < a.GetSize(); ++i) EXPECT_EQ(a.GetData()[i], Complex(0, 0));
}

TEST(IntegralShSeries, RepeatedRunsAreBitIdentical) {
    PartialWave w(3, 2, 5e10L);
    VqIntegralShSeries series;
    series.SetLCount(6);
    VqLComplexCoeffSH a, b;
    series.Integrate(a, w);
    series.Integrate(b, w);
    for (int i = 0; i < a.GetSize(); ++i) EXPECT_EQ(a.GetData()[i], b.GetData()[i]);
}

namespace {

// A wave of one value everywhere, with an optional value at the directions below the equator,
// that works a while at every sample.
class SlowWave : public VqWaveFunction {
public:
    explicit SlowWave(Complex value, Complex below = Complex(1, 0), int work = 0)
        : value_(value), below_(below), work_(work) {}
    Complex ValueAtSphericalPoint(long double, long double theta, long double) override {
        // A stop that never comes would let the levels grow until memory runs out: the test
        // fails on this instead.
        if (++calls > 4000000) throw std::runtime_error("the expansion was not stopped");
        volatile long double sink = 0;
        for (int i = 0; i < work_; ++i) sink = sink + std::sqrt(static_cast<long double>(i));
        return theta > kPi / 2 ? below_ : value_;
    }
    long double GetWaveNumber() override { return 5e10L; }
    long double GetKineticEnergy() override { return 100; }
    std::atomic<long> calls{0};

private:
    Complex value_, below_;
    int work_;
};

// Waits for the expansion; one that has not ended after a minute ends the test program, which
// would otherwise wait for it while its levels grow.
template <class T>
T EndedWithin(std::future<T>& ended) {
    if (ended.wait_for(std::chrono::seconds(60)) != std::future_status::ready) {
        std::fprintf(stderr, "the expansion did not end\n");
        std::_Exit(1);
    }
    return ended.get();
}

}  // namespace

TEST(IntegralShSeries, NonFiniteSamplesAndEstimatesEndTheExpansion) {
    const long double nan = std::numeric_limits<long double>::quiet_NaN();
    const long double inf = std::numeric_limits<long double>::infinity();
    struct Case {
        const char* what;
        Complex value, below;
        const char* message;
    };
    const Case cases[] = {
        {"NaN below the equator", 1, Complex(nan, 0), "ERROR: the wave is not finite at a sample of the expansion"},
        {"infinite imaginary part", Complex(0, inf), 1, "ERROR: the wave is not finite at a sample of the expansion"},
        // Finite samples whose squares are not.
        {"1e3000 everywhere", 1e3000L, 1e3000L, "ERROR: the expansion's estimates are not finite"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SlowWave w(c.value, c.below);
        VqIntegralShSeries series;
        series.SetLCount(3);
        series.SetEps(0);  // no estimate would ever be close enough
        VqLComplexCoeffSH a;
        std::string message = "no exception";
        try {
            series.Integrate(a, w);
        } catch (const std::logic_error& e) {
            message = e.what();
        }
        EXPECT_EQ(message, c.message);
        EXPECT_LE(series.GetLevel(), 5);
    }
}

TEST(IntegralShSeries, StopQueryEndsALongExpansion) {
    // Tolerance 0 never ends by itself (the level limit lies far beyond any memory); the stop is
    // requested from this thread while the expansion runs in another one.
    SlowWave w(1, 1, 200);
    std::atomic<bool> stop{false};
    std::atomic<int> asked{0};
    VqIntegralShSeries series;
    series.SetLCount(2);
    series.SetEps(0);
    series.SetStopQuery([&] {
        ++asked;
        return stop.load();
    });
    std::future<std::string> ended = std::async(std::launch::async, [&] {
        VqLComplexCoeffSH a;
        try {
            series.Integrate(a, w);
        } catch (const VqIntegralShSeriesStopped&) {
            return std::string("stopped");
        } catch (const std::exception& e) {
            return std::string(e.what());
        }
        return std::string("ended by itself");
    });
    for (int i = 0; i < 60000 && w.calls < 20000; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    stop = true;
    EXPECT_EQ(EndedWithin(ended), "stopped");
    EXPECT_GE(asked.load(), 1);

    // A short expansion never asks.
    asked = 0;
    PartialWave quick(1, 0, 5e10L);
    VqLComplexCoeffSH a;
    series.SetEps(1e-3L);
    series.Integrate(a, quick);
    EXPECT_EQ(asked.load(), 0);
}
