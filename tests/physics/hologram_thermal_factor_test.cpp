// Thermal damping factor against exp(-2 k^2 u^2 (1 - cos theta)) computed here from the
// textbook constants, u^2 = kB T / 70.
#include "physics/Hologramthermalfactor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <vector>

namespace {

// k = sqrt(2 m_e E e) / hbar, CODATA values.
double WaveNumber(double ek_eV)
{
    const double me = 9.1093837015e-31, e = 1.602176634e-19, hbar = 1.054571817e-34;
    return std::sqrt(2 * me * ek_eV * e) / hbar;
}

double Expected(double ek_eV, double T, double cosTheta)
{
    const double k = WaveNumber(ek_eV);
    const double u2 = 1.380649e-23 * T / 70;
    return std::exp(-2 * k * k * u2 * (1 - cosTheta));
}

}  // namespace

TEST(HologramThermalFactorTest, FactorsAgainstClosedForm)
{
    struct Case {
        double ek_eV, T;
    } cases[] = {{1000, 300}, {100, 300}, {500, 77}, {2000, 1000}, {50, 4.2}};
    const std::vector<long double> cosines{-1, -0.5, 0, std::cos(0.3L), 1};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.ek_eV << " eV, " << c.T << " K");
        VqHologramThermalFactor factor;
        factor.SetKineticEnergy(c.ek_eV);
        factor.SetTemperature(c.T);
        std::vector<long double> out{42, 42, 42, 42, 42, 42, 42};
        factor.Factors(cosines, out);
        ASSERT_EQ(out.size(), cosines.size());
        for (size_t i = 0; i < cosines.size(); ++i) {
            const double expected = Expected(c.ek_eV, c.T, static_cast<double>(cosines[i]));
            // The constants of the system differ from CODATA in the sixth digit.
            EXPECT_NEAR(static_cast<double>(out[i]), expected, 2e-5 * std::fabs(std::log(expected)) * expected + 1e-300);
        }
        EXPECT_EQ(out.back(), 1.0L);  // forward scattering is never damped
    }
}

TEST(HologramThermalFactorTest, KnownMagnitudeAndLimits)
{
    VqHologramThermalFactor factor;
    std::vector<long double> out;
    factor.Factors({-1, 0, 1}, out);  // nothing set: k = 0, T = 0
    EXPECT_EQ(out, (std::vector<long double>{1, 1, 1}));

    factor.SetKineticEnergy(1000);
    EXPECT_NEAR(static_cast<double>(factor.GetWaveNumber()), 1.62e11, 0.01e11);
    factor.Factors({-1, 1}, out);  // T still 0
    EXPECT_EQ(out, (std::vector<long double>{1, 1}));

    factor.SetTemperature(300).Factors({-1}, out);
    // 2 k^2 u^2 is about 3.1, so the backward factor is exp(-6.2), about 0.002.
    EXPECT_NEAR(static_cast<double>(out[0]), 0.002, 0.0005);

    factor.Factors({}, out);
    EXPECT_TRUE(out.empty());
}

TEST(HologramThermalFactorTest, ApplyScalesRowsByTheirCosine)
{
    VqHologramThermalFactor factor;
    factor.SetKineticEnergy(600);
    factor.SetTemperature(300);
    LDoubleMatrix M(2, 3);  // two curves over cos theta = -1, 0, 1
    for (int j = 0; j < 3; ++j) {
        M.At(0, j) = 1;
        M.At(1, j) = 2 + j;
    }
    const LDoubleMatrix R = factor.Apply(M);
    ASSERT_EQ(R.GetColSize(), 2);
    ASSERT_EQ(R.GetRowSize(), 3);
    const double cosTheta[3] = {-1, 0, 1};
    for (int j = 0; j < 3; ++j) {
        const double f = Expected(600, 300, cosTheta[j]);
        EXPECT_NEAR(static_cast<double>(R.At(0, j)), f, 1e-4 * f);
        EXPECT_EQ(R.At(1, j), (2 + j) * R.At(0, j));  // columns keep their ratio
    }
}

TEST(HologramThermalFactorTest, ApplyRejectsTooFewRowsAndOtherBegins)
{
    VqHologramThermalFactor factor;
    factor.SetKineticEnergy(600);
    for (int rows : {0, 1}) {
        SCOPED_TRACE(rows);
        LDoubleMatrix M(3, rows);
        M.Clear();
        EXPECT_THROW(factor.Apply(M), std::logic_error);
    }
    LDoubleMatrix shifted(1, 3);
    shifted.Clear();
    shifted.SetRowBegin(1);
    try {
        factor.Apply(shifted);
        FAIL();
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "Matrix Over range");
    }
}
