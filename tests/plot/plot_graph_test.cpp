// Series drawing and the graph: plotted points, clipping to the axis ranges, marks, the series
// limit, the default frame, automatic ranges, the legend, mouse mapping and zoom, and the page
// picture of a default graph checked at pixels and saved for a person to look at.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "plot/TSGraph.h"
#include "plot/TSPaper.h"
#include "plot_test_paper.h"
#include "tests/common/vq_test_errors.h"

using plottest::BitmapPaper;
using plottest::RecordingPaper;

namespace {

// The number of coordinates matters later: a point with one coordinate is plotted against its
// index in the series.
TSPoint Point(std::initializer_list<long double> c)
{
    TSPoint p;
    p.Coordinates = c;
    return p;
}

// Each point gets two coordinates, so x is the given value and not the point's index.
TSData Series(std::initializer_list<std::pair<long double, long double>> xy)
{
    TSData s;
    for (auto [x, y] : xy) s.push_back(Point({x, y}));
    return s;
}

TEST(SeriesTest, PlottedPointsOfOneTwoAndThreeCoordinates)
{
    // The value index picks the coordinate returned as w; an index of -1 or past the last
    // coordinate gives 0. A missing z is filled from the series' DefaultZ, while a third
    // coordinate overrides it.
    struct Case {
        std::vector<long double> c;
        int index, valueIndex;
        long double x, y, z, w;
    } cases[] = {
        {{5}, 3, -1, 3, 5, 0.25L, 0},       // x is the point's index, z the default z
        {{5}, 3, 0, 3, 5, 0.25L, 5},
        {{1, 2}, 0, 1, 1, 2, 0.25L, 2},
        {{1, 2}, 0, 2, 1, 2, 0.25L, 0},     // no such coordinate
        {{1, 2, 3, 4}, 0, 3, 1, 2, 3, 4},
        {{1, 2, 3}, 0, 5, 1, 2, 3, 0},
    };
    for (const Case& k : cases) {
        TSData s;
        s.DefaultZ = 0.25L;
        s.ValueIndex = k.valueIndex;
        // The series is filled up to the wanted index with equal points. At index 3 a single
        // coordinate 5 must plot as (3, 5), which tells the index apart from the value.
        for (int i = 0; i <= k.index; ++i) {
            TSPoint p;
            p.Coordinates = k.c;
            s.push_back(p);
        }
        const TSPlotPoint p = s.GetPlotPoint(k.index);
        SCOPED_TRACE(std::to_string(k.c.size()) + " coordinates, value index " + std::to_string(k.valueIndex));
        EXPECT_EQ(p.x, k.x);
        EXPECT_EQ(p.y, k.y);
        EXPECT_EQ(p.z, k.z);
        EXPECT_EQ(p.w, k.w);
    }
}

// The graph's x axis set by hand, the y axis 0 to 10; the series' recorded line points.
struct ClipCase {
    // The frame runs from 25 to 115 mm across the page, so on a 0 to 10 axis a value v lies at 25
    // + 9v: 5 at 70 and 10 at 115.
    const char* what;
    long double xMin, xMax;
    std::pair<long double, long double> from, to;
    bool drawn;
    long double X0, X1;   // page x of the drawn ends
};

TEST(SeriesTest, LinesAreClippedToTheAxisRanges)
{
    // An end outside the range is moved to the crossing, so 15 is drawn at 10, and the direction
    // of the line is kept. On the flipped axis 10 lies at the left edge, page x 25. A segment with
    // both ends outside is dropped, even though this one passes through the frame.
    const ClipCase cases[] = {
        {"inside to outside", 0, 10, {5, 5}, {15, 5}, true, 70, 115},
        {"outside to inside", 0, 10, {15, 5}, {5, 5}, true, 115, 70},
        {"both outside", 0, 10, {-5, 5}, {15, 5}, false, 0, 0},
        {"flipped axis", 10, 0, {5, 5}, {15, 5}, true, 70, 25},
        {"degenerate axis", 3, 3, {3.2L, 5}, {2.8L, 5}, true, 73, 73},
    };
    for (const ClipCase& k : cases) {
        SCOPED_TRACE(k.what);
        TSGraph g;
        for (int a : {0, 1}) g.Axes[a].AutoRange = false;
        g.Axes[0].Minimum = k.xMin;
        g.Axes[0].Maximum = k.xMax;
        g.Axes[1].Minimum = 0;
        g.Axes[1].Maximum = 10;
        // This test skips Draw, so it must do the layout itself: first the ranges, then
        // LayoutAxes, then the series.
        g.LayoutAxes();
        TSData s = Series({k.from, k.to});
        // Kind -1 turns the marks off, so every recorded line comes from the series line itself.
        s.SetMarkKind(-1);
        RecordingPaper paper;
        g.DrawOneSeries(s, paper);
        // The count must be asserted before the first line is read. A dropped segment leaves no
        // empty line behind.
        ASSERT_EQ(paper.Lines.size(), k.drawn ? 1u : 0u);
        if (!k.drawn) continue;
        const auto& pts = paper.Lines[0].points;
        ASSERT_EQ(pts.size(), 2u);
        EXPECT_EQ(pts[0].x, k.X0);
        EXPECT_EQ(pts[1].x, k.X1);
        EXPECT_EQ(pts[0].y, 50.0L);   // y 5 of 0..10 is the frame's middle
    }
    // The boxes of the degenerate axis.
    EXPECT_EQ(SeriesBoxes.ClipMin[0], 2.5L);
    // SeriesBoxes is shared state that still holds the last case drawn, so the degenerate axis
    // must stay last in the table. Its range of 3 to 3 is widened by 0.5 on each side, which is
    // why 3.2 and 2.8 both count as inside.
    EXPECT_EQ(SeriesBoxes.ClipMax[0], 3.5L);
    TSPlotPoint a, b;
    a.x = b.x = 3;
    a.y = 5;
    b.y = 6;
    // ClipCrossing takes its box from the shared state, not from its arguments. The segment at x =
    // 3 misses the unit box altogether, so there is no crossing to return and it throws.
    SeriesBoxes.ClipMin = {0, 0, 0};
    SeriesBoxes.ClipMax = {1, 1, 1};
    EXPECT_EQ(vqtest::BareErrorText([&] { ClipCrossing(a, b); }), "no cross point");
}

TEST(SeriesTest, MarksOnlyAtInsidePointsAndMarkKinds)
{
    TSGraph g;
    for (int a : {0, 1}) g.Axes[a].AutoRange = false;
    g.Axes[0].Minimum = 0;
    g.Axes[0].Maximum = 10;
    g.Axes[1].Minimum = 0;
    g.Axes[1].Maximum = 10;
    g.LayoutAxes();
    // The middle point lies outside the x range, so it gets no mark, and it splits the line into
    // two parts further down.
    TSData s = Series({{5, 5}, {15, 5}, {8, 2}});
    // Kinds above 17 wrap round the 18 marks: 20 - 18 = 2, the square. The -1 used elsewhere is
    // kept as "no marks".
    s.SetMarkKind(20);
    EXPECT_EQ(s.MarkKind, 2);
    s.Pen.Visible = false;   // marks only
    RecordingPaper paper;
    g.DrawOneSeries(s, paper);
    ASSERT_EQ(paper.Lines.size(), 2u);   // the squares at (5, 5) and (8, 2)
    // One unit is 9 mm across and 7 mm down, and page y grows downwards from the frame's bottom at
    // 85: (8, 2) lies at (97, 71).
    const long double centres[2][2] = {{70, 50}, {25 + 72, 85 - 14}};
    for (int k = 0; k < 2; ++k) {
        ASSERT_EQ(paper.Lines[k].points.size(), 5u);
        long double x = 0, y = 0;
        // Only four of the five points are averaged; the fifth repeats the first and would pull
        // the mean towards that corner.
        for (int i = 0; i < 4; ++i) {
            x += paper.Lines[k].points[i].x / 4;
            y += paper.Lines[k].points[i].y / 4;
        }
        EXPECT_NEAR(static_cast<double>(x), static_cast<double>(centres[k][0]), 1e-9);
        EXPECT_NEAR(static_cast<double>(y), static_cast<double>(centres[k][1]), 1e-9);
    }
    // No marks, the line stays; one point draws only its mark.
    s.Pen.Visible = true;
    s.SetMarkKind(-1);
    RecordingPaper lineOnly;
    g.DrawOneSeries(s, lineOnly);
    ASSERT_EQ(lineOnly.Lines.size(), 2u);   // 5 -> exit at 10, then entering again: 10 -> 8
    // A single point has no segment to draw, so the one recorded line must be the closed diamond
    // with its five points.
    TSData single = Series({{1, 1}});
    single.SetMarkKind(0);
    RecordingPaper markOnly;
    g.DrawOneSeries(single, markOnly);
    ASSERT_EQ(markOnly.Lines.size(), 1u);
    EXPECT_EQ(markOnly.Lines[0].points.size(), 5u);
}

TEST(SeriesTest, TheTwoHundredTwentyFourthSeriesIsDrawnThenOverflows)
{
    // One below the limit, exactly at it, and well past it. The last two must give the same
    // drawing and the same message.
    for (int n : {223, 224, 230}) {
        TSGraph g;
        for (int k = 0; k < n; ++k) {
            TSData s = Series({{0, 0}, {1, 1}});
            // Mark outlines can be slanted and would be counted as diagonals below, so they are
            // switched off.
            s.SetMarkKind(-1);
            g.Series.push_back(s);
        }
        g.Series.At(5).Visible = false;   // hidden series count too
        // An emptied series draws nothing but still uses up one of the counted places, as the
        // hidden one does.
        g.Series.At(6).clear();
        RecordingPaper paper;
        // The message is thrown only after series 224 has been drawn, so the paper keeps the lines
        // recorded up to then and they can be counted.
        const std::string thrown = vqtest::BareErrorText([&] { g.Draw(paper); });
        size_t seriesLines = 0;   // the diagonals; axes and ticks are horizontal or vertical
        for (const auto& l : paper.Lines)
            seriesLines += l.points[0].x != l.points[1].x && l.points[0].y != l.points[1].y;
        SCOPED_TRACE(n);
        EXPECT_EQ(thrown, n >= 224 ? "SData Over flow" : "");
        // The hidden and the empty series are taken off: 221 diagonals for 223 series, and 222 for
        // both 224 and 230.
        EXPECT_EQ(seriesLines, (n >= 224 ? 224u : static_cast<size_t>(n)) - 2);
    }
}

TEST(GraphTest, DefaultFrameAxesAndAccessors)
{
    TSGraph g;
    g.Prepare();
    RecordingPaper paper;
    // Calling this step alone after Prepare keeps ticks and numerals out of the recording, so the
    // two axis lines can be counted.
    g.DrawAxisLines(paper);
    ASSERT_EQ(paper.Lines.size(), 2u);   // only the bottom and the left edge
    const auto& bottom = paper.Lines[0].points;
    const auto& left = paper.Lines[1].points;
    EXPECT_EQ(bottom[0].x, 25.0L);
    EXPECT_EQ(bottom[0].y, 85.0L);
    EXPECT_EQ(bottom[1].x, 115.0L);
    EXPECT_EQ(bottom[1].y, 85.0L);
    EXPECT_EQ(left[1].x, 25.0L);
    EXPECT_EQ(left[1].y, 15.0L);
    EXPECT_EQ(paper.Lines[0].pen.Width, 0.6);
    // The samples fit a layout in pairs: main axis i at 2i, second axis i at 2i + 1, and third
    // axis i at 8 + i. Main axis 0 and second axis 0 are thus the x and y axes used throughout
    // these tests.
    EXPECT_EQ(&g.MainAxis(1), &g.Axes[2]);
    EXPECT_EQ(&g.SecondAxis(3), &g.Axes[7]);
    EXPECT_EQ(&g.ThirdAxis(2), &g.Axes[10]);
    // Each accessor takes 0 to 3 and throws for anything else instead of reading past its group.
    EXPECT_EQ(vqtest::BareErrorText([&] { g.MainAxis(4); }), "index Error");
    EXPECT_EQ(vqtest::BareErrorText([&] { g.SecondAxis(-1); }), "index Error");
    EXPECT_EQ(vqtest::BareErrorText([&] { g.ThirdAxis(4); }), "index Error");
}

TEST(GraphTest, AutomaticRanges)
{
    // A range is widened by 5 % of its span on each side: 0 to 10 gains 0.5 at both ends. Equal
    // values have no span and get 0.5 each way. Flip swaps the two ends, so Minimum is then the
    // larger number.
    struct Case {
        const char* what;
        std::vector<std::pair<long double, long double>> points;
        int axis;
        bool flip;
        long double min, max;
    } cases[] = {
        {"x 0 to 10", {{0, 3}, {10, 3}}, 0, false, -0.5L, 10.5L},
        {"flipped", {{0, 3}, {10, 3}}, 0, true, 10.5L, -0.5L},
        {"all values 3", {{0, 3}, {10, 3}}, 1, false, 2.5L, 3.5L},
        {"an axis no series uses", {{0, 3}, {10, 3}}, 2, false, -1, 10},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        TSGraph g;
        TSData s;
        for (auto [x, y] : k.points) s.push_back(Point({x, y}));
        g.Series.push_back(s);
        // A hidden series must not count towards the range. If it did, x would run from -100 to 10
        // and start at -105.5.
        TSData hidden = Series({{-100, -100}});
        hidden.Visible = false;
        g.Series.push_back(hidden);
        // This matters for axis 2: even a visible axis gets the fixed range -1 to 10 when no
        // series uses it.
        g.Axes[k.axis].Visible = true;
        g.Axes[k.axis].Flip = k.flip;
        g.AutoRange();
        EXPECT_EQ(g.Axes[k.axis].Minimum, k.min);
        EXPECT_EQ(g.Axes[k.axis].Maximum, k.max);
    }
}

TEST(GraphTest, LegendTextAndPosition)
{
    TSGraph g;
    TSData a = Series({{0, 0}, {1, 1}}), b = Series({{0, 1}, {1, 0}});
    a.Name = "A";
    a.Pen.Color.SetRGB(255, 0, 0);
    b.Name = "B";
    b.Pen.Color.SetRGB(0, 0, 255);
    b.Visible = false;   // listed all the same
    g.Series.push_back(a);
    g.Series.push_back(b);
    // Each series takes its pen's colour and is followed by a line break, the last one too.
    EXPECT_EQ(g.Legend.MakeText(g.Series),
              "<font size=\"8pt\"><font color=\"#FF0000\">A</font><br><font color=\"#0000FF\">B</font><br></font>");
    RecordingPaper paper;
    g.Draw(paper);
    EXPECT_EQ(g.Legend.Label.Text, g.Legend.MakeText(g.Series));
    // Draw puts the label on the frame's right edge, 10 mm below its top at 15.
    EXPECT_EQ(g.Legend.Label.X, 115.0L);
    EXPECT_EQ(g.Legend.Label.Y, 25.0L);
    EXPECT_FALSE(g.Legend.Label.Brush.Filled);
    // Two names and the empty line after the final break. The size comes from the outer font tag
    // and the colour from the inner one.
    ASSERT_EQ(g.Legend.Label.Writing.Lines.size(), 3u);
    EXPECT_EQ(g.Legend.Label.Writing.Lines[0].Runs[0].Font.Size, 8.0L);
    EXPECT_EQ(g.Legend.Label.Writing.Lines[1].Runs[0].Font.Color.GetHexText(), "0000FF");
}

TEST(GraphTest, PixelToValueAndZoomToRect)
{
    // At 25.4 dots per inch one pixel is one millimetre.
    TSPaper paper;
    paper.SetResolution(25.4L);
    paper.Graphs.emplace_back();
    TSGraph& g = paper.Graphs[0];
    g.Series.push_back(Series({{0, 0}, {10, 10}}));
    RecordingPaper recorder;
    // Drawing first works out the automatic ranges, -0.5 to 10.5 on both axes, which the pixel
    // conversions below rely on.
    g.Draw(recorder);
    long double x = 99, y = 99;
    // Pixel (25, 15) is the frame's top-left corner. Pixel y grows downwards while values grow
    // upwards, so it maps to the smallest x and the largest y.
    g.PixelToValue(25, 15, 0, x, y, paper);
    EXPECT_EQ(x, g.MainAxis(0).Minimum);
    EXPECT_EQ(y, g.SecondAxis(0).Maximum);
    g.PixelToValue(115, 85, 0, x, y, paper);
    EXPECT_NEAR(static_cast<double>(x), 10.5, 1e-15);
    EXPECT_NEAR(static_cast<double>(y), -0.5, 1e-15);
    EXPECT_EQ(vqtest::BareErrorText([&] { g.PixelToValue(0, 0, 4, x, y, paper); }), "Axis Index Error");
    TSPaper empty;
    x = y = 7;
    g.PixelToValue(25, 15, 0, x, y, empty);   // no graph on the paper: outputs untouched
    EXPECT_EQ(x, 7.0L);

    // A quarter of the frame from its centre to its top-right corner.
    g.ZoomToRect(70, 15, 115, 50, 0, paper);
    EXPECT_FALSE(g.MainAxis(0).AutoRange);
    EXPECT_FALSE(g.SecondAxis(0).AutoRange);
    EXPECT_NEAR(static_cast<double>(g.MainAxis(0).Minimum), 5, 1e-15);
    EXPECT_NEAR(static_cast<double>(g.MainAxis(0).Maximum), 10.5, 1e-15);
    EXPECT_NEAR(static_cast<double>(g.SecondAxis(0).Minimum), 5, 1e-15);
    EXPECT_NEAR(static_cast<double>(g.SecondAxis(0).Maximum), 10.5, 1e-15);
    // Read before the next Draw: zooming changes the ranges at once, but the tick step of 5 stays
    // until the graph is drawn again. With automatic ranges now off, that Draw keeps 5 to 10.5 and
    // picks a step of 1.
    const long double stepBefore = g.MainAxis(0).Ticks.Major.Step;
    g.Draw(recorder);   // the zoomed ranges survive, the steps adapt
    EXPECT_NEAR(static_cast<double>(g.MainAxis(0).Minimum), 5, 1e-15);
    EXPECT_NEAR(static_cast<double>(g.SecondAxis(0).Maximum), 10.5, 1e-15);
    EXPECT_EQ(stepBefore, 5.0L);
    EXPECT_EQ(g.MainAxis(0).Ticks.Major.Step, 1.0L);
    EXPECT_EQ(vqtest::BareErrorText([&] { g.ZoomToRect(0, 0, 1, 1, -1, paper); }), "Axis Index Error");
}

// Red ink, also the lighter edge pixels of smoothed text.
bool IsRed(TColor c) { return GetRValue(c) > 150 && GetRValue(c) - GetGValue(c) > 60 && GetRValue(c) - GetBValue(c) > 60; }

TEST(GraphPage, DefaultPageWithOneRedSeries)
{
    BitmapPaper s(397, 340);
    s.paper.Graphs.emplace_back();
    TSGraph& g = s.paper.Graphs[0];
    TSData series = Series({{0, 0}, {10, 10}});
    series.Name = "A";
    series.Pen.Color.SetRGB(255, 0, 0);
    series.UpdateMarkSample();
    g.Series.push_back(series);
    s.paper.Clear();
    s.paper.DrawPage();

    // White away from every drawing.
    for (auto [x, y] : {std::pair{5.0L, 5.0L}, {135.0L, 115.0L}, {55.0L, 25.0L}, {100.0L, 75.0L}})
        EXPECT_EQ(s.AtPage(x, y), clWhite) << x << "," << y;
    // Rounding from millimetres to pixels can be off by one, so the test passes if any pixel of
    // the 3 x 3 block around the target matches.
    auto nearPixel = [&](long double x, long double y, auto test) {
        int px, py;
        s.paper.PageToPixel(x, y, px, py);
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (test(s.At(px + dx, py + dy))) return true;
        return false;
    };
    auto black = [](TColor c) { return c == clBlack; };
    for (long double x : {40.0L, 60.0L, 100.0L}) EXPECT_TRUE(nearPixel(x, 85, black)) << x;   // bottom axis
    for (long double y : {30.0L, 45.0L, 70.0L}) EXPECT_TRUE(nearPixel(25, y, black)) << y;    // left axis
    // (70, 50) is the value (5, 5), which lies on the diagonal from (0, 0) to (10, 10).
    EXPECT_TRUE(nearPixel(70, 50, IsRed));   // the line through the frame centre

    // The legend's series name in red about (115, 25) mm, on the frame's right edge; no red
    // outside the frame but there.
    int fx0, fy0, fx1, fy1;
    // The frame's corners in pixels. The scan below allows one pixel beyond them for line width
    // and rounding.
    s.paper.PageToPixel(25, 15, fx0, fy0);
    s.paper.PageToPixel(115, 85, fx1, fy1);
    int lx, ly;
    s.paper.PageToPixel(115, 25, lx, ly);
    // Red within 12 pixels across and 8 down of the label's position counts as legend text. The
    // series line cannot supply it: at page y 25 it runs near x 102, well to the left.
    int legendRed = 0;
    for (int y = 0; y < 340; ++y)
        for (int x = 0; x < 397; ++x) {
            if (!IsRed(s.At(x, y))) continue;
            if (std::abs(x - lx) <= 12 && std::abs(y - ly) <= 8) ++legendRed;
            else EXPECT_TRUE(x >= fx0 - 1 && x <= fx1 + 1 && y >= fy0 - 1 && y <= fy1 + 1) << x << "," << y;
        }
    EXPECT_GT(legendRed, 0);
}

TEST(GraphPage, TwoSeriesWithMarksLegendAndTitlesSaved)
{
    BitmapPaper s(794, 680);
    // The bitmap is twice as wide as in the test before, so the page is scaled to fill it before
    // anything is drawn.
    s.paper.FitWidth(794);
    s.paper.Graphs.emplace_back();
    TSGraph& g = s.paper.Graphs[0];
    TSData a, b;
    for (int i = 0; i <= 20; ++i) {
        const long double x = i * 0.5L;
        // The first curve stays between 1 and 7, and the second falls from 6 to about 0.5, so both
        // fit well on one shared pair of axes.
        a.push_back(Point({x, std::sin(x) * 3 + 4}));
        b.push_back(Point({x, std::exp(-x / 4) * 6}));
    }
    a.Name = "sin";
    a.Pen.Color.SetRGB(255, 0, 0);
    a.MarkFilled = true;
    a.SetMarkKind(3);
    // The name carries markup, as the titles below do, so this page also exercises subscripts,
    // superscripts and italics.
    b.Name = "E<sub>k</sub> decay";
    b.Pen.Color.SetRGB(0, 0, 255);
    b.Pen.SetStyle(1);
    b.SetMarkKind(14);
    g.Series.push_back(a);
    g.Series.push_back(b);
    g.MainAxis(0).Title.SetText("Angle <i>t</i> (deg)");
    g.SecondAxis(0).Title.SetText("Intensity I<sup>2</sup> (arb.)");
    s.paper.Clear();
    s.paper.DrawPage();
    s.bmp.SaveToFile("plot_graph_page.png");
    int red = 0, blue = 0;
    for (int y = 0; y < 680; ++y)
        for (int x = 0; x < 794; ++x) {
            // Red includes lightened edge pixels, while blue counts only pure blue. The low
            // threshold shows that both series left ink, not where it lies.
            red += IsRed(s.At(x, y));
            blue += s.At(x, y) == clBlue;
        }
    EXPECT_GT(red, 100);
    EXPECT_GT(blue, 100);
}

}  // namespace
