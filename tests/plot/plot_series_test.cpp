/*
 * Checks the data behind a plot without any canvas: series and their points, pens, colours and
 * gradations, mark shapes and the trees of drawings built from them. Constructing a series
 * advances a counter shared by the whole program, which decides its name, colour and mark. The
 * series then puts a sample of that mark into its label's frame, as a child drawing with its own
 * pen and brush. The first test compares literal counter values and so has to run before any other
 * code constructs a series; the other tests do not look at the counter.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>

#include "plot/TSData.h"
#include "plot/TSDrawings.h"
#include "plot/TSPen.h"

namespace {

TEST(TSDataTest, SeriesTakeNameColourAndMarkFromTheCounter)
{
    // This test runs first in the binary (no other test constructs a series before it).
    const int32_t first = GetSeriesCounter();
    // The names and colours below are literal, so the test stops here if a series was constructed
    // earlier in the same process.
    ASSERT_EQ(first, 0);
    struct Case {
        int counter;
        std::string name;
        int r, g, b;
        int mark;
    };
    TSData s0, s1, s2;
    // These 26 temporaries are thrown away at once, but each advances the counter, so the next
    // series gets number 29.
    for (int i = 3; i < 29; ++i) TSData();
    TSData s29;
    // Colours repeat after 29 entries and marks after 18. Series 29 is therefore red again, like
    // series 0, but has mark 29 - 18 = 11.
    const Case cases[] = {{0, "Data_0", 255, 0, 0, 0}, {1, "Data_1", 0, 255, 0, 1},
                          {2, "Data_2", 0, 0, 255, 2}, {29, "Data_29", 255, 0, 0, 11}};
    const TSData* series[] = {&s0, &s1, &s2, &s29};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(cases[i].counter);
        EXPECT_EQ(series[i]->Name, cases[i].name);
        EXPECT_EQ(series[i]->Pen.Color.GetRed(), cases[i].r);
        EXPECT_EQ(series[i]->Pen.Color.GetGreen(), cases[i].g);
        EXPECT_EQ(series[i]->Pen.Color.GetBlue(), cases[i].b);
        EXPECT_EQ(series[i]->MarkKind, cases[i].mark);
        // Asserted because the next check reads child 0.
        ASSERT_EQ(series[i]->Label.Frame.GetChildCount(), 1);
        EXPECT_EQ(series[i]->Label.Frame.Children[0].Pen.Color.GetWord(),
                  series[i]->Pen.Color.GetWord());
    }
    // A copy keeps everything and does not count.
    const int32_t before = GetSeriesCounter();
    TSData copy = s1;
    EXPECT_EQ(GetSeriesCounter(), before);
    EXPECT_EQ(copy.Name, "Data_1");
}

TEST(TSDataTest, PointsAndPlotPoints)
{
    TSData s;
    TSPoint p;
    p.X() = 2.5L;
    p.Y() = -1.0L;
    s.push_back(p);
    TSPoint one;
    // Replaces the coordinates of a new point, which has room for x and y, by a single one. Such a
    // point is plotted against its index.
    one.Coordinates = {5.0L};
    s.push_back(one);
    s.push_back(one);
    s.push_back(one);
    const TSPlotPoint a = s.GetPlotPoint(0);
    EXPECT_EQ(a.x, 2.5L);
    EXPECT_EQ(a.y, -1.0L);
    const TSPlotPoint b = s.GetPlotPoint(3);  // one coordinate: x is the index
    EXPECT_EQ(b.x, 3.0L);
    EXPECT_EQ(b.y, 5.0L);
    EXPECT_EQ(b.w, 0.0L);
    TSPoint none;
    none.Coordinates.clear();
    s.push_back(none);
    // What is thrown here is a plain character pointer, so a handler for std::exception would not
    // catch it.
    EXPECT_THROW(s.GetPlotPoint(4), const char*);
    EXPECT_THROW(none.X(), std::out_of_range);

    // Mark kinds wrap at 18: 20 becomes 2.
    s.SetMarkKind(20);
    EXPECT_EQ(s.MarkKind, 2);
    // A negative kind means no mark, and the sample disappears from the label's frame.
    s.SetMarkKind(-1);
    EXPECT_EQ(s.Label.Frame.GetChildCount(), 0);
}

TEST(TSPenTest, ColoursAndTable)
{
    VqCmColor c;
    // Components are limited to 0 to 255: 300 becomes 255 and -5 becomes 0.
    c.SetRGB(300, -5, 128);
    EXPECT_EQ(c.GetHexText(), "FF0080");
    c.SetHexText("#00ff7f");
    EXPECT_EQ(c.GetRed(), 0);
    EXPECT_EQ(c.GetGreen(), 255);
    EXPECT_EQ(c.GetBlue(), 127);
    // Text of the wrong length sets black; the previous colour is not kept.
    c.SetHexText("12345");
    EXPECT_EQ(c.GetWord(), 0u);
    // 0.999 * 255 = 254.7 is cut, not rounded, to 254.
    c.SetRedFraction(0.999L);
    EXPECT_EQ(c.GetRed(), 254);
    c.SetRedFraction(-0.2L);
    EXPECT_EQ(c.GetRed(), 0);
    EXPECT_THROW(c.SetFraction(3, 0.5L), const char*);

    TIndexColors table;
    EXPECT_EQ(table.GetCount(), 29);
    EXPECT_EQ(table.GetColor(13).GetBlue(), 152);  // 0.6 * 255 falls below 153
    // An index past the end wraps round, so entry 29 is entry 0.
    EXPECT_EQ(table.GetColor(29).GetWord(), table.GetColor(0).GetWord());

    TGradation g;
    VqCmColor white;
    white.SetRGB(255, 255, 255);
    g[0] = VqCmColor();
    g[10] = white;
    // Halfway between black and white is 127.5, cut to 127. Positions outside 0 to 10 take the
    // colour of the nearer end.
    EXPECT_EQ(g.GetColorAt(5).GetRed(), 127);
    EXPECT_EQ(g.GetColorAt(-3).GetWord(), 0u);
    EXPECT_EQ(g.GetColorAt(12).GetWord(), white.GetWord());

    TSPen pen;
    // A period that has been set survives the choice of a dashed style. Style 0 clears both
    // pattern and period, and an unknown style such as 7 leaves no pattern.
    pen.DashPeriod = 2.5;
    pen.SetStyle(3);
    EXPECT_EQ(pen.DashPeriod, 2.5);
    EXPECT_EQ(pen.DashPattern.size(), 5u);
    pen.SetStyle(0);
    EXPECT_TRUE(pen.DashPattern.empty());
    EXPECT_EQ(pen.DashPeriod, 0.0);
    pen.SetStyle(7);
    EXPECT_TRUE(pen.DashPattern.empty());
}

TEST(TSMarksTest, Geometry)
{
    TSMarks marks;
    const TSDrawings d = marks.MakeMark(0, 0, 0, 1);
    ASSERT_EQ(d.GetPointCount(), 5);
    EXPECT_NEAR(static_cast<double>(d.Points[1].y), 1.0, 1e-12);
    EXPECT_NEAR(static_cast<double>(d.Points[4].x), 1.0, 1e-12);
    EXPECT_EQ(marks.MakeMark(3, 0, 0, 1).GetPointCount(), 33);
    EXPECT_EQ(marks.MakeMark(1, 0, 0, 1).GetPointCount(), 4);
    const TSDrawings cross = marks.MakeMark(8, 0, 0, 1);
    // This mark has no points of its own: its shape is in the children, which hold 2, 4, 6, 8 and
    // 10 points.
    EXPECT_EQ(cross.GetPointCount(), 0);
    ASSERT_EQ(cross.GetChildCount(), 5);
    for (int k = 0; k < 5; ++k) EXPECT_EQ(cross.Children[static_cast<size_t>(k)].GetPointCount(), 2 * (k + 1));
    const TSDrawings twice = marks.MakeMark(7, 0, 0, 1);
    ASSERT_EQ(twice.GetChildCount(), 2);
    // The second child is the smaller figure, drawn at 0.8 of the requested size.
    EXPECT_NEAR(static_cast<double>(twice.Children[1].Points[0].x), 0.8, 1e-12);
    // Kinds end at 17. Asking for the shape of kind 18 throws, while asking for its name returns
    // an empty text.
    EXPECT_THROW(marks.MakeMark(18, 0, 0, 1), const char*);
    EXPECT_EQ(marks.GetMarkName(18), "");
    EXPECT_EQ(marks.GetMarkName(9), "TrianglarCross");
}


TEST(TSMarksTest, MarkSampleBoundsAndRecursivePen)
{
    // The mark sample: a hidden, unfilled label frame holding the mark in the series colour,
    // filled white unless the mark is filled.
    TSData s;
    EXPECT_FALSE(s.Label.Brush.Filled);
    EXPECT_FALSE(s.Label.Pen.Visible);
    ASSERT_EQ(s.Label.Frame.GetChildCount(), 1);
    const TSDrawings& sample = s.Label.Frame.Children[0];
    EXPECT_TRUE(sample.Pen.Visible);
    EXPECT_EQ(sample.Pen.Width, s.Pen.Width);
    EXPECT_TRUE(sample.Brush.Filled);
    EXPECT_EQ(sample.Brush.Color.GetHexText(), "FFFFFF");
    s.MarkFilled = true;
    // Setting the field does not touch the sample; this call carries the change over into the
    // label's frame.
    s.UpdateMarkSample();
    EXPECT_EQ(s.Label.Frame.Children[0].Brush.Color.GetWord(), s.Pen.Color.GetWord());
    // A fresh label's frame outline is not drawn.
    EXPECT_FALSE(TSLabel().Pen.Visible);

    // Bounds always hold the origin.
    TSDrawings box;
    box.AddPoint(TXY(5, 2, 0));
    box.AddPoint(TXY(7, 3, 0));
    long double x0, y0, x1, y1;
    // The points span 5 to 7 and 2 to 3, yet the lower bounds are 0 because the origin is
    // included.
    box.GetBounds(x0, y0, x1, y1);
    EXPECT_EQ(x0, 0.0L);
    EXPECT_EQ(y0, 0.0L);
    EXPECT_EQ(x1, 7.0L);
    EXPECT_EQ(y1, 3.0L);
    EXPECT_THROW(box.GetPoint(2), std::out_of_range);

    // A tree of depth 3: every pen changes, no brush.
    TSDrawings leaf, middle, top;
    leaf.Brush.Color.SetRGB(1, 2, 3);
    // The tree is built from the leaf upwards, so each drawing is complete when it is added. The
    // checks read the result back through the top.
    middle.AddChild(leaf);
    top.AddChild(middle);
    TSPen red;
    red.Color.SetRGB(255, 0, 0);
    red.Width = 0.7;
    top.SetPenRecursive(red);
    const TSDrawings& deep = top.Children[0].Children[0];
    EXPECT_EQ(top.Pen.Color.GetWord(), red.Color.GetWord());
    EXPECT_EQ(top.Children[0].Pen.Width, 0.7);
    EXPECT_EQ(deep.Pen.Color.GetWord(), red.Color.GetWord());
    EXPECT_EQ(deep.Brush.Color.GetHexText(), "010203");

    // Range of a coordinate over the points; 0 and 0 for an empty series.
    TSData empty;
    // The limits start at 1, so the zeros expected below must have been written by the call.
    long double lo = 1, hi = 1;
    empty.GetRange(0, lo, hi);
    EXPECT_EQ(lo, 0.0L);
    EXPECT_EQ(hi, 0.0L);
    TSData series;
    for (long double y : {3.0L, -2.0L, 8.5L}) {
        TSPoint p;
        p.Y() = y;
        series.push_back(p);
    }
    // Coordinate 1 is y. The points have two coordinates, so asking for index 2 throws.
    series.GetRange(1, lo, hi);
    EXPECT_EQ(lo, -2.0L);
    EXPECT_EQ(hi, 8.5L);
    EXPECT_THROW(series.GetRange(2, lo, hi), std::out_of_range);
}

}  // namespace
