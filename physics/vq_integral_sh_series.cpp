/*
 * Expands a wave function about the origin in spherical harmonics times j_l and can store the
 * result as a free-electron wave. The wave is sampled on a few spheres, one radius per group of
 * neighbouring l, over grids of directions that grow level by level. Prepare sets up radii and
 * index tables, IntegrateLevel adds the new directions to running sums, and Integrate extrapolates
 * and stops once the estimate settles or the level limit is reached. Worker threads share the sums
 * and the stop flag, so one object serves one expansion at a time.
 */
#include "physics/vq_integral_sh_series.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <mutex>
#include <stdexcept>
#include <utility>

#include "physics/vq_free_electron.h"
#include "physics/vq_spherical_bessel.h"
#include "physics/vq_worker_pool.h"

namespace {

constexpr long double kPi = 3.141592653589793L;
// The samples are spread evenly over the rectangle of theta and phi, so its area, not 4 pi, turns
// their mean into an integral; the factor sin(theta) is part of the integrand.
constexpr long double kSphereArea = 19.739208802178716L;  // pi * 2 pi
constexpr long double kRadiusStep = 0.01L;
constexpr int32_t kFirstComparedLevel = 5;
constexpr std::chrono::milliseconds kStopPollInterval(250);

using Clock = std::chrono::steady_clock;

// A plain tick count, so that the threads can compare and exchange it atomically in PollStop.
int64_t PollTimeFromNow() {
    return (Clock::now() + std::chrono::duration_cast<Clock::duration>(kStopPollInterval))
        .time_since_epoch()
        .count();
}

bool IsFinite(const std::complex<long double>& z) {
    return std::isfinite(z.real()) && std::isfinite(z.imag());
}

using Complex = std::complex<long double>;

}  // namespace

// ---------------------------------------------------------------------------------------------
// VqIntegralShSeriesParam

VqIntegralShSeriesParam::VqIntegralShSeriesParam() : L(15), G(8), rebuildNeeded(true), k(0.0L) {}

namespace {

// One argument k r per group, but one Bessel value per l, taken at the argument of its group.
struct GroupSearch {
    std::vector<long double> arguments;
    std::vector<long double> besselValues;
};

// Each group takes the argument at which the product of its j_l is largest.
GroupSearch SearchGroupArguments(int32_t L, int32_t G) {
    // Rounded up: L = 15 and G = 8 give 2 groups, l = 0 to 7 and the shorter l = 8 to 14.
    const int32_t groups = (L + G - 1) / G;
    GroupSearch found;
    found.arguments.assign(groups, 0.0L);
    found.besselValues.assign(L, 0.0L);
    std::vector<long double> best(groups, 0.0L);
    VqSphericalBessel bessel;
    std::vector<long double> j;
    // For L = 15 the scan covers arguments from 0 to 22.5, about 2250 steps.
    for (long double x = 0.0L; x < 1.5L * L; x += kRadiusStep) {
        bessel.Calculate(L, x);
        bessel.GetBesselJ(j);
        for (int32_t g = 0; g < groups; ++g) {
            const int32_t lEnd = std::min(L, (g + 1) * G);
            long double p = 1.0L;
            for (int32_t l = g * G; l < lEnd; ++l) p *= j[l];
            // A product above zero means that no j_l of the group vanishes at this argument, which
            // the division by J in Integrate needs. Of equal products the smallest argument is
            // kept.
            if (p > best[g]) {
                best[g] = p;
                found.arguments[g] = x;
                for (int32_t l = g * G; l < lEnd; ++l) found.besselValues[l] = j[l];
            }
        }
    }
    return found;
}

// The search depends on L and G only; every expansion of a run asks for the same few, so each
// is made once (it would otherwise be the one serial step of every expansion).
const GroupSearch& CachedGroupArguments(int32_t L, int32_t G) {
    static std::mutex mutex;
    static std::map<std::pair<int32_t, int32_t>, GroupSearch> cache;
    // Held during the search as well, so a second thread asking for the same pair waits and then
    // finds it instead of searching again.
    std::lock_guard<std::mutex> lock(mutex);
    auto it = cache.find({L, G});
    if (it == cache.end()) it = cache.emplace(std::make_pair(L, G), SearchGroupArguments(L, G)).first;
    return it->second;  // map nodes stay where they are
}

}  // namespace

// Leaves the radii empty, so SetWaveNumber has to follow before any sampling; its size test then
// forces new radii.
void VqIntegralShSeriesParam::Rebuild() {
    groupArguments.clear();
    groupRadii.clear();
    besselValues.clear();
    k = 0.0L;
    const GroupSearch& found = CachedGroupArguments(L, G);
    groupArguments = found.arguments;
    besselValues = found.besselValues;
    lIndex.SetSizeL(L);
    mIndex.SetSizeL(L);
    for (int32_t l = 0; l < L; ++l)
        for (int32_t m = -l; m <= l; ++m) {
            // The two tables invert the storage order: position 5 yields l = 2 and m = -1.
            lIndex.At(l, m) = l;
            mIndex.At(l, m) = m;
        }
    rebuildNeeded = false;
}

// The groups are fixed in k r, so a new energy only rescales the radii. The size test catches a
// rebuild that happened at an unchanged wave number. The wave number must not be zero.
void VqIntegralShSeriesParam::SetWaveNumber(long double wavenumber) {
    if (wavenumber == k && groupRadii.size() == groupArguments.size()) return;
    k = wavenumber;
    groupRadii.assign(groupArguments.size(), 0.0L);
    for (std::size_t g = 0; g < groupArguments.size(); ++g) groupRadii[g] = groupArguments[g] / k;
}

// ---------------------------------------------------------------------------------------------
// VqIntegralShSeries

VqIntegralShSeries::VqIntegralShSeries()
    : level(0),
      sampleCount(0),
      tolerance(0.001L),
      lastChange(-1.0L),
      levelLimit(40),
      L(1),
      wave(nullptr),
      param(std::make_unique<VqIntegralShSeriesParam>()) {}

VqIntegralShSeries::~VqIntegralShSeries() = default;

// The radii of the latest Prepare, one per group; empty before the first one.
std::vector<long double> VqIntegralShSeries::GetSampleValues() const { return param->groupRadii; }

// Yields the directions that level n adds, as index pairs (theta, phi) into fractions of the full
// ranges. Level 0 has one point and level n adds 2^(n-1), so the total after level n is 2^n and no
// point is sampled twice.
void VqIntegralShSeries::MakeSampleGrid(int32_t n, std::vector<long double>& fractions,
                                        std::vector<std::pair<int32_t, int32_t>>& pairs) {
    fractions.clear();
    pairs.clear();
    if (n == 0) {
        fractions.push_back(0.0L);
        pairs.emplace_back(0, 0);
        return;
    }
    const int32_t h = (n - 1) / 2;
    const int32_t M = 1 << h;
    // Odd levels add the centres of the cells: n = 1 gives (1/2, 1/2), n = 3 the four combinations
    // of 1/4 and 3/4.
    if ((n - 1) % 2 == 0) {
        for (int32_t i = 0; i < M; ++i)
            fractions.push_back(static_cast<long double>(2 * i + 1) / static_cast<long double>(2 * M));
        for (int32_t a = 0; a < M; ++a)
            for (int32_t b = 0; b < M; ++b) pairs.emplace_back(a, b);
    } else {
        // Even levels add the points that complete a square grid: n = 2 gives (1/2, 0) and (0,
        // 1/2), which with levels 0 and 1 form the 2 x 2 grid.
        for (int32_t i = 0; i < 2 * M; ++i)
            fractions.push_back(static_cast<long double>(i) / static_cast<long double>(2 * M));
        for (int32_t a = 0; a < M; ++a)
            for (int32_t b = 0; b < M; ++b) {
                pairs.emplace_back(2 * a + 1, 2 * b);
                pairs.emplace_back(2 * b, 2 * a + 1);
            }
    }
}

// The order matters: Rebuild clears the radii that SetWaveNumber then fills. Only a pointer to w
// is kept, so w must live until the integration ends.
void VqIntegralShSeries::Prepare(VqWaveFunction& w) {
    wave = &w;
    if (param->L != L) {
        param->L = L;
        param->rebuildNeeded = true;
    }
    if (param->rebuildNeeded) param->Rebuild();
    param->SetWaveNumber(w.GetWaveNumber());
}

// Adds this level's directions to sums and returns the mean over all levels so far times the area.
// Levels must therefore run in order from 0, without gaps or repeats.
void VqIntegralShSeries::IntegrateLevel(VqLComplexCoeffSH& result) {
    std::vector<long double> fractions;
    std::vector<std::pair<int32_t, int32_t>> pairs;
    MakeSampleGrid(level, fractions, pairs);

    // The three loops below run on the worker pool: every index writes only its own results and
    // keeps its own order of operations, so the sums are the same for any thread count. The
    // tables are kept per (l, m) and per group, so that the sum of one coefficient reads its
    // factors from a few adjacent lines.
    const std::size_t nf = fractions.size();
    const int32_t size = L * L;
    std::vector<long double> theta(nf), phi(nf);
    std::vector<long double> A(nf * size);
    std::vector<Complex> B(nf * size);
    const int32_t* lIndex = param->lIndex.GetData();
    const int32_t* mIndex = param->mIndex.GetData();
    ParallelRanges(static_cast<int64_t>(nf), 4, [&](int64_t begin, int64_t end) {
        VqLDoubleCoeffSH legendre;
        VqLComplexCoeffSH azimuthal;
        for (std::size_t i = static_cast<std::size_t>(begin); i < static_cast<std::size_t>(end); ++i) {
            // Each fraction is converted to both angles, because a pair may use it for either.
            theta[i] = kPi * fractions[i];
            phi[i] = 2.0L * kPi * fractions[i];
            PollStop();
            const long double s = std::sin(theta[i]);
            NormalizedLegendre(legendre, L, theta[i]);
            AzimuthalHarmonics(azimuthal, L, phi[i]);
            for (int32_t pos = 0; pos < size; ++pos) {
                const int32_t l = lIndex[pos];
                const int32_t m = mIndex[pos];
                A[pos * nf + i] = s * legendre.GetData()[pos];
                // Projecting onto the harmonic (l, m) takes its complex conjugate, hence the
                // azimuthal factor of -m. The sin(theta) in A is the surface weight.
                B[pos * nf + i] = azimuthal.At(l, -m);
            }
        }
    });

    // One wave evaluation per (direction, group) serves every l of the group.
    const int32_t groups = param->GroupCount();
    const std::size_t np = pairs.size();
    std::vector<Complex> v(np * groups);
    auto sample = [&](int64_t begin, int64_t end) {
        for (int64_t q = begin; q < end; ++q) {
            // Counts through the groups of one direction before the next: with 2 groups, q = 5 is
            // direction 2, group 1. The results are stored by group instead, so that the sums
            // below read them in sequence.
            const std::size_t p = static_cast<std::size_t>(q / groups);
            const int32_t g = static_cast<int32_t>(q % groups);
            const Complex value = wave->ValueAtSphericalPoint(
                param->groupRadii[g], theta[pairs[p].first], phi[pairs[p].second]);
            // A value that is not finite would stay in the sums through all later levels, so it
            // ends the expansion here.
            if (!IsFinite(value))
                throw std::logic_error("ERROR: the wave is not finite at a sample of the expansion");
            v[static_cast<std::size_t>(g) * np + p] = value;
            PollStop();
        }
    };
    // A wave that does not allow concurrent calls is sampled on the calling thread alone.
    if (wave->ConcurrentValues())
        ParallelRanges(static_cast<int64_t>(v.size()), 1, sample);
    else
        sample(0, static_cast<int64_t>(v.size()));

    Complex* sum = sums.GetData();
    ParallelRanges(size, 2, [&](int64_t begin, int64_t end) {
        for (int32_t pos = static_cast<int32_t>(begin); pos < end; ++pos) {
            PollStop();
            const int32_t g = param->GroupOf(lIndex[pos]);
            const Complex* vg = v.data() + static_cast<std::size_t>(g) * np;
            const Complex* b = B.data() + static_cast<std::size_t>(pos) * nf;
            const long double* a = A.data() + static_cast<std::size_t>(pos) * nf;
            Complex add(0.0L, 0.0L);
            for (std::size_t p = 0; p < np; ++p)
                add += vg[p] * b[pairs[p].second] * a[pairs[p].first];
            sum[pos] += add;
        }
    });
    // Counted before the division below, so the mean includes this level.
    sampleCount += static_cast<int32_t>(pairs.size());

    result.Allocate(L);
    Complex* r = result.GetData();
    for (int32_t pos = 0; pos < size; ++pos)
        r[pos] = sum[pos] / static_cast<long double>(sampleCount) * kSphereArea;
}

// Resets the state of the previous run, then refines until the change falls below the tolerance.
// out is written only at the end, so an exception leaves it as it was.
void VqIntegralShSeries::Integrate(VqLComplexCoeffSH& out, VqWaveFunction& w) {
    Prepare(w);
    sums.SetSizeL(L);
    sampleCount = 0;
    lastChange = -1.0L;
    level = 0;
    stopped = false;
    nextPoll = PollTimeFromNow();
    const int32_t size = L * L;

    VqLComplexCoeffSH raw, rawPrevious, estimate, estimatePrevious;
    for (;;) {
        PollStop();
        std::printf("Integral level:%ld\n", static_cast<long>(level));
        IntegrateLevel(raw);
        estimate = raw;
        if (level >= kFirstComparedLevel) {
            Complex* e = estimate.GetData();
            const Complex* r = raw.GetData();
            const Complex* rp = rawPrevious.GetData();
            const Complex* ep = estimatePrevious.GetData();
            for (int32_t pos = 0; pos < size; ++pos) {
                const long double J = param->besselValues[param->lIndex.GetData()[pos]];
                // The combination removes an error that shrinks to a quarter per level: 1.04
                // followed by 1.01 gives (4.04 - 1.04) / 3 = 1. Dividing by j_l at the sampled
                // radius then turns the projection into the coefficient of j_l Y.
                e[pos] = (4.0L * r[pos] - rp[pos]) / 3.0L / J;
            }
            long double A = 0.0L;
            long double D = 0.0L;
            for (int32_t pos = 0; pos < size; ++pos) {
                A += std::norm(ep[pos]);
                D += std::norm(e[pos] - ep[pos]);
            }
            // A change that is not a number is never below the tolerance.
            if (!std::isfinite(A) || !std::isfinite(D))
                throw std::logic_error("ERROR: the expansion's estimates are not finite");
            if (A != 0.0L) {
                // The change relative to the previous estimate over all coefficients together; it
                // is skipped when that estimate is zero, where the ratio has no meaning.
                lastChange = std::sqrt(D / A);
                if (lastChange < tolerance) break;
            } else if (D == 0.0L) {
                break;  // a wave that is zero at every sample: nothing will change any more
            }
            // At the limit the last estimate is returned even if it has not settled; lastChange
            // then still shows the size of the last measured change. Levels 0 to 5 run even with a
            // smaller limit.
            if (level >= levelLimit - 1) break;
        }
        rawPrevious = raw;
        estimatePrevious = estimate;
        ++level;
    }
    out.Copy(estimate);
}

// Called from the worker threads too, so stopQuery may run on any of them. It is asked about every
// 250 ms at most, and once it says yes the flag makes the other threads throw at their next poll.
void VqIntegralShSeries::PollStop() {
    if (!stopQuery) return;
    if (stopped.load()) throw VqIntegralShSeriesStopped();
    int64_t next = nextPoll.load();
    if (Clock::now().time_since_epoch().count() < next) return;
    // One thread asks; the others go on until the next time.
    if (!nextPoll.compare_exchange_strong(next, PollTimeFromNow())) return;
    if (!stopQuery()) return;
    stopped = true;
    throw VqIntegralShSeriesStopped();
}

// Since j_l = (h+ + h-) / 2, half of each coefficient goes to the outgoing and half to the
// incoming table. The electron is changed only after Integrate has returned, so a stopped
// expansion leaves it untouched.
void VqIntegralShSeries::ExpandToFreeElectron(VqFreeElectron& electron, VqWaveFunction& w) {
    VqLComplexCoeffSH c;
    Integrate(c, w);
    c *= Complex(0.5L, 0.0L);
    electron.SetKineticEnergy(w.GetKineticEnergy());
    electron.Position.SetX(0.0L);
    electron.Position.SetY(0.0L);
    electron.Position.SetZ(0.0L);
    electron.CoeffPlus = c;
    electron.CoeffMinus = c;
}
