// Coefficient tables and spherical harmonics against libstdc++'s special functions, closed
// forms, the conjugation relation and orthonormality on a Gauss-Legendre grid.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "physics/vq_coeff_sh.h"
#include "tests/common/vq_test_errors.h"

namespace {

using vqtest::LogicErrorText;
using Complex = std::complex<long double>;
// The L suffix keeps the literal in long double; without it the constant would be rounded to
// double, far coarser than the 1e-15 to 1e-16 tolerances below.
constexpr long double kPi = 3.141592653589793238462643383279503L;

// Gauss-Legendre nodes and weights on [-1, 1] by Newton iteration.
void GaussLegendre(int n, std::vector<long double>& x, std::vector<long double>& w) {
    x.resize(n);
    w.resize(n);
    for (int i = 0; i < n; ++i) {
        // Starting guess close to the i-th root of P_n, running from the largest root down. For n
        // = 12 and i = 0 it is cos(0.06 pi), about 0.982, near enough for Newton to settle on that
        // root and not on a neighbour.
        long double z = std::cos(kPi * (i + 0.75L) / (n + 0.5L));
        long double dp = 0;
        for (int it = 0; it < 100; ++it) {
            long double p0 = 1, p1 = z;
            for (int k = 2; k <= n; ++k) {
                // Three-term recurrence k P_k = (2k-1) z P_(k-1) - (k-1) P_(k-2). After the loop
                // p1 holds P_n(z) and p0 holds P_(n-1)(z), the two values the derivative needs.
                const long double p2 = ((2 * k - 1) * z * p1 - (k - 1) * p0) / k;
                p0 = p1;
                p1 = p2;
            }
            // Derivative of P_n from P_n and P_(n-1). The division needs z away from -1 and 1,
            // which holds because the roots lie strictly inside the interval.
            dp = n * (z * p1 - p0) / (z * z - 1);
            const long double dz = p1 / dp;
            z -= dz;
            // The step is added before the test, so the last correction is kept. The cap of 100
            // rounds ends the loop even if rounding keeps the step above the limit.
            if (std::fabs(dz) < 1e-19L) break;
        }
        x[i] = z;
        // dp was taken just before the last correction to z, a shift too small to matter to the
        // weight.
        w[i] = 2 / ((1 - z * z) * dp * dp);
    }
}

}  // namespace

// The expected positions follow l*l + l + m, so a table with l below L holds L*L elements: (3, 3)
// sits at 9 + 3 + 3 = 15, the last of 16 for L = 4.
TEST(CoeffSH, StoragePositionsAndIndexErrors) {
    VqLComplexCoeffSH t;
    // A table that has no size yet refuses even l = 0.
    EXPECT_EQ(LogicErrorText([&] { t.At(0, 0); }), "Illegal l value");
    t.SetSizeL(4);
    EXPECT_EQ(t.GetSize(), 16);
    const struct { int l, m, pos; } cases[] = {{0, 0, 0}, {1, -1, 1}, {1, 0, 2}, {1, 1, 3},
                                               {2, -2, 4}, {3, 3, 15}};
    for (const auto& c : cases) EXPECT_EQ(t.Index(c.l, c.m), c.pos);
    // With l = -1 the order m = 0 is out of range too, so the expected text also fixes that l is
    // tested before m.
    EXPECT_EQ(LogicErrorText([&] { t.At(-1, 0); }), "Illegal l value");
    EXPECT_EQ(LogicErrorText([&] { t.At(4, 0); }), "Illegal l value");
    // A check on the position alone would miss these: (1, 2) would land on 4, the place of (2,
    // -2), and (1, -2) on 0, the place of (0, 0).
    EXPECT_EQ(LogicErrorText([&] { t.At(1, 2); }), "Illegal m value");
    EXPECT_EQ(LogicErrorText([&] { t.At(1, -2); }), "Illegal m value");

    VqLDoubleCoeffSH d;
    VqLongCoeffSH n;
    EXPECT_EQ(LogicErrorText([&] { d.SetSizeL(-1); }), "Error");
    EXPECT_EQ(LogicErrorText([&] { n.SetSizeL(-1); }), "Error");
    EXPECT_EQ(LogicErrorText([&] { t.SetSizeL(-1); }), "Error");
    // The refused size leaves the earlier one standing.
    EXPECT_EQ(t.GetSizeL(), 4);
    n.SetSizeL(3);
    EXPECT_EQ(n.Index(2, 2), 8);
    EXPECT_EQ(LogicErrorText([&] { n.At(2, 3); }), "Illegal m value");
}

// Three ways of sizing differ when L is unchanged: Allocate and Resize keep the values, SetSizeL
// clears them.
TEST(CoeffSH, SizingCopyAndScale) {
    VqLComplexCoeffSH t;
    t.SetSizeL(0);
    EXPECT_EQ(t.GetData(), nullptr);
    t.SetSizeL(2);
    t.At(1, 1) = Complex(2, 3);
    t.Allocate(2);  // same L keeps the contents
    EXPECT_EQ(t.At(1, 1), Complex(2, 3));
    VqLComplexCoeffSH copy(t);
    // (2 + 3i) * i = -3 + 2i. The source is checked afterwards, since a shared buffer would have
    // been scaled with the copy.
    copy *= Complex(0, 1);
    EXPECT_EQ(copy.At(1, 1), Complex(-3, 2));
    EXPECT_EQ(t.At(1, 1), Complex(2, 3));
    // Self-assignment has to keep the values; releasing the own buffer before copying from it
    // would lose them.
    copy = copy;
    EXPECT_EQ(copy.At(1, 1), Complex(-3, 2));
    t = copy;
    EXPECT_NE(t.GetData(), copy.GetData());
    EXPECT_EQ(t.At(1, 1), Complex(-3, 2));
    t.SetSizeL(2);  // same L, every element zeroed
    for (int i = 0; i < 4; ++i) EXPECT_EQ(t.GetData()[i], Complex(0, 0));

    t.At(1, 0) = Complex(4, 4);
    t.Resize(2);  // unchanged L keeps the values
    EXPECT_EQ(t.At(1, 0), Complex(4, 4));
    t.Resize(3);  // a new L gives zero coefficients
    for (int i = 0; i < 9; ++i) EXPECT_EQ(t.GetData()[i], Complex(0, 0));
    EXPECT_EQ(LogicErrorText([&] { t.Resize(-1); }), "Error");
    EXPECT_EQ(t.GetSizeL(), 3);
}

TEST(CoeffSH, AllocationFailureLeavesTheTable) {
    // L = 2^30 asks for 2^60 elements, more than any memory: the request fails before anything
    // is freed, so the table keeps its size and values.
    const int32_t huge = 1 << 30;
    VqLDoubleCoeffSH d;
    d.SetSizeL(2);
    d.At(1, 1) = 5;
    // 2^60 does not fit in 32 bits, so the element count has to be formed in a wider type for the
    // request to fail as expected.
    EXPECT_EQ(LogicErrorText([&] { d.SetSizeL(huge); }), "Cannot allocate memory");
    EXPECT_EQ(d.GetSizeL(), 2);
    EXPECT_EQ(d.At(1, 1), 5);

    VqLComplexCoeffSH c;
    c.SetSizeL(2);
    c.At(1, -1) = Complex(1, 2);
    EXPECT_EQ(LogicErrorText([&] { c.Resize(huge); }), "Cannot allocate memory");
    EXPECT_THROW(c.Allocate(huge), std::bad_alloc);  // Allocate passes the failure on as it is
    EXPECT_EQ(c.GetSizeL(), 2);
    EXPECT_EQ(c.At(1, -1), Complex(1, 2));
}

TEST(CoeffSH, AssociatedLegendreMatchesLibrary) {
    // std::assoc_legendre has no (-1)^m phase, as here.
    const int L = 25;
    for (long double theta : {0.0L, 0.3L, 1.2L, 2.0L, 3.0L}) {
        VqLDoubleCoeffSH P;
        AssociatedLegendre(P, L, theta);
        for (int l = 0; l < L; ++l)
            for (int m = -l; m <= l; ++m) {
                // The library takes no negative order, so m and -m are compared with one value:
                // the table holds the function of |m|, without a factorial ratio for negative m.
                const long double ref = std::assoc_legendre(l, std::abs(m), std::cos(theta));
                // Relative above 1 and absolute below it, because the values grow steeply with m:
                // the factor for l = m = 24 is 47!!, about 1e30.
                EXPECT_NEAR(static_cast<double>(P.At(l, m)), static_cast<double>(ref),
                            1e-11 * std::max(1.0L, std::fabs(ref)))
                    << l << " " << m;
            }
    }
}

TEST(CoeffSH, SphericalHarmonicsMatchLibraryAndClosedForms) {
    const int L = 30;
    for (long double theta : {0.0L, 0.4L, 1.5707963L, 2.5L}) {
        for (long double phi : {0.0L, 0.7L, -2.0L, 4.0L}) {
            VqLComplexCoeffSH Y;
            SphericalHarmonics(Y, L, theta, phi);
            for (int l = 0; l < L; ++l)
                for (int m = 0; m <= l; ++m) {
                    // std::sph_legendre includes the Condon-Shortley phase
                    const Complex ref = std::sph_legendre(l, m, theta) *
                                        Complex(std::cos(m * phi), std::sin(m * phi));
                    // Orders m >= 0 are compared with the library; negative ones follow through
                    // the conjugation relation checked next.
                    EXPECT_LT(std::abs(Y.At(l, m) - ref), 1e-13L) << l << " " << m;
                    const long double sign = (m % 2 == 0) ? 1 : -1;
                    EXPECT_LT(std::abs(Y.At(l, -m) - sign * std::conj(Y.At(l, m))), 1e-15L);
                }
            const long double s = std::sin(theta), c = std::cos(theta);
            EXPECT_NEAR(static_cast<double>(Y.At(0, 0).real()), 0.28209479177387814, 1e-16);
            EXPECT_NEAR(static_cast<double>(Y.At(1, 0).real()),
                        static_cast<double>(std::sqrt(3 / (4 * kPi)) * c), 1e-16);
            const Complex y11 = -std::sqrt(3 / (8 * kPi)) * s * Complex(std::cos(phi), std::sin(phi));
            EXPECT_LT(std::abs(Y.At(1, 1) - y11), 1e-16L);
            // For m = 1 the sign is -1, so Y(1, -1) = -conj(Y(1, 1)) and the sum vanishes.
            EXPECT_LT(std::abs(Y.At(1, -1) + std::conj(y11)), 1e-16L);
        }
    }
}

TEST(CoeffSH, OrthonormalOnQuadratureGrid) {
    const int L = 9;
    // Twelve Gauss nodes integrate polynomials up to degree 23, and 24 equal steps in phi
    // integrate exp(i k phi) exactly for |k| < 24. With l up to 8 both degree and k stay within
    // 16.
    const int nTheta = 12, nPhi = 24;  // exact for products up to degree 2L - 2
    std::vector<long double> x, w;
    GaussLegendre(nTheta, x, w);
    const int size = L * L;
    std::vector<Complex> overlap(size * size);
    for (int a = 0; a < nTheta; ++a)
        for (int b = 0; b < nPhi; ++b) {
            VqLComplexCoeffSH Y;
            // The nodes are values of cos(theta), hence the acos; the weights for cos(theta)
            // already contain the sin(theta) of the surface element.
            SphericalHarmonics(Y, L, std::acos(x[a]), 2 * kPi * b / nPhi);
            const long double weight = w[a] * 2 * kPi / nPhi;
            for (int i = 0; i < size; ++i)
                for (int j = 0; j < size; ++j)
                    overlap[i * size + j] += weight * Y.GetData()[i] * std::conj(Y.GetData()[j]);
        }
    for (int i = 0; i < size; ++i)
        for (int j = 0; j < size; ++j)
            EXPECT_LT(std::abs(overlap[i * size + j] - Complex(i == j ? 1 : 0, 0)), 1e-15L)
                << i << " " << j;
}

TEST(CoeffSH, AzimuthalHarmonicsAndNormalizedLegendre) {
    VqLComplexCoeffSH A;
    AzimuthalHarmonics(A, 4, 0.9L);
    const long double g = 1 / std::sqrt(2 * kPi);
    // The value is exp(i m phi) / sqrt(2 pi) and does not depend on l: m = -2 and phi = 0.9 give
    // the angle -1.8.
    EXPECT_LT(std::abs(A.At(3, -2) - g * Complex(std::cos(1.8L), -std::sin(1.8L))), 1e-16L);
    EXPECT_LT(std::abs(A.At(2, 2) - g * Complex(std::cos(1.8L), std::sin(1.8L))), 1e-16L);

    // A small L after a large one reads the grown table and gives the same values.
    VqLDoubleCoeffSH big, small;
    NormalizedLegendre(big, 10, 0.8L);
    NormalizedLegendre(small, 3, 0.8L);
    // Fatal on failure, because the loop below reads nine elements.
    ASSERT_EQ(small.GetSizeL(), 3);
    // The position of (l, m) does not depend on L, so the first nine elements of both tables are
    // the same coefficients and can be compared bit for bit.
    for (int i = 0; i < 9; ++i) EXPECT_EQ(small.GetData()[i], big.GetData()[i]);
}

TEST(CoeffSH, ConcurrentEvaluationWhileTableGrows) {
    // Threads ask for ever larger L at once; every result equals the one-thread result.
    const int threads = 6;
    // Sized before the threads start; each thread writes its own element, so the results need no
    // lock.
    std::vector<std::vector<Complex>> results(threads);
    std::vector<std::thread> pool;
    for (int t = 0; t < threads; ++t)
        pool.emplace_back([t, &results] {
            for (int L = 20; L <= 60; L += 4) {
                VqLComplexCoeffSH Y;
                // The offset t makes the threads ask for different sizes in the same round, up to
                // 65 for the last one.
                SphericalHarmonics(Y, L + t, 1.1L, 0.3L);
                // The first 400 elements are those with l < 20, at the same positions whatever the
                // size, so they compare directly with the L = 20 reference.
                if (L == 60) results[t].assign(Y.GetData(), Y.GetData() + 20 * 20);
            }
        });
    for (auto& th : pool) th.join();
    VqLComplexCoeffSH ref;
    SphericalHarmonics(ref, 20, 1.1L, 0.3L);
    for (int t = 0; t < threads; ++t)
        for (int i = 0; i < 400; ++i) EXPECT_EQ(results[t][i], ref.GetData()[i]);
}

TEST(CoeffSH, PowerOfMinusI) {
    // The powers repeat with period 4, so n = 4 and n = 5 check the wrap. Exact equality leaves no
    // room for rounding from a general power function.
    const Complex expected[] = {{1, 0}, {0, -1}, {-1, 0}, {0, 1}, {1, 0}, {0, -1}};
    for (int n = 0; n < 6; ++n) EXPECT_EQ(PowerOfMinusI(n), expected[n]) << n;
}
