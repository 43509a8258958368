/*
 * Computes an electron emission pattern on a sphere map and smooths it. MakeScreen lays out the
 * pixels; Calculate then sets the screen rotation, turns each pixel into emission angles and, for
 * each selected scattering entry, prepares the waves and adds weighted intensities to layer 0 (all
 * kept waves) and layer 1 (the first wave alone). CalcPatternConvolution later derives layer 2
 * from layer 0. Columns are worked on in parallel, and LayerLock guards the writes to layer values
 * so that CopyLayer can show a running calculation.
 */
#include "zorv2/engine/VqDocPattern.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <complex>
#include <cstdio>
#include <iostream>
#include <stdexcept>

#include "zorv2/engine/VqParallelColumns.h"

namespace {

constexpr long double kPi = 3.141592653589793238462643383279502884L;

const VqScatteringData& EntryAt(const VqDocScattering& scattering, int i)
{
    if (i < 0 || static_cast<size_t>(i) >= scattering.ListScatteringData.size())
        throw std::out_of_range("invalid vector<T> subscript");
    return scattering.ListScatteringData[static_cast<size_t>(i)];
}

void CheckStep(long double step)
{
    // Written as a negation so that a NaN step is refused too.
    if (!(step > 0.0L)) throw std::logic_error("Step should be positive");
}

// 1 without escape weighting or with lambda = 0; no electron leaves below the horizon.
long double EscapeWeight(const VqDocPattern& p, long double theta, long double depth)
{
    // The path to the surface is depth / cos(theta), so slanted directions lose more. With depth =
    // 5e-11 and a mean free path of 1e-9, theta = 0 gives exp(-0.05) = 0.951 and theta = 60
    // degrees gives exp(-0.1) = 0.905.
    if (!p.EscapeWeighting || p.MeanFreePath == 0.0L) return 1.0L;
    if (theta > kPi / 2.0L) return 0.0L;
    const long double c = std::cos(theta);
    // Keeps a zero or negative cosine out of the division when theta sits at the rounded value of
    // pi / 2, which the test above lets pass.
    if (!(c > 0.0L)) return 0.0L;
    return std::exp(-(depth / c) / p.MeanFreePath);
}

long double PatternIntensity(const VqDocPattern& p, long double theta, long double phi,
                             const std::vector<VqFarFieldSite>& sites)
{
    if (p.PatternType != 0) NotImplementedMaking();
    // std::norm is the squared magnitude: an amplitude of 3 + 4i gives 25, not 5.
    return std::norm(p.WaveSet.FarFieldAmplitude(theta, phi, p.WaveSetLCount, sites));
}

}  // namespace

VqDocPattern::VqDocPattern() {}

// Replaces the whole sphere map, accumulated layers included, so it belongs before Calculate. The
// two screens built from an angular step check it first; the others are sized by ImageSize.
void VqDocPattern_AzimuthalEquidistant::MakeScreen()
{
    CheckStep(Step_deg);
    SphereMap = VqSphereMap::MakeAzimuthalEquidistant(LayerCount, Step_deg);
}

void VqDocPattern_EquidistantCylindrical::MakeScreen()
{
    CheckStep(Step_deg);
    SphereMap = VqSphereMap::MakeEquidistantCylindrical(LayerCount, Step_deg);
}

void VqDocPattern_StereoProjection::MakeScreen()
{
    SphereMap = VqSphereMap::MakeStereographic(LayerCount, MaxAngle_deg, ImageSize);
}

void VqDocPattern_Orthographic::MakeScreen()
{
    SphereMap = VqSphereMap::MakeOrthographic(LayerCount, ImageSize);
}

void VqDocPattern_Kelvo::MakeScreen()
{
    SphereMap = VqSphereMap::MakeGnomonic(LayerCount, MaxAngle_deg, ImageSize);
}

// The classes share one body because the work is done by free functions on the base class. The
// rotation has to come first, as the pixel pass reads ScreenRotation.
#define VQ_PATTERN_CALCULATE(Class)                                                   \
    void Class::Calculate(VqNotifyTerminate& cancel, VqDocScattering& scattering)     \
    {                                                                                 \
        CalcPatternScreenRotation(*this, scattering);                                 \
        CalcPatternPixels(*this, cancel, scattering);                                 \
    }
VQ_PATTERN_CALCULATE(VqDocPattern_AzimuthalEquidistant)
VQ_PATTERN_CALCULATE(VqDocPattern_EquidistantCylindrical)
VQ_PATTERN_CALCULATE(VqDocPattern_StereoProjection)
VQ_PATTERN_CALCULATE(VqDocPattern_Orthographic)
VQ_PATTERN_CALCULATE(VqDocPattern_Kelvo)
#undef VQ_PATTERN_CALCULATE

void CheckVersionType(const VqDocScattering& scattering, int patternType)
{
    // Runs at the start of CalcPatternScreenRotation, so a refused pair throws before the rotation
    // or any layer is changed.
    const int version = scattering.GetCalculationType();
    if ((version == 1 || version == 2) && patternType == 1)
        throw std::logic_error("The conbination of Version and Type is not permitted");
}

void CalcPatternScreenRotation(VqDocPattern& pattern, const VqDocScattering& scattering)
{
    CheckVersionType(scattering, pattern.PatternType);
    // The angles are held in degrees; Alpha and Gamma enter with reversed sign, Beta with its own.
    pattern.ScreenRotation = EulerRotationMatrix(-pattern.Alpha * kPi / 180.0L,
                                                 pattern.Beta * kPi / 180.0L,
                                                 -pattern.Gamma * kPi / 180.0L);
}

void CalcPatternDirections(VqDocPattern& pattern, LDoubleMatrix& theta, LDoubleMatrix& phi)
{
    VqSphereMap& map = pattern.SphereMap;
    // Two layers are required because AddPatternEntry writes both layer 0 and layer 1.
    if (map.layers.size() < 2) throw std::logic_error("Screen is not made");
    const LDoubleMatrix& L0 = map.layers[0];
    theta.SetSizeLike(L0);
    phi.SetSizeLike(L0);
    const LDoubleMatrix& R = pattern.ScreenRotation;
    const int cb = L0.GetColBegin(), rb = L0.GetRowBegin();
    for (int c = 0; c < L0.GetColSize(); ++c)
        for (int r = 0; r < L0.GetRowSize(); ++r) {
            const int col = cb + c, row = rb + r;
            // The zeros are placeholders, not a direction: AddPatternEntry skips the same pixels
            // by the same weight test.
            if (map.weight.At(col, row) == 0.0L) {
                theta.At(col, row) = 0.0L;
                phi.At(col, row) = 0.0L;
                continue;
            }
            const long double d[3] = {map.dirX.At(col, row), map.dirY.At(col, row),
                                      map.dirZ.At(col, row)};
            long double v[3];
            // At takes the column first, so this is the ordinary product of matrix row i with d.
            for (int i = 0; i < 3; ++i) {
                long double sum = 0;
                for (int k = 0; k < 3; ++k)
                    sum += R.At(R.GetColBegin() + k, R.GetRowBegin() + i) * d[k];
                v[i] = sum;
            }
            const long double len = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
            if (len == 0.0L) {
                theta.At(col, row) = 0.0L;
                phi.At(col, row) = 0.0L;
                continue;
            }
            const long double t = v[2] / len;
            // Gives the polar angle in 0 .. pi, measured from +z. For v = (0, 1, 1), t = 0.7071,
            // theta = 0.785 (45 degrees) and phi = 1.571 (90 degrees).
            theta.At(col, row) = std::atan2(std::sqrt(1.0L - t * t), t);
            // On the z axis phi has no meaning and is fixed at 0; atan2 of signed zeros could
            // otherwise return pi or -pi.
            phi.At(col, row) = (v[0] == 0.0L && v[1] == 0.0L) ? 0.0L : std::atan2(v[1], v[0]);
        }
}

// Adds one entry to layers 0 and 1 on top of what they hold; nothing here clears them.
// SelectPatternAtoms must have run for the same i, since WaveSet and ReferenceSet are read as they
// stand. Returns false when cancelled, with the finished pixels already added.
bool AddPatternEntry(VqDocPattern& pattern, VqNotifyTerminate& cancel,
                     VqDocScattering& scattering, int i, const LDoubleMatrix& theta,
                     const LDoubleMatrix& phi)
{
    VqSphereMap& map = pattern.SphereMap;
    LDoubleMatrix& L0 = map.layers[0];
    LDoubleMatrix& L1 = map.layers[1];
    const long double depth = GetEmitterDepth(scattering, i);
    // The entry's weight within its series (a Gaussian energy spread, say).
    const long double ratio = EntryAt(scattering, i).Ratio;
    const int cols = L0.GetColSize(), rows = L0.GetRowSize();
    const int cb = L0.GetColBegin(), rb = L0.GetRowBegin();
    const int count = static_cast<int>(pattern.Selected.size());
    // Atomic because several columns may set it at the same time.
    std::atomic<bool> cancelled{false};
    // The positions and distances of the members, read by every pixel.
    std::vector<VqFarFieldSite> sites, referenceSites;
    pattern.WaveSet.FarFieldSites(sites);
    pattern.ReferenceSet.FarFieldSites(referenceSites);
    ParallelColumns(cols, [&](int c) {
        std::printf("Calc x=%ld/%ld:%ld/%ld\n", static_cast<long>(i + 1),
                    static_cast<long>(count), static_cast<long>(c + 1), static_cast<long>(cols));
        const int col = cb + c;
        // The column is computed apart and added under the layer lock, so that readers of the
        // partial sums (CopyLayer) wait only for the additions.
        std::vector<long double> add0(static_cast<size_t>(rows), 0.0L), add1(add0);
        bool complete = true;
        for (int r = 0; r < rows; ++r) {
            if (cancel.IsTerminated()) {
                cancelled.store(true);
                complete = false;
                break;
            }
            const int row = rb + r;
            if (map.weight.At(col, row) == 0.0L) continue;
            const long double th = theta.At(col, row), ph = phi.At(col, row);
            const long double W = EscapeWeight(pattern, th, depth);
            if (W == 0.0L) continue;  // a direction no electron escapes in adds nothing
            const long double I = PatternIntensity(pattern, th, ph, sites);
            const long double I0 = std::norm(pattern.ReferenceSet.FarFieldAmplitude(
                th, ph, pattern.ReferenceLCount, referenceSites));
            // Both layers get the same factor, so their ratio is free of the escape and series
            // weights. With ratio 0.5, W = 0.8, I = 10 and I0 = 2, the pixel gains 4 in layer 0
            // and 0.8 in layer 1. Skipped rows keep their 0.
            add0[static_cast<size_t>(r)] = ratio * (W * I);
            add1[static_cast<size_t>(r)] = ratio * (W * I0);
        }
        {
            std::lock_guard lock(pattern.LayerLock.mutex);
            for (int r = 0; r < rows; ++r) {
                L0.At(col, rb + r) += add0[static_cast<size_t>(r)];
                L1.At(col, rb + r) += add1[static_cast<size_t>(r)];
            }
        }
        return complete;
    });
    return !cancelled.load();
}

// The lock is held for the whole copy, so a column is not seen halfway through its addition. An
// invalid layer index returns false and leaves out as it was.
bool VqDocPattern::CopyLayer(int layer, LDoubleMatrix& out) const
{
    std::lock_guard lock(LayerLock.mutex);
    if (layer < 0 || layer >= static_cast<int>(SphereMap.layers.size())) return false;
    out = SphereMap.layers[static_cast<size_t>(layer)];
    return true;
}

void CalcPatternPixels(VqDocPattern& pattern, VqNotifyTerminate& cancel,
                       VqDocScattering& scattering)
{
    LDoubleMatrix theta, phi;
    // The angles depend on the screen alone, so one pass serves all entries. Entries are summed as
    // intensities, not amplitudes, and therefore do not interfere with each other. A cancel ends
    // the loop quietly, leaving the partial sum in the layers.
    CalcPatternDirections(pattern, theta, phi);
    for (int i = 0; i < static_cast<int>(pattern.Selected.size()); ++i) {
        if (!pattern.Selected[static_cast<size_t>(i)]) continue;
        SelectPatternAtoms(pattern, scattering, i);
        if (!AddPatternEntry(pattern, cancel, scattering, i, theta, phi)) return;
    }
}

long double GetEmitterDepth(const VqDocScattering& scattering, int i)
{
    const VqScatteringData& e = EntryAt(scattering, i);
    // Starting at 0 means atoms below the origin do not count: z = -2e-10 and 3e-10 give 3.5e-10,
    // and with nothing above 0 the depth is 5e-11. The entry's full list is used, so the radius
    // cut does not alter the depth.
    long double zmax = 0.0L;
    for (const VqFreeElectron& w : e.ListScatterer.waves)
        if (w.Position.Z() > zmax) zmax = w.Position.Z();
    return zmax + 5e-11L;
}

void SelectPatternAtoms(VqDocPattern& pattern, VqDocScattering& scattering, int i)
{
    const VqScatteringData& e = EntryAt(scattering, i);
    VqVectorFreeElectron& set = pattern.WaveSet;
    // Starts again from the entry's own list on every call, before the cut, damping and phase are
    // applied.
    set = e.ListScatterer;
    const long double Ro = pattern.OuterRadius, Ri = pattern.InnerRadius;
    std::vector<VqFreeElectron> kept;
    kept.reserve(set.waves.size());
    for (VqFreeElectron& w : set.waves) {
        const LDoubleMatrix& P = w.Position;
        const long double d2 = P.X() * P.X() + P.Y() * P.Y() + P.Z() * P.Z();
        const bool outside = Ro > 0.0L && d2 >= Ro * Ro;
        // Atoms within 1e-11 m of the origin are exempt from the inner cut, so the one at the
        // centre survives. With Ri = 2e-10 and Ro = 1e-9, distances 0 and 5e-10 are kept while
        // 1.5e-10 and 1.2e-9 are dropped. Ro = 0 means no outer limit, Ri = 0 no inner one.
        const bool inside = d2 > 1e-22L && d2 <= Ri * Ri;
        if (!outside && !inside) kept.push_back(w);
    }
    set.waves = kept;
    std::cout << "atoms =" << set.waves.size() << "\n";
    set.SetTemperature(pattern.Temperature);
    if (pattern.DampScattered && pattern.MeanFreePath > 0.0L) {
        for (VqFreeElectron& w : set.waves) {
            const LDoubleMatrix& P = w.Position;
            const long double d = std::sqrt(P.X() * P.X() + P.Y() * P.Y() + P.Z() * P.Z());
            // The factor acts on the amplitude: at d = 5e-10 with a mean free path of 1e-9 it is
            // exp(-0.5) = 0.607, or 0.368 in that wave's own intensity. A wave at the origin keeps
            // factor 1.
            w.CoeffPlus *= VqLComplexCoeffSH::value_type(std::exp(-d * (1.0L / pattern.MeanFreePath)), 0.0L);
        }
    }
    if (pattern.EmitterPhase != 0.0L && !set.waves.empty()) {
        const long double psi = pattern.EmitterPhase * kPi / 180.0L;
        // The factor has magnitude 1, so it changes only how the first kept wave interferes with
        // the others; 90 degrees multiplies it by i.
        set.waves[0].CoeffPlus *= VqLComplexCoeffSH::value_type(std::cos(psi), std::sin(psi));
    }
    pattern.WaveSetLCount = 0;
    // The reference comes from the entry's list, not from the set above, so the cut, damping and
    // phase do not touch it.
    pattern.ReferenceSet = e.ListScatterer;
    if (pattern.ReferenceSet.waves.size() > 1) pattern.ReferenceSet.waves.resize(1);
    pattern.ReferenceLCount = 0;
}

// Replaces layer 2 by a Gaussian average of layer 0 over the sphere: each pixel becomes S / N,
// summed over sources within 20 degrees. Run it after the pattern is complete, since layer 0 is
// read without the lock. A cancel leaves the finished rows in place and the rest at 0.
void CalcPatternConvolution(VqDocPattern& pattern, VqNotifyTerminate& cancel)
{
    VqSphereMap& map = pattern.SphereMap;
    if (map.layers.size() < 3) throw std::logic_error("Screen is not made");
    if (!(pattern.ConvolutionSigma > 0.0L))
        throw std::logic_error("Convolution width should be positive");
    const LDoubleMatrix& L0 = map.layers[0];
    LDoubleMatrix& L2 = map.layers[2];
    {
        // The form delivers layer 2 while the convolution runs (CopyLayer).
        std::lock_guard lock(pattern.LayerLock.mutex);
        L2.SetSizeLike(L0);
        L2.Clear();
    }
    const long double sigma = pattern.ConvolutionSigma * kPi / 180.0L;
    // Cosine of 20 degrees, about 0.9397. It must describe the same angle as kLimit below, or the
    // block skipping would no longer match the test on single sources.
    const long double cmin = std::cos(0.3490658503988659L);
    const int cols = L0.GetColSize(), rows = L0.GetRowSize();
    const int cb = L0.GetColBegin(), rb = L0.GetRowBegin();

    // The pixels q in visiting order (column outer, row inner). A pixel of weight 0 adds exactly
    // nothing to either sum, so it is left out of the list.
    struct Source {
        long double x, y, z, value, weight;
    };
    std::vector<Source> sources;
    sources.reserve(static_cast<size_t>(cols) * static_cast<size_t>(rows));
    for (int c = 0; c < cols; ++c)
        for (int r = 0; r < rows; ++r) {
            const long double w = map.weight.At(cb + c, rb + r);
            if (w == 0.0L) continue;
            sources.push_back({map.dirX.At(cb + c, rb + r), map.dirY.At(cb + c, rb + r),
                               map.dirZ.At(cb + c, rb + r), L0.At(cb + c, rb + r), w});
        }

    // Consecutive sources form blocks with a bounding cone (centre direction, angular radius).
    // A block whose cone lies wholly beyond 20 degrees of p holds no source that passes the
    // test below, so skipping it leaves every sum exactly as the full visit makes it. The
    // margin covers the rounding of the cone's angles.
    constexpr size_t kBlock = 32;
    constexpr long double kLimit = 0.3490658503988659L;
    constexpr long double kMargin = 1e-6L;
    struct Cone {
        long double x, y, z, reach;  // reach: 20 degrees + radius + margin
        long double norm;            // largest source length (the test assumes unit vectors)
        long double cosReach;        // cos(reach): the test without an arc cosine per block
    };
    std::vector<Cone> cones;
    // With 70 sources the blocks are 0-31, 32-63 and 64-69; the pixel loop rebuilds the same
    // bounds from the block number.
    for (size_t b = 0; b < sources.size(); b += kBlock) {
        const size_t e = std::min(sources.size(), b + kBlock);
        long double x = 0, y = 0, z = 0;
        for (size_t k = b; k < e; ++k) {
            x += sources[k].x;
            y += sources[k].y;
            z += sources[k].z;
        }
        const long double len = std::sqrt(x * x + y * y + z * z);
        Cone cone{0, 0, 0, 4.0L, 0, -2.0L};  // no usable centre: never skipped
        if (len > 0.0L) {
            cone.x = x / len;
            cone.y = y / len;
            cone.z = z / len;
            long double radius = 0;
            for (size_t k = b; k < e; ++k) {
                const Source& q = sources[k];
                const long double n = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z);
                long double d = (q.x * cone.x + q.y * cone.y + q.z * cone.z) / n;
                // Rounding can push the cosine just past 1, where acos returns NaN.
                d = std::max(-1.0L, std::min(1.0L, d));
                radius = std::max(radius, std::acos(d));
                cone.norm = std::max(cone.norm, n);
            }
            cone.reach = kLimit + radius + kMargin;
            // The cosine falls steadily only up to pi, so a wider reach gets -2, which no cosine
            // can undercut. A radius of 5 degrees gives a reach of 25 degrees and a limit of
            // 0.9063; a pixel 30 degrees from the centre has 0.8660 and skips the block.
            cone.cosReach = cone.reach < kPi ? std::cos(cone.reach) : -2.0L;
        }
        cones.push_back(cone);
    }

    ParallelColumns(cols, [&](int c) {
        // The column is computed apart and written under the layer lock.
        std::vector<long double> column(static_cast<size_t>(rows), 0.0L);
        auto store = [&] {
            std::lock_guard lock(pattern.LayerLock.mutex);
            for (int r = 0; r < rows; ++r) L2.At(cb + c, rb + r) = column[static_cast<size_t>(r)];
        };
        for (int r = 0; r < rows; ++r) {
            if (cancel.IsTerminated()) {
                store();
                return false;
            }
            const long double px = map.dirX.At(cb + c, rb + r), py = map.dirY.At(cb + c, rb + r),
                              pz = map.dirZ.At(cb + c, rb + r);
            // No direction: every dot product is 0, below the 20 degree limit.
            if (px == 0.0L && py == 0.0L && pz == 0.0L) continue;
            const long double pn = std::sqrt(px * px + py * py + pz * pz);
            long double S = 0, N = 0;
            for (size_t b = 0; b < cones.size(); ++b) {
                const Cone& cone = cones[b];
                // Skipping is valid only for vectors no longer than 1, because the source test
                // uses the raw dot product. With a length product of 1.1, a source 25 degrees away
                // would give 0.997 and pass, so such blocks are visited in full.
                if (cone.reach < kPi && pn * cone.norm <= 1.0L + 1e-12L) {
                    long double d = (px * cone.x + py * cone.y + pz * cone.z) / pn;
                    d = std::max(-1.0L, std::min(1.0L, d));
                    // acos(d) > reach, as d < cos(reach); the margin keeps a block whose test
                    // rounding could decide visited (it then adds exactly nothing).
                    if (d < cone.cosReach - 1e-15L) continue;
                }
                const size_t e = std::min(sources.size(), (b + 1) * kBlock);
                for (size_t k = b * kBlock; k < e; ++k) {
                    const Source& q = sources[k];
                    long double cosine = q.x * px + q.y * py + q.z * pz;
                    if (cosine > 1.0L) cosine = 1.0L;
                    if (cosine >= cmin) {
                        const long double a = std::acos(cosine) / sigma;
                        // The exponent has no factor 1/2: a source one sigma away weighs exp(-1) =
                        // 0.368. With equal pixel weights, a value of 10 at the centre and 20 at
                        // one sigma give 17.36 / 1.368 = 12.69.
                        const long double g = std::exp(-(a * a));
                        S += q.value * g * q.weight;
                        N += g * q.weight;
                    }
                }
            }
            // With no source in range the pixel keeps 0 instead of dividing by zero.
            if (N != 0.0L) column[static_cast<size_t>(r)] = S / N;
        }
        store();
        return true;
    });
}
