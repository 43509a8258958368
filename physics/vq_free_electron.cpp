/*
 * Evaluates free-electron waves and sums of them, both at points in space and in the far field.
 * The energy fixes a wave's wave number first; a wave vector or tables of partial-wave
 * coefficients follow. A point in the cluster frame is shifted by the wave's Position, turned into
 * spherical coordinates and summed over l and m with Hankel functions and spherical harmonics kept
 * in per-thread tables. A set adds up its members, and its far-field sum damps each amplitude for
 * thermal vibration before adding it. An adapter offers a set through the wave-function interface;
 * range checks for input values come last.
 */
#include "physics/vq_free_electron.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "physics/vq_spherical_bessel.h"
#include "vq_lib/vq_lib_xml.h"

namespace {

constexpr long double kTwoElectronMass = 1.82187794e-30L;  // kg
constexpr long double kElementaryCharge = 1.60217733e-19L;  // C
constexpr long double kInvHbar = 9.482513906126765e33L;     // 1/(J s)
constexpr long double kBoltzmann = 1.380658e-23L;           // J/K
constexpr long double kForceConstant = 70.0L;               // N/m
// Negative, so that the energy test in the set's ValueAtSphericalPoint refuses a set whose energy
// was never given.
constexpr long double kUndefinedEnergy = -15000.0L;
// Below this k r ValueSpherical returns zero, because the Hankel functions grow without bound
// towards the origin.
constexpr long double kSmallestKr = 0.001L;

using Complex = std::complex<long double>;

Complex Phase(long double angle) { return Complex(std::cos(angle), std::sin(angle)); }

// Zero passes. A newly built wave therefore evaluates without an exception: its K is 0, and
// ValueSpherical returns 0 at the small-argument test.
void CheckEnergy(long double Ek) {
    if (Ek < 0.0L) throw "Kinetic energy is not deined";
}

// Working tables of the partial-wave sums, kept per thread between evaluations so that the
// inner loops of the scattering calculation allocate nothing while L stays the same.
struct PartialWaveScratch {
    VqSphericalBessel bessel;
    std::vector<Complex> hplus;
    std::vector<Complex> hminus;
    VqLComplexCoeffSH Y;
};

// One object per thread, so evaluations on different threads do not disturb one another. On the
// same thread the next evaluation overwrites the tables, so nothing read from them may be kept by
// reference after the evaluation that filled them.
PartialWaveScratch& Scratch() {
    thread_local PartialWaveScratch scratch;
    return scratch;
}

LDoubleMatrix ZeroVector3() {
    LDoubleMatrix v(3);
    v.Clear();
    return v;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// VqFreeElectron

VqFreeElectron::VqFreeElectron()
    : Ek(0.0L), K(0.0L), IsPlaneWave(false), Position(ZeroVector3()) {}

// K = sqrt(2 m E e) / hbar, where e turns eV into joules. For E = 100 the root is 5.403e-24 and K
// is 5.123e10 per metre, or 5.12 per angstrom. VecK is left alone, so a plane wave needs
// SetPlaneWave again after a change of energy.
void VqFreeElectron::SetKineticEnergy(long double E) {
    Ek = E;
    K = std::sqrt(kTwoElectronMass * E * kElementaryCharge) * kInvHbar;
}

// Scales v to the length K: with K = 5, the direction (0, 0, 2) gives VecK = (0, 0, 5). v must not
// be the zero vector, because its length is a divisor. The amplitude is kept as element (0, 0) of
// CoeffPlus, where the plane-wave branches of Value and ValueSpherical read it.
void VqFreeElectron::SetPlaneWave(const LDoubleMatrix& v, const Complex& A) {
    const long double x = v.X();
    const long double y = v.Y();
    const long double z = v.Z();
    const long double length = std::sqrt(x * x + y * y + z * z);
    LDoubleMatrix k(3);
    k.SetX(K * x / length);
    k.SetY(K * y / length);
    k.SetZ(K * z / length);
    VqLComplexCoeffSH amplitude;
    amplitude.SetSizeL(1);
    amplitude.At(0, 0) = A;
    IsPlaneWave = true;
    VecK = k;
    CoeffPlus = amplitude;
}

// Sums (c- h- + c+ h+) Y over l and m at the argument k r. Either coefficient table may be shorter
// than the other or empty; the l it lacks count as zero.
VqFreeElectron::Complex VqFreeElectron::ValueSpherical(long double r, long double theta,
                                                       long double phi) const {
    CheckEnergy(Ek);
    if (IsPlaneWave) {
        const long double px = r * std::sin(theta) * std::cos(phi);
        const long double py = r * std::sin(theta) * std::sin(phi);
        const long double pz = r * std::cos(theta);
        const long double kr = px * VecK.X() + py * VecK.Y() + pz * VecK.Z();
        return CoeffPlus.At(0, 0) * Phase(kr);
    }
    if (r <= 0.0L) return Complex(0.0L, 0.0L);
    const long double x = r * K;
    if (x < kSmallestKr) return Complex(0.0L, 0.0L);
    const int32_t Lplus = CoeffPlus.GetSizeL();
    const int32_t Lminus = CoeffMinus.GetSizeL();
    const int32_t L = std::max(Lplus, Lminus);
    if (L == 0) return Complex(0.0L, 0.0L);

    PartialWaveScratch& w = Scratch();
    // Calculate has to run before GetHankel, which reads out its results. L is a count, so the
    // tables are used for l = 0 to L - 1.
    w.bessel.Calculate(L, x);
    w.bessel.GetHankel(w.hplus, w.hminus);
    SphericalHarmonics(w.Y, L, theta, phi);
    const std::vector<Complex>& hplus = w.hplus;
    const std::vector<Complex>& hminus = w.hminus;

    // Storage position l (l + 1) + m; every l below is less than the Size_l of the tables read.
    const Complex* Y = w.Y.GetData();
    const Complex* cPlus = CoeffPlus.GetData();
    const Complex* cMinus = CoeffMinus.GetData();
    // With equal sizes the two terms of one (l, m) are joined before they enter the sum. This
    // matters when the coefficients are equal too, as ExpandToFreeElectron leaves them: h+ + h- is
    // 2 j_l, and the parts that grow large at small k r cancel inside the bracket instead of
    // between two large sums.
    if (Lplus == Lminus) {
        Complex sum(0.0L, 0.0L);
        for (int32_t l = L - 1; l >= 0; --l)
            for (int32_t m = -l; m <= l; ++m) {
                // For example, l = 2 and m = -1 give position 5.
                const int32_t i = l * (l + 1) + m;
                sum += (cMinus[i] * hminus[l] + cPlus[i] * hplus[l]) * Y[i];
            }
        return sum;
    }
    // With different sizes each table is summed over its own range, so nothing is read past the
    // end of the shorter one. Here i walks through the storage in step with (l, m).
    Complex sumPlus(0.0L, 0.0L);
    for (int32_t i = 0, l = 0; l < Lplus; ++l)
        for (int32_t m = -l; m <= l; ++m, ++i) {
            const Complex& c = cPlus[i];
            // Skipping a zero coefficient also keeps the product of zero and infinity, which is
            // NaN, out of the sum.
            if (c != Complex(0.0L, 0.0L)) sumPlus += c * Y[i] * hplus[l];
        }
    Complex sumMinus(0.0L, 0.0L);
    for (int32_t i = 0, l = 0; l < Lminus; ++l)
        for (int32_t m = -l; m <= l; ++m, ++i) {
            const Complex& c = cMinus[i];
            if (c != Complex(0.0L, 0.0L)) sumMinus += c * Y[i] * hminus[l];
        }
    return sumPlus + sumMinus;
}

VqFreeElectron::Complex VqFreeElectron::Value(long double x, long double y, long double z) const {
    CheckEnergy(Ek);
    if (IsPlaneWave) {
        const long double kr = x * VecK.X() + y * VecK.Y() + z * VecK.Z();
        return CoeffPlus.At(0, 0) * Phase(kr);
    }
    const long double r = std::sqrt(x * x + y * y + z * z);
    long double theta = 0.0L;
    long double phi = 0.0L;
    // At the origin both angles stay 0, which avoids 0 / 0 in z / r.
    if (r != 0.0L) {
        theta = std::acos(z / r);
        // On the z axis phi is fixed at 0, because atan2 depends on the signs of its zeros:
        // atan2(0.0, -0.0) is pi.
        phi = (x == 0.0L && y == 0.0L) ? 0.0L : std::atan2(y, x);
    }
    return ValueSpherical(r, theta, phi);
}

// The shift makes Position the centre of the partial waves and, for a plane wave, the point of
// zero phase.
VqFreeElectron::Complex VqFreeElectron::ValueAtPoint(long double x, long double y,
                                                     long double z) const {
    CheckEnergy(Ek);
    return Value(x - Position.X(), y - Position.Y(), z - Position.Z());
}

// The shift to Position is a subtraction of Cartesian components, so the point is converted first
// and Value works out new angles about the wave's own origin.
VqFreeElectron::Complex VqFreeElectron::ValueAtSphericalPoint(long double R, long double theta,
                                                              long double phi) const {
    CheckEnergy(Ek);
    const long double x = R * std::sin(theta) * std::cos(phi);
    const long double y = R * std::sin(theta) * std::sin(phi);
    const long double z = R * std::cos(theta);
    return ValueAtPoint(x, y, z);
}

// A single (l, m) term of the sum in ValueSpherical. An l beyond a coefficient table counts as a
// zero coefficient, and the tables are computed with size l + 1 so that they include l itself. The
// cut-off near the origin is not applied here.
VqFreeElectron::Complex VqFreeElectron::PartialWaveValue(int32_t l, int32_t m, long double r,
                                                         long double theta,
                                                         long double phi) const {
    CheckEnergy(Ek);
    const Complex cPlus = l < CoeffPlus.GetSizeL() ? CoeffPlus.At(l, m) : Complex(0.0L, 0.0L);
    const Complex cMinus = l < CoeffMinus.GetSizeL() ? CoeffMinus.At(l, m) : Complex(0.0L, 0.0L);
    const long double x = r * K;
    PartialWaveScratch& w = Scratch();
    w.bessel.Calculate(l + 1, x);
    w.bessel.GetHankel(w.hplus, w.hminus);
    SphericalHarmonics(w.Y, l + 1, theta, phi);
    return (cPlus * w.hplus.at(l) + cMinus * w.hminus.at(l)) * w.Y.At(l, m);
}

// Far away h+_l(x) tends to (-i)^(l+1) e^(ix) / x, so the Hankel functions reduce to a power of -i
// for each l. The incoming coefficients take no part.
VqFreeElectron::Complex VqFreeElectron::FarFieldAmplitude(const VqLComplexCoeffSH& Y,
                                                          const LDoubleMatrix&, long double k,
                                                          long double p) const {
    // Y must cover every l of CoeffPlus; it is checked once instead of per element.
    const int32_t L = CoeffPlus.GetSizeL();
    if (L > Y.GetSizeL()) throw std::logic_error("Illegal l value");
    // In real arithmetic, with the products and sums of the complex operators in their order
    // (re = ac - bd, im = ad + bc), so the bits are those of the complex form for finite values.
    const Complex* c = CoeffPlus.GetData();
    const Complex* y = Y.GetData();
    long double Fr = 0.0L, Fi = 0.0L;
    for (int32_t i = 0, l = 0; l < L; ++l) {
        long double sr = 0.0L, si = 0.0L;
        for (int32_t m = -l; m <= l; ++m, ++i) {
            const long double a = c[i].real(), b = c[i].imag();
            const long double e = y[i].real(), f = y[i].imag();
            sr += a * e - b * f;
            si += a * f + b * e;
        }
        // + (-i)^(l+1) (sr + i si) as a swap and a sign: the product with the 0 and 1 parts
        // differs at most in the sign of a zero term, which leaves Fr and Fi as they are (they
        // start at +0 and so never become -0).
        switch ((l + 1) % 4) {
            case 0:
                Fr += sr;
                Fi += si;
                break;
            case 1:
                Fr += si;
                Fi -= sr;
                break;
            case 2:
                Fr -= sr;
                Fi -= si;
                break;
            default:
                Fr -= si;
                Fi += sr;
                break;
        }
    }
    // Seen from far away, the wave's centre is nearer by p than the origin is, which gives the
    // phase e^(-ikp).
    return Complex(Fr, Fi) * Complex(std::cos(k * p), -std::sin(k * p));
}

std::complex<long double> ApplyDebyeWaller(const std::complex<long double>& amplitude,
                                           const VqFreeElectron& wave, long double sigma,
                                           long double k, long double p) {
    if (!(sigma > 0.0L)) return amplitude;  // no temperature: no square root either
    const LDoubleMatrix& P = wave.Position;
    return ApplyDebyeWallerAt(amplitude, std::sqrt(P.X() * P.X() + P.Y() * P.Y() + P.Z() * P.Z()),
                              sigma, k, p);
}

// With p = u . Position, p / d is the cosine between the direction and the position. Straight
// ahead (p = d) the factor is 1; sideways (p = 0) with sigma k = 0.5 it is exp(-0.25) = 0.779;
// backwards it is exp(-0.5) = 0.607. A site at the origin has no such angle and keeps its
// amplitude.
std::complex<long double> ApplyDebyeWallerAt(const std::complex<long double>& amplitude,
                                             long double d, long double sigma, long double k,
                                             long double p) {
    // Written as a negated comparison so that a NaN sigma also leaves the amplitude unchanged.
    if (!(sigma > 0.0L)) return amplitude;
    if (d > 0.0L) {
        const long double sk = sigma * k;
        return amplitude * std::exp(-(sk * sk) * (1.0L - p / d));
    }
    return amplitude;
}

// ---------------------------------------------------------------------------------------------
// VqVectorFreeElectron

VqVectorFreeElectron::VqVectorFreeElectron()
    : Ek(kUndefinedEnergy),
      MeanFreePath(0.0L),
      MeanFreePathType(0),
      Temperature(0.0L),
      VibrationAmplitude(0.0L),
      SurfaceZ(-1.0L) {}

// Reaches the members present now; a wave appended to the set later keeps its own energy until the
// next call.
void VqVectorFreeElectron::SetKineticEnergy(long double E) {
    Ek = E;
    for (VqFreeElectron& wave : waves) wave.SetKineticEnergy(E);
}

// The first member stands for all of them, so the far-field sum relies on the members sharing one
// energy.
long double VqVectorFreeElectron::GetWaveNumber() const { return waves.at(0).K; }

// SurfaceZ is taken from the positions at the time of the call, so the members have to be in place
// first.
void VqVectorFreeElectron::SetMeanFreePath(long double lambda) {
    if (lambda < 0.0L) throw std::logic_error("ERROR");
    MeanFreePath = lambda;
    long double zmax = -1e100L;
    for (const VqFreeElectron& wave : waves) zmax = std::max(zmax, wave.Position.Z());
    SurfaceZ = zmax;
}

// The amplitude is sqrt(2 kB T / force constant): T = 300 gives 1.09e-11 m, about 0.11 angstrom. T
// = 0 gives 0, which switches the damping in ApplyDebyeWallerAt off.
void VqVectorFreeElectron::SetTemperature(long double T) {
    Temperature = T;
    VibrationAmplitude = std::sqrt(kBoltzmann * T / kForceConstant) * std::sqrt(2.0L);
}

// Looks at CoeffPlus alone, since the far field reads no incoming coefficients. An empty set gives
// 0.
int32_t VqVectorFreeElectron::GetMaxSizeL() const {
    int32_t L = 0;
    for (const VqFreeElectron& wave : waves) L = std::max(L, wave.CoeffPlus.GetSizeL());
    return L;
}

VqVectorFreeElectron::Complex VqVectorFreeElectron::ValueAtPoint(long double x, long double y,
                                                                 long double z) const {
    Complex sum(0.0L, 0.0L);
    for (const VqFreeElectron& wave : waves) sum += wave.ValueAtPoint(x, y, z);
    return sum;
}

VqVectorFreeElectron::Complex VqVectorFreeElectron::ValueAtSphericalPoint(
    long double R, long double theta, long double phi) const {
    // The members test their own energies; this test also covers a set without members, which
    // would otherwise return zero.
    if (Ek < 0.0L) throw "Kinetic Energy is not defined";
    // The point in Cartesian form, as each member's ValueAtSphericalPoint computes it, once for
    // all members.
    const long double x = R * std::sin(theta) * std::cos(phi);
    const long double y = R * std::sin(theta) * std::sin(phi);
    const long double z = R * std::cos(theta);
    Complex sum(0.0L, 0.0L);
    for (const VqFreeElectron& wave : waves) sum += wave.ValueAtPoint(x, y, z);
    return sum;
}

// Takes the sites afresh on each call. For many directions, FarFieldSites once and the other
// overload save the repeated square roots.
VqVectorFreeElectron::Complex VqVectorFreeElectron::FarFieldAmplitude(long double theta,
                                                                      long double phi,
                                                                      int32_t lcount) const {
    if (waves.empty()) return Complex(0.0L, 0.0L);
    thread_local std::vector<VqFarFieldSite> sites;
    FarFieldSites(sites);
    return FarFieldAmplitude(theta, phi, lcount, sites);
}

// Entry i belongs to waves[i]. The sites are a snapshot: after a member moves they have to be
// taken again, because the size check in FarFieldAmplitude cannot notice it.
void VqVectorFreeElectron::FarFieldSites(std::vector<VqFarFieldSite>& sites) const {
    sites.resize(waves.size());
    for (size_t i = 0; i < waves.size(); ++i) {
        const LDoubleMatrix& P = waves[i].Position;
        const long double x = P.X(), y = P.Y(), z = P.Z();
        sites[i] = {x, y, z, std::sqrt(x * x + y * y + z * z)};
    }
}

VqVectorFreeElectron::Complex VqVectorFreeElectron::FarFieldAmplitude(
    long double theta, long double phi, int32_t lcount,
    const std::vector<VqFarFieldSite>& sites) const {
    // Returning here also keeps an empty set away from GetWaveNumber, which would throw.
    if (waves.empty()) return Complex(0.0L, 0.0L);
    if (sites.size() != waves.size()) throw std::logic_error("Far-field sites of another set");
    // A positive lcount must be at least GetMaxSizeL(); with a smaller one, a member whose table
    // is longer throws "Illegal l value".
    const int32_t L = lcount > 0 ? lcount : GetMaxSizeL();
    // Called once per pixel of a pattern: the tables are kept per thread.
    thread_local VqLComplexCoeffSH Y;
    thread_local LDoubleMatrix u(3);
    SphericalHarmonics(Y, L, theta, phi);
    const long double ux = std::sin(theta) * std::cos(phi);
    const long double uy = std::sin(theta) * std::sin(phi);
    const long double uz = std::cos(theta);
    u.SetX(ux);
    u.SetY(uy);
    u.SetZ(uz);
    const long double k = GetWaveNumber();
    Complex sum(0.0L, 0.0L);
    for (size_t i = 0; i < waves.size(); ++i) {
        const VqFarFieldSite& s = sites[i];
        const long double p = ux * s.x + uy * s.y + uz * s.z;
        Complex F = waves[i].FarFieldAmplitude(Y, u, k, p);
        // The damping depends on the member's own position, so it is applied before the amplitudes
        // are added.
        F = ApplyDebyeWallerAt(F, s.distance, VibrationAmplitude, k, p);
        sum += F;
    }
    return sum;
}

// The index is checked before anything changes; the result is built aside so that out may be
// this set itself.
void VqVectorFreeElectron::GetOthersRelativeTo(VqVectorFreeElectron& out, int32_t i) {
    if (i < 0 || i >= static_cast<int32_t>(waves.size())) throw "index error";
    // Brings the members of this set to its energy before they are copied, which is why the method
    // is not const.
    SetKineticEnergy(Ek);
    VqVectorFreeElectron result;
    result.Ek = Ek;
    result.MeanFreePath = MeanFreePath;
    result.MeanFreePathType = MeanFreePathType;
    result.Temperature = Temperature;
    result.VibrationAmplitude = VibrationAmplitude;
    result.SurfaceZ = SurfaceZ;
    const long double px = waves[i].Position.X();
    const long double py = waves[i].Position.Y();
    const long double pz = waves[i].Position.Z();
    for (int32_t j = 0; j < static_cast<int32_t>(waves.size()); ++j) {
        if (j == i) continue;
        const LDoubleMatrix& Q = waves[j].Position;
        // An exact comparison: it drops members on the very same site, while one displaced by the
        // smallest amount stays.
        if (Q.X() == px && Q.Y() == py && Q.Z() == pz) continue;
        // The copy keeps its coefficients and only its origin moves: a member at (1, 0, 3) seen
        // from (1, 0, 1) ends up at (0, 0, 2).
        VqFreeElectron copy = waves[j];
        copy.Position.SetX(Q.X() - px);
        copy.Position.SetY(Q.Y() - py);
        copy.Position.SetZ(Q.Z() - pz);
        result.waves.push_back(copy);
    }
    out = result;
}

// ---------------------------------------------------------------------------------------------
// VqWaveVectorFreeElectron

std::complex<long double> VqWaveVectorFreeElectron::ValueAtSphericalPoint(long double R,
                                                                          long double theta,
                                                                          long double phi) {
    // SetVectorFreeElectron has to come first. A set without members passes this test and, with a
    // valid energy, gives zero, whereas GetWaveNumber throws for it.
    if (!set) throw std::logic_error("pointer is not defined");
    return set->ValueAtSphericalPoint(R, theta, phi);
}

long double VqWaveVectorFreeElectron::GetWaveNumber() {
    if (!set) throw std::logic_error("pointer is not defined");
    return set->GetWaveNumber();
}

long double VqWaveVectorFreeElectron::GetKineticEnergy() {
    if (!set) throw std::logic_error("pointer is not defined");
    return set->GetKineticEnergy();
}

void NotImplementedMaking() { throw std::logic_error("MAKING"); }

// Stricter than the evaluations, which accept zero energy: the series expansion divides by the
// wave number to get its radii.
void RequireKineticEnergy(long double Ek, const std::string& field) {
    RequireWithin(Ek, kVqKineticEnergyMin_eV, kVqKineticEnergyMax_eV, field, "eV");
}

void RequireCoordinateAngstrom(long double x, const std::string& field) {
    RequireWithin(x, -kVqCoordinateMax_angstrom, kVqCoordinateMax_angstrom, field, "angstrom");
}

// The angstrom bound converted to metres: 1e6 angstrom is 1e-4 m.
void RequireCoordinateMetres(long double x, const std::string& field) {
    const long double bound = kVqCoordinateMax_angstrom * 1e-10L;
    RequireWithin(x, -bound, bound, field, "m");
}

// The bound holds for each part separately, so a modulus may reach sqrt(2) times
// kVqCoefficientMax. An empty table passes.
void RequireCoefficients(const VqLComplexCoeffSH& c, const std::string& field) {
    for (int32_t i = 0; i < c.GetSize(); ++i) {
        RequireWithin(c.GetData()[i].real(), -kVqCoefficientMax, kVqCoefficientMax, field);
        RequireWithin(c.GetData()[i].imag(), -kVqCoefficientMax, kVqCoefficientMax, field);
    }
}

void RequireRatio(long double ratio, const std::string& field) {
    RequireWithin(ratio, -kVqRatioMax, kVqRatioMax, field);
}
