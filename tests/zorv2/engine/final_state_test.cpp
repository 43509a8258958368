// Final-state generators, the photon's dipole components and the initial states. The dipole
// waves are checked against Gaunt integrals computed here by quadrature of the explicit
// spherical harmonics (Condon-Shortley phase) for l <= 2.
#include "zorv2/engine/Genfinalstate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

namespace {

using Complex = std::complex<double>;
const double kPi = 3.14159265358979323846;
// Size of the non-zero spherical components of light polarised along x or y.
const double kS = std::sqrt(0.5);

// The key l * 10 + |m| picks the theta part, while e carries the sign of m in its phase. The
// Condon-Shortley factor enters only for positive odd m: Y(2, 1) starts with -1 and Y(2, -1) with
// +1, though both reach case 21. An l above 2 matches no case, is reported as a test failure and
// gives 0.
Complex Y(int l, int m, double theta, double phi)
{
    const double c = std::cos(theta), s = std::sin(theta);
    const Complex e = std::polar(1.0, m * phi);
    switch (l * 10 + std::abs(m)) {
    case 0: return 0.5 / std::sqrt(kPi);
    case 10: return std::sqrt(3 / (4 * kPi)) * c;
    case 11: return (m > 0 ? -1.0 : 1.0) * std::sqrt(3 / (8 * kPi)) * s * e;
    case 20: return std::sqrt(5 / (16 * kPi)) * (3 * c * c - 1);
    case 21: return (m > 0 ? -1.0 : 1.0) * std::sqrt(15 / (8 * kPi)) * s * c * e;
    case 22: return std::sqrt(15 / (32 * kPi)) * s * s * e;
    }
    ADD_FAILURE() << "no Y(" << l << ", " << m << ")";
    return 0;
}

// Integral of Y(1, q) Y(lp, mp) conj(Y(l, m)) over the sphere (midpoint rule in theta; the
// phi rule is exact for these trigonometric polynomials).
double Gaunt(int l, int m, int q, int lp, int mp)
{
    // The value depends on nothing but the five indices, so it can be kept for the whole process;
    // the P-state test asks for the same integrals again for each photon and state.
    static std::map<std::tuple<int, int, int, int, int>, double> known;
    const auto key = std::make_tuple(l, m, q, lp, mp);
    if (auto it = known.find(key); it != known.end()) return it->second;
    // Eight equal phi steps integrate exp(i n phi) exactly unless n is a non-zero multiple of 8.
    // Here n = q + mp - m stays within 5 for l, lp <= 2, so the rule needs at least 6 points. The
    // theta step of pi / 1500 leaves an error of a few 1e-7, which is why the P-state test
    // compares to 1e-6.
    const int nTheta = 1500, nPhi = 8;
    Complex sum = 0;
    for (int i = 0; i < nTheta; ++i) {
        const double theta = (i + 0.5) * kPi / nTheta;
        for (int j = 0; j < nPhi; ++j) {
            const double phi = 2 * kPi * j / nPhi;
            sum += Y(1, q, theta, phi) * Y(lp, mp, theta, phi) * std::conj(Y(l, m, theta, phi)) *
                   std::sin(theta);
        }
    }
    sum *= (kPi / nTheta) * (2 * kPi / nPhi);
    // With m = q + mp the phases cancel, and otherwise the phi sum vanishes, so a visible
    // imaginary part would point to an error in Y.
    EXPECT_NEAR(sum.imag(), 0, 1e-9);
    return known[key] = sum.real();
}

// The expected dipole wave c(l, m) = sum a(l', m') d_q G over l' = l - 1 (the only channel the
// generator makes).
Complex ExpectedDipole(const VqLComplexCoeffSH& a, const VqDocPhoton& photon, int l, int m)
{
    Complex c = 0;
    const int lp = l - 1;
    // For l = 0 there is no lower channel, and an lp past the end of the table has no
    // coefficients; returning here also keeps At within its range. With a p state (two l values),
    // l = 1 reads the zero row lp = 0 and l = 2 reads lp = 1.
    if (lp < 0 || lp >= a.GetSizeL()) return 0;
    // No selection rule is written out: the loops take each pair of mp and q, and Gaunt gives
    // practically zero unless m = mp + q.
    for (int mp = -lp; mp <= lp; ++mp)
        for (int q = -1; q <= 1; ++q) {
            // The engine's values are long double and Y works in double. std::complex has no mixed
            // arithmetic, so both factors are converted part by part below.
            const std::complex<long double> d = photon.GetDipoleComponent(q);
            const std::complex<long double> am = a.At(lp, mp);
            c += Complex(double(am.real()), double(am.imag())) *
                 Complex(double(d.real()), double(d.imag())) * Gaunt(l, m, q, lp, mp);
        }
    return c;
}

// The real and imaginary parts are compared separately, with tol as an absolute bound. A tol of 0
// asks for exact equality, which the tests use for channels that must stay unfilled.
void ExpectCoeff(const VqLComplexCoeffSH& c, int l, int m, Complex expected, double tol)
{
    const std::complex<long double> v = c.At(l, m);
    EXPECT_NEAR(static_cast<double>(v.real()), expected.real(), tol) << "l=" << l << " m=" << m;
    EXPECT_NEAR(static_cast<double>(v.imag()), expected.imag(), tol) << "l=" << l << " m=" << m;
}

// Light polarised along +z: x rotated by -90 degrees about y.
VqDocPhoton PolarisedZ()
{
    VqDocPhoton photon;
    // The vector has to be set before the angles, because SetEulerAngles turns the vector present
    // at the call. Minus 90 degrees takes (1, 0, 0) to (0, 0, 1), so apart from rounding only the
    // dipole component 0 remains.
    photon.SetLinearX();
    photon.SetEulerAngles(0, -90, 0);
    return photon;
}

}  // namespace

TEST(FinalStateTest, TestPlaneWaves)
{
    VqGenFinalState gen;
    // The list starts with four entries, so a size of 2 afterwards shows that the generator
    // replaces the contents. The third ratio, 9, has no energy and must not make a wave.
    VqListFinalState list(4);
    gen.GenFinalStateTest(list, {100, 200}, {0.5, 2, 9}, 30, 45);
    ASSERT_EQ(list.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(list[i].Ek, i == 0 ? 100 : 200);
        EXPECT_EQ(list[i].Ratio, i == 0 ? 0.5L : 2.0L);
        EXPECT_TRUE(list[i].IsPlaneWave);
        EXPECT_EQ(list[i].PlaneWaveBeta_deg, 30);
        EXPECT_EQ(list[i].PlaneWaveGamma_deg, 45);
        ASSERT_EQ(list[i].coeff.GetSizeL(), 1);
        EXPECT_EQ(list[i].coeff.At(0, 0), std::complex<long double>(1, 0));
    }
}

TEST(FinalStateTest, SAndLWaves)
{
    VqGenFinalState gen;
    VqListFinalState list;
    gen.GenFinalStateSWave(list, {50, 60, 70}, {1, 1, 1});
    ASSERT_EQ(list.size(), 3u);
    for (const VqFinalState& w : list) {
        EXPECT_FALSE(w.IsPlaneWave);
        ASSERT_EQ(w.coeff.GetSizeL(), 1);
        EXPECT_EQ(w.coeff.At(0, 0), std::complex<long double>(1, 0));
    }

    // Each energy gives 2l + 1 = 5 waves in the order of m, so two energies make 10. The three s
    // waves from the call above have to be gone.
    gen.GenFinalStateLWave(list, {100, 200}, {1, 3}, 2);
    ASSERT_EQ(list.size(), 10u);
    // Evaluated in long double because the coefficients are compared with EXPECT_EQ, where a
    // square root taken in double could differ in the last digits.
    const long double s = std::sqrt(2.0L) * 0.5L;
    // (m, position : value) of the non-zero coefficients for m = -2 .. 2.
    struct Case {
        int m;
        std::vector<std::pair<int, long double>> nonZero;
    } cases[] = {{-2, {{2, s}, {-2, -s}}},
                 {-1, {{1, s}, {-1, -s}}},
                 {0, {{0, 1}}},
                 {1, {{1, -s}, {-1, -s}}},
                 {2, {{2, -s}, {-2, -s}}}};
    for (size_t i = 0; i < list.size(); ++i) {
        SCOPED_TRACE(i);
        const VqFinalState& w = list[i];
        // The remainder selects m and the half of the list selects the energy: i = 7 is the third
        // wave of 200 eV, so m = 0 with the single coefficient 1.
        const Case& c = cases[i % 5];
        EXPECT_EQ(w.Ek, i < 5 ? 100 : 200);
        EXPECT_EQ(w.Ratio, i < 5 ? 1 : 3);
        ASSERT_EQ(w.coeff.GetSizeL(), 3);
        for (int l = 0; l < 3; ++l)
            for (int m = -l; m <= l; ++m) {
                long double expected = 0;
                for (auto [mm, v] : c.nonZero)
                    if (l == 2 && m == mm) expected = v;
                EXPECT_EQ(w.coeff.At(l, m), std::complex<long double>(expected, 0))
                    << "m=" << c.m << " at (" << l << ", " << m << ")";
            }
    }
    // Wave 1 is m = -1 at the first energy. The decimal number checks s itself, which the table
    // only uses on both sides.
    EXPECT_NEAR(static_cast<double>(list[1].coeff.At(2, 1).real()), 0.70710678, 1e-8);

    gen.GenFinalStateLWave(list, {}, {}, 2);
    EXPECT_TRUE(list.empty());  // still cleared
}

TEST(FinalStateTest, DipoleFromAnSState)
{
    VqDocInitialState initial;
    SetInitialStateS(initial);
    const VqDocPhoton photon = PolarisedZ();
    VqGenFinalState gen;
    VqListFinalState list;
    // With z light only d(0) counts, so c(1, 0) is the integral of Y(1, 0) Y(0, 0) conj(Y(1, 0)),
    // which is just the constant Y(0, 0).
    gen.GenFinalStateDipole(list, {300, 400}, {1, 0.5}, initial, photon);
    ASSERT_EQ(list.size(), 2u);
    for (const VqFinalState& w : list) {
        EXPECT_FALSE(w.IsPlaneWave);
        ASSERT_EQ(w.coeff.GetSizeL(), 2);
        ExpectCoeff(w.coeff, 0, 0, 0, 0);  // no s wave
        ExpectCoeff(w.coeff, 1, 0, 1 / std::sqrt(4 * kPi), 1e-15);  // 0.2820947917738782
        // The m = 1 and m = -1 waves get a bound of 1e-15 rather than 0, since a rotation by 90
        // degrees can leave a rounding remainder in the other components.
        ExpectCoeff(w.coeff, 1, 1, 0, 1e-15);
        ExpectCoeff(w.coeff, 1, -1, 0, 1e-15);
    }
    EXPECT_EQ(list[1].Ek, 400);
    EXPECT_EQ(list[1].Ratio, 0.5);
}

TEST(FinalStateTest, DipoleFromPStatesAgainstGauntIntegrals)
{
    // The photons differ in the components they carry: z light has d(0), x light has d(-1) and
    // d(1), and circular +1 has d(1) alone.
    VqDocPhoton linearX, circular;
    linearX.SetLinearX();
    circular.SetCircularPlus();
    struct Case {
        const char* what;
        VqDocPhoton photon;
    } photons[] = {{"z", PolarisedZ()}, {"x", linearX}, {"circular +1", circular}};
    VqDocInitialState initial;
    SetInitialStatePReal(initial);  // px-like, py-like, pz
    VqGenFinalState gen;
    for (const Case& p : photons) {
        SCOPED_TRACE(p.what);
        VqListFinalState list;
        gen.GenFinalStateDipole(list, {500}, {1}, initial, p.photon);
        ASSERT_EQ(list.size(), 3u);
        for (size_t k = 0; k < 3; ++k) {
            SCOPED_TRACE(k);
            const VqLComplexCoeffSH& c = list[k].coeff;
            ASSERT_EQ(c.GetSizeL(), 3);
            for (int l = 0; l < 3; ++l)
                for (int m = -l; m <= l; ++m)
                    ExpectCoeff(c, l, m, ExpectedDipole(initial[k], p.photon, l, m), 1e-6);
            ExpectCoeff(c, 0, 0, 0, 0);  // the l' - 1 channel is not generated
        }
    }

    // pz with z light: a d0 wave of 1/sqrt(5 pi) and nothing else.
    VqListFinalState list;
    gen.GenFinalStateDipole(list, {500}, {1}, initial, PolarisedZ());
    const VqLComplexCoeffSH& pz = list[2].coeff;
    // The integral of Y(1, 0)^2 Y(2, 0) is 1 / sqrt(5 pi), about 0.2523. This closed form allows a
    // bound of 1e-15 where the quadrature allows 1e-6.
    ExpectCoeff(pz, 2, 0, 1 / std::sqrt(5 * kPi), 1e-15);
    for (int m : {-2, -1, 1, 2}) ExpectCoeff(pz, 2, m, 0, 1e-15);
    for (int m : {-1, 0, 1}) ExpectCoeff(pz, 1, m, 0, 0);
}

TEST(FinalStateTest, DipoleWavesAreEnergyMajor)
{
    VqDocInitialState initial;
    SetInitialStatePM(initial);
    // Keeps the states m = -1 and m = 0. Two states against three energies make a swapped loop
    // order visible.
    initial.resize(2);
    VqDocPhoton photon;
    photon.SetCircularMinus();
    VqGenFinalState gen;
    VqListFinalState list;
    gen.GenFinalStateDipole(list, {10, 20, 30}, {1, 2, 3}, initial, photon);
    ASSERT_EQ(list.size(), 6u);
    // Integer division gives the energy and the remainder the state: i = 3 is 20 eV, ratio 2,
    // second state. The coefficients must not depend on the energy, so each wave is compared with
    // the one of the same state in the first pair.
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(list[i].Ek, 10.0L * (i / 2 + 1));
        EXPECT_EQ(list[i].Ratio, i / 2 + 1.0L);
        for (int m = -2; m <= 2; ++m)
            EXPECT_EQ(list[i].coeff.At(2, m), list[i % 2].coeff.At(2, m));
    }
}

TEST(FinalStateTest, PhotonDipoleComponents)
{
    const double s = kS;
    // The rows follow d(-1) = (Ex + i Ey) / sqrt(2), d(0) = Ez and d(1) = (-Ex + i Ey) / sqrt(2).
    // With these weights the sum of d(q) Y(1, q) is sqrt(3 / (4 pi)) times the field component
    // along the direction. For circular +1, E = (-s, -i s, 0) gives d(1) = (s + s) s = 1 and d(-1)
    // = 0.
    struct Case {
        const char* what;
        void (VqDocPhoton::*set)();
        Complex E[3];
        Complex d[3];  // m = -1, 0, 1
    } cases[] = {
        {"linear x", &VqDocPhoton::SetLinearX, {1, 0, 0}, {s, 0, -s}},
        {"linear y", &VqDocPhoton::SetLinearY, {0, 1, 0}, {Complex(0, s), 0, Complex(0, s)}},
        {"circular +1", &VqDocPhoton::SetCircularPlus, {-s, Complex(0, -s), 0}, {0, 0, 1}},
        {"circular -1", &VqDocPhoton::SetCircularMinus, {s, Complex(0, -s), 0}, {1, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        VqDocPhoton photon;
        (photon.*c.set)();
        const std::complex<long double> E[3] = {photon.GetEx(), photon.GetEy(), photon.GetEz()};
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(static_cast<double>(E[i].real()), c.E[i].real(), 1e-15);
            EXPECT_NEAR(static_cast<double>(E[i].imag()), c.E[i].imag(), 1e-15);
            const std::complex<long double> d = photon.GetDipoleComponent(i - 1);
            EXPECT_NEAR(static_cast<double>(d.real()), c.d[i].real(), 1e-15);
            EXPECT_NEAR(static_cast<double>(d.imag()), c.d[i].imag(), 1e-15);
        }
    }

    VqDocPhoton photon;
    EXPECT_EQ(photon.GetDipoleComponent(0), std::complex<long double>(0, 0));
    photon.SetLinearX();
    photon.SetEulerAngles(0, 90, 0);  // E = (1, 0, 0) -> (0, 0, -1)
    EXPECT_NEAR(static_cast<double>(photon.GetEz().real()), -1, 1e-15);
    EXPECT_NEAR(static_cast<double>(std::abs(photon.GetEx())), 0, 1e-15);
    EXPECT_NEAR(static_cast<double>(photon.GetDipoleComponent(0).real()), -1, 1e-15);
    EXPECT_EQ(photon.GetBeta(), 90);
    photon.SetEulerAngles(0, 90, 0);  // rotates the present vector again
    // Two turns of 90 degrees add up to 180 and take x to -x. Angles measured from the original
    // vector would have left Ex at 0.
    EXPECT_NEAR(static_cast<double>(photon.GetEx().real()), -1, 1e-15);

    // These are the nearest values outside the range -1 to 1. If nothing is thrown, FAIL leaves
    // the test at once.
    for (int m : {-2, 2}) {
        try {
            photon.GetDipoleComponent(m);
            FAIL() << m;
        } catch (const std::logic_error& e) {
            EXPECT_STREQ(e.what(), "Error bad m");
        }
    }
}

TEST(FinalStateTest, InitialStates)
{
    const long double s = std::sqrt(2.0L) * 0.5L;
    // The real sets pair m and -m, first with weights s, s and then with s, -s, from the highest m
    // down to the single m = 0. The m sets run from -l to l. The order is part of the contract:
    // the dipole tests pick states by position.
    struct Case {
        const char* what;
        void (*set)(VqDocInitialState&);
        int l;
        // per table: (m, value) of its non-zero coefficients
        std::vector<std::vector<std::pair<int, long double>>> tables;
    } cases[] = {
        {"s", SetInitialStateS, 0, {{{0, 1}}}},
        {"p real", SetInitialStatePReal, 1, {{{1, s}, {-1, s}}, {{1, s}, {-1, -s}}, {{0, 1}}}},
        {"d real", SetInitialStateDReal, 2,
         {{{2, s}, {-2, s}}, {{2, s}, {-2, -s}}, {{1, s}, {-1, s}}, {{1, s}, {-1, -s}}, {{0, 1}}}},
        {"f real", SetInitialStateFReal, 3,
         {{{3, s}, {-3, s}},
          {{3, s}, {-3, -s}},
          {{2, s}, {-2, s}},
          {{2, s}, {-2, -s}},
          {{1, s}, {-1, s}},
          {{1, s}, {-1, -s}},
          {{0, 1}}}},
        {"p m", SetInitialStatePM, 1, {{{-1, 1}}, {{0, 1}}, {{1, 1}}}},
        {"d m", SetInitialStateDM, 2, {{{-2, 1}}, {{-1, 1}}, {{0, 1}}, {{1, 1}}, {{2, 1}}}},
        {"f m", SetInitialStateFM, 3,
         {{{-3, 1}}, {{-2, 1}}, {{-1, 1}}, {{0, 1}}, {{1, 1}}, {{2, 1}}, {{3, 1}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Nine entries are present beforehand, and each setter has to leave exactly 2l + 1, from 1
        // for s to 7 for f.
        VqDocInitialState states(9);
        c.set(states);
        ASSERT_EQ(states.size(), c.tables.size());
        for (size_t k = 0; k < states.size(); ++k) {
            SCOPED_TRACE(k);
            ASSERT_EQ(states[k].GetSizeL(), c.l + 1);
            for (int l = 0; l <= c.l; ++l)
                for (int m = -l; m <= l; ++m) {
                    // Rows below the state's own l must exist and hold exact zeros.
                    long double expected = 0;
                    for (auto [mm, v] : c.tables[k])
                        if (l == c.l && m == mm) expected = v;
                    EXPECT_EQ(states[k].At(l, m), std::complex<long double>(expected, 0));
                }
        }
    }
}

TEST(FinalStateTest, ShortRatioListLeavesTheListAsItWas)
{
    VqDocInitialState initial;
    SetInitialStateS(initial);
    VqDocPhoton photon;
    photon.SetLinearX();
    VqGenFinalState gen;
    struct Case {
        const char* what;
        std::function<void(VqListFinalState&)> run;
    } cases[] = {
        {"test", [&](VqListFinalState& l) { gen.GenFinalStateTest(l, {1, 2}, {1}, 0, 0); }},
        {"s", [&](VqListFinalState& l) { gen.GenFinalStateSWave(l, {1, 2}, {1}); }},
        {"l", [&](VqListFinalState& l) { gen.GenFinalStateLWave(l, {1, 2, 3}, {1, 1}, 1); }},
        {"dipole",
         [&](VqListFinalState& l) { gen.GenFinalStateDipole(l, {1, 2}, {}, initial, photon); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        VqListFinalState list;
        // A known wave of 777 eV marks the list, so a generator that clears or fills it before
        // finding the missing ratio is noticed. In the "l" case the first two energies do have
        // ratios and only the third lacks one; even then no wave may reach the list.
        gen.GenFinalStateSWave(list, {777}, {0.25});
        EXPECT_THROW(c.run(list), std::out_of_range);
        ASSERT_EQ(list.size(), 1u);
        EXPECT_EQ(list[0].Ek, 777);
        EXPECT_EQ(list[0].Ratio, 0.25);
    }
    // Extra ratios are ignored.
    VqListFinalState list;
    gen.GenFinalStateSWave(list, {1}, {2, 3});
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].Ratio, 2);
}
