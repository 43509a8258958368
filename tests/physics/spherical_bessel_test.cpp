// Spherical Bessel and Neumann functions against closed forms, the libstdc++ special functions,
// the Wronskian and the three-term recurrence.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <limits>
#include <vector>

#include "physics/vq_spherical_bessel.h"

namespace {

using Complex = std::complex<long double>;

// Index l of each vector holds order l, from 0 to count - 1; dj and dn are the derivatives with
// respect to x.
struct Tables {
    std::vector<long double> j, n, dj, dn;
};

// n_l recovered from the Hankel functions (there is no plain accessor).
Tables Evaluate(int count, long double x) {
    VqSphericalBessel b;
    b.Calculate(count, x);
    Tables t;
    b.GetBesselJ(t.j);
    std::vector<Complex> hp, hm;
    b.GetHankel(hp, hm);
    // The outgoing function is j + i n, so its imaginary part is n_l with the right sign; hm would
    // give it negated.
    for (const Complex& h : hp) t.n.push_back(h.imag());
    b.GetBesselJDerivative(t.dj);
    b.GetNeumannDerivative(t.dn);
    return t;
}

void ExpectRelNear(long double expected, long double actual, long double rel, const char* what,
                   int l, long double x) {
    // The floor avoids a division by zero. With an expected 0 practically only an actual 0 passes,
    // and a NaN fails because the comparison below is then false.
    const long double scale = std::max(std::fabs(expected), 1e-300L);
    EXPECT_LE(std::fabs(actual - expected) / scale, rel)
        << what << " l=" << l << " x=" << static_cast<double>(x) << " expected "
        << static_cast<double>(expected) << " got " << static_cast<double>(actual);
}

}  // namespace

TEST(SphericalBessel, ClosedFormsForOrdersZeroToTwo) {
    // Textbook closed forms of j_0..j_2 and n_0..n_2; the absolute tolerance covers the double
    // precision sine and cosine that the routine uses.
    for (long double x : {0.05L, 0.099L, 0.1L, 0.5L, 1.0L, 2.5L, 7.0L, 10.0L, 31.4L}) {
        const Tables t = Evaluate(3, x);
        const long double s = std::sin(x), c = std::cos(x);
        const long double j[3] = {s / x, s / (x * x) - c / x,
                                  (3 / (x * x) - 1) * s / x - 3 * c / (x * x)};
        const long double n[3] = {-c / x, -c / (x * x) - s / x,
                                  (-3 / (x * x) + 1) * c / x - 3 * s / (x * x)};
        for (int l = 0; l < 3; ++l) {
            // j is compared absolutely because its closed form cancels at small x: at x = 0.05,
            // j_2 = 0.000167 is the difference of two terms near 1198.5. The terms of n_2 add up
            // there, so n can be held to a relative bound.
            EXPECT_NEAR(static_cast<double>(t.j[l]), static_cast<double>(j[l]), 1e-13)
                << "j l=" << l << " x=" << static_cast<double>(x);
            ExpectRelNear(n[l], t.n[l], 1e-12L, "n", l, x);
        }
        // j_0' = -j_1, n_0' = -n_1
        EXPECT_EQ(t.dj[0], -t.j[1]);
        EXPECT_EQ(t.dn[0], -t.n[1]);
    }
}

TEST(SphericalBessel, PublishedValues) {
    struct Case {
        long double x;
        int l;
        double j, n;  // n = 0 where not listed
    } cases[] = {
        {1.0L, 0, 0.841470985, -0.540302306}, {1.0L, 1, 0.301168679, -1.381773291},
        {1.0L, 2, 0.062035052, 0},            {10.0L, 0, -0.054402111, 0.083907153},
        {10.0L, 1, 0.078466942, 0.062792826}, {0.05L, 0, 0.999583385, -19.975005208},
        {0.05L, 1, 0.016662500, -400.499687543}, {0.05L, 2, 0.000166637, 0},
    };
    for (const Case& c : cases) {
        const Tables t = Evaluate(3, c.x);
        // The listed values carry nine decimals, so 5e-10 is half a unit of the last one.
        EXPECT_NEAR(static_cast<double>(t.j[c.l]), c.j, 5e-10) << c.l << " " << (double)c.x;
        if (c.n != 0) {
            EXPECT_NEAR(static_cast<double>(t.n[c.l]), c.n, 5e-9) << c.l;
        }
    }
}

TEST(SphericalBessel, HighOrdersAgreeWithLibraryAndIdentities) {
    const int count = 41;  // beyond the largest l count the engine asks for
    for (long double x : {0.3L, 1.0L, 4.0L, 12.0L, 30.0L, 60.0L}) {
        const Tables t = Evaluate(count, x);
        for (int l = 0; l < count; ++l) {
            // From 1e55 on, n_l is replaced by a fixed value and j_l soon becomes 0, so the
            // identities no longer hold. |n_l| keeps growing with l there, hence break and not
            // continue.
            if (std::fabs(t.n[l]) >= 1e55L) break;
            const long double jr = std::sph_bessel(static_cast<unsigned>(l), x);
            const long double nr = std::sph_neumann(static_cast<unsigned>(l), x);
            if (std::fabs(jr) > 1e-280L) {
                ExpectRelNear(jr, t.j[l], 1e-11L, "j", l, x);
            }
            ExpectRelNear(nr, t.n[l], 1e-11L, "n", l, x);
            if (l >= 1) {
                // Wronskian j_l n_(l-1) - j_(l-1) n_l = 1 / x^2
                const long double w = t.j[l] * t.n[l - 1] - t.j[l - 1] * t.n[l];
                ExpectRelNear(1.0L / (x * x), w, 1e-11L, "wronskian", l, x);
                // derivative j'_l = j_(l-1) - (l + 1) / x j_l
                const long double djr = t.j[l - 1] - (l + 1) / x * t.j[l];
                // Absolute below 1 and relative above, since the two terms of the derivative can
                // nearly cancel.
                EXPECT_NEAR(static_cast<double>(t.dj[l]), static_cast<double>(djr),
                            1e-12 * std::max(1.0, std::fabs(static_cast<double>(djr))));
            }
            if (l >= 1 && l + 1 < count) {
                // l + 1 may be the first order whose n is cut off. Its j still has to be correct,
                // as it is not negligible in this sum.
                const long double lhs = t.j[l - 1] + t.j[l + 1];
                const long double rhs = (2 * l + 1) / x * t.j[l];
                EXPECT_NEAR(static_cast<double>(lhs), static_cast<double>(rhs),
                            1e-12 * std::max(1e-300, std::fabs(static_cast<double>(rhs))));
            }
        }
    }
}

TEST(SphericalBessel, ZeroArgumentGivesLimits) {
    // Tiny arguments of either sign count as zero: j_1(1e-18) is about 3e-19 but must come out as
    // exactly 0.
    for (long double x : {0.0L, 1e-18L, -1e-19L}) {
        VqSphericalBessel b;
        b.Calculate(5, x);
        std::vector<long double> j;
        b.GetBesselJ(j);
        std::vector<Complex> hp, hm;
        b.GetHankel(hp, hm);
        ASSERT_EQ(j.size(), 5u);
        EXPECT_EQ(j[0], 1.0L);
        for (int l = 1; l < 5; ++l) EXPECT_EQ(j[l], 0.0L);
        for (int l = 0; l < 5; ++l) EXPECT_EQ(hp[l].imag(), 1e55L);
        EXPECT_EQ(hp[0], Complex(1.0L, 1e55L));
        EXPECT_EQ(hm[0], Complex(1.0L, -1e55L));
    }
}

TEST(SphericalBessel, NeumannOverflowAtSmallArgument) {
    // x = 0.1 with 30 orders: |n_l| first reaches 1e55 at l = 24.
    VqSphericalBessel b;
    b.Calculate(30, 0.1L);
    std::vector<long double> j;
    b.GetBesselJ(j);
    std::vector<Complex> hp, hm;
    b.GetHankel(hp, hm);
    std::vector<long double> dj;
    b.GetBesselJDerivative(dj);
    ASSERT_EQ(j.size(), 30u);
    // For small x, |n_l| is about (2l - 1)!! / x^(l + 1): 2.5e52 at l = 23 and 1.2e55 at l = 24.
    EXPECT_LT(std::fabs(hp[23].imag()), 1e55L);
    for (int l = 24; l < 30; ++l) EXPECT_EQ(hp[l].imag(), 1e55L) << l;
    // The zeros start one order after the cut-off of n: j_24 is still computed, and the loop at
    // the end checks it against the library.
    for (int l = 25; l < 30; ++l) EXPECT_EQ(j[l], 0.0L) << l;
    // j_29' = (29 / x) j_29 - j_30 with both zero
    EXPECT_EQ(dj[29], 0.0L);
    for (int l = 0; l <= 24; ++l)
        ExpectRelNear(std::sph_bessel(static_cast<unsigned>(l), 0.1L), j[l], 1e-12L, "j", l, 0.1L);
}

TEST(SphericalBessel, OrderCountAndEmptyInstance) {
    VqSphericalBessel b;
    // The vectors start non-empty to show that the getter clears old contents when nothing has
    // been calculated.
    std::vector<Complex> hp{1}, hm{1};
    b.GetHankel(hp, hm);
    EXPECT_TRUE(hp.empty());
    EXPECT_TRUE(hm.empty());

    b.Calculate(1, 2.0L);
    std::vector<long double> j, dj;
    b.GetBesselJ(j);
    b.GetBesselJDerivative(dj);
    ASSERT_EQ(j.size(), 1u);
    ASSERT_EQ(dj.size(), 1u);
    // j_1(2) = sin(2) / 4 - cos(2) / 2. The derivative of order 0 needs it even though only one
    // order was requested and j has size 1.
    const long double j1 = std::sin(2.0L) / 4 - std::cos(2.0L) / 2;
    EXPECT_NEAR(static_cast<double>(dj[0]), static_cast<double>(-j1), 1e-15);

    std::vector<Complex> dhp, dhm;
    b.GetHankelDerivative(dhp, dhm);
    ASSERT_EQ(dhp.size(), 1u);
    EXPECT_EQ(dhp[0].real(), dj[0]);
    EXPECT_EQ(dhm[0].imag(), -dhp[0].imag());

    b.Reset();
    b.GetBesselJ(j);
    EXPECT_TRUE(j.empty());
}

TEST(SphericalBessel, ArgumentThatIsNoNumberEndsWithNaN) {
    // For infinity, too, NaN is expected and not the limit 0. Evaluate must also return at all, so
    // no loop may wait for a comparison with NaN to become true.
    for (long double x : {std::numeric_limits<long double>::quiet_NaN(),
                          std::numeric_limits<long double>::infinity()}) {
        const Tables t = Evaluate(6, x);
        for (int l = 0; l < 6; ++l) {
            EXPECT_TRUE(std::isnan(t.j[l]));
            EXPECT_TRUE(std::isnan(t.n[l]));
        }
    }
}

TEST(SphericalBessel, RepeatedEvaluationIsBitIdentical) {
    Tables a = Evaluate(25, 3.7L), b = Evaluate(25, 3.7L);
    // Compared element by element without tolerance. Each Evaluate call uses its own instance, so
    // reuse of one instance is not covered here.
    EXPECT_EQ(a.j, b.j);
    EXPECT_EQ(a.n, b.n);
}
