/*
 * Checks the scattering pattern matrix against closed-form identities, symmetries and a separate
 * quadrature rather than stored numbers. A fixture sets up one phase-shift record and one emitted
 * s wave of the same energy. The tests then change settings, call Calculate, and compare the
 * assembled result from GetResult with the public sums SumTotal, SumF0, SumFS and SumShifted.
 * Matrices are addressed as At(distance, direction). Directions come on two grids: equal steps of
 * cos(theta) with forward in the last row, or equal steps of theta with forward in row 0. Much of
 * the checking is that both grids treat forward alike.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <memory>
#include <stdexcept>

#include "host/host_model.h"
#include "host/host_proxy.h"
#include "tests/zorv2/engine/pattern_fixtures.h"
#include "zorv2/engine/VqDoc.h"
#include "zorv2/engine/VqDocScatteringPatternMatrix.h"

namespace {

using Complex = std::complex<long double>;

using pattern_test::SWave;

// One hand-made phase-shift record of "Cu" at ek.
void FillPhaseShifts(VqDocScatteringPhaseShift& part, long double ek)
{
    // Assigning replaces the whole list, so there is one record however often this is called,
    // which matches the single flag set in the fixture.
    part.ListScatteringPhaseShift.assign(1, pattern_test::HandMadePhaseShift("Cu", ek));
}

// Shared start for the tests: distances of 2, 2.5 and 3 angstrom, and 41 rows of z from -1 to 1 in
// steps of 0.05, so that row 20 is z = 0, row 30 is z = 0.5 and row 40 is forward.
struct MatrixFixture : ::testing::Test {
    void SetUp() override
    {
        FillPhaseShifts(phaseShifts, 400.0L);
        // The wave has the same energy as the phase-shift record. Calculate refuses to run when no
        // emitted wave matches the record's energy, even when they differ by only 0.0001.
        GetDoc()->GetFinalState()->assign(1, SWave(400.0L));
        pm = std::make_unique<VqDocScatteringPatternMatrix>();
        pm->SetDocuments(&scattering, &phaseShifts);
        pm->SetPhaseShiftFlags({true});
        pm->SetReferenceWindow(-1);
        pm->SetTriplePattern(0);
        pm->rmin = 2e-10L;
        pm->rstep = 0.5e-10L;
        pm->rn = 3;
        pm->zn = 41;
        pm->RadialCorrectionType = 1;
    }
    // The final state belongs to the document behind GetDoc(), not to the fixture, so waves left
    // in it would be added into the sums of the next test.
    void TearDown() override { GetDoc()->GetFinalState()->clear(); }

    // Both documents are handed to pm by address and must outlive it. Members are destroyed in
    // reverse order, so pm, declared last, goes first. A test may also refill phaseShifts after
    // SetUp and the next Calculate uses the new record.
    VqDocScattering scattering;
    VqDocScatteringPhaseShift phaseShifts;
    std::unique_ptr<VqDocScatteringPatternMatrix> pm;
};

TEST_F(MatrixFixture, SumsObeyTheirIdentitiesAndGrids)
{
    pm->SetPatternType(VqDocScatteringPatternMatrix::TypeRaw());
    pm->Calculate();
    EXPECT_EQ(pm->GetCount(), 3);
    EXPECT_EQ(pm->GetMaxCount(), 3);
    ASSERT_EQ(pm->ZValues.GetVectorSize(), 41);
    // The first node is compared exactly. The last may be rounded but must not pass 1, since
    // sqrt(1 - z * z) or acos(z) would then be NaN.
    EXPECT_EQ(pm->ZValues.VectorAt(0), -1.0L);
    EXPECT_LE(pm->ZValues.VectorAt(40), 1.0L);
    // Radii are rmin + i * rstep: 2e-10 + 2 * 0.5e-10 = 3e-10.
    EXPECT_EQ(pm->Radii.VectorAt(2), 3e-10L);
    long double ek = 0;
    LDoubleMatrix result;
    ASSERT_TRUE(pm->GetResult(ek, result));
    EXPECT_EQ(ek, 400.0L);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 41; ++j) {
            // An s wave: |F0|^2 = |Y00|^2 in every direction.
            EXPECT_NEAR(static_cast<double>(pm->SumF0.At(i, j)), 1.0 / (4 * M_PI), 1e-15);
            // (|F0+FS|^2 - |F0|^2 - |FS|^2) = 2 Re(F0 FS*), the shifted one -2 Im(F0 FS*).
            const long double a = pm->SumTotal.At(i, j) - pm->SumF0.At(i, j) - pm->SumFS.At(i, j);
            const long double b = pm->SumShifted.At(i, j) - pm->SumF0.At(i, j) - pm->SumFS.At(i, j);
            // With p = F0 FS*, a = 2 Re p and b = -2 Im p, so a * a + b * b = 4 |F0|^2 |FS|^2
            // whatever the phase. This ties all four sums together without knowing FS. The
            // tolerance is relative, with 1e-30 added so that it does not shrink to nothing where
            // FS is tiny.
            EXPECT_NEAR(static_cast<double>(a * a + b * b),
                        static_cast<double>(4 * pm->SumF0.At(i, j) * pm->SumFS.At(i, j)),
                        1e-12 * static_cast<double>(pm->SumF0.At(i, j) * pm->SumFS.At(i, j)) + 1e-30);
            // A raw pattern is the total sum itself, passed on without any arithmetic, hence the
            // exact comparison.
            EXPECT_EQ(result.At(i, j), pm->SumTotal.At(i, j));
        }
    // The scattered wave is strongest forward (z = 1, the scatterer's side).
    EXPECT_GT(pm->SumFS.At(0, 40), pm->SumFS.At(0, 0));
}

TEST_F(MatrixFixture, EmittedWavesOfTheEnergyAdd)
{
    pm->SetPatternType(VqDocScatteringPatternMatrix::TypeRaw());
    pm->Calculate();
    // A copy is needed here, because the second run overwrites SumTotal.
    const LDoubleMatrix once = pm->SumTotal;
    // The 401 eV wave has no matching phase shift and must add nothing. The two 400 eV waves are
    // identical, so the sums come out at exactly twice the single-wave run, up to rounding.
    GetDoc()->GetFinalState()->assign({SWave(400.0L), SWave(401.0L), SWave(400.0L)});
    pm->ClearCount();
    pm->Calculate();
    EXPECT_EQ(pm->GetCount(), 6);  // rn for each of the two matching waves
    for (int i = 0; i < once.GetCount(); ++i)
        EXPECT_NEAR(static_cast<double>(pm->SumTotal.GetData()[i]),
                    static_cast<double>(2 * once.GetData()[i]), 1e-15);
}

TEST_F(MatrixFixture, RefusalsLeaveThePreviousResult)
{
    pm->SetPatternType(VqDocScatteringPatternMatrix::TypeRaw());
    pm->Calculate();
    long double ek = 0;
    LDoubleMatrix before;
    pm->GetResult(ek, before);
    struct Case {
        const char* message;
        std::vector<bool> flags;
        long double waveEk;
    };
    // In turn: no record is selected, two are selected where one is required, and the energy is
    // off by 0.0001. That last case shows energies are matched far more tightly than one electron
    // volt.
    const Case cases[] = {
        {"Error: Please check a phase shift", {false}, 400.0L},
        {"Error: Please check one phase shift.", {true, true}, 400.0L},
        {"Error: Emitter settings is not good. Corresponding kinetic energy is not found", {true},
         400.0001L},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.message);
        pm->SetPhaseShiftFlags(k.flags);
        GetDoc()->GetFinalState()->assign(1, SWave(k.waveEk));
        try {
            pm->Calculate();
            ADD_FAILURE();
        } catch (const std::logic_error& e) {
            EXPECT_STREQ(e.what(), k.message);
        }
        LDoubleMatrix after;
        ASSERT_TRUE(pm->GetResult(ek, after));
        ASSERT_EQ(after.GetCount(), before.GetCount());
        // Equal bit for bit: a refused run must not have touched the stored result, not even by
        // recomputing it.
        for (int i = 0; i < after.GetCount(); ++i) ASSERT_EQ(after.GetData()[i], before.GetData()[i]);
    }
    // The last case left a wave that does not match. Flags and wave are put back so that the throw
    // below can come only from zn = 1, a grid whose step, 2 / (zn - 1), does not exist.
    pm->SetPhaseShiftFlags({true});
    GetDoc()->GetFinalState()->assign(1, SWave(400.0L));
    pm->zn = 1;
    EXPECT_THROW(pm->Calculate(), std::logic_error);
}

TEST_F(MatrixFixture, PatternTypesSidesAndCorrections)
{
    pm->SetPatternType(VqDocScatteringPatternMatrix::TypeRaw());
    pm->Calculate();
    // The sums do not depend on the pattern type, so the runs below may assemble new patterns from
    // the sums already made.
    pm->SetUsePrevious(true);
    struct Case {
        const char* name;
        int main, dual, triple;
        int cols;
    };
    // Each pattern takes rn = 3 columns and the patterns stand side by side: 3 for one, 6 for two,
    // 9 for three. A dual type of -1 means none, and then the triple setting is ignored, which is
    // why the second case still has 3 columns.
    const Case cases[] = {{"single", 0, -1, 0, 3},
                          {"dual None with triple is single", 0, -1, 1, 3},
                          {"dual", 0, 2, 0, 6},
                          {"triple", 3, 1, 1, 9},
                          {"masked types", 5, 6, 1, 9}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        pm->SetPatternType(k.main);
        pm->SetDualPatternType(k.dual);
        pm->SetTriplePattern(k.triple);
        pm->Calculate();
        long double ek;
        LDoubleMatrix m;
        pm->GetResult(ek, m);
        EXPECT_EQ(m.GetColSize(), k.cols);
        EXPECT_EQ(m.GetRowSize(), 41);
        for (int i = 0; i < m.GetCount(); ++i) ASSERT_TRUE(std::isfinite(m.GetData()[i]));
    }
    // Normal with the distance correction: (A - C) r / angstrom; the factors are the distances.
    pm->SetDualPatternType(-1);
    pm->SetPatternType(0);
    pm->RadialCorrectionType = 0;
    pm->Calculate();
    long double ek;
    LDoubleMatrix m;
    pm->GetResult(ek, m);
    // Column 1 is the distance 2.5 angstrom, hence the factor 2.5. Correction type 0 measures the
    // distance in angstrom, not in metres, so the factor of column 2 checked below is 3.0.
    EXPECT_NEAR(static_cast<double>(m.At(1, 7)),
                static_cast<double>((pm->SumTotal.At(1, 7) - pm->SumF0.At(1, 7)) * 2.5L), 1e-15);
    std::vector<long double> f = pm->GetRadialCorrectionFactors();
    ASSERT_EQ(f.size(), 3u);
    EXPECT_NEAR(static_cast<double>(f[2]), 3.0, 1e-15);
    // A raw pattern uses no correction: the factors stay.
    pm->SetPatternType(1);
    pm->Calculate();
    EXPECT_EQ(pm->GetRadialCorrectionFactors(), f);
    // No ring, an empty column: factors 0, never infinite.
    for (int type : {2, 3, 4}) {
        pm->RadialCorrectionType = type;
        // An all-zero column has nothing to normalise by, so taking the reciprocal of its ring
        // height or weighted sum would give infinity. The factor 0 keeps the corrected column at
        // 0.
        LDoubleMatrix zero = MakeSameShape(pm->SumTotal);
        zero.Clear();
        LDoubleMatrix r = pm->RadialCorrection(zero);
        for (long double v : pm->GetRadialCorrectionFactors()) EXPECT_EQ(v, 0.0L) << type;
        for (int i = 0; i < r.GetCount(); ++i) EXPECT_EQ(r.GetData()[i], 0.0L);
    }
    // |FS|^2 = 0: the corrected pattern is 0 there, and so is the forward-focusing quotient.
    pm->SumFS.Clear();
    const LDoubleMatrix corrected = pm->MakePattern(3, pm->SumTotal);
    for (int i = 0; i < corrected.GetCount(); ++i) EXPECT_EQ(corrected.GetData()[i], 0.0L);
    // Type 4 is 1 - |FS| / |FS forward|. With the quotient taken as 0 where both are 0, the mask
    // is 1 everywhere.
    const LDoubleMatrix mask = pm->MakePattern(4, pm->SumTotal);
    for (int i = 0; i < mask.GetCount(); ++i) EXPECT_EQ(mask.GetData()[i], 1.0L);
    EXPECT_THROW(pm->MakePattern(7, pm->SumTotal), std::logic_error);
    // The index counts "none" as its first entry, so the dual type is the index minus one: 0 gives
    // -1 and 3 gives 2. Main types have no such entry, and 7 is already out of range.
    EXPECT_EQ(VqDocScatteringPatternMatrix::DualTypeFromIndex(0), -1);
    EXPECT_EQ(VqDocScatteringPatternMatrix::DualTypeFromIndex(3), 2);
    EXPECT_THROW(VqDocScatteringPatternMatrix::MainTypeFromIndex(7), std::logic_error);
}

TEST_F(MatrixFixture, WindowMasks)
{
    struct Case {
        int type;
        long double atForward, atHalf;  // weights at z = 1 and z = 0.5
    };
    // A window runs on t = (1 - z) / (1 - border). With the border at z = 0, z = 0.5 gives t =
    // 0.5, so the three shapes yield cos(pi / 4) = 0.707, 0.5 and 0.54. Forward is t = 0 and
    // weight 1 for all three.
    const Case cases[] = {{1, 1.0L, std::cos(0.25L * M_PI)},
                          {2, 1.0L, 0.5L + 0.5L * std::cos(0.5L * M_PI)},
                          {3, 1.0L, 0.54L + 0.46L * std::cos(0.5L * M_PI)}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.type);
        pm->SetMaskType(k.type);
        LDoubleMatrix m(2, 41);
        m.Fill(1.0L);
        pm->ApplyWindowMask(m);
        EXPECT_NEAR(static_cast<double>(m.At(0, 40)), static_cast<double>(k.atForward), 1e-15);
        EXPECT_NEAR(static_cast<double>(m.At(1, 30)), static_cast<double>(k.atHalf), 1e-15);
        // Row 19 is z = -1 + 19 * 0.05 = -0.05, the first row behind the border.
        EXPECT_EQ(m.At(0, 19), 0.0L);  // below the border z = 0
    }
    pm->SetMaskType(4);
    LDoubleMatrix m(1, 5);
    EXPECT_THROW(pm->ApplyWindowMask(m), std::logic_error);
    // Border from the reference: a reference bright only near the forward direction.
    pm->SetMaskType(2);
    pm->SetMaskBorder(1);
    pm->SetThreshold(50.0);
    pm->ReferencePattern.SetSize(1, 41);
    pm->ReferencePattern.Clear();
    // Rows 36 to 40 are z = 0.8 to 1. The border must move up to about there, so row 30 (z = 0.5),
    // which had weight 0.5 with the border at z = 0, now gets 0.
    for (int j = 36; j < 41; ++j) pm->ReferencePattern.At(0, j) = 1.0L;
    LDoubleMatrix w(1, 41);
    w.Fill(1.0L);
    pm->ApplyWindowMask(w);
    EXPECT_EQ(w.At(0, 30), 0.0L);
    EXPECT_GT(w.At(0, 40), 0.99L);
    for (int i = 0; i < w.GetCount(); ++i) EXPECT_TRUE(std::isfinite(w.GetData()[i]));
}

TEST_F(MatrixFixture, OnePatternSetUpRunsFromZeroToOneEighty)
{
    pm->rn = 1;
    // With one distance the step is multiplied by zero, so its size has no effect and the radius
    // is rmin.
    pm->rstep = 0.1L;
    pm->zn = 182;
    pm->DegreeFlag = true;
    pm->SetPatternType(1);
    pm->Calculate();
    // ZValues holds cosines on the degree grid too, not angles. Here they run from 1 down to -1,
    // the reverse of the cos(theta) grid, with rows 180 / 181 degrees apart.
    EXPECT_EQ(pm->ZValues.VectorAt(0), 1.0L);
    EXPECT_NEAR(static_cast<double>(pm->ZValues.VectorAt(181)), -1.0, 1e-18);
    long double ek;
    LDoubleMatrix m;
    pm->GetResult(ek, m);
    EXPECT_EQ(m.GetColSize(), 1);
    EXPECT_EQ(m.GetRowSize(), 182);
}

TEST_F(MatrixFixture, TemperatureDampsTheInterferenceOnce)
{
    // The interference term 2 Re(F0 FS*) at 300 K over that at 0 K is the Debye-Waller factor
    // exp(-2 k^2 u^2 (1 - cos theta)) of the scattered amplitude, once, row by row; the
    // assembled normal pattern is A - C as accumulated.
    pm->SetPatternType(VqDocScatteringPatternMatrix::TypeNormal());
    pm->Calculate();
    // Total minus both squares leaves only the interference term. The squares have to be taken
    // from the same run, because the damping also changes SumFS.
    const LDoubleMatrix cold = pm->SumTotal - pm->SumF0 - pm->SumFS;
    pm->SetTemperature(300);
    pm->SetUsePrevious(true);  // sums of another temperature are made again
    pm->Calculate();
    const LDoubleMatrix warm = pm->SumTotal - pm->SumF0 - pm->SumFS;
    long double ek;
    LDoubleMatrix m;
    ASSERT_TRUE(pm->GetResult(ek, m));
    // The wave number at 400 eV, sqrt(2 m E) / hbar, is about 1.02e11 per metre, and u2 below is
    // about 5.9e-23 square metres. The factor is thus 1 at forward and about exp(-2.48) = 0.083
    // straight back. Applied twice, it would be squared, far outside the tolerance.
    const long double k = std::sqrt(2 * 9.1093897e-31L * 400 * 1.60217733e-19L) /
                          1.054572669125102e-34L;
    const long double u2 = 1.380658e-23L * 300 / 70;
    int compared = 0;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 41; ++j) {
            const long double z = pm->ZValues.VectorAt(j);
            const long double dw = std::exp(-2 * k * k * u2 * (1 - z));
            // Correction type 1, set in the fixture, leaves the columns unscaled, so the normal
            // pattern equals the plain difference.
            EXPECT_NEAR(static_cast<double>(m.At(i, j)),
                        static_cast<double>(pm->SumTotal.At(i, j) - pm->SumF0.At(i, j)),
                        1e-18);
            // Where the cold interference passes near zero the ratio is mostly rounding error, so
            // those points are skipped. The count after the loop makes sure that more than 100 of
            // the 123 points were really compared.
            if (std::fabs(cold.At(i, j)) < 1e-6L * pm->SumF0.At(i, j)) continue;
            EXPECT_NEAR(static_cast<double>(warm.At(i, j) / cold.At(i, j)),
                        static_cast<double>(dw), 1e-9)
                << i << " " << j;
            ++compared;
        }
    EXPECT_GT(compared, 100);
}

TEST_F(MatrixFixture, DegreeRowsAreAnglesForMasksAndForwardFocusing)
{
    // The one-pattern set-up at 300 K: row 0 is theta = 0, forward; it is neither masked nor
    // damped, and no value is infinite or NaN.
    pm->rn = 1;
    pm->rstep = 0.1L;
    pm->zn = 182;
    pm->DegreeFlag = true;
    pm->SetTemperature(300);
    pm->SetPatternType(VqDocScatteringPatternMatrix::TypeFFMask());
    pm->Calculate();
    long double ek;
    LDoubleMatrix ff;
    pm->GetResult(ek, ff);
    EXPECT_EQ(ff.At(0, 0), 0.0L);  // 1 - |FS| / |FS forward| at the forward row
    for (int j = 0; j < 182; ++j) ASSERT_TRUE(std::isfinite(ff.At(0, j)));
    for (int type : {1, 2, 3}) {
        SCOPED_TRACE(type);
        pm->SetMaskType(type);
        pm->SetPatternType(VqDocScatteringPatternMatrix::TypeRaw());
        pm->SetUsePrevious(true);
        pm->Calculate();
        LDoubleMatrix m;
        pm->GetResult(ek, m);
        EXPECT_EQ(m.At(0, 0), pm->SumTotal.At(0, 0));  // forward: weight 1, no damping
        EXPECT_EQ(m.At(0, 181), 0.0L);                 // backward: masked
        for (int j = 0; j < 182; ++j) {
            ASSERT_TRUE(std::isfinite(m.At(0, j)));
            const long double z = pm->ZValues.VectorAt(j);
            // Row 90 lies at about 89.5 degrees and row 91 at about 90.5, so the mask border at z
            // = 0 falls between them.
            if (z < 0) {
                ASSERT_EQ(m.At(0, j), 0.0L) << j;
            }
        }
        // row 60 (theta near 60 degrees) gets the weight of its own cos(theta)
        const long double t = 1 - pm->ZValues.VectorAt(60);
        const long double w = type == 1   ? std::cos(M_PI * t / 2)
                              : type == 2 ? 0.5L + 0.5L * std::cos(M_PI * t)
                                          : 0.54L + 0.46L * std::cos(M_PI * t);
        EXPECT_NEAR(static_cast<double>(m.At(0, 60) / pm->SumTotal.At(0, 60)),
                    static_cast<double>(w), 1e-12);
    }
}

TEST_F(MatrixFixture, DegreeRowsAreBlurredAtTheirOwnAngles)
{
    // The one-pattern set-up (2.553 angstrom, 500 eV, sigma 2 degrees): each blurred row is the
    // kernel's average, around the row's own direction, of the unblurred pattern sampled on 3601
    // rows; at the forward row as well.
    FillPhaseShifts(phaseShifts, 500.0L);
    GetDoc()->GetFinalState()->assign(1, SWave(500.0L));
    pm->rn = 1;
    pm->rmin = 2.553e-10L;
    pm->rstep = 0.1L;
    pm->DegreeFlag = true;
    pm->SetPatternType(VqDocScatteringPatternMatrix::TypeRaw());
    pm->zn = 3601;
    pm->Calculate();
    // The fine reference, 0.05 degrees per row, is copied before the angular resolution is set, so
    // it is the unblurred pattern.
    const LDoubleMatrix fine = pm->SumTotal;
    const long double fineStep = pattern_test::kPi / 3600;
    auto unblurred = [&](long double theta) {
        // Linear interpolation reads rows j and j + 1. The cap at 3599 keeps theta = pi, or an
        // angle rounded just past it, from reading beyond row 3600.
        const int j = std::min(3599, static_cast<int>(theta / fineStep));
        const long double t = theta / fineStep - j;
        return (1 - t) * fine.At(0, j) + t * fine.At(0, j + 1);
    };
    long double peak = 0;
    for (int j = 0; j < 3601; ++j) peak = std::max(peak, fine.At(0, j));
    pm->zn = 182;
    pm->SetAngularResolution(2.0);
    pm->Calculate();
    long double ek;
    LDoubleMatrix m;
    ASSERT_TRUE(pm->GetResult(ek, m));
    ASSERT_EQ(m.GetRowSize(), 182);
    const long double step = pattern_test::kPi / 181;
    // Both poles and their neighbours are included, since there the kernel reaches over the pole,
    // where a blur along rows alone would go wrong. Differences are measured against the peak, so
    // rows with little intensity do not demand needless relative accuracy.
    for (int j : {0, 1, 4, 20, 45, 90, 91, 135, 180, 181}) {
        const long double expected = pattern_test::SphereBlurByQuadrature(j * step, 2.0L, unblurred);
        EXPECT_NEAR(static_cast<double>(m.At(0, j) / peak), static_cast<double>(expected / peak),
                    5e-4)
            << j;
    }
    EXPECT_LT(m.At(0, 0), 0.995L * pm->SumTotal.At(0, 0));  // the forward row is blurred too
}

TEST_F(MatrixFixture, CorrectionsAndBordersFindTheForwardRowOnBothGrids)
{
    // The same profile against the distance from the forward row, on cos(theta) rows (forward
    // last) and on degree rows (forward first): the first ring, the forward Gaussian weight of
    // each row's own direction, and the mask border from the reference all follow the forward
    // row.
    struct Grid {
        const char* name;
        bool degrees;
        int zn;
    };
    // Set by the first grid and compared on the second; -1 means not set yet.
    int borderFromForward = -1;
    for (const Grid& g : {Grid{"cos rows", false, 61}, Grid{"degree rows", true, 182}}) {
        SCOPED_TRACE(g.name);
        pm->rn = 1;
        pm->zn = g.zn;
        pm->DegreeFlag = g.degrees;
        pm->SetPatternType(VqDocScatteringPatternMatrix::TypeRaw());
        // The second pass would otherwise enter with the mask, the border setting and the 61-row
        // reference of the first, while its own grid has 182 rows.
        pm->SetMaskType(0);
        pm->SetMaskBorder(0);
        pm->Calculate();
        // Turns a number of rows counted from forward into a row index: 5 is row 5 on the degree
        // grid and row 55 on the 61-row cos(theta) grid. Everything below is written in that
        // count, so one set of checks serves both.
        auto row = [&](int fromForward) { return g.degrees ? fromForward : g.zn - 1 - fromForward; };
        auto cosine = [&](int j) {
            return g.degrees ? std::cos(j * pattern_test::kPi / (g.zn - 1))
                             : -1 + 2.0L * j / (g.zn - 1);
        };
        LDoubleMatrix v(1, g.zn);
        for (int m = 0; m < g.zn; ++m) v.At(0, row(m)) = 2 + std::cos(2 * pattern_test::kPi * m / 40);
        pm->RadialCorrectionType = 3;  // falls to m = 20, rises to the ring at m = 40
        pm->RadialCorrection(v);
        // The profile is 3 at forward, 1 at m = 20 and 3 again at m = 40, so the factor is 1 / 3.
        // The forward maximum itself must not count as the ring.
        EXPECT_EQ(pm->GetRadialCorrectionFactors().at(0), 1 / v.At(0, row(40)));
        pm->RadialCorrectionType = 4;
        // A column of ones leaves only the weights in the sum, so the factor must be the
        // reciprocal of the summed w * w, with w taken from each row's true cosine.
        v.Fill(1.0L);
        pm->RadialCorrection(v);
        long double sum = 0;
        for (int j = 0; j < g.zn; ++j) {
            const long double w = std::exp(-4 * (1 - cosine(j)) * (1 - cosine(j)));
            sum += w * w;
        }
        EXPECT_NEAR(static_cast<double>(pm->GetRadialCorrectionFactors().at(0) * sum), 1, 1e-15);
        // A reference bright on the six rows nearest the forward row: the border lies as many
        // rows from the forward row on both grids, and the Hann window ends there.
        pm->SetMaskType(2);
        pm->SetMaskBorder(1);
        pm->SetThreshold(50.0);
        pm->ReferencePattern.SetSize(1, g.zn);
        pm->ReferencePattern.Clear();
        for (int m = 0; m < 6; ++m) pm->ReferencePattern.At(0, row(m)) = 1.0L;
        // The envelope has to be made from the new reference before BorderRow is asked for the
        // border.
        pm->BuildReferenceEnvelope();
        const int border = pm->BorderRow(0);
        const int fromForward = g.degrees ? border : g.zn - 1 - border;
        if (borderFromForward < 0) borderFromForward = fromForward;
        EXPECT_EQ(fromForward, borderFromForward);
        EXPECT_GE(fromForward, 1);
        EXPECT_LE(fromForward, 5);
        LDoubleMatrix w(1, g.zn);
        w.Fill(1.0L);
        pm->ApplyWindowMask(w);
        const long double zb = cosine(border);
        EXPECT_EQ(w.At(0, row(0)), 1.0L);
        // At m = fromForward t is 1 and the weight 0.5 - 0.5 = 0, so the window meets the zeros
        // behind the border without a step.
        for (int m = 1; m <= fromForward; ++m) {
            const long double t = (1 - cosine(row(m))) / (1 - zb);
            EXPECT_NEAR(static_cast<double>(w.At(0, row(m))), 0.5 + 0.5 * std::cos(M_PI * t),
                        1e-15);
        }
        EXPECT_EQ(w.At(0, row(fromForward + 1)), 0.0L);
        EXPECT_EQ(w.At(0, row(g.zn - 1)), 0.0L);
    }
}

TEST_F(MatrixFixture, ReferenceWindowIsCheckedBeforeItIsRead)
{
    HostModel model;
    HostProxy host(model);
    SetHost(&host);
    const int window = model.NewWindow();
    // The image has the shape of the pattern, 3 distances by 41 directions. Its value 2 is exact
    // in float and in long double, so it can be compared with EXPECT_EQ.
    VqFloatMatrix image(3, 41);
    image.Fill(2.0f);
    model.SetImage(window, image);
    pm->SetPatternType(1);
    pm->SetReferenceWindow(window);
    pm->Calculate();
    EXPECT_EQ(pm->ReferencePattern.GetColSize(), 3);
    EXPECT_EQ(pm->ReferencePattern.At(2, 40), 2.0L);
    // The first run has already filled ReferencePattern. A window closed since then must still be
    // refused rather than the old copy quietly used, and so must a number that was never opened.
    model.CloseWindow(window);
    try {
        pm->Calculate();
        ADD_FAILURE();
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "Reference window is not found");
    }
    pm->SetReferenceWindow(window + 100);
    EXPECT_THROW(pm->Calculate(), std::logic_error);
}

TEST_F(MatrixFixture, StopEndsTheRunBeforeTheNextDistance)
{
    // Stop comes before Calculate, so the run must not clear a pending request when it starts. It
    // ends without an exception and with no distance counted.
    pm->Stop();
    pm->SetPatternType(1);
    pm->Calculate();
    EXPECT_EQ(pm->GetCount(), 0);
}

}  // namespace
