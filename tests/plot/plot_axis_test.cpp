// Axes: automatic steps, tick ranges, the tick values and numerals drawn for a table of ranges,
// the zero snap, title placement and angles, and what following an axis copies.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "plot/TSGraph.h"
#include "plot/TSPaper.h"
#include "plot_test_paper.h"

using plottest::RecordingPaper;

namespace {

// One row of the table: the range and step settings go in, and the rest is what must come out
// after Prepare and the draw calls. Tick positions are in axis values, not millimetres.
struct AxisCase {
    const char* what;
    long double min, max;
    bool autoStep;
    long double handStep;   // both steps, when auto step is off
    long double major, minor;
    std::vector<long double> majorTicks, minorTicks;
    std::vector<std::string> numerals;
};

// Values of the ticks drawn along the bottom edge (25 to 115 mm) of the default frame.
std::vector<long double> TickValues(const RecordingPaper& paper, const TSAxis& axis)
{
    std::vector<long double> v;
    // Turns a drawn x back into an axis value by linear interpolation: on -1 to 10, x = 70 gives
    // -1 + 45 / 90 * 11 = 4.5. A maximum below the minimum works too, as the span is then
    // negative. It reads all lines on the paper, so the paper may hold only the ticks of one kind.
    for (const auto& l : paper.Lines)
        v.push_back(axis.Minimum + (l.points[0].x - 25) / 90 * (axis.Maximum - axis.Minimum));
    return v;
}

void ExpectValues(const std::vector<long double>& got, const std::vector<long double>& expected)
{
    // Guards the indexing below. A failure here leaves only this helper; the calling test goes on.
    ASSERT_EQ(got.size(), expected.size());
    for (size_t k = 0; k < got.size(); ++k) EXPECT_NEAR(static_cast<double>(got[k]), static_cast<double>(expected[k]), 1e-9);
}

TEST(AxisTest, RangesToStepsTicksAndNumerals)
{
    // Ticks sit on multiples of the step, not at the range's start, so -1 to 10 with step 5 begins
    // at 0. Minor ticks are also drawn where major ones fall. A hand step of 0.01 on 0 to 10 would
    // mean 1000 intervals and is replaced by 5 and 1, while 0.25 on 0 to 1 is kept. Equal ends
    // still get steps but no ticks.
    const AxisCase cases[] = {
        {"default -1 to 10", -1, 10, true, 0, 5, 1, {0, 5, 10}, {-1, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, {"0", "5", "10"}},
        {"0 to 30", 0, 30, true, 0, 10, 2, {0, 10, 20, 30}, {0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30},
         {"0", "10", "20", "30"}},
        {"flipped 10 to -1", 10, -1, true, 0, 5, 1, {0, 5, 10}, {-1, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, {"0", "5", "10"}},
        {"hand steps of 0.01 recomputed", 0, 10, false, 0.01L, 5, 1, {0, 5, 10}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10},
         {"0", "5", "10"}},
        {"hand steps kept", 0, 1, false, 0.25L, 0.25L, 0.25L, {0, 0.25L, 0.5L, 0.75L, 1}, {0, 0.25L, 0.5L, 0.75L, 1},
         {"0", "0.25", "0.5", "0.75", "1"}},
        {"m of 7 and above", 0, 0.08L, true, 0, 0.02L, 0.01L, {0, 0.02L, 0.04L, 0.06L, 0.08L},
         {0, 0.01L, 0.02L, 0.03L, 0.04L, 0.05L, 0.06L, 0.07L, 0.08L}, {"0", "0.02", "0.04", "0.06", "0.08"}},
        {"m of 6", 100, 700, true, 0, 100, 50, {100, 200, 300, 400, 500, 600, 700},
         {100, 150, 200, 250, 300, 350, 400, 450, 500, 550, 600, 650, 700}, {"100", "200", "300", "400", "500", "600", "700"}},
        {"minimum equal to maximum", 3, 3, true, 0, 1, 0.5L, {}, {}, {}},
    };
    for (const AxisCase& k : cases) {
        SCOPED_TRACE(k.what);
        TSGraph g;
        TSAxis& axis = g.Axes[0];
        axis.AutoRange = false;
        axis.Minimum = k.min;
        axis.Maximum = k.max;
        axis.Ticks.AutoStep = k.autoStep;
        // With automatic steps handStep is just a 0 filler and must not be written to the axis.
        if (!k.autoStep) axis.Ticks.Major.Step = axis.Ticks.Minor.Step = k.handStep;
        g.Prepare();
        EXPECT_NEAR(static_cast<double>(axis.Ticks.Major.Step), static_cast<double>(k.major), 1e-15);
        EXPECT_NEAR(static_cast<double>(axis.Ticks.Minor.Step), static_cast<double>(k.minor), 1e-15);
        // Separate papers keep major and minor lines apart for TickValues.
        RecordingPaper major, minor;
        g.DrawTicks(major, axis, axis.Ticks.Major);
        g.DrawTicks(minor, axis, axis.Ticks.Minor);
        ExpectValues(TickValues(major, axis), k.majorTicks);
        ExpectValues(TickValues(minor, axis), k.minorTicks);
        for (const auto& l : major.Lines) {
            EXPECT_EQ(l.points[1].y - l.points[0].y, 5.0L);   // 5 mm downwards, outside the frame
            EXPECT_EQ(l.pen.Width, 0.6);
        }
        // DrawNumerals adds to g.Labels, so the list is emptied to make index n match numeral n.
        g.Labels.clear();
        g.DrawNumerals(major, axis);
        ASSERT_EQ(g.Labels.size(), k.numerals.size());
        for (size_t n = 0; n < k.numerals.size(); ++n) {
            EXPECT_EQ(g.Labels[n].Text, k.numerals[n]);
            EXPECT_EQ(g.Labels[n].Y, 95.0L);   // 10 mm below the edge
            EXPECT_FALSE(g.Labels[n].Brush.Filled);
            EXPECT_TRUE(g.Labels[n].LaidOut);
        }
        g.DrawAxisTitle(major, axis);   // the title is placed also on a degenerate range
        // The title is appended after the numerals, so the case with equal ends holds exactly one
        // label here.
        EXPECT_EQ(g.Labels.size(), k.numerals.size() + 1);
    }
}

TEST(AxisTest, ATickLeftJustAboveZeroIsDrawnAndLabelledAsZero)
{
    TSGraph g;
    g.LayoutAxes();
    TSAxis& axis = g.Axes[0];
    axis.Minimum = -1;
    axis.Maximum = 1;
    // A rounding remainder as repeated adding of steps can leave it. First, Last and Step are set
    // by hand, without Prepare, so that exactly this value reaches the loop: 2.2e-17, 0.5 and 1
    // make three ticks.
    axis.Ticks.Major.First = 2.2e-17L;
    axis.Ticks.Major.Last = 1;
    axis.Ticks.Major.Step = 0.5L;
    RecordingPaper paper;
    g.DrawTicks(paper, axis, axis.Ticks.Major);
    ASSERT_EQ(paper.Lines.size(), 3u);
    // Zero is the middle of -1 to 1, so x = 25 + 90 / 2 = 70. The comparison is exact: with an
    // 80-bit long double the unsnapped remainder would shift x by about 1e-15 and fail.
    EXPECT_EQ(paper.Lines[0].points[0].x, 70.0L);
    g.DrawNumerals(paper, axis);
    ASSERT_EQ(g.Labels.size(), 3u);
    EXPECT_EQ(g.Labels[0].Text, "0");
    EXPECT_EQ(g.Labels[1].Text, "0.5");
    // A step too small to move the value ends the loop.
    axis.Ticks.Major.First = 1e20L;
    axis.Ticks.Major.Last = 2e20L;
    // Near 1e20 neighbouring 80-bit long doubles lie 8 apart, so adding 1 rounds back to the same
    // value. Without a check for this the loop would never reach Last; with it, one tick is drawn.
    axis.Ticks.Major.Step = 1;
    axis.Minimum = 1e20L;
    axis.Maximum = 2e20L;
    RecordingPaper deep;
    g.DrawTicks(deep, axis, axis.Ticks.Major);
    EXPECT_EQ(deep.Lines.size(), 1u);
}

TEST(AxisTest, AnInfiniteRangeKeepsItsStepsAndDrawsNoTicks)
{
    TSGraph g;
    TSAxis& axis = g.Axes[0];
    axis.AutoRange = false;
    axis.Minimum = 0;
    // There is no finite span to divide into steps, so both must still be 1 after Prepare, and
    // drawing must give nothing instead of stepping towards infinity.
    axis.Maximum = std::numeric_limits<long double>::infinity();
    g.Prepare();
    EXPECT_EQ(axis.Ticks.Major.Step, 1.0L);
    EXPECT_EQ(axis.Ticks.Minor.Step, 1.0L);
    RecordingPaper paper;
    g.DrawTicks(paper, axis, axis.Ticks.Major);
    g.DrawNumerals(paper, axis);
    EXPECT_TRUE(paper.Lines.empty());
    EXPECT_TRUE(g.Labels.empty());
}

TEST(AxisTest, TicksNotShownLeaveOnlyTheEdgeLine)
{
    TSGraph g;
    g.Axes[0].Ticks.Shown = false;
    g.Axes[0].Title.SetText("x");
    g.Prepare();
    RecordingPaper paper;
    g.DrawAxisLines(paper);
    // Hiding the ticks does not hide the axis: the bottom edge line is still drawn along with the
    // left one.
    EXPECT_EQ(paper.Lines.size(), 2u);
    g.Labels.clear();
    g.DrawAxes(paper);
    // 95 is the height of the bottom numerals, 10 mm below the edge at 85.
    for (const TSLabel& l : g.Labels) EXPECT_NE(l.Y, 95.0L);   // only the left axis' numerals
    size_t bottomTicks = 0;
    // The comparison adds 1 for a vertical line whose second point is lower. Ticks of the left
    // axis are horizontal and do not count.
    for (const auto& l : paper.Lines)   // ticks of the bottom edge point downwards
        bottomTicks += l.points[0].x == l.points[1].x && l.points[1].y > l.points[0].y;
    EXPECT_EQ(bottomTicks, 0u);
}

TEST(AxisTest, TitleAnglesNeverReadUpsideDownAndTheBoxDepthShortensTheOffset)
{
    TSGraph g;
    g.LayoutAxes();
    struct Case {
        // Index into g.Axes: 0 is the bottom axis, 1 the left and 2 the top. The bottom title
        // expects 360, not 0; both look the same, but the number itself is compared.
        int axis;
        long double angle;
    } cases[] = {{0, 360}, {2, 0}, {1, 90}, {3, 270}};
    RecordingPaper paper;
    for (const Case& k : cases) {
        g.Labels.clear();
        g.Axes[k.axis].Title.SetText("title");
        g.DrawAxisTitle(paper, g.Axes[k.axis]);
        ASSERT_EQ(g.Labels.size(), 1u);
        EXPECT_NEAR(static_cast<double>(g.Labels[0].Angle), static_cast<double>(k.angle), 1e-12) << k.axis;
        EXPECT_EQ(g.Labels[0].Text, "title");
    }
    g.Labels.clear();
    g.DrawAxisTitle(paper, g.Axes[0]);
    // The title distance of 20 is scaled by 35 / sqrt(35² + 25²), about 0.814, which puts the
    // title 16.27 mm below the edge instead of 20.
    EXPECT_NEAR(static_cast<double>(g.Labels[0].Y - 85), 20 * 35 / std::sqrt(35.0 * 35 + 25 * 25), 1e-12);
    EXPECT_NEAR(static_cast<double>(g.Labels[0].Y - 85), 16.3, 0.05);
    // Centred along the edge: halfway between 25 and 115.
    EXPECT_EQ(g.Labels[0].X, 70.0L);
    g.Labels.clear();
    g.DrawAxisTitle(paper, g.Axes[1]);
    // For the left axis 45, half the 90 mm width, takes the place of 35. The factor is about
    // 0.874, so the title sits 17.48 mm left of the edge.
    EXPECT_NEAR(static_cast<double>(25 - g.Labels[0].X), 20 * 45 / std::sqrt(45.0 * 45 + 25 * 25), 1e-12);
}

TEST(AxisTest, SyncAxisCopiesPenTicksAndRangeOnly)
{
    TSGraph g;
    g.LayoutAxes();
    TSAxis& main = g.Axes[0];
    // The values set here differ from those the top axis should keep, such as width 1.5 against
    // 0.6 and title distance 5 against 20, so a field copied or left out by mistake shows.
    main.Pen.Color.SetRGB(1, 2, 3);
    main.Pen.Width = 1.5;
    main.Ticks.Shown = false;
    main.Ticks.Major.Length = 7;
    main.Ticks.Minor.Pen.Color.SetRGB(9, 9, 9);
    main.Ticks.Third.Step = 42;
    main.Ticks.NumeralDistance = 3;
    main.Ticks.AutoStep = false;
    main.Ticks.NumeralStyle.SetText("style");
    main.Minimum = -7;
    main.Maximum = 70;
    main.Title.SetText("main");
    main.TitleDistance = 5;
    main.Flip = true;

    TSAxis& top = g.Axes[2];
    top.Title.SetText("top");
    // A copy, not a reference, since top refers to the live axis that SyncAxis changes.
    const TSVector3 start = top.Start;
    // SyncAxis takes its source from the followed index, so the checks below hold only if the top
    // axis follows axis 0.
    ASSERT_EQ(top.GetFollowedAxis(), 0);
    g.SyncAxis(top);
    EXPECT_EQ(top.Pen.Color.GetWord(), main.Pen.Color.GetWord());
    EXPECT_EQ(top.Pen.Width, 1.5);
    EXPECT_FALSE(top.Ticks.Shown);
    EXPECT_EQ(top.Ticks.Major.Length, 7.0L);
    EXPECT_EQ(top.Ticks.Minor.Pen.Color.GetHexText(), "090909");
    EXPECT_EQ(top.Ticks.Third.Step, 42.0L);
    EXPECT_EQ(top.Ticks.NumeralDistance, 3.0L);
    EXPECT_FALSE(top.Ticks.AutoStep);
    EXPECT_EQ(top.Ticks.NumeralStyle.Text, "style");
    EXPECT_EQ(top.Minimum, -7.0L);
    EXPECT_EQ(top.Maximum, 70.0L);
    // Its own: visibility, geometry, title, title distance, auto range, flip, followed index.
    EXPECT_FALSE(top.Visible);
    EXPECT_EQ(top.Start.y, start.y);
    EXPECT_EQ(top.Title.Text, "top");
    EXPECT_EQ(top.TitleDistance, 20.0L);
    EXPECT_TRUE(top.AutoRange);
    EXPECT_FALSE(top.Flip);
    EXPECT_EQ(top.FollowedAxis, 0);

    TSAxis& own = g.Axes[1];   // follows nothing
    g.SyncAxis(own);
    // With no axis to follow, SyncAxis must change nothing: the left axis keeps -1 and 0.6 and
    // does not take the -7 and 1.5 of axis 0.
    EXPECT_EQ(own.Minimum, -1.0L);
    EXPECT_EQ(own.Pen.Width, 0.6);
}

}  // namespace
