// Lookup of the built-in potential table: r·V splined over the ln r grid, −Z below, 0 above.
#include "zorv2/potential_table/Potentialxaex.h"

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "physics/vq_spline.h"

namespace {

// Checks the potential lookup against values the tests work out for themselves: a fresh spline,
// the −Z/r law below the grid, zero above it and the unit conversion. GetPotentialAU is taken as
// the inner lookup in bohr and hartree, and GetPotential must equal it after converting metres and
// electronvolts. The tests share one table, built on the first call of Built() and handed out
// const, so none can change it for the others. A test that needs an unbuilt object, or writes into
// one, makes its own.
const VqAtomicPotentialParameterEx& Built()
{
    static const VqAtomicPotentialParameterEx table = [] {
        VqAtomicPotentialParameterEx t;
        t.Build();
        return t;
    }();
    return table;
}

// The lookup computed from scratch: a fresh natural spline of the row at every call.
long double FreshAU(int Z, long double r)
{
    // Rows are indexed by Z − 1. Neither Z nor r is checked here, so callers must keep Z in 1..83
    // and r above 0.
    const auto& t = Built();
    std::vector<long double> y2;
    SplineSecondDerivatives(VqSplineBoundary(), y2, t.LnR, t.RV[Z - 1]);
    const long double x = std::log(r);
    long double rV;
    if (x < t.LnR.front()) rV = -Z;
    else if (x > t.LnR.back()) rV = 0;
    else rV = SplineInterpolate(x, t.LnR, t.RV[Z - 1], y2);
    return rV / r;
}

}  // namespace

TEST(PotentialLookup, BuildDerivesRVOnceAndKeepsIt)
{
    VqAtomicPotentialParameterEx t;
    EXPECT_FALSE(t.Built);
    EXPECT_TRUE(t.LnR.empty() && t.V.empty() && t.RV.empty());
    // Before Build there is no r·V to spline, so even a valid request (Z = 29, 1e-10 m) must
    // throw.
    EXPECT_THROW(t.GetPotential(29, 1e-10L), std::logic_error);
    t.Build();
    ASSERT_TRUE(t.Built);
    ASSERT_EQ(t.RV.size(), 83u);
    for (size_t i = 0; i < 83; ++i) {
        ASSERT_EQ(t.RV[i].size(), 130u);
        // Equality is exact, so Build has to form the product in long double from these same two
        // stored numbers.
        for (size_t j = 0; j < 130; ++j) ASSERT_EQ(t.RV[i][j], std::exp(t.LnR[j]) * t.V[i][j]) << i << " " << j;
    }
    // A second Build changes nothing, even what a caller wrote in between.
    t.RV[5][5] = 123.0L;
    t.Build();
    EXPECT_EQ(t.RV[5][5], 123.0L);
}

TEST(PotentialLookup, ExactAtGridPointsAndTheSplineBetween)
{
    const auto& t = Built();
    for (int Z : {1, 6, 29, 54, 83}) {
        for (int j = 0; j < 130; ++j) {
            const long double r = std::exp(t.LnR[j]);
            const long double v = t.GetPotentialAU(Z, r);
            // log(exp(x)) need not give x back. If it does, the spline sits on a node and must
            // return the stored value exactly; if not, the argument is off by a rounding error and
            // only a relative match is possible.
            if (std::log(r) == t.LnR[j]) EXPECT_EQ(v, t.RV[Z - 1][j] / r) << Z << " " << j;
            else EXPECT_NEAR(static_cast<double>(v / (t.RV[Z - 1][j] / r)), 1.0, 1e-14) << Z << " " << j;
        }
        // Between grid points: the natural spline of the row, whether cached or set up anew.
        for (long double x = -7.95L; x < 4.9L; x += 0.37L) {
            // The step 0.37 is no multiple of the grid step 0.1, so the samples fall at different
            // places within their intervals.
            const long double r = std::exp(x);
            EXPECT_EQ(t.GetPotentialAU(Z, r), FreshAU(Z, r)) << Z << " x = " << static_cast<double>(x);
        }
    }
}

TEST(PotentialLookup, BelowTheGridBareNucleusAboveItZero)
{
    const auto& t = Built();
    const long double rFirst = std::exp(t.LnR.front());
    const long double rLast = std::exp(t.LnR.back());
    for (int Z : {1, 83}) {
        // A relative change of 1e-12 in r moves ln r by 1e-12: far more than rounding, yet tiny
        // against the grid step of 0.1.
        const long double below = rFirst * (1 - 1e-12L);
        EXPECT_EQ(t.GetPotentialAU(Z, below), -static_cast<long double>(Z) / below);
        EXPECT_EQ(t.GetPotentialAU(Z, 1e-8L), -static_cast<long double>(Z) / 1e-8L);
        // Just inside the grid the tabulated r·V (just above −Z) takes over: a small real step.
        const long double inside = rFirst * (1 + 1e-12L);
        const long double vInside = t.GetPotentialAU(Z, inside) * inside;
        EXPECT_NEAR(static_cast<double>(vInside), static_cast<double>(t.RV[Z - 1][0]), 1e-9 * Z);
        EXPECT_GT(vInside, -static_cast<long double>(Z));

        EXPECT_EQ(t.GetPotentialAU(Z, rLast * (1 + 1e-12L)), 0.0L);
        // The last grid radius is e^4.9, about 134.3 bohr, so 180 is well beyond it.
        EXPECT_EQ(t.GetPotentialAU(Z, 180.0L), 0.0L);
        const long double lastInside = rLast * (1 - 1e-12L);
        EXPECT_NEAR(static_cast<double>(t.GetPotentialAU(Z, lastInside) * lastInside),
                    static_cast<double>(t.RV[Z - 1][129]), 1e-12);
    }
}

TEST(PotentialLookup, OneBohrUsesTheIntervalBelowTheStoredGridValue)
{
    // x = 0 lies just below the stored x_80 = 4.4408921e-16.
    const auto& t = Built();
    // ln 1 = 0 falls between x_79 = −0.1 and x_80, but so close to x_80 that the spline must give
    // RV[80]. Since r = 1, dividing by r changes nothing.
    for (int Z : {1, 66, 83})
        EXPECT_NEAR(static_cast<double>(t.GetPotentialAU(Z, 1.0L) / t.RV[Z - 1][80]), 1.0, 1e-15) << Z;
}

TEST(PotentialLookup, MetresAndElectronvoltsConvertOnBothSides)
{
    const auto& t = Built();
    // Both constants are doubles widened to long double. Written as long double literals they
    // could differ in the last digits, and the exact comparison below would fail.
    const long double inv = 1.0L / static_cast<long double>(5.29177249e-11);
    // The distances cover all three branches: 1e-17 m is below the grid, 7e-9 m is about 132.3
    // bohr and still inside, 9.9e-9 m is about 187 bohr and above it.
    for (long double d : {1e-17L, 3e-13L, 1e-11L, 2.5e-10L, 7e-9L, 9.9e-9L}) {
        for (int Z : {1, 29, 83}) {
            EXPECT_EQ(t.GetPotential(Z, d), t.GetPotentialAU(Z, d * inv) * static_cast<long double>(27.2116))
                << Z << " " << static_cast<double>(d);
        }
    }
    // Between e^4.9 bohr (about 7.106e-9 m) and 1e-8 m: exactly 0 eV.
    EXPECT_EQ(t.GetPotential(83, 7.2e-9L), 0.0L);
    // Below the grid: −27.2116 Z / r_bohr.
    EXPECT_NEAR(static_cast<double>(t.GetPotential(29, 1e-16L) / (-27.2116L * 29 / (1e-16L * inv))), 1.0, 1e-15);
}

TEST(PotentialLookup, CopiesAndSeparateObjectsAnswerAlike)
{
    const auto& t = Built();
    VqAtomicPotentialParameterEx copy = t;
    VqAtomicPotentialParameterEx other;
    other.Build();
    EXPECT_TRUE(copy.Built);
    for (long double d : {2e-14L, 4.4e-12L, 1.3e-10L, 3e-9L})
        for (int Z : {2, 47, 79}) {
            // The copy is never built itself, so the derived data must travel with it.
            EXPECT_EQ(copy.GetPotential(Z, d), t.GetPotential(Z, d));
            EXPECT_EQ(other.GetPotential(Z, d), t.GetPotential(Z, d));
        }
}

TEST(PotentialLookup, RequestsOutsideTheTableAreRefused)
{
    const auto& t = Built();
    for (int Z : {0, -3, 84, 92}) {
        // The exception is caught by hand because its exact text is checked too, which
        // EXPECT_THROW cannot do.
        try {
            t.GetPotential(Z, 1e-10L);
            FAIL() << Z;
        } catch (const std::logic_error& e) {
            EXPECT_EQ(std::string(e.what()), "Numerical potential is not defined at this atomic number");
        }
    }
    EXPECT_NO_THROW(t.GetPotential(1, 1e-10L));
    EXPECT_NO_THROW(t.GetPotential(83, 1e-10L));
    // NaN compares false with every number, so a plain r <= 0 test would let it through; it has to
    // be refused as well.
    for (long double r : {0.0L, -1e-10L, std::numeric_limits<long double>::quiet_NaN()})
        EXPECT_THROW(t.GetPotential(29, r), std::logic_error);
}
