// Free-electron waves: the plane wave against its own partial-wave (Rayleigh) expansion and the
// direct exponential, far-field amplitudes against the wave evaluated far away, Debye-Waller
// damping, wave sets and their failures.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "physics/vq_coeff_sh.h"
#include "physics/vq_free_electron.h"
#include "tests/common/vq_test_errors.h"

namespace {

using vqtest::LogicErrorText;
using Complex = std::complex<long double>;
// Tests electron waves held as tables of outgoing and incoming partial-wave coefficients about a
// site. Single waves are compared with closed forms, and sets of waves with sums written out
// independently here. A kinetic energy has to be given before a wave can be evaluated, since it
// fixes the wave number; a set hands its energy on to its members, which is why the tests add the
// members first. Lengths are in metres and energies in electronvolts. Failures arrive either as
// bare strings or as std::logic_error, and the tests check the exact text of most of them.
constexpr long double kPi = 3.141592653589793238462643383279503L;

LDoubleMatrix Vec(long double x, long double y, long double z) {
    LDoubleMatrix v(3);
    v.SetX(x);
    v.SetY(y);
    v.SetZ(z);
    return v;
}

// Turns the outcome of a call into text, so that a mismatch shows what happened. The two fallback
// texts differ from the expected messages, so a missing exception or one of another type cannot
// pass as a match.
template <typename F>
std::string BareStringThrown(F f) {
    try {
        f();
    } catch (const char* text) {
        return text;
    } catch (...) {
        return "other exception";
    }
    return "no exception";
}

// Partial waves of the plane wave e^(i k.r): c+ = c- = 2 pi i^l conj(Y(l, m)(k direction)).
VqFreeElectron RayleighWave(long double Ek, long double thetaK, long double phiK, int L) {
    // The expansion is 4 pi i^l j_l(kr) Y(l, m)(r) conj(Y(l, m)(k)) summed over l and m. With j_l
    // = (h+ + h-) / 2, half of the 4 pi goes to each table, hence the factor 2 pi. L is the number
    // of l values, so the sum ends at l = L - 1.
    VqFreeElectron w;
    w.SetKineticEnergy(Ek);
    VqLComplexCoeffSH Yk;
    SphericalHarmonics(Yk, L, thetaK, phiK);
    w.CoeffPlus.SetSizeL(L);
    // The powers of i repeat after four, so l = 6 reads entry 2, which is -1.
    const Complex iPower[4] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
    for (int l = 0; l < L; ++l)
        for (int m = -l; m <= l; ++m)
            w.CoeffPlus.At(l, m) = 2 * kPi * iPower[l % 4] * std::conj(Yk.At(l, m));
    // Equal tables make the parts of h+ and h- that diverge at the origin cancel, leaving the
    // regular j_l.
    w.CoeffMinus = w.CoeffPlus;
    return w;
}

}  // namespace

TEST(FreeElectron, WaveNumber) {
    VqFreeElectron w;
    w.SetKineticEnergy(100);
    // The wave number grows with the square root of the energy: 5.123e9 per metre at 1 eV, ten
    // times that at 100 eV. The tolerance is about 2e-7 of the value.
    EXPECT_NEAR(static_cast<double>(w.GetWaveNumber()), 5.123166e10, 1e4);
    EXPECT_EQ(w.Position.GetVectorSize(), 3);
    EXPECT_EQ(w.Position.X(), 0);
}

TEST(FreeElectron, PlaneWaveAgainstExponentialAndRayleighExpansion) {
    const long double Ek = 250, thetaK = 0.7L, phiK = 2.1L;
    VqFreeElectron plane;
    plane.SetKineticEnergy(Ek);
    const long double k = plane.GetWaveNumber();
    const LDoubleMatrix dir = Vec(std::sin(thetaK) * std::cos(phiK),
                                  std::sin(thetaK) * std::sin(phiK), std::cos(thetaK));
    // The vector has length 2 on purpose: only its direction may count, because the wave number
    // comes from the energy.
    plane.SetPlaneWave(Vec(2 * dir.X(), 2 * dir.Y(), 2 * dir.Z()), Complex(1, 0));
    // Terms die out quickly once l exceeds k times the radius. Here k is about 8.1e10 and the
    // largest radius 2.2e-10, a product near 18, so 40 values of l leave a negligible remainder.
    const VqFreeElectron spherical = RayleighWave(Ek, thetaK, phiK, 40);

    // Points with k r from 0.002 (above the 0.001 cut) to about 12.
    const struct { long double x, y, z; } points[] = {
        {0.02e-10L, 0.03e-10L, 0.0L}, {0.5e-10L, -0.2e-10L, 0.3e-10L},
        {-1.2e-10L, 0.4e-10L, 1.5e-10L}, {0.0L, 0.0L, -2.2e-10L}, {1.1e-10L, 1.3e-10L, -0.9e-10L}};
    for (const auto& p : points) {
        const long double kr = k * (dir.X() * p.x + dir.Y() * p.y + dir.Z() * p.z);
        const Complex expected(std::cos(kr), std::sin(kr));
        EXPECT_LT(std::abs(plane.Value(p.x, p.y, p.z) - expected), 1e-15L);
        // h+ + h- = 2 j_l loses the digits of j_l below the rounding of the large n_l at small k r
        EXPECT_LT(std::abs(spherical.Value(p.x, p.y, p.z) - expected), 1e-9L)
            << static_cast<double>(p.x);
    }
    // A plane wave along +z takes one value on every plane z = const.
    VqFreeElectron alongZ;
    alongZ.SetKineticEnergy(Ek);
    alongZ.SetPlaneWave(Vec(0, 0, 1), Complex(1, 0));
    const long double z = 1.7e-10L;
    const Complex onAxis = alongZ.Value(0, 0, z);
    EXPECT_LT(std::abs(onAxis - Complex(std::cos(k * z), std::sin(k * z))), 1e-15L);
    // Exact equality is possible because the direction has zero x and y components, so moving
    // sideways adds nothing to the phase.
    EXPECT_EQ(alongZ.Value(3e-10L, -2e-10L, z), onAxis);
}

TEST(FreeElectron, SmallArgumentAndEmptyWaveGiveZero) {
    VqFreeElectron w = RayleighWave(100, 0.3L, 0.0L, 5);
    const long double k = w.GetWaveNumber();
    EXPECT_EQ(w.Value(0, 0, 0), Complex(0, 0));
    // The cut acts on k r, so the radii are divided by k to land just below and just above 0.001.
    // Below it the result is exactly zero, even for this plane wave, whose closed form is 1 at the
    // origin.
    EXPECT_EQ(w.ValueSpherical(0.0009L / k, 0.4L, 0.5L), Complex(0, 0));
    EXPECT_NE(w.ValueSpherical(0.0011L / k, 0.4L, 0.5L), Complex(0, 0));
    // A wave with an energy but no coefficients is an empty sum, not an error.
    VqFreeElectron empty;
    empty.SetKineticEnergy(100);
    EXPECT_EQ(empty.Value(1e-10L, 0, 0), Complex(0, 0));
}

TEST(FreeElectron, UnequalTablesAndPartialWaves) {
    // The same wave with an extra zero row in CoeffMinus takes the other summation path.
    VqFreeElectron a = RayleighWave(120, 1.0L, 0.5L, 12);
    VqFreeElectron b = a;
    // The rows are copied again after the resize, so the test does not depend on SetSizeL keeping
    // old values. Row 12 is not written here and has to come out of SetSizeL as zero.
    b.CoeffMinus.SetSizeL(13);
    for (int l = 0; l < 12; ++l)
        for (int m = -l; m <= l; ++m) b.CoeffMinus.At(l, m) = a.CoeffMinus.At(l, m);
    const Complex va = a.Value(0.4e-10L, -0.3e-10L, 0.6e-10L);
    EXPECT_LT(std::abs(va - b.Value(0.4e-10L, -0.3e-10L, 0.6e-10L)), 1e-15L);

    // The sum of all partial waves is the wave.
    const long double r = 0.8e-10L, theta = 1.1L, phi = -0.4L;
    Complex sum(0, 0);
    for (int l = 0; l < 12; ++l)
        for (int m = -l; m <= l; ++m) sum += a.PartialWaveValue(l, m, r, theta, phi);
    EXPECT_LT(std::abs(sum - a.ValueSpherical(r, theta, phi)), 1e-14L);
    // An l beyond the table means a zero coefficient and gives zero, whereas an m larger than l is
    // no valid harmonic and throws.
    EXPECT_EQ(a.PartialWaveValue(20, 3, r, theta, phi), Complex(0, 0));
    EXPECT_EQ(LogicErrorText([&] { a.PartialWaveValue(2, 3, r, theta, phi); }), "Illegal m value");
}

TEST(FreeElectron, FarFieldAmplitudeMatchesTheWaveFarAway) {
    VqFreeElectron w;
    w.SetKineticEnergy(400);
    const long double k = w.GetWaveNumber();
    w.CoeffPlus.SetSizeL(4);
    for (int l = 0; l < 4; ++l)
        for (int m = -l; m <= l; ++m) w.CoeffPlus.At(l, m) = Complex(0.3L * (l + 1), 0.1L * m);
    w.Position = Vec(0.4e-10L, -0.2e-10L, 0.9e-10L);
    VqVectorFreeElectron set;
    set.waves.push_back(w);
    set.SetKineticEnergy(400);
    // R is about 3.9e-7 m, thousands of times the site's distance from the origin.
    const long double kR = 4e4L, R = kR / k;
    for (const auto& dir : {std::pair<long double, long double>{0.3L, 0.2L}, {1.4L, 2.5L},
                            {2.6L, -1.0L}}) {
        const Complex F = set.FarFieldAmplitude(dir.first, dir.second, 0);
        const Complex expected = F * Complex(std::cos(kR), std::sin(kR)) / kR;
        const Complex far = set.ValueAtSphericalPoint(R, dir.first, dir.second);
        // The far field drops terms that shrink with R. The largest comes from the off-centre
        // site, at most k P^2 / (2R), about 1.3e-3 for P near 1e-10, so 3e-3 leaves room for it
        // and the smaller ones.
        EXPECT_LT(std::abs(far - expected) / std::abs(expected), 3e-3L);
    }
    // With no members the amplitude is zero even though no energy has been set.
    VqVectorFreeElectron none;
    EXPECT_EQ(none.FarFieldAmplitude(0.5L, 0.5L, 0), Complex(0, 0));
}

namespace {

// Compares representations, so +0 and -0 differ although == calls them equal. An x87 long double
// has 10 bytes of value; the rest of its storage is padding with arbitrary content and must stay
// out of the comparison.
bool SameBits(const Complex& a, const Complex& b) {
    const long double v[4] = {a.real(), a.imag(), b.real(), b.imag()};
    return std::memcmp(&v[0], &v[2], 10) == 0 && std::memcmp(&v[1], &v[3], 10) == 0;
}

// The far-field sum in plain complex arithmetic: per l the m sum, times (-i)^(l+1), summed over
// l, times e^(-ikp), damped, summed over the members.
Complex ComplexFormFarField(const VqVectorFreeElectron& set, long double theta, long double phi) {
    // One harmonics table, sized for the largest member, serves the whole set; each member reads
    // only the rows it has coefficients for.
    const int L = set.GetMaxSizeL();
    VqLComplexCoeffSH Y;
    SphericalHarmonics(Y, L, theta, phi);
    const long double ux = std::sin(theta) * std::cos(phi), uy = std::sin(theta) * std::sin(phi),
                      uz = std::cos(theta);
    const long double k = set.GetWaveNumber();
    Complex sum(0, 0);
    for (const VqFreeElectron& w : set.waves) {
        const LDoubleMatrix& P = w.Position;
        // p is the site's position projected on the viewing direction. A site shifted towards the
        // detector has a path shorter by p, hence the phase e^(-ikp).
        const long double p = ux * P.X() + uy * P.Y() + uz * P.Z();
        Complex F(0, 0);
        for (int l = 0; l < w.CoeffPlus.GetSizeL(); ++l) {
            Complex s(0, 0);
            for (int m = -l; m <= l; ++m) s += w.CoeffPlus.At(l, m) * Y.At(l, m);
            F += PowerOfMinusI(l + 1) * s;
        }
        F = F * Complex(std::cos(k * p), -std::sin(k * p));
        // Damping depends on the member's position, so it is applied before the members are added.
        // The order of operations matters as well, since the result is compared bit by bit.
        sum += ApplyDebyeWaller(F, w, set.VibrationAmplitude, k, p);
    }
    return sum;
}

}  // namespace

// Every l residue of the (-i)^(l+1) factor, zero coefficients (signed-zero terms), members with
// different l counts, one at the origin, with and without temperature.
TEST(FreeElectron, FarFieldSumHasTheBitsOfTheComplexForm) {
    VqVectorFreeElectron set;
    uint64_t seed = 12345;
    auto next = [&seed] {
        // The unsigned product wraps modulo 2^64, which is well defined, and the fixed seed
        // repeats the same data on each run. Shifting by 11 leaves 53 bits, so the signed value is
        // never negative and the result lies between 0 and about 2.
        seed = seed * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<long double>(static_cast<int64_t>(seed >> 11)) / 4.5e15L;
    };
    const long double positions[4][3] = {{0, 0, 0}, {2.5e-10L, 0, 0}, {-1e-10L, 1.7e-10L, 2.2e-10L},
                                         {0.4e-10L, -3e-10L, 1e-10L}};
    for (int a = 0; a < 4; ++a) {
        VqFreeElectron w;
        w.Position = Vec(positions[a][0], positions[a][1], positions[a][2]);
        // The members get 3, 6, 9 and 12 values of l.
        const int L = 3 + 3 * a;
        w.CoeffPlus.SetSizeL(L);
        for (int l = 0; l < L; ++l)
            for (int m = -l; m <= l; ++m)
                w.CoeffPlus.At(l, m) = (l + m) % 5 == 0 ? Complex(0, 0) : Complex(next(), next());
        set.waves.push_back(w);
    }
    set.SetKineticEnergy(500);
    std::vector<VqFarFieldSite> sites;
    // The sites are taken once, before any temperature is set, and reused for both temperatures,
    // so they must not depend on the damping.
    set.FarFieldSites(sites);
    for (long double T : {0.0L, 300.0L}) {
        set.SetTemperature(T);
        for (const auto& dir : {std::pair<long double, long double>{0, 0}, {0.3L, 0.2L},
                                {1.4L, 2.5L}, {kPi / 2, -1.0L}, {2.6L, 3.1L}}) {
            const Complex expected = ComplexFormFarField(set, dir.first, dir.second);
            EXPECT_TRUE(SameBits(set.FarFieldAmplitude(dir.first, dir.second, 0), expected))
                << T << " " << dir.first << " " << dir.second;
            EXPECT_TRUE(SameBits(set.FarFieldAmplitude(dir.first, dir.second, 0, sites), expected));
        }
    }
    // Three sites against four members: a site list that no longer fits the set has to be refused.
    sites.pop_back();
    EXPECT_EQ(LogicErrorText([&] { set.FarFieldAmplitude(0.3L, 0.2L, 0, sites); }),
              "Far-field sites of another set");
}

TEST(FreeElectron, DebyeWallerDamping) {
    VqVectorFreeElectron set;
    set.SetTemperature(300);
    EXPECT_NEAR(static_cast<double>(set.VibrationAmplitude), 1.087852e-11, 1e-16);
    set.SetTemperature(0);
    EXPECT_EQ(set.VibrationAmplitude, 0);

    VqFreeElectron w;
    w.SetKineticEnergy(100);
    const long double k = w.GetWaveNumber(), sigma = 1e-11L;
    const Complex A(2, -1);
    // A wave at the origin has no direction from the origin to compare with, so it stays undamped.
    EXPECT_EQ(ApplyDebyeWaller(A, w, sigma, k, 0), A);  // at the origin
    w.Position = Vec(0, 0, 2e-10L);
    // The last argument is the projection of Position on the viewing direction. Equal to the full
    // length 2e-10 it means straight ahead, without damping; 0 means at right angles.
    EXPECT_EQ(ApplyDebyeWaller(A, w, sigma, k, 2e-10L), A);  // u along Position
    const Complex damped = ApplyDebyeWaller(A, w, sigma, k, 0);  // u perpendicular
    // sigma k is about 0.512, so the amplitude falls to exp(-0.262), about 0.77 of A.
    EXPECT_LT(std::abs(damped - A * std::exp(-(sigma * k) * (sigma * k))), 1e-15L);
    EXPECT_EQ(ApplyDebyeWaller(A, w, 0, k, 0), A);
}

TEST(FreeElectron, OthersRelativeToABadIndexChangeNothing) {
    // The index is checked before the members take the set's energy.
    VqVectorFreeElectron set;
    set.SetKineticEnergy(150);
    VqFreeElectron w;
    w.SetKineticEnergy(80);
    set.waves.push_back(w);
    VqVectorFreeElectron out;
    out.SetKineticEnergy(7);
    out.waves.push_back(w);
    EXPECT_EQ(BareStringThrown([&] { set.GetOthersRelativeTo(out, 1); }), "index error");
    EXPECT_EQ(set.waves[0].Ek, 80);
    EXPECT_EQ(out.Ek, 7);
    EXPECT_EQ(out.waves.size(), 1u);
    // Index 0 is the only member, so no others remain and the old content of out is gone. This
    // call also passes the energy 150 on to the member.
    set.GetOthersRelativeTo(out, 0);
    EXPECT_EQ(set.waves[0].Ek, 150);
    EXPECT_TRUE(out.waves.empty());
}

TEST(FreeElectron, SetsAndTheirFailures) {
    VqVectorFreeElectron set;
    EXPECT_EQ(BareStringThrown([&] { set.ValueAtSphericalPoint(1e-10L, 0, 0); }),
              "Kinetic Energy is not defined");
    EXPECT_EQ(LogicErrorText([&] { set.SetMeanFreePath(-1); }), "ERROR");
    set.SetMeanFreePath(5e-10L);
    // With no members there is no highest site, and this huge negative height stands in for the
    // surface.
    EXPECT_EQ(set.SurfaceZ, -1e100L);
    EXPECT_THROW(set.GetWaveNumber(), std::out_of_range);
    EXPECT_EQ(set.GetMaxSizeL(), 0);

    VqFreeElectron undefined;
    undefined.SetKineticEnergy(-1);
    EXPECT_EQ(BareStringThrown([&] { undefined.Value(1, 0, 0); }), "Kinetic energy is not deined");
    EXPECT_EQ(BareStringThrown([&] { undefined.PartialWaveValue(0, 0, 1, 0, 0); }),
              "Kinetic energy is not deined");

    const long double z[] = {0, 1e-10L, 1e-10L, -3e-10L};
    for (long double zi : z) {
        VqFreeElectron w;
        w.Position = Vec(0.5e-10L, 0, zi);
        w.CoeffPlus.SetSizeL(zi < 0 ? 3 : 2);
        set.waves.push_back(w);
    }
    set.SetKineticEnergy(150);
    // The earlier call saw an empty set. Now the surface is the highest site, z = 1e-10, shared by
    // members 1 and 2.
    set.SetMeanFreePath(5e-10L);
    EXPECT_EQ(set.SurfaceZ, 1e-10L);
    EXPECT_EQ(set.GetMaxSizeL(), 3);
    EXPECT_EQ(set.GetWaveNumber(), set.waves[0].K);

    VqVectorFreeElectron out;
    EXPECT_EQ(BareStringThrown([&] { set.GetOthersRelativeTo(out, 4); }), "index error");
    EXPECT_EQ(BareStringThrown([&] { set.GetOthersRelativeTo(out, -1); }), "index error");
    // Positions become differences from member 1: z goes from 0 to -1e-10 and from -3e-10 to
    // -4e-10, and x from 0.5e-10 to 0. The energy and SurfaceZ are carried over unchanged, so
    // SurfaceZ is not shifted with the sites.
    set.GetOthersRelativeTo(out, 1);  // member 2 sits on the same site and is dropped
    ASSERT_EQ(out.waves.size(), 2u);
    EXPECT_EQ(out.waves[0].Position.Z(), -1e-10L);
    EXPECT_EQ(out.waves[1].Position.Z(), -4e-10L);
    EXPECT_EQ(out.waves[1].Position.X(), 0);
    EXPECT_EQ(out.Ek, 150);
    EXPECT_EQ(out.SurfaceZ, 1e-10L);
    // Source and target are the same object, so clearing the target before reading the source
    // would lose the members. Members 1 and 2 both stay: only sites equal to the reference are
    // dropped, not duplicates among the others.
    set.GetOthersRelativeTo(set, 0);  // the set itself as the target
    EXPECT_EQ(set.waves.size(), 3u);

    VqWaveVectorFreeElectron adapter;
    EXPECT_EQ(LogicErrorText([&] { adapter.GetWaveNumber(); }), "pointer is not defined");
    EXPECT_EQ(LogicErrorText([&] { adapter.GetKineticEnergy(); }), "pointer is not defined");
    EXPECT_EQ(LogicErrorText([&] { adapter.ValueAtSphericalPoint(1, 0, 0); }),
              "pointer is not defined");
    // Until this call each getter throws; afterwards the adapter answers from the set, whose
    // energy of 150 has survived being its own target above.
    adapter.SetVectorFreeElectron(&set);
    EXPECT_EQ(adapter.GetKineticEnergy(), 150);
    EXPECT_EQ(LogicErrorText([] { NotImplementedMaking(); }), "MAKING");
}
