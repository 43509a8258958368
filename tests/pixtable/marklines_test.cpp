// Marks as comma-separated text lines.
#include "pixtable/Marktextlines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/common/vq_test_errors.h"

namespace {

// Pins the text form of a mark: style, six numbers rounded to eight significant digits, then the
// colour. The ninth digit of 0.123456789 is rounded away to give 0.12345679, and 255 is padded to
// 0000FF.
TEST(MarkLines, Writing)
{
    VqMNMark m;
    m.Style_ = "c";
    m.X_ = 1.5L;
    m.Y_ = -2;
    m.R1_ = 0.123456789L;
    m.R2_ = 1e-20L;
    m.Angle_deg_ = 0;
    m.PenWidth_mm_ = 0.25L;
    m.PenColor_ = 255;
    std::string line;
    MarkToTextLine(m, line);
    EXPECT_EQ(line, "c,1.5,-2,0.12345679,1e-20,0,0.25,0000FF");
    // The colour field keeps the low 24 bits, so the leading 0x12 does not reach the text and the
    // field stays six digits wide.
    m.PenColor_ = 0x12ABCDEF;
    MarkToTextLine(m, line);
    EXPECT_EQ(line.substr(line.rfind(',') + 1), "ABCDEF");
}

TEST(MarkLines, Reading)
{
    const struct {
        const char* what;
        std::string line;
        bool accepted;
        std::string style;
        // In the order X_, Y_, R1_, R2_, Angle_deg_, PenWidth_mm_. It is empty for a refused line,
        // so the loop must continue before indexing it.
        std::vector<long double> numbers;
        int32_t colour;
    } cases[] = {
        {"eight fields", "s,1,2,3,4,5,0.5,00FF00", true, "s", {1, 2, 3, 4, 5, 0.5L}, 0x00FF00},
        {"nine fields use eight", "e,1,2,3,4,5,6,ff,xyz", true, "e", {1, 2, 3, 4, 5, 6}, 0xFF},
        {"empty numbers are 0", " r ,,, , ,,,1", true, " r ", {0, 0, 0, 0, 0, 0}, 1},
        {"no hexadecimal colour", "c,1,1,1,1,1,1,zz", true, "c", {1, 1, 1, 1, 1, 1}, 0},
        {"two fields", "c,1", false, "", {}, 0},
        {"empty line", "", false, "", {}, 0},
    };
    for (const auto& c : cases) {
        VqMNMark m;
        // A marker value that shows whether a refused line has begun to fill the mark.
        m.Style_ = "untouched";
        ASSERT_EQ(TextLineToMark(m, c.line), c.accepted) << c.what;
        if (!c.accepted) {
            EXPECT_EQ(m.Style_, "untouched") << c.what;
            continue;
        }
        EXPECT_EQ(m.Style_, c.style) << c.what;
        const long double got[] = {m.X_, m.Y_, m.R1_, m.R2_, m.Angle_deg_, m.PenWidth_mm_};
        for (size_t i = 0; i < 6; ++i) EXPECT_EQ(got[i], c.numbers[i]) << c.what << " field " << i + 2;
        EXPECT_EQ(m.PenColor_, c.colour) << c.what;
    }
    // Numbers are read in double precision.
    VqMNMark m;
    ASSERT_TRUE(TextLineToMark(m, "c,0.1,0,0,0,0,0,0"));
    // The cast matters where long double is wider than double, since 0.1L is then a different
    // number.
    EXPECT_EQ(m.X_, static_cast<long double>(0.1));
}

// A line with too few fields is skipped, but a field that is not a number throws. Here "junk" is
// passed over, the x in the fourth line throws, and the marks c and s read before it stay, without
// the default mark the list began with.
TEST(MarkLines, ErrorKeepsTheMarksBefore)
{
    VqListMNMark marks = {VqMNMark{}};
    const std::vector<std::string> lines = {"c,1,2,3,4,5,6,0000FF", "junk", "s,7,8,9,10,11,12,00FF00",
                                            "r,x,1,1,1,1,1,0", "e,1,1,1,1,1,1,0"};
    EXPECT_EQ(vqtest::LogicErrorText([&] { TextLinesToMarks(lines, marks); }), "This is not double");
    ASSERT_EQ(marks.size(), 2u);
    EXPECT_EQ(marks[0].Style_, "c");
    EXPECT_EQ(marks[1].X_, 7);

    // Stops before the bad line. The list already holds two marks and must hold two again, not
    // four, because reading replaces its content.
    std::vector<std::string> good(lines.begin(), lines.begin() + 3);
    TextLinesToMarks(good, marks);
    std::vector<std::string> written = {"stale"};
    MarksToTextLines(marks, written);
    EXPECT_EQ(written, (std::vector<std::string>{"c,1,2,3,4,5,6,0000FF", "s,7,8,9,10,11,12,00FF00"}));
}

TEST(MarkLines, RoundTripKeepsEightDigits)
{
    const long double values[] = {3.14159265358979L, -2.718281828e-9L, 123456789.123L, 1e30L, 0.1L};
    for (long double v : values) {
        VqMNMark m;
        m.Style_ = "c";
        m.X_ = m.Y_ = m.R1_ = m.R2_ = m.Angle_deg_ = m.PenWidth_mm_ = v;
        m.PenColor_ = 0x808080;
        std::string line;
        MarkToTextLine(m, line);
        VqMNMark back;
        ASSERT_TRUE(TextLineToMark(back, line));
        for (long double got : {back.X_, back.Y_, back.R1_, back.R2_, back.Angle_deg_, back.PenWidth_mm_})
            EXPECT_NEAR(static_cast<double>(got / v), 1.0, 5e-8) << line;
        EXPECT_EQ(back.PenColor_, 0x808080);
    }
}

}  // namespace
