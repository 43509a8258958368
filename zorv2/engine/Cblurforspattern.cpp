/*
 * Smooths patterns whose rows are directions and whose columns are independent curves: over the
 * sphere, over a disc tangent to it, or across the columns. Each blur sums Gaussian-weighted input
 * values and divides by the sum of the weights, so a constant pattern keeps its value up to
 * rounding. StartBlur checks the input and prepares the output for the two angular blurs, and
 * Calculate chains the plane blur and the radial one. The object passed as progress carries the
 * counter; only the radial blur also asks it whether to stop.
 */
#include "zorv2/engine/Cblurforspattern.h"

// ---- Gaussian blurs of scattering patterns -------------------------------------------------

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <vector>

namespace {

constexpr long double kBlurPi = 3.141592653589793238462643383279502884L;

// Row z = dz * i - 1; a value that rounding puts just beyond +-1 is taken as +-1.
long double BlurRowZ(long double dz, int i)
{
    // The last row can round to just above 1, and sqrt(1 - z * z) in the callers would then be
    // NaN. A larger excess cannot come from rounding and throws.
    long double z = dz * i - 1.0L;
    if (z > 1.0L) {
        if (z > 1.0L + 1e-12L) throw std::logic_error("ERROR");
        z = 1.0L;
    }
    if (z < -1.0L) {
        if (z < -1.0L - 1e-12L) throw std::logic_error("ERROR");
        z = -1.0L;
    }
    return z;
}

// A single row would make the row step 2 / (R - 1) a division by zero, as a zero sigma would 1 /
// (2 s^2). NaN passes the comparison with 0 and is caught by isfinite.
void CheckBlurInput(const VqFloatMatrix& in, long double sigma_deg)
{
    if (in.GetRowSize() < 2) throw std::logic_error("Scattering pattern needs at least two rows");
    if (!(sigma_deg != 0.0L) || !std::isfinite(sigma_deg))
        throw std::logic_error("Blur sigma should not be 0");
}

// What the sphere and plane blurs start from: the checked input's extent and the Gaussian's
// constants; the output is sized like the input and cleared.
struct BlurStart {
    int R, cols, c0, r0;
    long double s;   // sigma, radians
    long double a;   // 1 / (2 s^2)
    long double dz;  // row step in z
};

BlurStart StartBlur(VqFloatMatrix& out, const VqFloatMatrix& in, long double sigma_deg)
{
    CheckBlurInput(in, sigma_deg);
    const int R = in.GetRowSize();
    const int cols = in.GetColSize();
    const int c0 = in.GetColBegin(), r0 = in.GetRowBegin();
    out.SetSizeLike(in);
    out.Clear();
    const long double s = sigma_deg * kBlurPi / 180.0L;
    const long double a = 1.0L / (2.0L * s * s);
    const long double dz = 2.0L / (R - 1);
    return {R, cols, c0, r0, s, a, dz};
}

}  // namespace

void FuncGauss::SetSigma(long double s)
{
    if (!(s > 0.0L)) throw std::logic_error("FuncGauss: Sigma should be positive");
    sigma = s;
    coefficient = -1.0L / (2.0L * s * s);
    amplitude = 1.0L / std::sqrt(2.0L * kBlurPi * s * s);
}

// RadialStep and RadialSigma have to be set after this call, since it zeroes them; left at 0, they
// make the radial stage of Calculate a plain copy.
void VqBlurForSPattern::SetAngularResolution(long double sigma_deg)
{
    AngularResolution = sigma_deg;
    RadialStep = 0;
    RadialSigma = 0;
    MaxCount.store(0);
}

void VqBlurForSPattern::Calculate()
{
    BlurPatternOnPlane(*this, OutputPattern, InputPattern, AngularResolution);
    // The radial blur clears its output before it reads its input, so it has to read the plane
    // result from a copy.
    const VqFloatMatrix copy = OutputPattern;
    BlurPatternAlongRadius(*this, OutputPattern, copy, RadialStep, RadialSigma);
}

namespace {

// One ring of directions of a sphere blur: the cosine and sine of its polar angle and the area
// of one azimuth step of it.
struct BlurRing {
    long double z, s, dA;
};

// Cos(theta) rows: rings of equal height dz, each segment taken as its slant height times its
// mean arc length; the pole rows are caps of height dz / 2.
std::vector<BlurRing> CosineRings(int R, long double dz, long double dphi)
{
    // The cap is taken as a cone: with rim radius sqrt(1 - (1 - dz/2)^2) its slant height
    // sqrt(rim^2 + (dz/2)^2) reduces to sqrt(dz). One azimuth step of it is a triangle, hence the
    // factor 0.5.
    const long double poleArea =
        0.5L * dphi * std::sqrt(dz) * std::sqrt(1.0L - (1.0L - dz / 2.0L) * (1.0L - dz / 2.0L));
    std::vector<BlurRing> rings(static_cast<size_t>(R));
    for (int j = 0; j < R; ++j) {
        BlurRing& r = rings[static_cast<size_t>(j)];
        r.z = BlurRowZ(dz, j);
        r.s = std::sqrt(1.0L - r.z * r.z);
        if (j == 0 || j == R - 1) {
            r.dA = poleArea;
        } else {
            const long double z1 = r.z - dz / 2.0L, z2 = r.z + dz / 2.0L;
            const long double a1 = std::sqrt(std::fmax(0.0L, 1.0L - z1 * z1));
            const long double a2 = std::sqrt(std::fmax(0.0L, 1.0L - z2 * z2));
            r.dA = 0.5L * (a1 * dphi + a2 * dphi) * std::sqrt((a1 - a2) * (a1 - a2) + dz * dz);
        }
    }
    return rings;
}

// Degree rows: row j at theta = j step; each ring is the zone from theta - step/2 to
// theta + step/2, the pole rows the caps from the pole to step/2.
std::vector<BlurRing> DegreeRings(int R, long double dphi)
{
    const long double step = kBlurPi / (R - 1);
    // The cap's 1 - cos(step/2) equals 2 sin^2(step/4), and a zone's cos(theta - step/2) -
    // cos(theta + step/2) equals 2 sin(theta) sin(step/2). For R = 3 the rings give 0.293 + 1.414
    // + 0.293 = 2 per unit of phi, which is the whole sphere.
    const long double capSine = std::sin(step / 4.0L);
    const long double poleArea = dphi * 2.0L * capSine * capSine;
    const long double zoneSine = std::sin(step / 2.0L);
    std::vector<BlurRing> rings(static_cast<size_t>(R));
    for (int j = 0; j < R; ++j) {
        BlurRing& r = rings[static_cast<size_t>(j)];
        const long double theta = (180.0L / (R - 1)) * j * kBlurPi / 180.0L;
        r.z = j == 0 ? 1.0L : j == R - 1 ? -1.0L : std::cos(theta);
        r.s = j == 0 || j == R - 1 ? 0.0L : std::sin(theta);
        r.dA = j == 0 || j == R - 1 ? poleArea : dphi * 2.0L * r.s * zoneSine;
    }
    return rings;
}

}  // namespace

void BlurPatternOnSphere(VqBlurForSPattern& progress, VqFloatMatrix& out, const VqFloatMatrix& in,
                         long double sigma_deg)
{
    BlurPatternOnSphere(progress, out, in, sigma_deg, VqPatternRows::Cosine);
}

void BlurPatternOnSphere(VqBlurForSPattern& progress, VqFloatMatrix& out, const VqFloatMatrix& in,
                         long double sigma_deg, VqPatternRows rows)
{
    const auto [R, cols, c0, r0, s, a, dz] = StartBlur(out, in, sigma_deg);
    // Directions more than 4 sigma apart are left out: sigma = 2 degrees gives a limit of 8
    // degrees, cmin = 0.9903.
    const long double cmin = std::cos(4.0L * s);
    const long double dphi = kBlurPi / (R - 1);
    const int nphi = 2 * (R - 1);  // exactly 2(R - 1) steps cover 0 <= phi < 2 pi
    const std::vector<BlurRing> rings =
        rows == VqPatternRows::Degree ? DegreeRings(R, dphi) : CosineRings(R, dz, dphi);
    progress.SetMaxCount(R);
    for (int i = 0; i < R; ++i) {
        progress.IncrementCount();
        const long double zi = rings[static_cast<size_t>(i)].z;
        const long double si = rings[static_cast<size_t>(i)].s;
        long double W = 0;
        for (int j = 0; j < R; ++j) {
            const auto [zj, sj, dA] = rings[static_cast<size_t>(j)];
            // This is cos(theta_i - theta_j), the largest c on the ring (at phi = 0), so a ring
            // below the limit can be skipped whole.
            if (si * sj + zi * zj < cmin) continue;
            for (int k = 0; k < nphi; ++k) {
                const long double phi = dphi * k;
                const long double c = zi * zj + si * sj * std::cos(phi);
                if (c < cmin) continue;
                // 1 - c * c is the squared sine of the angle between the two directions. The
                // output direction is put at phi = 0 and the source value is the same for every k,
                // which the symmetry about z allows.
                const long double g = std::exp(-a * (1.0L - c * c));
                const long double gdA = g * dA;
                W += gdA;
                for (int col = 0; col < cols; ++col) {
                    float& o = out.At(c0 + col, r0 + i);
                    o = static_cast<float>(o + gdA * in.At(c0 + col, r0 + j));
                }
            }
        }
        for (int col = 0; col < cols; ++col) {
            float& o = out.At(c0 + col, r0 + i);
            o = W != 0.0L ? static_cast<float>(o / W) : 0.0f;
        }
    }
}

void BlurPatternOnPlane(VqBlurForSPattern& progress, VqFloatMatrix& out, const VqFloatMatrix& in,
                        long double sigma_deg)
{
    const auto [R, cols, c0, r0, s, a, dz] = StartBlur(out, in, sigma_deg);
    // The sample step s / n comes to about dz / 4, or finer where the minimum of 20 steps per
    // sigma applies. R = 401 and sigma = 2 degrees give 4 * 0.0349 / 0.005 = 27.9, so n = 27 and N
    // = 81, a disc of radius 3 sigma.
    int n = static_cast<int>(4.0L * s / dz);
    if (n <= 20) n = 20;
    const int N = 3 * n;
    const long double delta = s / n;
    progress.SetMaxCount(R);
    std::vector<long double> acc(static_cast<size_t>(cols));
    auto sourceRow = [&](long double zi, long double si, long double x, long double c) {
        // The z of the disc point turned to direction i, as a row number; adding 0.5 before floor
        // picks the nearest row. R = 5 and z = 0.3 give 2.6 + 0.5 = 3.1, so row 3.
        const long double t = (R - 1) * (zi * c - si * x + 1.0L) * 0.5L + 0.5L;
        const long double j = std::floor(t);
        // A disc reaching past radius 1 makes c the root of a negative number, and the NaN fails
        // this test. A sigma above about 19.1 degrees (3 sigma > 1) therefore ends here.
        if (!(j >= 0.0L && j <= R - 1)) throw std::logic_error("ERR");
        return static_cast<int>(j);
    };
    for (int i = 0; i < R; ++i) {
        progress.IncrementCount();
        const long double zi = BlurRowZ(dz, i);
        const long double si = std::sqrt(1.0L - zi * zi);
        std::fill(acc.begin(), acc.end(), 0.0L);
        long double W = 0;
        for (int u = -N; u <= N; ++u) {
            const long double x = delta * u;
            {
                const long double c = std::sqrt(1.0L - x * x);
                const long double g = std::exp(-a * (x * x));
                W += g;
                const int j = sourceRow(zi, si, x, c);
                for (int col = 0; col < cols; ++col)
                    acc[static_cast<size_t>(col)] += g * in.At(c0 + col, r0 + j);
            }
            // The source row depends on y only through y * y, so each v > 0 stands for -v as well
            // and counts twice; v = 0 was added once above.
            for (int v = 1; v <= N; ++v) {
                if (u * u + v * v > N * N) continue;
                const long double y = delta * v;
                const long double c = std::sqrt(1.0L - x * x - y * y);
                const long double g = std::exp(-a * (x * x + y * y));
                W += 2.0L * g;
                const int j = sourceRow(zi, si, x, c);
                for (int col = 0; col < cols; ++col)
                    acc[static_cast<size_t>(col)] += 2.0L * g * in.At(c0 + col, r0 + j);
            }
        }
        for (int col = 0; col < cols; ++col)
            out.At(c0 + col, r0 + i) =
                W != 0.0L ? static_cast<float>(acc[static_cast<size_t>(col)] / W) : 0.0f;
    }
}

void BlurPatternAlongRadius(VqBlurForSPattern& progress, VqFloatMatrix& out,
                            const VqFloatMatrix& in, long double radialStep,
                            long double radialSigma)
{
    if (!(radialSigma > 0.0L) || !(radialStep > 0.0L)) {
        out = in;
        return;
    }
    FuncGauss gauss;
    gauss.SetSigma(radialSigma);
    const int cols = in.GetColSize(), rows = in.GetRowSize();
    const int c0 = in.GetColBegin(), r0 = in.GetRowBegin();
    VqFloatMatrix weight;
    weight.SetSizeLike(in);
    weight.Clear();
    out.SetSizeLike(in);
    out.Clear();
    progress.ClearCount();
    progress.SetMaxCount(cols);
    for (int c = 0; c < cols; ++c) {
        if (progress.IsStopped()) break;
        progress.IncrementCount();
        for (int cc = 0; cc < cols; ++cc) {
            // Every column contributes, without a cut-off. With three columns and radialStep =
            // radialSigma the weights, relative to the peak, sum to 2.21 for the middle column and
            // 1.74 for the first; the division below evens that out.
            const long double w = gauss(radialStep * (c - cc));
            for (int r = 0; r < rows; ++r) {
                weight.At(c0 + c, r0 + r) = static_cast<float>(weight.At(c0 + c, r0 + r) + w);
                out.At(c0 + c, r0 + r) =
                    static_cast<float>(out.At(c0 + c, r0 + r) + w * in.At(c0 + cc, r0 + r));
            }
        }
    }
    for (int c = 0; c < cols; ++c)
        for (int r = 0; r < rows; ++r) {
            const float w = weight.At(c0 + c, r0 + r);
            out.At(c0 + c, r0 + r) = w != 0.0f ? out.At(c0 + c, r0 + r) / w : 0.0f;
        }
}
