// X-ray atomic scattering factors against the published values and the four-Gaussian formula.
#include "zorvfluor/VqAtomicScatteringFactor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>

#include "tests/common/vq_test_errors.h"

namespace {

// Cromer-Mann rows: a1, b1, a2, b2, a3, b3, a4, b4, c.
struct Row {
    int Z;
    // Amplitudes sit at the even indexes 0 to 6, each followed by its exponent at the odd index; c
    // is at 8.
    long double v[9];
};
const Row kRows[] = {
    {8, {3.0485L, 13.2771L, 2.2868L, 5.7011L, 1.5463L, 0.3239L, 0.8670L, 32.9089L, 0.2508L}},
    {26, {11.7695L, 4.7611L, 7.3573L, 0.3072L, 3.5222L, 15.3535L, 2.3045L, 76.8805L, 1.0369L}},
};

// Starts from c and adds a * exp(-b * s^2) for each pair of the row, so the expected curve does
// not depend on the class under test.
long double FourGaussians(const Row& row, long double s)
{
    long double f = row.v[8];
    for (int i = 0; i < 4; ++i) f += row.v[2 * i] * std::exp(-row.v[2 * i + 1] * s * s);
    return f;
}

}  // namespace

TEST(ScatteringFactor, PublishedValues)
{
    const VqListAtomicScatteringFactor list;
    // The list is indexed by Z, so 83 entries cover Z = 0 to 82.
    EXPECT_EQ(list.size(), 83u);
    struct Case {
        int Z;
        long double s, expected, tolerance;
    };
    // The tolerance 5e-5 is half a unit in the fourth decimal of the expected values. At s = 20
    // the slowest exponent for Z = 8 is already 0.3239 * 400, about 130, so the Gaussians vanish
    // beside 1e-12.
    const Case cases[] = {
        {8, 0.0L, 7.9994L, 1e-12L},    // sum of a1 .. a4 and c
        {26, 0.0L, 25.9904L, 1e-12L},
        {8, 0.5L, 2.3372L, 5e-5L},
        {26, 0.5L, 11.5057L, 5e-5L},
        {8, 20.0L, 0.2508L, 1e-12L},   // only c is left at large s
    };
    for (const Case& c : cases)
        EXPECT_NEAR(static_cast<double>(list.Value(c.Z, c.s)), static_cast<double>(c.expected),
                    static_cast<double>(c.tolerance))
            << "Z = " << c.Z << ", s = " << static_cast<double>(c.s);
}

TEST(ScatteringFactor, CurvesFollowTheFourGaussianFormula)
{
    const VqListAtomicScatteringFactor list;
    for (const Row& row : kRows)
        for (long double s = 0.0L; s <= 2.0L; s += 0.05L) {
            // Both sides get the same accumulated s, so rounding in the 0.05 steps does not count
            // as a difference.
            const long double expected = FourGaussians(row, s);
            EXPECT_NEAR(static_cast<double>(list.Value(row.Z, s)), static_cast<double>(expected),
                        1e-12 * static_cast<double>(expected))
                << "Z = " << row.Z << ", s = " << static_cast<double>(s);
        }
}

TEST(ScatteringFactor, ElementsWithoutCoefficientsAndOutsideTheList)
{
    const VqListAtomicScatteringFactor list;
    // Z = 82 is the last entry of the list: it exists but holds no coefficients, which is a
    // different error from Z = 83 below.
    for (int Z : {1, 82})
        EXPECT_EQ(vqtest::LogicErrorText([&] { list.Value(Z, 0.1L); }),
                  "ERROR: This element is not implimented.")
            << "Z = " << Z;
    for (int Z : {83, -1}) {
        EXPECT_THROW(list.Value(Z, 0.1L), std::out_of_range) << "Z = " << Z;
        EXPECT_EQ(vqtest::LogicErrorText([&] { list.Value(Z, 0.1L); }), "invalid vector<T> subscript");
    }
}

TEST(ScatteringFactor, SetCoefficientsTakesThePublishedOrder)
{
    VqAtomicScatteringFactor f;
    // Nine different values make any swapped pair visible: the odd arguments go to a, the even
    // ones to b and the ninth to c.
    f.SetCoefficients(1, 2, 3, 4, 5, 6, 7, 8, 9);
    EXPECT_EQ(f.a, (std::vector<long double>{1, 3, 5, 7}));
    EXPECT_EQ(f.b, (std::vector<long double>{2, 4, 6, 8}));
    EXPECT_EQ(f.c, 9);
}
