// The interference term of one scatterer at its closed-form limits.
#include "zorvfluor/VqDocXFH.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "tests/common/vq_test_errors.h"
#include "tests/zorvfluor/xfh_test_support.h"

using xfhtest::kPi;

// At angle 0 the phase is zero, so neither the energy nor f2 affects the term, and the table is
// read at entry 0.
TEST(ScatteringTerm, ForwardDirection)
{
    const VqXFHPattern pattern;
    // s = 0, phi = 0, P = D = 1: chi = -5.6e-5 (f1 + Z T(0) / 79) / r.
    EXPECT_NEAR(static_cast<double>(pattern.ScatteringTerm(0, 12, 2.5L, 0, 0, 26)), -5.84995e-4, 5e-10);
    struct Case {
        long double E, r, f1, Z;
    };
    const Case cases[] = {{12, 2.5L, 0, 26}, {8, 1.7L, -3.5L, 8}, {20, 6.0L, 2.0L, 79}};
    for (const Case& c : cases) {
        // Z / 79 scales the table to the scatterer. For Z = 79, f1 = 2 and r = 6 this gives
        // -5.6e-5 * (2 + 79.352) / 6 = -7.59e-4.
        const long double expected = -5.6e-5L * (c.f1 + c.Z * 79.3520L / 79) / c.r;
        EXPECT_NEAR(static_cast<double>(pattern.ScatteringTerm(0, c.E, c.r, c.f1, 0, c.Z)),
                    static_cast<double>(expected), 1e-15 * std::fabs(static_cast<double>(expected)));
    }
}

TEST(ScatteringTerm, Backscattering)
{
    const VqXFHPattern pattern;
    struct Case {
        long double E, r, f1, Z;
    };
    const Case cases[] = {{12, 2.5L, 0, 26}, {10, 3.1L, -2.0L, 29}, {24, 1.9L, 1.0L, 8}};
    for (const Case& c : cases) {
        // P = 1, phi = -2 k r, D = exp(-0.0624 k^2), s = 1 / lambda.
        const long double lambda = 12.3984172L / c.E;
        const long double k = 2 * kPi / lambda;
        // At 12 keV lambda is 1.0332, so 200 / lambda = 193.57 reads entry 193. The 24 keV case
        // reads entry 387, still inside the 401 entries; at() would throw if an energy were too
        // high for the table.
        const long double f0 = c.Z * pattern.Table.at(static_cast<size_t>(200 / lambda)) / 79;
        const long double expected =
            -5.6e-5L * std::exp(-0.0624L * k * k) * (f0 + c.f1) * std::cos(-2 * k * c.r) / c.r;
        EXPECT_NEAR(static_cast<double>(pattern.ScatteringTerm(180, c.E, c.r, c.f1, 0, c.Z)),
                    static_cast<double>(expected), 1e-13 * std::fabs(static_cast<double>(expected)))
            << "E = " << static_cast<double>(c.E);
    }
}

// The term is linear in f1 and f2, so subtracting the result for f2 = 0 leaves the sine part
// alone. The form factor cancels, which is why the expected value needs no table lookup.
TEST(ScatteringTerm, ImaginaryPartAddsItsSineTerm)
{
    const VqXFHPattern pattern;
    const long double E = 12, r = 2.5L, f2 = 3.0L, Z = 26;
    for (long double theta_deg : {30.0L, 75.0L, 140.0L}) {
        const long double lambda = 12.3984172L / E;
        const long double k = 2 * kPi / lambda;
        const long double c = std::cos(theta_deg * kPi / 180);
        const long double P = (c * c + 1) / 2;
        // At 180 degrees 1 - c is 2 and the exponent becomes the 0.0624 k^2 of the backscattering
        // test.
        const long double D = std::exp(-2 * 0.0156L * k * k * (1 - c));
        // The phase is zero or negative. At 30 degrees k r = 15.203 and c - 1 = -0.134 give phi =
        // -2.04, so -f2 * sin(phi) is positive and the change in the term is negative.
        const long double phi = k * r * (c - 1);
        const long double expected = -5.6e-5L * P * D * (-f2 * std::sin(phi)) / r;
        const long double change =
            pattern.ScatteringTerm(theta_deg, E, r, 0, f2, Z) - pattern.ScatteringTerm(theta_deg, E, r, 0, 0, Z);
        // The tolerance is wider than in the forward test because subtracting two nearly equal
        // terms loses digits.
        EXPECT_NEAR(static_cast<double>(change), static_cast<double>(expected),
                    1e-12 * std::fabs(static_cast<double>(expected)))
            << "theta = " << static_cast<double>(theta_deg);
    }
    // Here sin(phi) is exactly zero, so the two results must be identical and no tolerance is
    // needed.
    EXPECT_EQ(pattern.ScatteringTerm(0, E, r, 0, f2, Z), pattern.ScatteringTerm(0, E, r, 0, 0, Z));
}

TEST(ScatteringTerm, TableIndexStaysBelow194At12keV)
{
    // The largest s is at 180 degrees: trunc(200 / lambda) = 193.
    VqXFHPattern pattern;
    // With 194 entries the last index is 193, just enough; one entry fewer and the same call has
    // to fail.
    pattern.Table.resize(194);
    EXPECT_NO_THROW(pattern.ScatteringTerm(180, 12, 2.5L, 0, 0, 26));
    pattern.Table.resize(193);
    EXPECT_EQ(vqtest::LogicErrorText([&] { pattern.ScatteringTerm(180, 12, 2.5L, 0, 0, 26); }), "err");
}

// The document object takes the photon energy in eV and the distance in metres, while the pattern
// takes keV and angstrom. Hence 9000 against 9 and 2.5e-10 against 2.5; f1 and f2 come from the
// object's fields.
TEST(ScatteringTerm, BetweenDirectionsTakesThePartsSettings)
{
    VqDocXFH xfh;
    xfh.PhotonEnergy_eV = 9000;
    xfh.F1 = -1.5L;
    xfh.F2 = 0.7L;
    // Two unit vectors whose dot product exceeds 1 by rounding: the angle is taken as 0.
    const long double a = std::nextafter(1 / std::sqrt(3.0L), 1.0L);
    LDoubleMatrix u(3), d(3);
    u.X() = u.Y() = u.Z() = a;
    // Checks the premise of the case: unless the sum really exceeds 1, the test would not reach
    // the rounding it is about. The arc cosine of such a value is NaN, which would spread into the
    // whole term.
    ASSERT_GT(a * a + a * a + a * a, 1.0L);
    const long double forward = xfh.Pattern.ScatteringTerm(0, 9, 2.5L, -1.5L, 0.7L, 26);
    EXPECT_NEAR(static_cast<double>(xfh.TermBetweenDirections(u, u, 2.5e-10L, 26)),
                static_cast<double>(forward), 1e-15 * std::fabs(static_cast<double>(forward)));
    d.X() = 1;
    d.Y() = d.Z() = 0;
    LDoubleMatrix z(3);
    z.X() = z.Y() = 0;
    z.Z() = 1;
    // The x and z axes have the dot product 0, hence 90 degrees.
    const long double side = xfh.Pattern.ScatteringTerm(90, 9, 2.5L, -1.5L, 0.7L, 26);
    EXPECT_NEAR(static_cast<double>(xfh.TermBetweenDirections(d, z, 2.5e-10L, 26)),
                static_cast<double>(side), 1e-15 * std::fabs(static_cast<double>(side)));
}
