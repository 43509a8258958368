// Radial solver: free waves, unitarity, the first Born approximation and the table operations.
#include "physics/vq_calculate_scattering.h"

#include <cmath>
#include <complex>
#include <functional>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "physics/vq_free_electron.h"
#include "physics/vq_thomas_fermi.h"

namespace {

constexpr long double kPi = 3.141592653589793238462643383279502884L;
constexpr long double kMe = 9.1093897e-31L, kE = 1.60217733e-19L, kHbar = 1.054572669125102e-34L;

// A curve V(r) (eV) on an ln r grid from r0 to rMax (m) with the given ln step.
VqAPotential Curve(const std::string& name, long double r0, long double rMax, long double step,
                   const std::function<long double(long double)>& V)
{
    VqAPotential p;
    p.name = name;
    // The division is cut down to an integer, so the last point lies at or below rMax. From 1e-14
    // to 1.5e-10 in steps of 0.05, ln(15000) / 0.05 = 192.3 gives 193 points, the last at about
    // 1.476e-10. Equal radii give a single point.
    const int n = static_cast<int>(std::log(rMax / r0) / step) + 1;
    for (int i = 0; i < n; ++i) {
        const long double x = std::log(r0) + step * i;
        const long double r = std::exp(x);
        p.r.push_back(r);
        p.lnR.push_back(x);
        p.V.push_back(V(r));
    }
    return p;
}

// Solves at E (eV) in the solver's order of calls.
VqCalculateScattering Solve(VqMapAPotential& map, const std::string& name, long double E)
{
    // Each step uses the result of the one before: the curve, the integration up to the muffin-tin
    // radius, the logarithmic derivatives, the normalisation and then the phase shifts. The solver
    // keeps reading the curve in the map, so the map must outlive the returned object.
    VqCalculateScattering s;
    s.InitPotential(name, map);
    int L = 0;
    s.SolveInside(E, L);
    EXPECT_EQ(L, s.L);
    s.LnInsideCalculate01();
    s.NormalizeRadialFunctions();
    s.CalculatePhaseShift();
    return s;
}

long double WaveNumber(long double E)
{
    VqFreeElectron e;
    e.SetKineticEnergy(E);
    return e.GetWaveNumber();
}

// Closed-form spherical Bessel functions j_0, j_1, j_2.
long double SphericalJ(int l, long double x)
{
    // Only l = 0, 1 and 2 are covered, since every other l falls into the formula for 2. The
    // argument must not be 0 because each form divides by x.
    const long double s = std::sin(x), c = std::cos(x);
    switch (l) {
    case 0: return s / x;
    case 1: return s / (x * x) - c / x;
    default: return (3 / (x * x) - 1) * s / x - 3 * c / (x * x);
    }
}

}  // namespace

TEST(RadialSolver, ZeroPotentialGivesFreeWaves)
{
    VqMapAPotential map;
    // Without a potential nothing scatters, so each S must equal 1, a phase shift of zero.
    map.Add(Curve("X", 1e-14L, 1.5e-10L, 0.05L, [](long double) { return 0.0L; }));
    for (long double E : {50.0L, 300.0L}) {
        VqCalculateScattering s = Solve(map, "X", E);
        // At 50 eV k is about 3.62e10 per metre, so k R + π = 5.43 + 3.14 = 8.57 and L is 8. At
        // 300 eV the sum is about 16.45 and L is 16.
        ASSERT_EQ(static_cast<int>(s.S.size()), s.L);
        // L = int(k R + π).
        EXPECT_EQ(s.L, static_cast<int>(WaveNumber(E) * 1.5e-10L + kPi)) << static_cast<double>(E);
        for (int l = 0; l < s.L; ++l)
            EXPECT_LT(std::abs(s.S[l] - std::complex<long double>(1.0L, 0.0L)), 1e-7L) << "l = " << l;
        // The stored points start at the first grid point and stay below the last.
        EXPECT_EQ(s.LnX.front(), map.at("X").lnR.front());
        EXPECT_LT(s.LnX.back(), map.at("X").lnR.back());
    }
}

TEST(RadialSolver, RealPotentialGivesUnitModulusAndRealShifts)
{
    // Thomas-Fermi copper, shifted to 0 at the muffin-tin radius 1.2 Å.
    VqThomasFermi tf;
    tf.SetAtomicNumber(29.0L);
    const long double R = 1.2e-10L;
    VqAPotential p = Curve("Cu", 1e-15L, R, 0.02L, [&](long double r) { return tf.PotentialEV(r); });
    // Subtracting the value at the last point makes the potential reach 0 at the edge without a
    // step, which would scatter by itself.
    const long double vR = p.V.back();
    for (long double& v : p.V) v -= vR;
    VqMapAPotential map;
    map.Add(p);
    VqCalculateScattering s = Solve(map, "Cu", 200.0L);
    ASSERT_GE(s.L, 3);
    // A real potential neither absorbs nor creates electrons, so each partial wave may change its
    // phase but not its amplitude.
    for (int l = 0; l < s.L; ++l) EXPECT_NEAR(static_cast<double>(std::abs(s.S[l])), 1.0, 1e-15) << "l = " << l;
    // A deep attractive potential shifts the s wave strongly.
    EXPECT_GT(std::fabs(std::arg(s.S[0])), 0.2L);
}

TEST(RadialSolver, WeakPotentialMatchesFirstBornApproximation)
{
    // V = -V0 e^(-r/a); tan δ_l ≈ -(2 m / ħ²) k ∫ V(r) j_l(kr)² r² dr, V in joules.
    const long double V0 = 0.1L, a = 0.3e-10L, E = 100.0L;
    auto V = [&](long double r) { return -V0 * std::exp(-r / a); };
    VqMapAPotential map;
    map.Add(Curve("W", 1e-14L, 1.8e-10L, 0.02L, V));
    VqCalculateScattering s = Solve(map, "W", E);
    const long double k = WaveNumber(E);
    // The integral ends at the last radius the solver stored, not at the 1.8e-10 m asked of the
    // curve, so both sides cover the same range of the potential.
    const long double rEnd = s.GetR(s.GetGridSize() - 1);
    for (int l = 0; l <= 2; ++l) {
        // Simpson's rule on [0, rEnd]; the integrand vanishes at r = 0.
        const int N = 20000;
        // Simpson's rule needs an even number of intervals. The inner weights alternate 4, 2 from
        // i = 1, and the last point has weight 1. Starting at 1 also keeps x = 0 away from the
        // Bessel functions.
        const long double h = rEnd / N;
        long double sum = 0.0L;
        for (int i = 1; i <= N; ++i) {
            const long double r = h * i;
            const long double j = SphericalJ(l, k * r);
            const long double w = (i == N) ? 1 : (i % 2 ? 4 : 2);
            sum += w * V(r) * kE * j * j * r * r;
        }
        const long double integral = sum * h / 3;
        const long double born = std::atan(-(2 * kMe / (kHbar * kHbar)) * k * integral);
        // S is e^(2iδ), so half its argument is the phase shift. This holds only for shifts within
        // ±90 degrees, which a potential this weak does not exceed.
        const long double delta = std::arg(s.S[l]) / 2;
        // The next check divides by the Born value, so a value near zero has to end the test
        // first.
        ASSERT_GT(std::fabs(born), 1e-5L) << l;
        EXPECT_NEAR(static_cast<double>(delta / born), 1.0, 0.01) << "l = " << l << " δ = " << (double)delta;
    }
}

TEST(RadialSolver, MuffinTinAbove4AngstromFailsBeforeIntegration)
{
    VqMapAPotential map;
    map.Add(Curve("X", 1e-14L, 5e-10L, 0.1L, [](long double) { return 0.0L; }));
    // The curve's own last point falls at about 4.90e-10 because the number of steps is cut down.
    // This sets the radius to exactly 5e-10.
    map.at("X").r.back() = 5e-10L;
    VqCalculateScattering s;
    s.InitPotential("X", map);
    int L = -1;
    try {
        s.SolveInside(100.0L, L);
        FAIL();
    } catch (const std::logic_error& e) {
        EXPECT_EQ(std::string(e.what()), "MUFFINTIN SIZE IS TOO LARGE");
    }
    // The empty table and the unset flag show that the refusal came before any point was
    // integrated.
    EXPECT_TRUE(s.LnX.empty());
    EXPECT_FALSE(s.InsideSolved);
    try {
        s.GetMuffinTinRadius();
        FAIL();
    } catch (const std::logic_error& e) {
        EXPECT_EQ(std::string(e.what()), "MUFFINTIN SIZE IS TOO LARGE");
    }

    // The change is made in the map after InitPotential and the solver sees it at once, so it
    // works on the map's curve and not on a copy. With the radius now valid, the energy is the
    // only reason left to refuse.
    map.at("X").r.back() = 1.5e-10L;
    EXPECT_EQ(s.GetMuffinTinRadius(), 1.5e-10L);
    for (long double E : {0.0L, -10.0L}) {
        try {
            s.SolveInside(E, L);
            FAIL() << static_cast<double>(E);
        } catch (const std::logic_error& e) {
            EXPECT_EQ(std::string(e.what()), "Kinetic energy is not deined");
        }
    }
}

TEST(RadialSolver, RefusesMissingOrTooShortCurvesAndStepsOutOfOrder)
{
    VqMapAPotential map;
    VqCalculateScattering s;
    try {
        s.InitPotential("Fe", map);
        FAIL();
    } catch (const std::logic_error& e) {
        EXPECT_EQ(std::string(e.what()), "Potential is not found");
    }
    // Equal start and end radii give ln 1 = 0 and so a curve of one point. InitPotential accepts
    // it, and the refusal comes only from SolveInside.
    VqAPotential one = Curve("Fe", 1e-12L, 1e-12L, 0.1L, [](long double) { return -1.0L; });
    ASSERT_EQ(one.r.size(), 1u);
    map.Add(one);
    s.InitPotential("Fe", map);
    int L = 0;
    EXPECT_THROW(s.SolveInside(100.0L, L), std::logic_error);

    VqCalculateScattering fresh;
    try {
        // A step called too early names in its message the step that has to come first.
        fresh.LnInsideCalculate01();
        FAIL();
    } catch (const std::logic_error& e) {
        EXPECT_EQ(std::string(e.what()), "Do LnInsideCalculate00");
    }
    try {
        fresh.CalculatePhaseShift();
        FAIL();
    } catch (const std::logic_error& e) {
        EXPECT_EQ(std::string(e.what()), "Do LnInsideCalculate01");
    }
    VqLnAtomicPotentialC func;
    long double x0 = 0, h = 0;
    LDoubleMatrix y(2), dy(2);
    try {
        func.InitialValues(x0, y, dy, h);
        FAIL();
    } catch (const std::logic_error& e) {
        EXPECT_EQ(std::string(e.what()), "Error");
    }
}

TEST(RadialSolver, ZeroRadialFunctionIsDataError)
{
    VqCalculateScattering s;
    s.LnX = {0, 1};
    s.P = {{1, 2}, {0, 0}};
    // The second row is zero throughout, so there is no value by which it could be scaled. The
    // function reports this by throwing a plain string, which a handler for std::exception would
    // not catch.
    s.DPDLnX = {{1, 1}, {0, 0}};
    bool thrown = false;
    try {
        s.NormalizeRadialFunctions();
    } catch (const char* text) {
        thrown = true;
        EXPECT_EQ(std::string(text), "DataError");
    }
    EXPECT_TRUE(thrown);
    EXPECT_EQ(s.P[0][1], 1.0L);  // l = 0 was normalised before l = 1 failed
}

TEST(RadialSolver, TruncateKeepsWavesUpToTheLastLargeShift)
{
    // A wave is large by the size of its phase shift, whatever its sign.
    auto record = [](std::vector<long double> deg) {
        VqCalculateScattering s;
        for (long double d : deg) {
            // S carries twice the phase shift, so 95 degrees is stored as 190, which is the same
            // as -170, and reads back as -85.
            s.S.push_back(std::polar(1.0L, 2 * d * kPi / 180));
            s.F.push_back({1});
            s.DFDLnX.push_back({1});
            s.P.push_back({1});
            s.DPDLnX.push_back({1});
        }
        return s;
    };
    struct Case {
        std::vector<long double> deg;  // δ_l in degrees (S = e^(2iδ))
        long double minDeg;
        // The count is one more than the last l whose shift reaches the limit in size. With 40,
        // -5, 12, 0.5 and a limit of 12, l = 2 counts as reaching it, so 3 waves stay, the small
        // -5 among them. With a limit of 90 none reaches it, yet the s wave is kept.
        size_t kept;
    } cases[] = {
        {{40, -5, 12, 0.5}, 0, 4},  {{40, -5, 12, 0.5}, 1, 3},  {{40, -5, 12, 0.5}, 12, 3},
        {{40, -5, 12, 0.5}, 13, 1}, {{40, -5, 12, 0.5}, 90, 1}, {{40, -5, 12, 0.5}, -6, 4},
        {{40, -5, 2, 0.1}, 4, 2},
        // Cu at 15 eV: -30.4, -3.2, -23.4 degrees keeps the d wave
        {{-30.4L, -3.2L, -23.4L, -0.2L}, 0.5, 3},
        {{-30.4L, -3.2L, -23.4L, -0.2L}, 23.4L, 3},
        {{-30.4L, -3.2L, -23.4L, -0.2L}, 23.5L, 1},
        // 95 degrees is -85 degrees: large
        {{10, 95}, 50, 2},
    };
    for (const Case& c : cases) {
        VqCalculateScattering s = record(c.deg);
        s.TruncateByMinPhaseShift(c.minDeg);
        EXPECT_EQ(s.S.size(), c.kept) << static_cast<double>(c.minDeg);
        EXPECT_EQ(s.P.size(), c.kept);
        EXPECT_EQ(s.F.size(), c.kept);
        EXPECT_EQ(s.DPDLnX.size(), c.kept);
    }
}

TEST(RadialSolver, DecimateKeepsEveryNthPoint)
{
    VqCalculateScattering s;
    s.F.resize(2);
    s.DFDLnX.resize(2);
    s.P.resize(2);
    s.DPDLnX.resize(2);
    for (int j = 0; j < 45; ++j) {
        s.LnX.push_back(j);
        for (int l = 0; l < 2; ++l) {
            // The values encode their own indices, so a column taken from the wrong point or the
            // wrong l shows at once: 140 is point 40 of l = 1.
            s.F[l].push_back(j + 100 * l);
            s.DFDLnX[l].push_back(-j);
            s.P[l].push_back(2 * j);
            s.DPDLnX[l].push_back(3 * j);
        }
    }
    s.DecimateRadialData(20);
    // every 20th point, and the last one (the outer radius) as well
    EXPECT_EQ(s.LnX, (std::vector<long double>{0, 20, 40, 44}));
    EXPECT_EQ(s.F[1], (std::vector<long double>{100, 120, 140, 144}));
    EXPECT_EQ(s.P[0], (std::vector<long double>{0, 40, 80, 88}));
    EXPECT_EQ(s.DPDLnX[1], (std::vector<long double>{0, 60, 120, 132}));
    EXPECT_EQ(s.GetGridSize(), 4);
    // Four points remain, so index 4 is the first one past the end.
    EXPECT_THROW(s.GetR(4), std::out_of_range);
    // a last point that falls on the step is not doubled
    s.DecimateRadialData(2);
    EXPECT_EQ(s.LnX, (std::vector<long double>{0, 40, 44}));
    // The three remaining points have indices 0 to 2. Index 2 is both on the step and the last
    // one, so it is stored once.
    s.DecimateRadialData(2);
    EXPECT_EQ(s.LnX, (std::vector<long double>{0, 44}));
}
