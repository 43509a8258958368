// Potential curves on the ln r grid: interpolation, the curve table and the potential file.
#include "physics/vq_apotential.h"

#include <cmath>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "tests/common/vq_test_files.h"
#include "vq_lib/vq_lib_string.h"
#include "vq_lib/vq_lib_xml.h"

namespace {

// Screened Coulomb V = -A e^(-r/a) / r on an ln r grid from 1e-14 m, step 0.05.
VqAPotential Yukawa(int n)
{
    // Index i names one grid point in all of r, lnR and V, so the three are pushed together. The
    // spline is not prepared here; tests that evaluate the curve call PrepareSpline themselves.
    VqAPotential p;
    p.name = "Cu";
    for (int i = 0; i < n; ++i) {
        // With n = 200 the last point is i = 199: ln r = -32.236 + 9.95 = -22.286, so r is about
        // 2.1e-10 m.
        const long double x = std::log(1e-14L) + 0.05L * i;
        const long double r = std::exp(x);
        p.r.push_back(r);
        p.lnR.push_back(x);
        p.V.push_back(-1e-9L * std::exp(-r / 5e-11L) / r);
    }
    return p;
}

}  // namespace

TEST(APotential, ValueAtFollowsTheCurveAndItsEnds)
{
    VqAPotential p = Yukawa(200);
    p.PrepareSpline();
    const long double x0 = p.lnR.front(), xN = p.lnR.back();
    // Below the grid: the first tabulated V; at or beyond the last point: 0.
    EXPECT_EQ(p.ValueAt(x0 - 1.0L), p.V.front());
    // The end point itself counts as outside. The tabulated V there is about -0.07, so an exact 0
    // shows that the cut-off is applied before any interpolation.
    EXPECT_EQ(p.ValueAt(xN), 0.0L);
    EXPECT_EQ(p.ValueAt(xN + 0.3L), 0.0L);
    // At the first point: r·V / e^x.
    EXPECT_NEAR(static_cast<double>(p.ValueAt(x0) / p.V.front()), 1.0, 1e-15);
    // Interior knots and points between them: the smooth curve (r·V splined over ln r).
    for (int i = 1; i + 1 < 200; i += 17) {
        // V runs from about -1e5 down to a few hundredths along the grid, so the ratio is compared
        // with 1 to give every knot the same relative tolerance.
        EXPECT_NEAR(static_cast<double>(p.ValueAt(p.lnR[i]) / p.V[i]), 1.0, 1e-15) << i;
        // An offset of 0.021 falls near the middle of the 0.05 step, far from both knots, where
        // the interpolation error shows. Hence the looser 1e-6.
        const long double x = p.lnR[i] + 0.021L, r = std::exp(x);
        const long double exact = -1e-9L * std::exp(-r / 5e-11L) / r;
        EXPECT_NEAR(static_cast<double>(p.ValueAt(x) / exact), 1.0, 1e-6) << i;
    }
}

TEST(APotential, SplineNeedsACurveOfTwoAscendingPoints)
{
    VqAPotential empty;
    EXPECT_THROW(empty.PrepareSpline(), std::logic_error);
    EXPECT_THROW(empty.ValueAt(0.0L), std::logic_error);
    VqAPotential one = Yukawa(1);
    EXPECT_THROW(one.PrepareSpline(), std::logic_error);
    VqAPotential twisted = Yukawa(5);
    // Only lnR is swapped; r and V keep their order, so it is the spline's abscissa that has to
    // ascend.
    std::swap(twisted.lnR[2], twisted.lnR[3]);
    EXPECT_THROW(twisted.PrepareSpline(), std::logic_error);
    VqAPotential two = Yukawa(2);
    EXPECT_NO_THROW(two.PrepareSpline());
    // Both getters report the last point of the grid, here r = 1e-14 · e^0.05, about 1.051e-14 m.
    EXPECT_EQ(two.GetMuffinTinRadius(), two.r[1]);
    EXPECT_EQ(two.GetLastLnR(), two.lnR[1]);
}

TEST(APotential, FileReadsPointsInOrder)
{
    vqtest::ScratchDir scratch;
    const std::string text =
        "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\r\n<zorv_potential_file>\r\n"
        "<material>x</material>\r\n<data>\r\n"
        "<i><r>1e-12</r><ln_r>-27.631021</ln_r><V>-5</V></i>\r\n"
        "<i><r>2e-12</r><ln_r>-26.937874</ln_r><V>-3</V></i>\r\n"
        "<i><r>3e-12</r><ln_r>-26.532409</ln_r><V>-1</V></i>\r\n"
        "</data>\r\n</zorv_potential_file>\r\n";
    VqBarnFile file(scratch.Write("three.xml_pot", text), "r");
    // The seven points already present must be replaced by the read: appending would leave ten
    // instead of three.
    VqAPotential p = Yukawa(7);
    p.ExchangeLogPotential(file, "zorv_potential_file");
    ASSERT_EQ(p.r.size(), 3u);
    // The comparison is exact against long double literals, so parsing the text through a double
    // would fail where long double is wider.
    EXPECT_EQ(p.r[0], 1e-12L);
    EXPECT_EQ(p.r[2], 3e-12L);
    EXPECT_EQ(p.lnR[1], -26.937874L);
    EXPECT_EQ(p.V[0], -5.0L);
    EXPECT_EQ(p.V[2], -1.0L);
    EXPECT_EQ(p.name, "Cu");  // names are not in the file
}

TEST(APotential, FileWithoutDataGivesEmptyCurveAndWithoutRootFails)
{
    vqtest::ScratchDir scratch;
    {
        VqBarnFile file(scratch.Write("nodata.xml_pot", "<zorv_potential_file><atom>Cu</atom></zorv_potential_file>"),
                        "r");
        // Starting with four points shows that a missing data element clears the old curve instead
        // of leaving it in place.
        VqAPotential p = Yukawa(4);
        p.ExchangeLogPotential(file, "zorv_potential_file");
        EXPECT_TRUE(p.r.empty());
        EXPECT_TRUE(p.lnR.empty());
        EXPECT_TRUE(p.V.empty());
    }
    VqBarnFile file(scratch.Write("other.xml", "<something><data></data></something>"), "r");
    VqAPotential p;
    try {
        p.ExchangeLogPotential(file, "zorv_potential_file");
        FAIL() << "no exception";
    } catch (const std::logic_error& e) {
        EXPECT_EQ(std::string(e.what()), "This is not LOG_Potential File");
    }
}

TEST(APotential, FileRoundTripKeepsEightSignificantDigits)
{
    vqtest::ScratchDir scratch;
    const std::string name = scratch.File("cu.xml_pot");
    VqAPotential out = Yukawa(60);
    {
        // The mode of the file decides whether ExchangeLogPotential writes or reads. The inner
        // scope ends the writer's life before the same name is opened for reading.
        VqBarnFile file(name, "w");
        out.ExchangeLogPotential(file, "zorv_potential_file");
    }
    VqBarnFile file(name, "r");
    VqAPotential in;
    in.ExchangeLogPotential(file, "zorv_potential_file");
    ASSERT_EQ(in.r.size(), out.r.size());
    // Values travel as "%.8Lg" text.
    auto eight = [](long double v) { return StringToLongDouble(LongDoubleToString(v)); };
    for (size_t i = 0; i < out.r.size(); ++i) {
        // The expected value takes the same trip through text, so equality can be exact: lnR[1] =
        // -32.1861913... becomes -32.186191 on both sides.
        EXPECT_EQ(in.r[i], eight(out.r[i])) << i;
        EXPECT_EQ(in.lnR[i], eight(out.lnR[i])) << i;
        EXPECT_EQ(in.V[i], eight(out.V[i])) << i;
        // Rounding to eight significant digits shifts a value by at most half a unit in the eighth
        // digit, which is 5e-8 relative when the leading digits are 1.0000000.
        EXPECT_NEAR(static_cast<double>(in.V[i] / out.V[i]), 1.0, 5e-8);
    }
}

TEST(MapAPotential, AddKeepsFirstEntryIndexAndFindFollowKeyOrder)
{
    VqMapAPotential map;
    VqAPotential a;
    // The insertion order O, Cu, Fe differs from the key order Cu, Fe, O, so the index checks
    // below can tell the two apart.
    for (const char* element : {"O", "Cu", "Fe"}) {
        a.name = element;
        a.fileName = std::string(element) + ".xml_pot";
        map.Add(a);
    }
    a.name = "Cu";
    a.fileName = "second";
    map.Add(a);
    ASSERT_EQ(map.size(), 3u);
    EXPECT_EQ(FindAtomPotential(map, "Cu").fileName, "Cu.xml_pot");
    EXPECT_EQ(map.GetByIndex(0).name, "Cu");
    EXPECT_EQ(map.GetByIndex(1).name, "Fe");
    EXPECT_EQ(map.GetByIndex(2).name, "O");
    // 3 equals the size and is the first index past the end; -1 checks the lower bound.
    for (int bad : {3, -1}) {
        try {
            map.GetByIndex(bad);
            FAIL() << bad;
        } catch (const std::logic_error& e) {
            EXPECT_EQ(std::string(e.what()), "OverRange");
        }
    }
    try {
        FindAtomPotential(map, "Zn");
        FAIL();
    } catch (const std::logic_error& e) {
        EXPECT_EQ(std::string(e.what()), "Potential is not found");
    }
}
