// The reference form-factor table: the tabulated points, its shape, the lookup and the committed
// data file against its generator.
#include "zorvfluor/VqXFHPattern.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "tests/common/vq_test_errors.h"
#include "tests/common/vq_test_files.h"
#include "zorvfluor/generate/XFHReferenceTable.h"

// The comparison is exact: both sides are long double, so where that type is wider than double, a
// table rounded through double would fail. The points take the first six entries, every twentieth
// one, the minimum at 397 and the last entry.
TEST(ReferenceTable, HoldsTheTabulatedValues)
{
    const VqXFHPattern pattern;
    // The loop below indexes the table without a bounds check, so a wrong size has to end the test
    // here.
    ASSERT_EQ(pattern.Table.size(), 401u);
    struct Point {
        int k;
        long double value;
    };
    const Point points[] = {
        {0, 79.3520L},   {1, 79.2734L},   {2, 79.1760L},   {3, 79.0604L},   {4, 78.9276L},
        {5, 78.7780L},   {20, 74.9740L},  {40, 67.4517L},  {60, 59.5383L},  {80, 52.5073L},
        {100, 46.7190L}, {120, 42.0441L}, {140, 38.1616L}, {160, 34.7501L}, {180, 31.5908L},
        {200, 28.6002L}, {220, 25.8116L}, {240, 23.3234L}, {260, 21.2320L}, {280, 19.5695L},
        {300, 18.2625L}, {320, 17.1312L}, {340, 15.9488L}, {360, 14.5763L}, {380, 13.1941L},
        {397, 12.6147L}, {400, 12.6476L},
    };
    for (const Point& p : points) EXPECT_EQ(pattern.Table[p.k], p.value) << "k = " << p.k;
}

TEST(ReferenceTable, LoadingTwiceKeeps401Values)
{
    VqXFHPattern pattern;
    pattern.LoadReferenceTable();
    EXPECT_EQ(pattern.Table.size(), 401u);
    // The extra value makes 402 entries, so a load that appended, or kept a table already long
    // enough, would show up in the size.
    pattern.Table.push_back(1);
    pattern.LoadReferenceTable();
    EXPECT_EQ(pattern.Table.size(), 401u);
}

TEST(ReferenceTable, FallsToTheMinimumAndRisesAfterIt)
{
    const VqXFHPattern pattern;
    // The two ranges meet at entry 397, which makes it the single minimum; equal neighbours fail
    // as well.
    for (int k = 1; k <= 397; ++k) EXPECT_LT(pattern.Table[k], pattern.Table[k - 1]) << "k = " << k;
    for (int k = 398; k <= 400; ++k) EXPECT_GT(pattern.Table[k], pattern.Table[k - 1]) << "k = " << k;
}

TEST(ReferenceTable, LookupTruncatesAndRefusesBeyondTheTable)
{
    const VqXFHPattern pattern;
    EXPECT_EQ(pattern.ReferenceFormFactor(0.0L), 79.3520L);
    EXPECT_EQ(pattern.ReferenceFormFactor(1.0L), 28.6002L);
    // 200 * 0.9999 = 199.98 truncates to 199, where rounding would give 200.
    EXPECT_EQ(pattern.ReferenceFormFactor(0.9999L), pattern.Table[199]);
    EXPECT_EQ(pattern.ReferenceFormFactor(2.0L), 12.6476L);
    // The double 2.005 lies just below 2.005 (200 s = 400.99999999999998): still T[400].
    EXPECT_EQ(pattern.ReferenceFormFactor(2.005), pattern.Table[400]);
    // 200 * 2.005 = 401 is one past the last index, 400.
    EXPECT_THROW(pattern.ReferenceFormFactor(2.005L), std::out_of_range);
    EXPECT_EQ(vqtest::LogicErrorText([&] { pattern.ReferenceFormFactor(2.005L); }), "err");
    // 200 * -0.005 = -1, so a negative index has to be refused with the same text.
    EXPECT_EQ(vqtest::LogicErrorText([&] { pattern.ReferenceFormFactor(-0.005L); }), "err");
}

TEST(ReferenceTable, CommittedDataIsWhatTheGeneratorWrites)
{
    const std::string committed = vqtest::ReadBytes(VQ_XFH_TABLE_FILE);
    ASSERT_FALSE(committed.empty()) << VQ_XFH_TABLE_FILE;
    // Comparing inside EXPECT_TRUE keeps both full texts out of the failure message, where
    // EXPECT_EQ would print them.
    EXPECT_TRUE(committed == xfh_table::DataFileText())
        << VQ_XFH_TABLE_FILE << " differs from the output of generate_xfh_reference_table";
}
