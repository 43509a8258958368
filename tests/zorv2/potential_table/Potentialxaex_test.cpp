// Storage and values of the built-in atomic potential table.
#include "zorv2/potential_table/Potentialxaex.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

namespace {

// Checks the built-in table of atomic potentials, where V[Z − 1][j] belongs to the grid point
// LnR[j] running from −8.0 to 4.9 in steps of 0.1. The tests cover the storage, then single given
// values, then properties that hold along each row. They read one shared table through Table(),
// and those that alter entries work on a copy. Most row checks use r·V, with r from R(j): it
// starts near −Z at the nucleus and rises towards 0 as the electrons screen the charge.
constexpr int kRows = 83;
constexpr int kColumns = 130;

const VqAtomicPotentialParameter& Table()
{
    // Filled once, on the first call, and const from then on, so the order in which tests run does
    // not matter.
    static const VqAtomicPotentialParameter table = [] {
        VqAtomicPotentialParameter t;
        t.FillTable();
        return t;
    }();
    return table;
}

// The double nearest the decimal −8.0 + 0.1·j, from its text.
double GridDecimal(int j)
{
    // k counts tenths: j = 0 gives −80 and "-8.0", j = 129 gives 49 and "4.9".
    const int k = j - 80;
    char text[16];
    // The sign is written apart from the digits because integer division loses it: for j = 79, k =
    // −1 and −1 / 10 is 0, yet the text must be "-0.1".
    std::snprintf(text, sizeof text, "%s%d.%d", k < 0 ? "-" : "", std::abs(k) / 10, std::abs(k) % 10);
    // Parsing the text gives the nearest double; computing −8.0 + 0.1·j would add rounding errors
    // and miss the exact comparison.
    return std::strtod(text, nullptr);
}

long double R(int j) { return std::exp(Table().LnR[j]); }

}  // namespace

TEST(PotentialTableStorage, EmptyUntilFilledThenSized)
{
    VqAtomicPotentialParameter t;
    EXPECT_TRUE(t.LnR.empty());
    EXPECT_TRUE(t.V.empty());
    t.FillTable();
    ASSERT_EQ(t.LnR.size(), 130u);
    ASSERT_EQ(t.V.size(), 83u);
    for (const auto& row : t.V) EXPECT_EQ(row.size(), 130u);
}

TEST(PotentialTableStorage, GridHoldsTheNearestDoublesOfItsDecimals)
{
    const auto& x = Table().LnR;
    for (int j = 0; j < kColumns; ++j) {
        // Column 80 does not hold the decimal 0.0 but 4.4408921e-16, which is checked on its own
        // below.
        if (j == 80) continue;
        EXPECT_EQ(x[j], static_cast<long double>(GridDecimal(j))) << "j = " << j;
    }
    EXPECT_EQ(x[0], static_cast<long double>(-8.0));
    EXPECT_EQ(x[79], static_cast<long double>(-0.1));
    EXPECT_EQ(x[80], static_cast<long double>(4.4408921e-16));
    EXPECT_NE(x[80], 0.0L);
    EXPECT_EQ(x[81], static_cast<long double>(0.1));
    EXPECT_EQ(x[129], static_cast<long double>(4.9));
    for (int j = 1; j < kColumns; ++j) {
        EXPECT_GT(x[j], x[j - 1]);
        // The tolerance 1e-14 absorbs double rounding as well as the small offset of column 80.
        EXPECT_NEAR(static_cast<double>(x[j] - x[j - 1]), 0.1, 1e-14) << "j = " << j;
    }
}

TEST(PotentialTableStorage, SecondFillRewritesTheSameConstants)
{
    VqAtomicPotentialParameter t = Table();
    t.V[40][70] = 1.0L;
    t.LnR[3] = 0.0L;
    t.FillTable();
    // Whole vectors are compared, so a fill that appended instead of overwriting would fail by
    // size.
    EXPECT_EQ(t.LnR, Table().LnR);
    EXPECT_EQ(t.V, Table().V);
    t.FillTable();
    EXPECT_EQ(t.V, Table().V);
}

TEST(PotentialTableStorage, CopiesAreIndependent)
{
    VqAtomicPotentialParameter a = Table();
    VqAtomicPotentialParameter b;
    b = a;
    // The write comes after the assignment, so b keeps the old value only if the copy owns its own
    // storage.
    a.V[0][0] = 0.0L;
    EXPECT_EQ(b.V, Table().V);
}

TEST(PotentialTableValues, EveryValueIsAnEightDigitDecimalWidenedFromDouble)
{
    const auto& V = Table().V;
    for (int i = 0; i < kRows; ++i)
        for (int j = 0; j < kColumns; ++j) {
            const long double v = V[i][j];
            // A cell that was sized but never written would hold 0.
            ASSERT_NE(v, 0.0L) << "Z = " << i + 1 << ", j = " << j;
            const double d = static_cast<double>(v);
            // Passing through double must lose nothing, so no entry may carry more than double
            // precision.
            ASSERT_EQ(static_cast<long double>(d), v);
            char text[32];
            std::snprintf(text, sizeof text, "%.8g", d);
            // Printing eight significant digits and parsing them back returns the same double only
            // if the entry is the nearest double to such a decimal.
            ASSERT_EQ(std::strtod(text, nullptr), d) << "Z = " << i + 1 << ", j = " << j;
        }
}

// The values given for the table, against bounds set by what a converged Xα solver reaches.
struct GivenValue {
    int Z;
    int j;
    // Reference value, not read at j = 129, where only the size and sign of the table entry are
    // checked.
    double V;
    double bound;  // relative bound; at j = 100 a factor range, at j = 129 an absolute bound
};

// Adds nothing to the base class; TEST_P needs a named fixture that carries the parameter type.
class PotentialTableGivenValues : public ::testing::TestWithParam<GivenValue> {};

TEST_P(PotentialTableGivenValues, WithinTheBoundOfAConvergedSolver)
{
    const GivenValue g = GetParam();
    const double v = static_cast<double>(Table().V[g.Z - 1][g.j]);
    // This far out the potential has practically vanished and a ratio to the given value would
    // mean little, so the bound is absolute.
    if (g.j == 129) {
        EXPECT_LE(std::fabs(v), g.bound) << "Z = " << g.Z;
        EXPECT_LT(v, 0.0) << "Z = " << g.Z;
    } else if (g.j == 100) {
        // 2.5 is 1 / 0.4, so the same factor is allowed either way. For Z = 1 with −0.00504 given,
        // entries from about −0.0126 to −0.0020 pass, and a wrong sign fails because the factor
        // turns negative.
        const double factor = v / g.V;
        EXPECT_GE(factor, 0.4) << "Z = " << g.Z;
        EXPECT_LE(factor, 2.5) << "Z = " << g.Z;
    } else {
        // For Z = 1, j = 0 the bound 5e-5 of 2980.65 allows a difference of about 0.15.
        EXPECT_LE(std::fabs(v / g.V - 1.0), g.bound) << "Z = " << g.Z << ", j = " << g.j << ": " << v
                                                      << " against " << g.V;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Given, PotentialTableGivenValues,
    ::testing::Values(
        GivenValue{1, 0, -2980.6519, 5e-5}, GivenValue{1, 40, -54.284167, 2e-3},
        GivenValue{1, 70, -2.3246064, 0.03}, GivenValue{1, 80, -0.62664812, 0.03},
        GivenValue{1, 100, -0.0050425899, 0}, GivenValue{1, 129, 1.6726068e-11, 3e-9},
        GivenValue{2, 0, -5960.146, 5e-5}, GivenValue{2, 40, -107.39274, 2e-3},
        GivenValue{2, 70, -3.5942852, 0.03}, GivenValue{2, 80, -0.69823059, 0.03},
        GivenValue{2, 100, -0.0018813603, 0}, GivenValue{2, 129, 1.8993043e-11, 3e-9},
        GivenValue{6, 0, -17876.215, 5e-5}, GivenValue{6, 40, -317.7891, 2e-3},
        GivenValue{6, 70, -9.3293489, 0.03}, GivenValue{6, 80, -1.8596357, 0.03},
        GivenValue{6, 100, -0.014286416, 0}, GivenValue{6, 129, -1.6154623e-10, 3e-9},
        GivenValue{29, 0, -86335.591, 5e-5}, GivenValue{29, 40, -1470.8079, 2e-3},
        GivenValue{29, 70, -26.532599, 0.10}, GivenValue{29, 80, -2.4135381, 0.35},
        GivenValue{29, 100, -0.010978006, 0}, GivenValue{29, 129, -4.3073202e-10, 3e-9},
        GivenValue{54, 0, -160700.59, 5e-5}, GivenValue{54, 40, -2687.0023, 2e-3},
        GivenValue{54, 70, -46.392354, 0.03}, GivenValue{54, 80, -5.7241928, 0.03},
        GivenValue{54, 100, -0.014502694, 0}, GivenValue{54, 129, -8.1250208e-10, 3e-9},
        GivenValue{83, 0, -246915.74, 5e-5}, GivenValue{83, 40, -4063.9722, 2e-3},
        GivenValue{83, 70, -58.64473, 0.03}, GivenValue{83, 80, -6.4900238, 0.03},
        GivenValue{83, 100, -0.023700857, 0}, GivenValue{83, 129, -2.5714346e-09, 3e-9},
        GivenValue{66, 80, -7.2750551, 0.25}),
    [](const ::testing::TestParamInfo<GivenValue>& info) {
        char name[32];
        // Gives names such as Z29_j70. Test names must be unique, so each pair of Z and j may be
        // listed only once.
        std::snprintf(name, sizeof name, "Z%d_j%d", info.param.Z, info.param.j);
        return std::string(name);
    });

// Properties of a correct neutral-atom table, row by row.
TEST(PotentialTableRows, NucleusDominatesTheFirstPoint)
{
    const auto& V = Table().V;
    for (int i = 0; i < kRows; ++i) {
        const double Z = i + 1;
        const double rV0 = static_cast<double>(R(0) * V[i][0]);
        // The range is tight at both ends: hydrogen lies at about −0.999897, and Z = 83 at about
        // −0.997964 times Z.
        EXPECT_GT(rV0, -0.99990 * Z) << "Z = " << Z;
        EXPECT_LT(rV0, -0.99796 * Z) << "Z = " << Z;
    }
    // Hydrogen: r_0·V + 1 of the exact 1s density with Slater exchange.
    EXPECT_NEAR(static_cast<double>(R(0) * V[0][0]) + 1.0, 1.03e-4, 0.01e-4);
    EXPECT_NEAR(static_cast<double>(R(0) * V[82][0]) + 83.0, 0.169, 0.001);
}

TEST(PotentialTableRows, ConstantShiftOfTheNuclearPotentialNearTheNucleus)
{
    const auto& V = Table().V;
    double previous = 0.0;
    for (int i = 0; i < kRows; ++i) {
        const double Z = i + 1;
        double c_min = 1e300, c_max = -1e300;
        for (int j = 0; j < 6; ++j) {
            // Close to the nucleus V is −Z/r plus a nearly constant C from the electrons. The two
            // terms almost cancel, so they are added in long double before narrowing: for Z = 1,
            // −2980.652 + 2980.958 = 0.306.
            const double C = static_cast<double>(V[i][j] + Z / R(j));
            c_min = std::min(c_min, C);
            c_max = std::max(c_max, C);
        }
        EXPECT_LE((c_max - c_min) / c_max, 2e-3) << "Z = " << Z;
        // C must grow with every added electron. As previous starts at 0, this also demands that C
        // is positive.
        EXPECT_GT(c_min, previous) << "Z = " << Z;
        previous = c_min;
    }
    const double C1 = static_cast<double>(V[0][0] + 1.0L / R(0));
    const double C83 = static_cast<double>(V[82][0] + 83.0L / R(0));
    EXPECT_NEAR(C1, 0.306, 0.005);
    EXPECT_NEAR(C83, 504.0, 2.0);
}

TEST(PotentialTableRows, NegativeAndRisingOutwards)
{
    const auto& V = Table().V;
    for (int i = 0; i < kRows; ++i) {
        for (int j = 0; j < kColumns; ++j) EXPECT_LT(V[i][j], 0.0L) << "Z = " << i + 1 << ", j = " << j;
        for (int j = 1; j < kColumns; ++j) {
            EXPECT_GT(V[i][j], V[i][j - 1]) << "Z = " << i + 1 << ", j = " << j;
            // This is the stronger condition: with r·V negative and rising, |V| falls faster than
            // 1/r, and V itself must rise.
            EXPECT_GT(R(j) * V[i][j], R(j - 1) * V[i][j - 1]) << "Z = " << i + 1 << ", j = " << j;
        }
    }
}

TEST(PotentialTableRows, ScreeningCrossingsWithinTheirColumns)
{
    const auto& V = Table().V;
    for (int i = 0; i < kRows; ++i) {
        const long double Z = i + 1;
        // First columns where r·V has risen by 1 % and by half of Z. If a crossing is not found,
        // −1 remains and fails the lower bound below.
        int j99 = -1, j50 = -1;
        for (int j = 0; j < kColumns; ++j) {
            const long double rV = R(j) * V[i][j];
            if (j99 < 0 && rV > -0.99L * Z) j99 = j;
            if (j50 < 0 && rV > -0.5L * Z) j50 = j;
        }
        EXPECT_GE(j99, 16) << "Z = " << i + 1;
        EXPECT_LE(j99, 46) << "Z = " << i + 1;
        // Columns 62 to 85 are ln r from −1.8 to 0.5, so half the nuclear charge is screened
        // between about 0.17 and 1.65 bohr.
        EXPECT_GE(j50, 62) << "Z = " << i + 1;
        EXPECT_LE(j50, 85) << "Z = " << i + 1;
    }
}

TEST(PotentialTableRows, ValuesAtOneBohrAndInTheTail)
{
    const auto& V = Table().V;
    for (int i = 0; i < kRows; ++i) {
        // Here r is practically 1 bohr. The limits are the given values of Z = 66 and Z = 1, the
        // deepest and the shallowest.
        EXPECT_GE(V[i][80], -7.2750551L) << "Z = " << i + 1;
        EXPECT_LE(V[i][80], -0.62664812L) << "Z = " << i + 1;
        // Walks inwards from the last column while |r·V| stays under 1e-3 and ends at the first
        // column of that tail. It stays at 130 if even the last column is too large, which the
        // upper bound of 129 rejects.
        int from = kColumns;
        while (from > 0 && std::fabs(R(from - 1) * V[i][from - 1]) < 1e-3L) --from;
        EXPECT_GE(from, 105) << "Z = " << i + 1;
        EXPECT_LE(from, 129) << "Z = " << i + 1;
        EXPECT_LE(std::fabs(V[i][129]), 3e-9L) << "Z = " << i + 1;
    }
}
