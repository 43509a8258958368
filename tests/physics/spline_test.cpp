// Cubic spline: exact at knots, natural and prescribed ends, cubics reproduced.
#include "physics/vq_spline.h"

#include <cmath>
#include <stdexcept>
#include <vector>

#include <gtest/gtest.h>

namespace {

using Vec = std::vector<long double>;

// Slope of the spline at the last knot, from the last interval's cubic.
long double EndSlope(const Vec& xs, const Vec& ys, const Vec& y2)
{
    // Needs at least two knots. The slope comes from differentiating the interval's cubic at its
    // right end, where the second derivative at the far knot weighs h/6 and the one at the near
    // knot h/3. For y = 0, 1, 4 at 0, 1, 2 with y2 = 0, 3, 0 it gives 3 + 3/6 = 3.5.
    const size_t n = xs.size();
    const long double h = xs[n - 1] - xs[n - 2];
    return (ys[n - 1] - ys[n - 2]) / h + h / 6.0L * y2[n - 2] + h / 3.0L * y2[n - 1];
}

// Mirror image of EndSlope: at the left end both curvature terms are subtracted, and the h/3
// weight belongs to the first knot. The same table gives 1 − 3/6 = 0.5.
long double StartSlope(const Vec& xs, const Vec& ys, const Vec& y2)
{
    const long double h = xs[1] - xs[0];
    return (ys[1] - ys[0]) / h - h / 3.0L * y2[0] - h / 6.0L * y2[1];
}

}  // namespace

TEST(CubicSpline, ThreePointsOfParabolaGiveKnownSecondDerivativesAndValue)
{
    // Natural spline through y = x^2 at 0, 1, 2: 4·y2_1 = 6·(3 − 1), so y2 = 0, 3, 0, and
    // S(0.5) = 0.5 − (0.375 · 3)/6 = 0.3125.
    const Vec xs{0, 1, 2}, ys{0, 1, 4};
    Vec y2;
    SplineSecondDerivatives(VqSplineBoundary(), y2, xs, ys);
    ASSERT_EQ(y2.size(), 3u);
    EXPECT_NEAR(static_cast<double>(y2[0]), 0.0, 1e-18);
    // Doubles near 3 lie about 4.4e-16 apart, so this tolerance accepts a long double result only
    // if it rounds to exactly 3.0.
    EXPECT_NEAR(static_cast<double>(y2[1]), 3.0, 1e-17);
    EXPECT_NEAR(static_cast<double>(y2[2]), 0.0, 1e-18);
    EXPECT_NEAR(static_cast<double>(SplineInterpolate(0.5L, xs, ys, y2)), 0.3125, 1e-17);
}

TEST(CubicSpline, ExactAtEveryKnotAndNaturalAtBothEnds)
{
    // Uneven knots, wiggly values.
    const Vec xs{-3.0L, -2.2L, -1.9L, -0.5L, 0.0L, 0.3L, 1.7L, 2.0L, 4.5L};
    Vec ys;
    for (long double x : xs) ys.push_back(std::sin(3 * x) + 0.1L * x * x);
    Vec y2;
    SplineSecondDerivatives(VqSplineBoundary(), y2, xs, ys);
    ASSERT_EQ(y2.size(), xs.size());
    // The natural ends are compared without a tolerance, so a rounding residue from the sweep
    // would fail here.
    EXPECT_EQ(y2.front(), 0.0L);
    EXPECT_EQ(y2.back(), 0.0L);
    // At a knot one of the two linear weights is 1 and the other 0, and the cubic terms a³ − a and
    // b³ − b vanish. The tabulated value must therefore come back bit for bit.
    for (size_t i = 0; i < xs.size(); ++i) EXPECT_EQ(SplineInterpolate(xs[i], xs, ys, y2), ys[i]) << "knot " << i;

    // Continuity of the first derivative at interior knots: the equation that the sweep solves.
    for (size_t i = 1; i + 1 < xs.size(); ++i) {
        const long double h0 = xs[i] - xs[i - 1], h1 = xs[i + 1] - xs[i];
        const long double d0 = (ys[i] - ys[i - 1]) / h0, d1 = (ys[i + 1] - ys[i]) / h1;
        // Equating the end slope of the left interval with the start slope of the right one and
        // multiplying by 6 gives this row. Its right side is 6 · (d1 − d0), the jump between the
        // two chord slopes.
        const long double lhs = h0 * y2[i - 1] + 2 * (h0 + h1) * y2[i] + h1 * y2[i + 1];
        EXPECT_NEAR(static_cast<double>(lhs), static_cast<double>(6 * (d1 - d0)), 1e-14) << "knot " << i;
    }
}

TEST(CubicSpline, NaturalSplineOfStraightLineIsTheLine)
{
    // The chord slopes of a line are all equal, so the right sides vanish, and with natural ends
    // the solution is zero at every knot.
    const Vec xs{0.0L, 0.5L, 1.25L, 3.0L, 3.1L};
    Vec ys;
    for (long double x : xs) ys.push_back(2.5L * x - 1.0L);
    Vec y2;
    SplineSecondDerivatives(VqSplineBoundary(), y2, xs, ys);
    for (long double v : y2) EXPECT_NEAR(static_cast<double>(v), 0.0, 1e-16);
    // One point from each of the four intervals, so that each piece is evaluated once.
    for (long double x : {0.1L, 0.7L, 2.0L, 3.05L})
        EXPECT_NEAR(static_cast<double>(SplineInterpolate(x, xs, ys, y2)), static_cast<double>(2.5L * x - 1.0L),
                    1e-16);
}

TEST(CubicSpline, CubicWithItsEndSlopesIsReproduced)
{
    // y = x^3 - 2x^2 + x + 1, y' = 3x^2 - 4x + 1, y'' = 6x - 4.
    auto f = [](long double x) { return x * x * x - 2 * x * x + x + 1; };
    // The exact end slopes are what make the cubic itself the solution. Natural ends would not
    // reproduce it, because y'' is −10 at x = −1 and 11.6 at x = 2.6.
    auto df = [](long double x) { return 3 * x * x - 4 * x + 1; };
    const Vec xs{-1.0L, -0.4L, 0.1L, 0.9L, 1.3L, 2.6L};
    Vec ys;
    for (long double x : xs) ys.push_back(f(x));
    VqSplineBoundary boundary;
    boundary.yp1 = df(xs.front());
    boundary.ypn = df(xs.back());
    Vec y2;
    SplineSecondDerivatives(boundary, y2, xs, ys);
    for (size_t i = 0; i < xs.size(); ++i)
        EXPECT_NEAR(static_cast<double>(y2[i]), static_cast<double>(6 * xs[i] - 4), 1e-14) << "knot " << i;
    // The step does not divide the table evenly: 98 points run from −1 to 2.589 and fall in all
    // five intervals.
    for (long double x = -1.0L; x <= 2.6L; x += 0.037L)
        EXPECT_NEAR(static_cast<double>(SplineInterpolate(x, xs, ys, y2)), static_cast<double>(f(x)), 1e-15)
            << "x = " << static_cast<double>(x);
}

TEST(CubicSpline, PrescribedSlopeAtOneEndNaturalAtTheOther)
{
    const Vec xs{0.0L, 1.0L, 2.5L, 3.0L, 4.0L};
    const Vec ys{1.0L, -0.5L, 2.0L, 2.2L, 0.0L};
    struct Case {
        // A slope of 1.0e30 marks a natural end, and the checks below use 0.99e30 as the
        // threshold. The three cases are natural start, natural end, and both slopes prescribed.
        long double yp1, ypn;
    } cases[] = {{1.0e30L, -3.0L}, {0.75L, 1.0e30L}, {-2.0L, 4.0L}};
    for (const Case& c : cases) {
        VqSplineBoundary boundary;
        boundary.yp1 = c.yp1;
        boundary.ypn = c.ypn;
        Vec y2;
        SplineSecondDerivatives(boundary, y2, xs, ys);
        if (c.yp1 > 0.99e30L) EXPECT_EQ(y2.front(), 0.0L);
        else EXPECT_NEAR(static_cast<double>(StartSlope(xs, ys, y2)), static_cast<double>(c.yp1), 1e-15);
        if (c.ypn > 0.99e30L) EXPECT_EQ(y2.back(), 0.0L);
        else EXPECT_NEAR(static_cast<double>(EndSlope(xs, ys, y2)), static_cast<double>(c.ypn), 1e-15);
    }
}

TEST(CubicSpline, OutsideTheTableTheEndCubicsContinue)
{
    const Vec xs{0, 1, 2}, ys{0, 1, 4};
    Vec y2;
    SplineSecondDerivatives(VqSplineBoundary(), y2, xs, ys);
    // Last piece at x = 3: a = −1, b = 2, so −1·1 + 2·4 + ((−1 + 1)·3 + (8 − 2)·0)/6 = 7.
    EXPECT_NEAR(static_cast<double>(SplineInterpolate(3.0L, xs, ys, y2)), 7.0, 1e-17);
    // First piece at x = −1: a = 2, b = −1, so 2·0 − 1 + ((8 − 2)·0 + (−1 + 1)·3)/6 = −1.
    EXPECT_NEAR(static_cast<double>(SplineInterpolate(-1.0L, xs, ys, y2)), -1.0, 1e-17);
}

TEST(CubicSpline, TooFewPointsAreRefused)
{
    Vec y2;
    EXPECT_THROW(SplineSecondDerivatives(VqSplineBoundary(), y2, Vec{1.0L}, Vec{2.0L}), std::logic_error);
    // Two abscissas with one ordinate: here the unequal lengths are refused, not the number of
    // knots.
    EXPECT_THROW(SplineSecondDerivatives(VqSplineBoundary(), y2, Vec{1.0L, 2.0L}, Vec{2.0L}), std::logic_error);
    // Evaluation on an empty table, or with second derivatives of another table, reads nothing.
    EXPECT_THROW(SplineInterpolate(0.5L, Vec{}, Vec{}, Vec{}), std::logic_error);
    // Three knots with only two second derivatives.
    EXPECT_THROW(SplineInterpolate(0.5L, Vec{0, 1, 2}, Vec{0, 1, 4}, Vec{0, 0}), std::logic_error);
}
