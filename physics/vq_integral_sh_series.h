// Expansion of a wave given only by its values into regular spherical waves about the origin,
// w = sum a(l, m) j_l(k r) Y(l, m): each coefficient is the integral of w conj(Y(l, m)) over a
// sphere of radius R (one radius per group of G consecutive l) divided by j_l(k R), evaluated on
// ever finer direction grids with Richardson extrapolation until two estimates agree.
#pragma once

#include <atomic>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

#include "physics/vq_coeff_sh.h"

class VqWaveFunction;
class VqFreeElectron;

class VqIntegralShSeriesParam {
public:
    VqIntegralShSeriesParam();

    // Radius search and index tables for L values of l.
    void Rebuild();
    // Radii for wave number k (only when k changed).
    void SetWaveNumber(long double k);
    int32_t GroupOf(int32_t l) const { return l / G; }
    int32_t GroupCount() const { return (L + G - 1) / G; }

    int32_t L;
    int32_t G;
    bool rebuildNeeded;
    long double k;
    std::vector<long double> groupArguments;
    std::vector<long double> groupRadii;
    std::vector<long double> besselValues;
    VqLongCoeffSH lIndex;
    VqLongCoeffSH mIndex;
};

// Integrate ends with this when its stop query answered true.
class VqIntegralShSeriesStopped : public std::exception {
public:
    const char* what() const noexcept override { return "The expansion was stopped"; }
};

// Integrate throws std::logic_error when a sample of the wave or a measured change is not
// finite: the estimates could never agree.
class VqIntegralShSeries {
public:
    VqIntegralShSeries();
    ~VqIntegralShSeries();
    VqIntegralShSeries(const VqIntegralShSeries&) = delete;
    VqIntegralShSeries& operator=(const VqIntegralShSeries&) = delete;

    void SetLCount(int32_t lcount) { L = lcount; }
    void SetEps(long double eps) { tolerance = eps; }
    // Asked while Integrate runs, from whichever of its threads comes first, once it has run for
    // a quarter of a second and then every quarter of a second; true ends Integrate with
    // VqIntegralShSeriesStopped. Short expansions never ask.
    void SetStopQuery(std::function<bool()> query) { stopQuery = std::move(query); }
    void Integrate(VqLComplexCoeffSH& out, VqWaveFunction& wave);
    // Integrate, then the electron becomes the regular wave of these coefficients
    // (CoeffPlus = CoeffMinus = a / 2, at the origin).
    void ExpandToFreeElectron(VqFreeElectron& electron, VqWaveFunction& wave);
    // Sampling radii R_g in metres, one per group; valid after Integrate.
    std::vector<long double> GetSampleValues() const;

    int32_t GetLevel() const { return level; }
    int32_t GetSampleCount() const { return sampleCount; }
    long double GetLastChange() const { return lastChange; }

    // Fractions t and index pairs (a, b) of the directions theta = pi t_a, phi = 2 pi t_b that
    // level n adds.
    static void MakeSampleGrid(int32_t n, std::vector<long double>& fractions,
                               std::vector<std::pair<int32_t, int32_t>>& pairs);

private:
    void Prepare(VqWaveFunction& wave);
    void IntegrateLevel(VqLComplexCoeffSH& result);
    void PollStop();

    int32_t level;
    int32_t sampleCount;
    VqLComplexCoeffSH sums;
    long double tolerance;
    long double lastChange;
    int32_t levelLimit;
    int32_t L;
    VqWaveFunction* wave;
    std::unique_ptr<VqIntegralShSeriesParam> param;
    std::function<bool()> stopQuery;
    std::atomic<int64_t> nextPoll{0};  // steady-clock ticks
    std::atomic<bool> stopped{false};
};
