// Thomas-Fermi screening against its published values and limits; Clebsch-Gordan coefficients
// against the Racah formula, their symmetry, orthogonality and selection rules; Gaunt
// coefficients against direct quadrature of the library's spherical harmonics.
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "physics/vq_clebsch_gordan.h"
#include "physics/vq_thomas_fermi.h"
#include "vq_lib/vq_lib_matrix.h"

namespace {

constexpr long double kPi = 3.141592653589793238462643383279503L;

// Gives 1 for 0 and also for negative n, so callers must drop negative arguments themselves. The
// largest argument in these tests is 4 + 4 + 4 + 1 = 13, and 13! = 6227020800 is still exact in a
// long double.
long double Fact(int n) {
    long double f = 1;
    for (int i = 2; i <= n; ++i) f *= i;
    return f;
}

// Racah's closed formula for <j1 m1 j2 m2 | J M>.
long double Racah(int j1, int m1, int j2, int m2, int J, int M) {
    // Leaves before the factorials below could get a negative argument from a broken triangle
    // rule. The caller must keep each |m| within its j.
    if (M != m1 + m2 || J < std::abs(j1 - j2) || J > j1 + j2) return 0;
    const long double pre = std::sqrt((2 * J + 1) * Fact(J + j1 - j2) * Fact(J - j1 + j2) *
                                      Fact(j1 + j2 - J) / Fact(j1 + j2 + J + 1)) *
                            std::sqrt(Fact(J + M) * Fact(J - M) * Fact(j1 - m1) * Fact(j1 + m1) *
                                      Fact(j2 - m2) * Fact(j2 + m2));
    // Example <1 0 1 0 | 2 0>: the first entry of a is −k, so only k = 0 counts, and its
    // denominator is 1. The prefactor is sqrt(5·2·2/120) · sqrt(2·2) = 2/sqrt(6), about 0.8165,
    // which is sqrt(2/3).
    long double sum = 0;
    // The upper bound is generous; terms past the last valid k are dropped by the sign check on a.
    for (int k = 0; k <= j1 + j2 + J; ++k) {
        const int a[5] = {j1 + j2 - J - k, j1 - m1 - k, j2 + m2 - k, J - j2 + m1 + k,
                          J - j1 - m2 + k};
        // A negative factorial argument means that the term is zero. It has to be skipped
        // explicitly, because Fact would return 1 for it and add a false term.
        bool ok = true;
        for (int v : a) ok = ok && v >= 0;
        if (!ok) continue;
        long double d = Fact(k);
        for (int v : a) d *= Fact(v);
        sum += ((k % 2) ? -1 : 1) / d;
    }
    return pre * sum;
}

// Theta part of Y(l, m) for any sign of m, from std::sph_legendre (m >= 0 only).
long double Theta(int l, int m, long double theta) {
    const long double v = std::sph_legendre(l, std::abs(m), theta);
    // Y(l, −m) is (−1)^m times the conjugate of Y(l, m), so the theta part changes sign for odd
    // negative m. In C++ −1 % 2 is −1, which still counts as true: m = −1 flips the sign, m = −2
    // does not.
    return (m < 0 && (m % 2)) ? -v : v;
}

}  // namespace

TEST(ThomasFermi, ScreeningReferenceValuesAndLimits) {
    VqThomasFermi tf;
    EXPECT_NEAR(static_cast<double>(tf.Screening(0.1L)), 0.8816970, 5e-8);
    EXPECT_NEAR(static_cast<double>(tf.Screening(1.0L)), 0.4240081, 5e-8);
    EXPECT_NEAR(static_cast<double>(tf.Screening(10.0L)), 0.0243143, 5e-8);
    // Zero and negative arguments give exactly 0, although the function tends to 1 just above
    // zero, as the check at 1e-9 shows.
    EXPECT_EQ(tf.Screening(0), 0);
    EXPECT_EQ(tf.Screening(-1), 0);
    EXPECT_NEAR(static_cast<double>(tf.Screening(1e-9L)), 1.0, 1e-8);
    const long double x = 1e8L;  // phi -> 144 / x^3
    // The function itself is only about 1.44e-22 here, so the ratio to the asymptote is compared;
    // an absolute tolerance would accept zero as well.
    EXPECT_NEAR(static_cast<double>(tf.Screening(x) * x * x * x / 144), 1.0, 1e-3);
}

TEST(ThomasFermi, Potential) {
    VqThomasFermi tf;
    const long double a0 = 5.29177249e-11L;
    tf.SetAtomicNumber(29);
    // Thomas-Fermi length 0.8853 · a0 / Z^(1/3); for Z = 29 it is about 1.525e-11 m. The getter
    // returns the inverse, hence the product of 1 below.
    const long double b = 0.8853413770L * a0 / std::cbrt(29.0L);
    EXPECT_NEAR(static_cast<double>(tf.GetInvScreeningLength() * b), 1.0, 1e-9);
    // Near the nucleus the bare Coulomb energy -Z e^2 / (4 pi eps0 r).
    const long double r = 1e-17L;
    // At this r the reduced distance is about 6.6e-7. The screening function starts with a slope
    // of about −1.588, so it is lower than 1 by only about 1e-6, well within the tolerance.
    const long double coulomb = -29 * 2.307079576581034e-28L / r;
    EXPECT_NEAR(static_cast<double>(tf.Potential(r) / coulomb), 1.0, 1e-5);
    // The ratio of the two results is the number of electronvolts in a joule. The tolerance of 1e4
    // is a relative 1.6e-15, a few double steps at this size.
    EXPECT_NEAR(static_cast<double>(tf.PotentialEV(1e-10L) / tf.Potential(1e-10L)),
                6.241506363094028e18, 1e4);
    for (long double bad : {0.0L, -1e-10L}) {
        // Caught by hand instead of with EXPECT_THROW because the message text is checked too;
        // ADD_FAILURE reports the case where nothing is thrown.
        try {
            tf.Potential(bad);
            ADD_FAILURE() << "no throw";
        } catch (const std::logic_error& e) {
            EXPECT_STREQ(e.what(), "VqThomasFermi::Potential r_meter under 0");
        }
    }
    VqThomasFermi empty;
    // Atomic number 0 is accepted and gives a zero potential instead of an exception.
    empty.SetAtomicNumber(0);
    EXPECT_EQ(empty.Potential(1e-10L), 0);
}

TEST(ClebschGordan, ExactValuesAndFactorialRatio) {
    // The value expected for (5, 2) is 5!/(2!·3!) = 10, not 5!/2! = 60. A first argument below the
    // second gives 1.
    EXPECT_EQ(FactorialRatio(5, 2), 10);
    EXPECT_EQ(FactorialRatio(3, 3), 1);
    EXPECT_EQ(FactorialRatio(2, 5), 1);
    // The minus sign fixes the phase convention: the value is −1/sqrt(3), and a different
    // convention could flip it while every orthogonality sum still held.
    EXPECT_NEAR(static_cast<double>(ClebschGordan(1, 0, 1, 0, 0, 0)), -0.5773502691896257, 1e-15);
    EXPECT_NEAR(static_cast<double>(ClebschGordan(1, 1, 1, -1, 2, 0)), 0.408248290463863, 1e-15);
    EXPECT_NEAR(static_cast<double>(ClebschGordan(1, 0, 1, 0, 2, 0)), std::sqrt(2.0 / 3.0), 1e-15);
    EXPECT_NEAR(static_cast<double>(ClebschGordan(2, 2, 1, -1, 2, 1)), std::sqrt(1.0 / 3.0), 1e-15);
    EXPECT_NEAR(static_cast<double>(ClebschGordan(1, 1, 1, 0, 1, 1)), std::sqrt(0.5), 1e-15);
}

TEST(ClebschGordan, AgreesWithRacahAndSelectionRules) {
    for (int j1 = 0; j1 <= 4; ++j1)
        for (int j2 = 0; j2 <= 4; ++j2)
            for (int J = 0; J <= 4; ++J)
                for (int m1 = -j1; m1 <= j1; ++m1)
                    for (int m2 = -j2; m2 <= j2; ++m2)
                        for (int M = -J; M <= J; ++M) {
                            const long double cg = ClebschGordan(j1, m1, j2, m2, J, M);
                            // M runs independently of m1 + m2, and J ignores the triangle rule, so
                            // the loops also produce forbidden combinations. Those must be exactly
                            // zero, without rounding residue.
                            const bool allowed = M == m1 + m2 && J >= std::abs(j1 - j2) &&
                                                 J <= j1 + j2;
                            if (!allowed) {
                                EXPECT_EQ(cg, 0.0L);
                                continue;
                            }
                            EXPECT_NEAR(static_cast<double>(cg),
                                        static_cast<double>(Racah(j1, m1, j2, m2, J, M)), 1e-9)
                                << j1 << m1 << j2 << m2 << J << M;
                            // 3j symmetries: exchange and reversal of all m
                            const long double sign = ((j1 + j2 - J) % 2) ? -1 : 1;
                            EXPECT_NEAR(static_cast<double>(ClebschGordan(j2, m2, j1, m1, J, M)),
                                        static_cast<double>(sign * cg), 1e-12);
                            EXPECT_NEAR(
                                static_cast<double>(ClebschGordan(j1, -m1, j2, -m2, J, -M)),
                                static_cast<double>(sign * cg), 1e-12);
                        }
}

TEST(ClebschGordan, Orthogonality) {
    for (int j1 = 0; j1 <= 4; ++j1)
        for (int j2 = 0; j2 <= 4; ++j2)
            for (int J = std::abs(j1 - j2); J <= j1 + j2; ++J)
                for (int Jp = std::abs(j1 - j2); Jp <= j1 + j2; ++Jp)
                    for (int M = -std::min(J, Jp); M <= std::min(J, Jp); ++M) {
                        long double sum = 0;
                        for (int m1 = -j1; m1 <= j1; ++m1) {
                            const int m2 = M - m1;
                            // The loop fixes m2 = M − m1; pairs with m2 outside −j2..j2 do not
                            // exist and are left out. For j1 = j2 = 1, J = 2, Jp = 0, M = 0 the
                            // three products are 0.2357, −0.4714 and 0.2357, which sum to 0.
                            if (std::abs(m2) > j2) continue;
                            sum += ClebschGordan(j1, m1, j2, m2, J, M) *
                                   ClebschGordan(j1, m1, j2, m2, Jp, M);
                        }
                        EXPECT_NEAR(static_cast<double>(sum), J == Jp ? 1.0 : 0.0, 1e-12);
                    }
}

TEST(Gaunt, AgainstQuadrature) {
    for (int l = 0; l <= 5; ++l)
        for (int m = -l; m <= l; ++m)
            EXPECT_NEAR(static_cast<double>(GauntCoefficient(0, 0, l, m, l, -m)),
                        static_cast<double>(((m % 2) ? -1 : 1) / std::sqrt(4 * kPi)), 1e-15);
    // The azimuthal integral gives 2 pi delta(M, m1 + m2); the polar one by a fine midpoint rule.
    const int steps = 4000, lmax = 4;
    // The index l(l + 1) + m packs all harmonics up to lmax without gaps: (0, 0) is 0, (2, −1) is
    // 5 and (4, 4) is 24, the last of 25 entries.
    std::vector<std::vector<long double>> table((lmax + 1) * (lmax + 1));
    std::vector<long double> sines;
    for (int i = 0; i < steps; ++i) sines.push_back(std::sin(kPi * (i + 0.5L) / steps));
    for (int l = 0; l <= lmax; ++l)
        for (int m = -l; m <= l; ++m)
            for (int i = 0; i < steps; ++i)
                table[l * (l + 1) + m].push_back(Theta(l, m, kPi * (i + 0.5L) / steps));
    for (int L = 0; L <= lmax; ++L)
        for (int l1 = 0; l1 <= 3; ++l1)
            for (int l2 = 0; l2 <= 3; ++l2)
                for (int m1 = -l1; m1 <= l1; ++m1)
                    for (int m2 = -l2; m2 <= l2; ++m2) {
                        const int M = m1 + m2;
                        // No harmonic has |M| > L, and the table index would land on another l.
                        if (std::abs(M) > L) continue;
                        const auto& a = table[l1 * (l1 + 1) + m1];
                        const auto& b = table[l2 * (l2 + 1) + m2];
                        const auto& c = table[L * (L + 1) + M];
                        long double integral = 0;
                        for (int i = 0; i < steps; ++i)
                            integral += a[i] * b[i] * c[i] * sines[i];
                        // The factor joins 2 pi from the azimuthal integral and the step pi /
                        // steps of the midpoint rule; sin(theta) is already in the sum.
                        integral *= 2 * kPi * kPi / steps;
                        EXPECT_NEAR(static_cast<double>(GauntCoefficient(L, M, l1, m1, l2, m2)),
                                    static_cast<double>(integral), 1e-6)
                            << L << M << l1 << m1 << l2 << m2;
                    }
    // The degrees add up to 3, an odd number, and the zero must be exact. In the next line the sum
    // is even, but 4 exceeds 1 + 1.
    EXPECT_EQ(GauntCoefficient(1, 0, 1, 0, 1, 0), 0);  // parity
    EXPECT_EQ(GauntCoefficient(4, 0, 1, 0, 1, 0), 0);  // triangle
}

TEST(VectorNorm, ThreeVector) {
    LDoubleMatrix v(3);
    v.SetX(3);
    v.SetY(4);
    v.SetZ(12);
    // 9 + 16 + 144 = 169, a perfect square, so the comparison can be exact.
    EXPECT_EQ(VectorNorm3(v), 13);
}
