/*
 * Checks the scattering-pattern calculations against closed formulas, quadrature and one another,
 * for a hand-made set of phase shifts. The fixture puts those phase shifts into the global
 * document behind GetDoc() before each test and empties the document's lists afterwards, since
 * that state outlives a test. Settings travel in the fixture's record, which the tests change
 * between calls; a calculation sees the record as it stands at that moment, so the order of
 * assignments and calls matters. Files go to a scratch folder through the record's Prefix, and
 * some calls depend on a file that an earlier call wrote.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <complex>
#include <filesystem>
#include <stdexcept>
#include <unistd.h>

#include "physics/vq_atom_name.h"
#include "tests/zorv2/engine/pattern_fixtures.h"
#include "zorv2/engine/Crosselement.h"
#include "zorv2/engine/VqDoc.h"

namespace {

using Complex = std::complex<long double>;
constexpr long double kAngstrom = 1e-10L;

// Hand-made phase shifts of H .. Ne at 300 eV (delta_l = 0.6 Z^0.3 / (l + 1), l < 4).
void FillPhaseShifts(int count)
{
    // Clearing first makes each call a replacement: a later call with a smaller count leaves
    // exactly that many records, with element Z at index Z - 1.
    auto& list = GetDoc()->GetScatteringPhaseShift()->ListScatteringPhaseShift;
    list.clear();
    for (int Z = 1; Z <= count; ++Z) {
        list.emplace_back();
        VqScatteringPhaseShift& r = list.back();
        r.Ek_eV = 300.0L;
        r.AtomName = VqAtomName::SymbolOf(Z);
        r.Exp2iDeltaMinus1.SetVectorSize(4);
        for (int l = 0; l < 4; ++l) {
            const long double d = 0.6L * std::pow(static_cast<long double>(Z), 0.3L) / (l + 1);
            // exp(2i delta) - 1 split into real and imaginary part. For Z = 1, l = 0 the shift is
            // 0.6, giving cos 1.2 - 1 = -0.638 and sin 1.2 = 0.932.
            r.Exp2iDeltaMinus1[l] = Complex(std::cos(2 * d) - 1.0L, std::sin(2 * d));
        }
    }
}

struct CrossFixture : ::testing::Test {
    void SetUp() override
    {
        // The process id keeps test processes running at the same time out of each other's folder.
        folder = std::filesystem::temp_directory_path() /
                 ("cross_ptest_" + std::to_string(getpid()));
        std::filesystem::create_directories(folder);
        // Prefix is a folder plus the start of a file name; the calculations append the rest, as
        // in study_tmp300.xml_sf.
        record.Prefix = (folder / "study_").string();
        // Must equal the Ek_eV of the records filled in below.
        record.Ek = 300.0L;
        // Counts intervals, not points: 40 gives 41 values of x, 0.05 apart on the cosine scale.
        record.PointCount = 40;
        FillPhaseShifts(10);
    }
    void TearDown() override
    {
        std::filesystem::remove_all(folder);
        GetDoc()->GetScatteringPhaseShift()->ListScatteringPhaseShift.clear();
        GetDoc()->GetFinalState()->clear();
        GetDoc()->GetCluster()->clear();
        GetDoc()->GetScattering()->ListScatteringData.clear();
    }
    std::filesystem::path folder;
    VqDocCrossElement record;
};

TEST_F(CrossFixture, PairPatternScalesAndDistances)
{
    std::vector<long double> x, normal, ratio;
    struct Case {
        long double d;
        const char* message;  // nullptr: accepted
    };
    // The cases hold both ends of the accepted range: 1 angstrom itself passes and 0.99 does not,
    // 99 angstrom passes and 100 does not. Messages are compared letter by letter, spelling
    // included.
    const Case cases[] = {{1e-10L, nullptr}, {0.99e-10L, "Aomic Distance Error"},
                          {1e-8L, "Aomic Distance Error"}, {9.9e-9L, nullptr}};
    for (const Case& k : cases) {
        SCOPED_TRACE(static_cast<double>(k.d));
        if (k.message) {
            try {
                CalculatePairPattern(record, 1, k.d, x, normal, ratio);
                // Reached only if nothing was thrown. It records the failure without leaving the
                // loop, so the other distances are still tried.
                ADD_FAILURE();
            } catch (const std::logic_error& e) {
                EXPECT_STREQ(e.what(), k.message);
            }
        } else {
            EXPECT_NO_THROW(CalculatePairPattern(record, 1, k.d, x, normal, ratio));
        }
    }
    // 400 intervals from -1 to 1 are 0.005 wide, so index 200 used below is x = 0, or 90 degrees.
    record.PointCount = 400;
    CalculatePairPattern(record, 3, 2.5e-10L, x, normal, ratio);
    ASSERT_EQ(x.size(), 401u);
    EXPECT_EQ(x.front(), -1.0L);
    EXPECT_EQ(x.back(), 1.0L);
    EXPECT_TRUE(std::filesystem::exists(record.Prefix + "tmp300.xml_sf"));
    for (size_t i = 0; i < x.size(); ++i) ASSERT_TRUE(std::isfinite(ratio[i]));
    // Forward scattering interferes most strongly forward.
    EXPECT_GT(std::fabs(normal.back()), std::fabs(normal[200]));
    // On the degree scale x runs from 0 to 180 in steps of 0.5, so forward is now the first point
    // instead of the last.
    record.AngleScale = VqDocCrossElement::ScaleDegree();
    record.PointCount = 360;
    CalculatePairPattern(record, 3, 2.5e-10L, x, normal, ratio);
    ASSERT_EQ(x.size(), 361u);
    EXPECT_EQ(x.front(), 0.0L);
    EXPECT_EQ(x.back(), 180.0L);

    // With nine records instead of ten the call is refused, although the record for Z = 1 is still
    // there.
    FillPhaseShifts(9);
    try {
        CalculatePairPattern(record, 1, 2e-10L, x, normal, ratio);
        ADD_FAILURE();
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "Please calculate again");
    }
}

TEST_F(CrossFixture, AnalysisFunctionsAndDamping)
{
    std::vector<long double> x, f, normal, ratio, blurred;
    // These normal and ratio values are the reference for the loop. The later calls refill x with
    // the same grid, because neither the scale nor PointCount changes.
    CalculatePairPattern(record, 2, 2e-10L, x, normal, ratio);
    for (int type : {0, 1, 2}) {
        SCOPED_TRACE(type);
        record.AnalysisType = type;
        CalculateSPatternAnalysis(record, 2, 2e-10L, x, f);
        ASSERT_EQ(f.size(), x.size());
        for (size_t i = 0; i < x.size(); ++i) {
            long double expected = ratio[i];
            if (type == 0) expected = normal[i];
            // The window is sin(pi x / 2) over the forward half and zero elsewhere: x = 0.5 weighs
            // 0.707, x = 1 weighs 1.
            if (type == 2) expected = x[i] > 0.0L ? ratio[i] * std::sin(M_PI * x[i] / 2) : 0.0L;
            EXPECT_NEAR(static_cast<double>(f[i]), static_cast<double>(expected), 1e-15);
            // The tolerance above would let a tiny remainder through; outside the window the value
            // has to be exactly zero.
            if (type == 2 && x[i] <= 0.0L) {
                EXPECT_EQ(f[i], 0.0L);
            }
        }
    }
    record.AnalysisType = 3;
    EXPECT_THROW(CalculateSPatternAnalysis(record, 2, 2e-10L, x, f), std::logic_error);

    // Thermal damping: exp(-2 k^2 u^2 (1 - x)), 1 forward; nothing at T = 0.
    record.Temperature = 300;
    std::vector<long double> factors;
    record.CalcThermalFactor(x, factors);
    EXPECT_EQ(factors.back(), 1.0L);
    // Index 30 is x = 0.5, where 1 - x is 0.5 against 2 at the backward end, so the backward
    // factor is the smaller one.
    EXPECT_LT(factors.front(), factors[30]);
    // AngularResolution has not been set yet, so the result is expected to be the damping alone.
    CalculateBlurredSPattern(record, 2, 2e-10L, x, blurred);
    for (size_t i = 0; i < x.size(); ++i)
        EXPECT_NEAR(static_cast<double>(blurred[i]), static_cast<double>(normal[i] * factors[i]), 1e-18);
    // Zero temperature takes the damping out, which leaves the angular blur as the only change to
    // the pattern.
    record.Temperature = 0;
    record.AngularResolution = 3;
    CalculateBlurredSPattern(record, 2, 2e-10L, x, blurred);
    EXPECT_EQ(blurred.size(), x.size());
    // The reference is rounded to float first, so a result that merely passed through single
    // precision would not count as blurred.
    EXPECT_NE(blurred[20], static_cast<long double>(static_cast<float>(normal[20])));
}

TEST_F(CrossFixture, DegreeScaleIsUsedAsAngles)
{
    // On the degree scale x = 0 is forward: neither damped nor windowed away, and nothing
    // becomes infinite, also in single precision after the blur.
    record.AngleScale = VqDocCrossElement::ScaleDegree();
    record.PointCount = 360;
    record.Temperature = 300;
    std::vector<long double> x, normal, ratio, factors, damped, f;
    CalculatePairPattern(record, 2, 2e-10L, x, normal, ratio);
    ASSERT_EQ(x.size(), 361u);
    record.CalcThermalFactor(x, factors);
    // The copy differs only in its scale, so its factors at the cosines of the angles must equal
    // those computed from the angles directly.
    VqDocCrossElement onCos = record;
    onCos.AngleScale = VqDocCrossElement::ScaleCosTheta();
    std::vector<long double> cosines;
    for (long double v : x) cosines.push_back(std::cos(v * M_PI / 180));
    std::vector<long double> expected;
    onCos.CalcThermalFactor(cosines, expected);
    EXPECT_EQ(factors.front(), 1.0L);
    for (size_t i = 0; i < x.size(); ++i) {
        ASSERT_TRUE(std::isfinite(factors[i])) << i;
        // An angle taken for a cosine would break this: x = 180 makes 1 - x = -179, and the
        // exponential grows instead of falling.
        ASSERT_LE(factors[i], 1.0L);
        ASSERT_NEAR(static_cast<double>(factors[i]), static_cast<double>(expected[i]), 1e-15);
    }
    // Steps are 0.5 degrees, so index 90 is 45 degrees.
    EXPECT_LT(factors.back(), factors[90]);  // backwards damped most
    record.AngularResolution = 3;
    CalculateBlurredSPattern(record, 2, 2e-10L, x, damped);
    for (long double v : damped) ASSERT_TRUE(std::isfinite(v));
    // The analysis window keeps the forward hemisphere (x < 90 degrees).
    record.AnalysisType = 2;
    CalculateSPatternAnalysis(record, 2, 2e-10L, x, f);
    for (size_t i = 0; i < x.size(); ++i) {
        // At 90 degrees the rounded M_PI leaves a cosine of about 6e-17 rather than zero, which
        // the tolerance below absorbs.
        const long double c = std::cos(x[i] * M_PI / 180);
        const long double w = c > 0 ? std::sin(M_PI * c / 2) : 0.0L;
        ASSERT_NEAR(static_cast<double>(f[i]), static_cast<double>(ratio[i] * w), 1e-15) << i;
        ASSERT_TRUE(std::isfinite(f[i]));
    }
    EXPECT_EQ(f.back(), 0.0L);
    EXPECT_EQ(f[0], ratio[0]);
}

TEST_F(CrossFixture, DegreeScaleIsBlurredAtTheAngles)
{
    // Blurred on the degree scale, each point is the kernel's average around its own angle of
    // the unblurred pattern, here sampled every 0.05 degrees.
    record.AngleScale = VqDocCrossElement::ScaleDegree();
    record.PointCount = 3600;
    std::vector<long double> x, fine, ratio, blurred;
    CalculatePairPattern(record, 2, 2e-10L, x, fine, ratio);
    auto unblurred = [&](long double theta) {
        // Angle in units of the 0.05 degree step: 1 degree gives u = 20. The whole part picks the
        // sample and the rest is the weight of the next one.
        const long double u = theta / (pattern_test::kPi / 3600);
        // At theta = pi, u is 3600 and j + 1 would run past the end. Capped at 3599, the weight u
        // - j becomes 1 and the last sample is returned.
        const int j = std::min(3599, static_cast<int>(u));
        return (1 - (u - j)) * fine[static_cast<size_t>(j)] + (u - j) * fine[static_cast<size_t>(j + 1)];
    };
    // Errors are measured against the largest value of the pattern, since a point near a zero
    // crossing has no useful relative error of its own.
    long double peak = 0;
    for (long double v : fine) peak = std::max(peak, std::fabs(v));
    // One point per degree, so index j below is also the angle. The fine pattern stays in its own
    // vector, while x is refilled with this coarser grid.
    record.PointCount = 180;
    record.AngularResolution = 3;
    CalculateBlurredSPattern(record, 2, 2e-10L, x, blurred);
    ASSERT_EQ(blurred.size(), 181u);
    // Includes both poles and points close to the forward one, where the kernel reaches across the
    // end of the angle range.
    for (int j : {0, 2, 5, 45, 90, 150, 180}) {
        const long double expected =
            pattern_test::SphereBlurByQuadrature(x[static_cast<size_t>(j)] * pattern_test::kPi / 180,
                                                 3.0L, unblurred);
        EXPECT_NEAR(static_cast<double>(blurred[static_cast<size_t>(j)] / peak),
                    static_cast<double>(expected / peak), 5e-4)
            << j;
    }
}

TEST_F(CrossFixture, OverlapMapLineShapeAndPeak)
{
    EXPECT_NEAR(static_cast<double>(PatternOverlap({0, 1}, {1, 1}, {1, 1}, 2e-10L)), 2.0, 1e-15);
    // Both results fit the mean product times the distance in angstrom: (1*1 + 2*0 + 3*1) / 3 * 1
    // = 4/3 here, and 1 * 2 = 2 above.
    EXPECT_NEAR(static_cast<double>(PatternOverlap({0, 1, 2}, {1, 2, 3}, {1, 0, 1}, 1e-10L)), 4.0 / 3.0, 1e-15);

    record.PointCount = 20;
    VqFloatMatrix map;
    // From 2 to 5 angstrom in steps of 0.1 is 30 steps, so 31 points per axis with both ends
    // included.
    CalculatePositionDependenceMap(record, 1, 1, 2e-10L, 5e-10L, 0.1e-10L, map);
    EXPECT_EQ(map.GetColSize(), 31);
    EXPECT_EQ(map.GetRowSize(), 31);
    // A zero step would never reach the end of the range, so it has to be refused.
    EXPECT_THROW(CalculatePositionDependenceMap(record, 1, 1, 2e-10L, 5e-10L, 0, map), std::logic_error);

    VqLineShape line;
    CalculateAtomicImageLineShape(record, 1, 2, 2e-10L, 2e-10L, 2.4e-10L, 0.2e-10L, line);
    ASSERT_EQ(line.size(), 3u);
    // A copy is needed because the next call adds to the same line.
    const VqLineShape first = line;
    // Another d0 changes every overlap, but distances already in the line keep their values.
    CalculateAtomicImageLineShape(record, 1, 2, 3e-10L, 2.2e-10L, 2.6e-10L, 0.2e-10L, line);
    // The second range gives 2.2, 2.4 and 2.6 angstrom, of which only 2.6 is new. Distances
    // reached from different starts must therefore land on the same key.
    EXPECT_EQ(line.size(), 4u);
    for (const auto& [d, v] : first) EXPECT_EQ(line.at(d), v);

    // The value 3 occurs twice; the smaller distance wins the tie.
    EXPECT_EQ(FindLineShapePeak({{1e-10L, 1}, {2e-10L, 3}, {3e-10L, 3}, {4e-10L, 2}}), 2e-10L);
    // A highest value at distance 0 throws instead of being returned as a peak, and so does an
    // empty line.
    EXPECT_THROW(FindLineShapePeak({{0, 5}, {1e-10L, 1}}), std::logic_error);
    EXPECT_THROW(FindLineShapePeak({}), std::logic_error);
}

TEST_F(CrossFixture, PotentialAndPhaseShiftFilesOfTheElements)
{
    // Has to come first: the phase shifts are calculated from this potential file.
    CreateElementPotential(record, 1, 2.5e-10L);
    ASSERT_TRUE(std::filesystem::exists(record.Prefix + "1.xml_pot"));
    CalculatePhaseShiftsForAllElements(record, 350.0L, 1);
    // The energy passed in replaces the record's 300 eV and also appears in the name of the file
    // written.
    EXPECT_EQ(record.Ek, 350.0L);
    const auto& list = GetDoc()->GetScatteringPhaseShift()->ListScatteringPhaseShift;
    // The ten hand-made records are gone; the list holds just the elements up to the requested
    // count.
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].AtomName, "H");
    EXPECT_GT(list[0].Exp2iDeltaMinus1.GetVectorSize(), 0);
    EXPECT_TRUE(std::filesystem::exists(record.Prefix + "PhaseShift350.xml_ph"));
    // A missing potential file is refused.
    EXPECT_THROW(CalculatePhaseShiftsForAllElements(record, 350.0L, 2), std::logic_error);
}

TEST_F(CrossFixture, PositionShiftStartsAtOneAngstromForANearPeak)
{
    record.PointCount = 10;
    std::vector<long double> distances, values;
    long double peak = 2.5e-10L;  // nearer than 3 A: the coarse pass starts at 1 A
    CalculatePositionShifts(record, 1, 1, 1.5e-10L, distances, values, peak);
    ASSERT_FALSE(distances.empty());
    // Distances come back in nanometres, while the arguments and the peak are in metres.
    EXPECT_NEAR(static_cast<double>(distances.front()), 0.1, 1e-15);  // nm
    EXPECT_EQ(distances.size(), values.size());
    // Strictly rising, so a distance that occurs twice also fails.
    for (size_t i = 1; i < distances.size(); ++i) EXPECT_LT(distances[i - 1], distances[i]);
    // The call overwrites the first guess of 2.5 angstrom with its result, which may not leave the
    // range from 1 to 3.5 angstrom.
    EXPECT_GE(peak, 1e-10L);
    EXPECT_LE(peak, 3.5e-10L);
}

}  // namespace
