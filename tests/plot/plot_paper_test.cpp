// The paper: page geometry and pixel conversion, pens on the canvas, the dash and gradation walk
// checked in pixels, the created fonts of text runs, and the base class's missing slots.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "plot/TSPaper.h"
#include "plot_test_paper.h"
#include "tests/common/vq_test_errors.h"

using plottest::BitmapPaper;

namespace {

// Runs of pixels other than white along one row: [first, last] pairs.
std::vector<std::pair<int, int>> InkRuns(const BitmapPaper& s, int row)
{
    std::vector<std::pair<int, int>> runs;
    for (int x = 0; x < s.bmp.Width(); ++x) {
        if (s.At(x, row) == clWhite) continue;
        // A pixel next to the last run extends it, and a pixel after a gap starts a new run. Ink
        // at 3, 4 and 7 gives [3, 4] and [7, 7].
        if (!runs.empty() && runs.back().second == x - 1) runs.back().second = x;
        else runs.push_back({x, x});
    }
    return runs;
}

TEST(PaperTest, PageGeometryAndConversions)
{
    TSPaper paper;
    EXPECT_EQ(paper.PageWidthPixels(), 397);
    EXPECT_EQ(paper.PageHeightPixels(), 340);
    EXPECT_EQ(paper.GetResolution(), 72.0L);

    // -1.2 pixels' worth of millimetres truncates toward zero after adding 0.5.
    int px = -1, py = -1;
    // The outputs start at -1, so the expected 0 can come from nothing but this call. Here -1.2 +
    // 0.5 = -0.7 truncates to 0, where rounding down would give -1.
    paper.PageToPixel(-1.2L * 25.4L / 72, 10 * 25.4L / 72, px, py);
    EXPECT_EQ(px, 0);
    EXPECT_EQ(py, 10);
    long double x, y;
    // At 72 dpi, 36 pixels are half an inch, or 12.7 mm, and 72 pixels are a full inch.
    paper.PixelToPage(36, 72, x, y);
    EXPECT_NEAR(static_cast<double>(x), 12.7, 1e-15);
    EXPECT_NEAR(static_cast<double>(y), 25.4, 1e-15);

    // 794 is twice the 397 pixels the page has at scale 1, so the fitted scale is exactly 2.
    paper.FitWidth(794);
    EXPECT_EQ(paper.GetScale(), 2.0L);
    EXPECT_EQ(paper.PageWidthPixels(), 794);
    for (int w : {0, -5}) {   // a window narrowed to nothing keeps the scale
        paper.FitWidth(w);
        EXPECT_EQ(paper.GetScale(), 2.0L);
    }
    // At this scale the page is 0 pixels wide. Fitting it to a width reports an error and must
    // leave the scale as it was.
    paper.SetScale(1e-9L);
    EXPECT_EQ(vqtest::BareErrorText([&] { paper.FitWidth(100); }), "Someting error");
    EXPECT_EQ(paper.GetScale(), 1e-9L);
}

TEST(PaperTest, PensOnTheCanvas)
{
    BitmapPaper s(60, 40);
    TSPen pen;   // 0.1 mm at 72 dpi is 0 pixels: drawn 1 pixel wide
    s.paper.SetPen(pen);
    s.paper.ApplyPen(*s.bmp.Canvas());
    EXPECT_EQ(s.bmp.Canvas()->Pen()->Width(), 1);
    // 2 mm at 72 dpi are 5.67 pixels, which round to 6. The sign of the width is dropped.
    pen.Width = -2.0;   // |width|
    pen.Mode = 1;
    pen.Color.SetRGB(255, 0, 0);
    s.paper.SetPen(pen);
    s.paper.ApplyPen(*s.bmp.Canvas());
    EXPECT_EQ(s.bmp.Canvas()->Pen()->Width(), 6);
    EXPECT_EQ(s.bmp.Canvas()->Pen()->Mode(), pmXor);
    EXPECT_EQ(s.bmp.Canvas()->Pen()->Color(), clRed);
    pen.Mode = 7;   // any other mode leaves the canvas's
    s.paper.SetPen(pen);
    s.paper.ApplyPen(*s.bmp.Canvas());
    EXPECT_EQ(s.bmp.Canvas()->Pen()->Mode(), pmXor);

    // One point draws nothing; two points fill nothing; three points are filled.
    TSPen black;
    s.paper.SetPen(black);
    s.paper.Draw({TXY(5, 5, 0)});
    TSBrush brush;
    s.paper.SetBrush(brush);
    s.paper.Polygon({TXY(1, 1, 0), TXY(10, 10, 0)});
    // The whole bitmap is scanned, so a stray pixel from either degenerate call is found wherever
    // it falls.
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 60; ++x) ASSERT_EQ(s.At(x, y), clWhite);
    // The triangle covers the part of the square where x is greater than y, so the probe at (8, 3)
    // lies inside it and shows the default brush colour.
    s.paper.Polygon({TXY(1, 1, 0), TXY(10, 1, 0), TXY(10, 10, 0)});
    EXPECT_EQ(s.AtPage(8, 3), RGB(200, 255, 255));
    brush.Filled = false;
    s.paper.SetBrush(brush);
    // The probe at (3, 8) lies outside the triangle drawn before, so ink there could come from
    // this unfilled square alone.
    s.paper.Polygon({TXY(1, 1, 0), TXY(10, 1, 0), TXY(10, 10, 0), TXY(1, 10, 0)});
    EXPECT_EQ(s.AtPage(3, 8), clWhite);
    brush.Filled = true;
    s.paper.SetBrush(brush);
    s.paper.Polygon({TXY(1, 1, 0), TXY(10, 1, 0), TXY(10, 10, 0), TXY(1, 10, 0)});
    EXPECT_EQ(s.AtPage(5, 5), RGB(200, 255, 255));
    EXPECT_EQ(s.AtPage(1, 5), RGB(200, 255, 255));   // no outline
    // Clear leaves the canvas brush white, so code drawing on the canvas afterwards cannot count
    // on the earlier brush colour.
    s.paper.Clear();
    EXPECT_EQ(s.AtPage(5, 5), clWhite);
    EXPECT_EQ(s.bmp.Canvas()->Brush()->Color(), clWhite);
}

// At 1270 dpi one millimetre is 50 pixels, so 0.1 mm is 5.
TEST(PaperTest, DashPatternRunsOnAcrossVertices)
{
    TSPen pen;
    // At 50 pixels per millimetre this width comes to no more than one pixel, so the line stays in
    // row 50 and its thickness adds no ink at the ends of the dashes.
    pen.Width = 0.01;
    pen.SetStyle(1);   // 0, 0.3, 1 with a 1 mm period
    ASSERT_EQ(pen.DashPeriod, 1.0);
    // The line runs from pixel 50 to 200. The pen is down for the first 0.3 mm of each period, 15
    // pixels, and the next dash starts 50 pixels on: 50 to 64, then 100 to 114, then 150 to 164.
    const std::vector<std::pair<int, int>> expected{{50, 64}, {100, 114}, {150, 164}};

    BitmapPaper one(250, 100, 1270);
    one.paper.SetPen(pen);
    one.paper.Draw({TXY(1, 1, 0), TXY(4, 1, 0)});
    EXPECT_EQ(InkRuns(one, 50), expected);

    BitmapPaper many(250, 100, 1270);
    many.paper.SetPen(pen);
    std::vector<TXY> points;
    // The same line cut into steps of 0.1 mm. The dash position must carry over from segment to
    // segment: restarted at each vertex, it would never get past the first 0.3 mm and the line
    // would come out solid.
    for (int k = 0; k <= 30; ++k) {
        points.emplace_back(1 + 0.1L * k, 1, 0);
        if (k == 12) points.emplace_back(1 + 0.1L * k, 1, 0);   // a repeated point is skipped
    }
    many.paper.Draw(points);
    const auto runs = InkRuns(many, 50);
    ASSERT_EQ(runs.size(), 3u);
    for (size_t k = 0; k < 3; ++k) {
        // One pixel of tolerance, because the short segments are rounded to pixels one by one.
        EXPECT_NEAR(runs[k].first, expected[k].first, 1) << k;
        EXPECT_NEAR(runs[k].second, expected[k].second, 1) << k;
        if (k > 0) {
            // The blank pixels between two runs, for example 100 - 64 - 1 = 35, which is 0.7 mm at
            // 50 pixels per millimetre.
            EXPECT_NEAR(runs[k].first - runs[k - 1].second - 1, 35, 1);   // 0.7 mm gaps
        }
    }
    // The pen in use is the pen given.
    EXPECT_EQ(many.paper.PenInUse.DashPattern, pen.DashPattern);
}

TEST(PaperTest, GradationPenDrawsTenPiecesInTheColoursOfTheirMiddles)
{
    BitmapPaper s(250, 100, 1270);
    TSPen pen;
    pen.Width = 0.01;
    VqCmColor black, red;
    red.SetRGB(255, 40, 0);
    // The stops sit at 0 and 10 and the line's z runs over the same range, so the position along
    // the line is also the position in the gradation.
    pen.Gradation[0] = black;
    pen.Gradation[10] = red;
    s.paper.SetPen(pen);
    s.paper.Draw({TXY(1, 1, 0), TXY(4, 1, 10)});   // 150 pixels, z from 0 to 10
    for (int k = 0; k < 10; ++k) {
        SCOPED_TRACE(k);
        // Each piece ends 0.00001 short of the next tenth, so its middle lies slightly before the
        // half. Piece 3 has its middle at 0.3 + 0.049995 = 0.349995, which looks up the colour at
        // 3.49995.
        const long double middle = 0.1L * k + (0.1L - 0.00001L) / 2;   // fraction of the segment
        const VqCmColor c = pen.Gradation.GetColorAt(10 * middle);
        // A piece is 15 pixels long. One probe near its middle and one near its start, pixels 102
        // and 96 for piece 3, show that it has a single colour throughout.
        EXPECT_EQ(s.At(50 + 15 * k + 7, 50), static_cast<TColor>(c.GetWord()));
        EXPECT_EQ(s.At(50 + 15 * k + 1, 50), static_cast<TColor>(c.GetWord()));
    }
    // The line's end point is at pixel 200, and that pixel itself is not painted.
    EXPECT_EQ(s.At(200, 50), clWhite);
}

TEST(PaperTest, PatternCoveringNoPhaseThrowsAndKeepsThePen)
{
    BitmapPaper s(100, 50);
    TSPen pen;
    // The entries are the borders of blocks within a period. These start at 0.2, so the beginning
    // of a line, at phase 0, falls in no block.
    pen.DashPattern = {0.2, 1};
    pen.DashPeriod = 1;
    s.paper.SetPen(pen);
    EXPECT_EQ(vqtest::BareErrorText([&] { s.paper.Draw({TXY(1, 1, 0), TXY(20, 1, 0)}); }), "Illigal SPen Block informations");
    // An exception in the middle of drawing must not leave an altered pen behind, neither the one
    // in use nor the one that was set.
    EXPECT_EQ(s.paper.PenInUse.DashPattern, pen.DashPattern);
    EXPECT_EQ(s.paper.Pen.DashPattern, pen.DashPattern);
    // A single border encloses no block at all, so this pattern fails in the same way.
    pen.DashPattern = {0};
    s.paper.SetPen(pen);
    EXPECT_EQ(vqtest::BareErrorText([&] { s.paper.Draw({TXY(1, 1, 0), TXY(20, 1, 0)}); }), "Illigal SPen Block informations");
}

TEST(PaperTest, TextRunsGetACreatedFontAndTheCanvasFontComesBack)
{
    BitmapPaper s(200, 200);
    TCanvas* c = s.bmp.Canvas();
    c->Font()->SetName("Tahoma");
    c->Font()->SetSize(9);
    int height = 0, escapement = -1;
    String face;
    // The created font is on the canvas just while the text is drawn. The bitmap's change event
    // fires during that time, so the handler can record a font that is gone once TextOut returns.
    s.bmp.OnChange = [&] {
        height = c->Font()->Height();
        escapement = c->Font()->Orientation();
        face = c->Font()->Name();
    };
    TSFont font;   // Times, 10 points, scale 1
    font.Angle = 90;
    font.Color.SetRGB(0, 0, 255);
    s.paper.TextOut(font, 50, 50, "Ag");
    // 10 * 72 / 110 * 2 is 13.09, cut to 13.
    EXPECT_EQ(height, 13);        // trunc(10 * 72 / 110 * 2)
    // The canvas counts orientation in tenths of a degree, so 90 degrees become 900.
    EXPECT_EQ(escapement, 900);
    EXPECT_EQ(face, "Times");
    EXPECT_EQ(c->Font()->Name(), "Tahoma");
    EXPECT_EQ(c->Font()->Size(), 9);
    EXPECT_EQ(c->Font()->Orientation(), 0);
    // Unlike the font, the brush is not put back: it stays clear, the style that keeps the
    // background behind text unpainted.
    EXPECT_EQ(c->Brush()->Style(), bsClear);

    // Extents: measured at 48 points on the canvas, scaled to the run.
    long double w, h, depth, shift;
    font.Shift = -0.1L;
    font.Scale = 2.0L / 3.0L;
    s.paper.TextExtent(font, "E", w, h, depth, shift);
    // These calls must come after TextExtent, which leaves its 48 point font on the canvas. They
    // then measure with the same font it used.
    const long double w48 = s.paper.PixelToLength(c->TextWidth("E"));
    const long double h48 = s.paper.PixelToLength(c->TextHeight("E"));
    EXPECT_EQ(c->Font()->Size(), 48);
    EXPECT_GT(w48, 0);
    // The shift scales with the font size alone, while width and height also take the run's scale.
    // If h48 were 48, the shift would be -1, the depth 1 and the height -1 + 6.667 = 5.667.
    EXPECT_EQ(shift, -0.1L * (10.0L / 48) * h48);
    EXPECT_EQ(depth, -shift);
    EXPECT_EQ(w, (10 * (2.0L / 3.0L) / 48) * w48);
    EXPECT_EQ(h, shift + (10 * (2.0L / 3.0L) / 48) * h48);
}

TEST(PaperTest, BaseClassSlotsAreNotImplemented)
{
    TSCustomPaper base;
    EXPECT_EQ(vqtest::LogicErrorText([&] { base.Draw({TXY(0, 0, 0), TXY(1, 1, 0)}); }), "Not imprimented");
    EXPECT_EQ(vqtest::LogicErrorText([&] { base.Circle(1, 1, 1); }), "Not imprimented");
    // MoveTo works in the base class because it needs no drawing: it stores the position. LineTo
    // has to draw and so fails.
    base.MoveTo(3, 4);
    EXPECT_EQ(base.CurrentX, 3.0L);
    EXPECT_EQ(vqtest::LogicErrorText([&] { base.LineTo(5, 6); }), "Not imprimented");

    // The paper draws turtle lines and circles.
    BitmapPaper s(100, 100);
    s.paper.MoveTo(10, 10);
    s.paper.LineTo(30, 10);
    // LineTo moves the current position to its end point, so a further LineTo would continue from
    // there.
    EXPECT_EQ(s.paper.CurrentX, 30.0L);
    EXPECT_EQ(s.AtPage(20, 10), clBlack);
    s.paper.Circle(15, 25, 5);
    int cx, cy;
    s.paper.PageToPixel(15, 25, cx, cy);
    const int r = s.paper.LengthToPixel(5);
    // The centre shows the default brush's fill. The outline is black at exactly one radius to the
    // left, and one pixel further out the page is still white.
    EXPECT_EQ(s.At(cx, cy), RGB(200, 255, 255));
    EXPECT_EQ(s.At(cx - r, cy), clBlack);
    EXPECT_EQ(s.At(cx - r - 1, cy), clWhite);
}

}  // namespace
