// The Clebsch-Gordan coefficient starts from the closed form at m2 = -j2 and steps through m2 with
// the three-term recursion that follows from J^2 = J1^2 + J2^2 + 2 J1z J2z + J1+ J2- + J1- J2+.
#include "physics/vq_clebsch_gordan.h"

#include <cmath>
#include <stdexcept>
#include <utility>

#include "vq_lib/vq_lib_matrix.h"

namespace {

// Compares with 0 rather than 1 because the remainder of a negative odd number is -1.
bool IsOdd(long double value) { return static_cast<int32_t>(value) % 2 != 0; }

}  // namespace

// Multiplies b + 1 to a and divides by (a - b)!, avoiding the full factorials: a = 5, b = 3 gives
// 4 * 5 / 2 = 10.
long double FactorialRatio(int32_t a, int32_t b) {
    if (a <= b) return 1.0L;
    long double numerator = 1.0L;
    for (int32_t i = b + 1; i <= a; ++i) numerator *= i;
    long double denominator = 1.0L;
    for (int32_t i = 2; i <= a - b; ++i) denominator *= i;
    return numerator / denominator;
}

long double ClebschGordan(long double j1, long double m1, long double j2, long double m2,
                          long double J, long double M) {
    if (J < std::fabs(j1 - j2) || J > j1 + j2 || M != m1 + m2) return 0.0L;
    long double sign = 1.0L;
    // The recursion starts at m1 = M + j2, which must not exceed j1. Exchanging the two momenta
    // costs the sign (-1)^(j1 + j2 - J).
    if (j1 < j2 + M) {
        std::swap(j1, j2);
        std::swap(m1, m2);
        if (IsOdd(j1 + j2 - J)) sign = -1.0L;
    }
    // Still too large only for M > 0, as with j1 = j2 = M = 1; reversing all projections then
    // helps and costs the same sign factor again.
    if (j1 < j2 + M) {
        if (IsOdd(j1 + j2 - J)) sign = -sign;
        m1 = -m1;
        m2 = -m2;
        M = -M;
    }
    if (j1 < j2 + M) throw std::logic_error("Err not imprimented");

    long double m2p = -j2;
    long double m1p = M + j2;
    long double c = std::sqrt(
        FactorialRatio(static_cast<int32_t>(J - M), static_cast<int32_t>(J - j1 + j2)) *
        (2.0L * J + 1.0L) *
        FactorialRatio(static_cast<int32_t>(j1 + j2 + M), static_cast<int32_t>(j1 + j2 - J)) /
        (FactorialRatio(static_cast<int32_t>(j1 + j2 + J + 1), static_cast<int32_t>(J + j1 - j2)) *
         (2.0L * j2 + 1.0L)));
    // No coefficient exists below m2 = -j2, and q is 0 there as well.
    long double cPrev = 0.0L;
    const int32_t steps = static_cast<int32_t>(2.0L * j2 + 1.0L);
    for (int32_t i = 0; i < steps; ++i) {
        // Returning before the division matters, since p is 0 at m2p = j2. The exact comparison
        // holds because whole numbers are stepped by 1.
        if (m2p == m2) return sign * c;
        const long double a =
            J * (J + 1.0L) - j1 * (j1 + 1.0L) - j2 * (j2 + 1.0L) - 2.0L * m1p * m2p;
        const long double p =
            std::sqrt((j1 - m1p + 1.0L) * (j1 + m1p) * (j2 + m2p + 1.0L) * (j2 - m2p));
        const long double q =
            std::sqrt((j1 + m1p + 1.0L) * (j1 - m1p) * (j2 - m2p + 1.0L) * (j2 + m2p));
        // For j1 = j2 = 1, J = 2, M = 0 the start is c = 1/√6; a = 4 and p = 2 then give 2/√6 at
        // m2 = 0.
        const long double cNew = (a * c - q * cPrev) / p;
        m2p += 1.0L;
        m1p -= 1.0L;
        cPrev = c;
        c = cNew;
    }
    throw std::logic_error("Error?");
}

long double GauntCoefficient(long double L, long double M, long double l1, long double m1,
                             long double l2, long double m2) {
    // The factor with all projections zero removes combinations of odd l1 + l2 + L: for 1, 1, 1
    // the first step has a = 0.
    return std::sqrt((2.0L * l1 + 1.0L) * (2.0L * l2 + 1.0L) /
                     (12.566370614359172L * (2.0L * L + 1.0L))) *
           ClebschGordan(l1, m1, l2, m2, L, M) * ClebschGordan(l1, 0.0L, l2, 0.0L, L, 0.0L);
}

long double VectorNorm3(const LDoubleMatrix& v) {
    const long double x = v.X();
    const long double y = v.Y();
    const long double z = v.Z();
    return std::sqrt(x * x + y * y + z * z);
}
