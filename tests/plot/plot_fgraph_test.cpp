// Curve plotter as a form uses it: pixels of a 400 x 242 image (plot area 60..390 x 10..222),
// matrix images, clipping, zoom and its messages.
#include "plot/Fgraph.h"

#include "tests/common/vq_test_errors.h"

#include <gtest/gtest.h>
#include <cmath>
#include <memory>

namespace {

constexpr int kL = 60, kR = 390, kT = 10, kB = 222;

struct Plot {
    std::unique_ptr<TImage> image{new TImage(nullptr)};
    VqFGraphImpl graph;
    Plot()
    {
        image->SetBounds(0, 0, 400, 242);
        graph.SetImage(image.get());
    }
    TColor Pixel(int x, int y) { return image->Picture()->Bitmap()->Canvas()->Pixels(x, y); }
    // Ranges that put whole values on whole pixels: x pixel = x + 90, y pixel = 222 - y.
    void UnitRanges()
    {
        graph.SetAutoAxis(false);
        graph.SetMatrixRange(-30, 300, 0, 212);
    }
    int Count(TColor c, int x0, int y0, int x1, int y1)   // pixels of colour c in [x0,x1) x [y0,y1)
    {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) n += Pixel(x, y) == c;
        return n;
    }
    int Inked(int x0, int y0, int x1, int y1)   // pixels that are not white (smoothed text too)
    {
        return (x1 - x0) * (y1 - y0) - Count(clWhite, x0, y0, x1, y1);
    }
};

TEST(CurvePlotter, FrameAndOutwardTicks)
{
    Plot p;
    p.UnitRanges();
    p.graph.Draw();
    // Steps: x span 330 -> major 100, minor 20; y span 212 -> major 50, minor 10.
    EXPECT_EQ(p.graph.Axis.XMajorStep, 100);
    EXPECT_EQ(p.graph.Axis.XMinorStep, 20);
    EXPECT_EQ(p.graph.Axis.YMajorStep, 50);
    EXPECT_EQ(p.graph.Axis.YMinorStep, 10);
    // The frame lies on the outermost pixels of the plot area; the inside stays white.
    for (auto [x, y] : {std::pair{kL, 100}, {kR, 100}, {200, kT}, {200, kB}, {kL, kT}, {kR, kB}})
        EXPECT_EQ(p.Pixel(x, y), clBlack) << x << "," << y;
    EXPECT_EQ(p.Pixel(kL + 1, 101), clWhite);
    EXPECT_EQ(p.Pixel(kR - 1, 101), clWhite);
    EXPECT_EQ(p.Count(clBlack, kL + 1, kT + 1, kR, kB), 0);

    struct Tick { int x, y, dx, dy, length; const char* what; };
    const Tick ticks[] = {
        {290, kT, 0, -1, 5, "x major 200 on the top edge"},
        {370, kT, 0, -1, 3, "x minor 280 on the top edge"},
        {kR, 172, 1, 0, 5, "y major 50 on the right edge"},
        {kR, 212, 1, 0, 3, "y minor 10 on the right edge"},
        {70, kB, 0, 1, 3, "x minor -20 on the bottom edge"},
    };
    for (const Tick& t : ticks) {
        for (int k = 1; k < t.length; ++k)
            EXPECT_EQ(p.Pixel(t.x + k * t.dx, t.y + k * t.dy), clBlack) << t.what << " pixel " << k;
        EXPECT_EQ(p.Pixel(t.x + t.length * t.dx, t.y + t.length * t.dy), clWhite) << t.what << " end";
    }
    // No tick at exactly the upper end x = 300 (pixel 390): nothing above the frame's corner.
    EXPECT_EQ(p.Pixel(kR, kT - 1), clWhite);
    EXPECT_EQ(p.Pixel(kR, kT - 2), clWhite);
    // Numerals stand below the bottom edge and left of the left edge only.
    EXPECT_GT(p.Inked(kL - 50, kB + 6, kR, 242), 0);
    EXPECT_GT(p.Inked(0, kT, kL - 6, kB), 0);
    EXPECT_EQ(p.Inked(kR + 6, 0, 400, 242), 0);
    EXPECT_EQ(p.Inked(0, 0, 400, kT - 5), 0);
}

// Numerals as wide as those of the radial functions (1e-11 and its multiples) keep clear of the
// outward ticks: the tick zones beside the left and bottom edges look like those beside the right
// and top edges, which hold nothing but ticks.
TEST(CurvePlotter, NumeralsKeepClearOfTheTicks)
{
    Plot p;
    std::vector<long double> x, y;
    for (int i = 0; i <= 60; ++i) {
        x.push_back(i * 5e-12L);
        y.push_back(2.2e-11L * std::sin(i * 0.2L));
    }
    p.graph.SetWave(0, x, y);
    p.graph.Draw();
    p.image->Picture()->SaveToFile("plot_curve_plotter_small_values.png");
    ASSERT_EQ(p.graph.Axis.YMajorStep, 1e-11L);
    for (int k = 1; k <= 5; ++k) {
        for (int py = kT; py <= kB; ++py)
            EXPECT_EQ(p.Pixel(kL - k, py), p.Pixel(kR + k, py)) << "left of the frame by " << k << " at y " << py;
        for (int px = kL; px <= kR; ++px)
            EXPECT_EQ(p.Pixel(px, kB + k), p.Pixel(px, kT - k)) << "below the frame by " << k << " at x " << px;
    }
    // The numerals are drawn, whole inside the image: ink left of the tick zone, none at the edge.
    EXPECT_GT(p.Inked(0, kT, kL - 6, kB), 0);
    EXPECT_EQ(p.Inked(0, kT, 1, kB), 0);
}

TEST(CurvePlotter, NewPlotterHasDefinedRangesAndDrawsOnlyFrame)
{
    Plot p;
    p.graph.Draw();
    EXPECT_EQ(p.graph.Axis.XMin, -0.5L);
    EXPECT_EQ(p.graph.Axis.XMax, 0.5L);
    EXPECT_EQ(p.graph.Axis.YMin, -0.5L);
    EXPECT_EQ(p.graph.Axis.YMax, 0.5L);
    EXPECT_EQ(p.Count(clBlack, kL + 1, kT + 1, kR, kB), 0);
    EXPECT_EQ(p.Pixel(kL, 100), clBlack);

    VqFGraph handle;   // drawing before an image is set does nothing
    EXPECT_NO_THROW(handle.Draw());
}

TEST(CurvePlotter, SegmentIsClippedToItsBoundaryCrossings)
{
    Plot p;
    p.UnitRanges();
    // y = x / 2 + 65 from below left to above right: enters at x = -30 (y 50), leaves at y = 212
    // (x = 294). Pixels: (60, 172) to (384, 10).
    p.graph.SetWave(0, {-200, 400}, {-35, 265});
    p.graph.Draw();
    EXPECT_EQ(p.Count(clRed, 0, 0, kL, 242), 0);
    EXPECT_EQ(p.Count(clRed, 0, 0, 400, kT), 0);
    EXPECT_EQ(p.Count(clRed, kR, 0, 400, 242), 0);
    EXPECT_GT(p.Count(clRed, kL, 171, kL + 3, 174), 0) << "entry crossing";
    EXPECT_GT(p.Count(clRed, 381, kT, 384, 13), 0) << "exit crossing";
    // Midway, x = 132 -> y = 131: pixel (222, 91).
    EXPECT_GT(p.Count(clRed, 222, 90, 223, 93), 0);
    // Right of the exit crossing nothing is red.
    EXPECT_EQ(p.Count(clRed, 386, 0, 400, 242), 0);

    struct Case { std::vector<long double> x, y; const char* what; };
    const Case nothing[] = {
        {{100}, {100}, "one point, marks on"},
        {{-100, -50}, {100, 150}, "segment left of the area"},
        {{}, {}, "no points"},
    };
    for (const Case& c : nothing) {
        p.graph.ClearData();
        p.graph.SetWave(1, c.x, c.y);
        p.graph.SetWaveMarks(1);
        p.graph.Draw();
        EXPECT_EQ(p.Count(clBlue, 0, 0, 400, 242), 0) << c.what;
    }
}

TEST(CurvePlotter, MarksAndColours)
{
    Plot p;
    p.UnitRanges();
    p.graph.SetWave(0, {0, 100}, {100, 100});
    p.graph.SetWaveMarks(0);
    p.graph.Draw();
    // Three-pixel circles around both ends, at pixels (90, 122) and (190, 122).
    for (int cx : {90, 190}) {
        EXPECT_EQ(p.Pixel(cx, 121), clRed) << cx;
        EXPECT_EQ(p.Pixel(cx, 123), clRed) << cx;
        EXPECT_EQ(p.Pixel(cx, 120), clWhite) << cx;
        EXPECT_EQ(p.Pixel(cx, 124), clWhite) << cx;
    }

    VqListWave list;
    ASSERT_EQ(list.Count(), 256);
    struct ColourCase { int k; TColor colour; };
    const ColourCase colours[] = {
        {0, 0x0000FF}, {1, 0xFF0000}, {5, 0x800000}, {12, 0xA4A0A0}, {19, 0xF0FBFF},
        {20, 0x6464B4}, {31, 0x6464E0}, {32, 0x646464}, {127, 0x6464E0}, {128, 0x646864}, {255, 0x6468E0},
    };
    for (const ColourCase& c : colours) EXPECT_EQ(list.Waves[c.k].Color, c.colour) << c.k;
    EXPECT_EQ(list.Waves[6].Color, list.Waves[8].Color);
    EXPECT_EQ(list.Waves[10].Color, list.Waves[15].Color);
    EXPECT_EQ(list.Waves[3].Marks, 0);
    EXPECT_TRUE(list.Waves[3].X.empty());
}

TEST(CurvePlotter, AutomaticRanges)
{
    struct Case {
        std::vector<long double> x, y;
        long double xmin, xmax, ymin, ymax;
        const char* what;
    };
    const Case cases[] = {
        {{0, 10}, {-1, 1}, -0.5L, 10.5L, -1.1L, 1.1L, "widened by 5 % on each side"},
        {{3, 3}, {0, 0}, 2.5L, 3.5L, -0.5L, 0.5L, "one value on each axis"},
        {{}, {}, -0.5L, 0.5L, -0.5L, 0.5L, "no points"},
    };
    for (const Case& c : cases) {
        VqFGraphImpl g;
        TImage image(nullptr);
        image.SetBounds(0, 0, 400, 242);
        g.SetImage(&image);
        g.SetWave(7, c.x, c.y);
        g.Draw();
        EXPECT_NEAR(double(g.Axis.XMin), double(c.xmin), 1e-15) << c.what;
        EXPECT_NEAR(double(g.Axis.XMax), double(c.xmax), 1e-15) << c.what;
        EXPECT_NEAR(double(g.Axis.YMin), double(c.ymin), 1e-15) << c.what;
        EXPECT_NEAR(double(g.Axis.YMax), double(c.ymax), 1e-15) << c.what;
    }
}

TEST(CurvePlotter, ZoomEitherWayAndClicks)
{
    auto zoom = [](int x0, int y0, int x1, int y1, VqFGraphAxis& out, bool& autoAfter) {
        Plot p;
        p.graph.SetWave(0, {0, 10}, {0, 10});
        p.graph.Draw();   // auto: -0.5 .. 10.5 on both axes
        p.graph.MouseDown(x0, y0);
        p.graph.MouseMove((x0 + x1) / 2, (y0 + y1) / 2);
        p.graph.MouseUp(x1, y1);
        out = p.graph.Axis;
        autoAfter = p.graph.Axis.AutoAxis;
    };
    VqFGraphAxis forward, backward, click;
    bool autoForward = true, autoBackward = true, autoClick = false;
    zoom(93, 32, 225, 137, forward, autoForward);
    zoom(225, 137, 93, 32, backward, autoBackward);
    // Pixels 93 and 225 are 0.1 and 0.5 of the 330-pixel width of -0.5 .. 10.5: x from 0.6 to 5.
    EXPECT_NEAR(double(forward.XMin), 0.6, 1e-12);
    EXPECT_NEAR(double(forward.XMax), 5.0, 1e-12);
    EXPECT_LT(forward.YMin, forward.YMax);
    EXPECT_EQ(forward.XMin, backward.XMin);
    EXPECT_EQ(forward.XMax, backward.XMax);
    EXPECT_EQ(forward.YMin, backward.YMin);
    EXPECT_EQ(forward.YMax, backward.YMax);
    EXPECT_FALSE(autoForward);
    EXPECT_FALSE(autoBackward);

    zoom(150, 40, 150, 200, click, autoClick);
    EXPECT_NEAR(double(click.XMin), -0.5, 1e-15);
    EXPECT_NEAR(double(click.XMax), 10.5, 1e-15);
    EXPECT_NEAR(double(click.YMin), -0.5, 1e-15);
    EXPECT_TRUE(autoClick);

    // After a zoom the ranges stay until automatic axes are switched on again.
    Plot p;
    p.graph.SetWave(0, {0, 10}, {0, 10});
    p.graph.Draw();
    p.graph.MouseDown(93, 32);
    p.graph.MouseUp(225, 137);
    p.graph.Draw();
    EXPECT_NEAR(double(p.graph.Axis.XMax), 5.0, 1e-12);
    p.graph.SetAutoAxis(true);
    p.graph.Draw();
    EXPECT_NEAR(double(p.graph.Axis.XMax), 10.5, 1e-15);
}

TEST(CurvePlotter, RubberBandWhilePressed)
{
    Plot p;
    p.UnitRanges();
    p.graph.MouseDown(100, 50);
    p.graph.MouseMove(200, 150);
    p.graph.Draw();
    // Red in XOR on white gives cyan (0x00BBGGRR: blue and green full).
    EXPECT_EQ(p.Pixel(150, 50), 0xFFFF00);
    EXPECT_EQ(p.Pixel(100, 100), 0xFFFF00);
    EXPECT_EQ(p.Pixel(150, 100), clWhite);
    p.graph.MouseUp(200, 150);
    p.graph.Draw();
    EXPECT_EQ(p.Pixel(150, 50), clWhite);
}

TEST(CurvePlotter, MatrixImage)
{
    struct Case {
        int cols, rows;
        std::vector<std::pair<std::pair<int, int>, float>> values;
        TColor topLeft, bottomLeft, topRight;
        const char* what;
    };
    const TColor grey = 0x808080;
    const Case cases[] = {
        {3, 3, {}, grey, grey, grey, "all zero: uniform grey 128"},
        {0, 0, {}, clWhite, clWhite, clWhite, "empty: white"},
        {2, 2, {{{0, 1}, 2.0f}}, grey, clBlack, clBlack, "one value 2: grey, zeros black, last row on top"},
        // -1 .. 3: the zero of (0, 1) is (0 + 1) / 4 * 255 + 0.5 -> 64.
        {2, 2, {{{0, 0}, -1}, {{1, 1}, 3}}, 0x404040, clBlack, clWhite, "lowest black, highest white"},
    };
    for (const Case& c : cases) {
        Plot p;
        VqFloatMatrix m(c.cols, c.rows);
        m.Fill(0);
        for (auto& [at, v] : c.values) m.At(at.first, at.second) = v;
        p.graph.SetMatrix(m);
        p.graph.SetMatrixMode();
        p.graph.SetMatrixRange(0, 1, 0, 1);
        p.graph.Draw();
        EXPECT_FALSE(p.graph.Axis.AutoAxis);
        // Corners of the image, one pixel in from the ticks on its edges.
        EXPECT_EQ(p.Pixel(kL + 1, kT + 1), c.topLeft) << c.what;
        EXPECT_EQ(p.Pixel(kL + 1, kB - 1), c.bottomLeft) << c.what;
        EXPECT_EQ(p.Pixel(kR - 1, kT + 1), c.topRight) << c.what;
        EXPECT_EQ(p.Pixel(kL + 10, kB - 10), c.bottomLeft) << c.what;
        EXPECT_EQ(p.Pixel(kR - 10, kT + 10), c.topRight) << c.what;
        // The frame lies one pixel outside the image.
        EXPECT_EQ(p.Pixel(kL - 1, 100), clBlack) << c.what;
        EXPECT_EQ(p.Pixel(kR + 1, 100), clBlack) << c.what;
        EXPECT_EQ(p.Pixel(200, kT - 1), clBlack) << c.what;
        EXPECT_EQ(p.Pixel(200, kB + 1), clBlack) << c.what;
    }
}

TEST(CurvePlotter, Messages)
{
    using vqtest::LogicErrorText;
    VqFGraph g;
    std::vector<long double> x{1, 2}, y{1, 2, 3}, outX, outY;
    EXPECT_EQ(LogicErrorText([&] { g.SetWave(300, x, y); }), "X and Y size is not same");
    EXPECT_EQ(LogicErrorText([&] { g.SetWave(256, x, x); }), "index is must be <256");
    EXPECT_EQ(LogicErrorText([&] { g.SetWave(-1, x, x); }), "index is must be <256");
    EXPECT_EQ(LogicErrorText([&] { g.GetWave(256, outX, outY); }), "index is must be <256");
    EXPECT_EQ(LogicErrorText([&] { g.GetWaveColor(256); }), "index is must be <256");
    EXPECT_EQ(LogicErrorText([&] { g.SetWaveMarks(256); }), "index is must be <256");
    EXPECT_EQ(LogicErrorText([&] { g.SetWave(255, x, x); }), "no exception");
    g.GetWave(255, outX, outY);
    EXPECT_EQ(outX, x);
    EXPECT_EQ(g.GetWaveColor(0), clRed);

    VqFGraph small(32);
    EXPECT_EQ(LogicErrorText([&] { small.SetWaveColor(32, clBlue); }), "index is must be <32");
    small.SetWaveColor(31, clBlue);
    EXPECT_EQ(small.GetWaveColor(31), clBlue);
}

TEST(CurvePlotter, DeepZoomTicksEnd)
{
    Plot p;
    p.graph.SetAutoAxis(false);
    // Two units of the last place apart: the minor step is below half a unit, so adding it
    // leaves the tick value unchanged.
    const long double lo = 1e6L, hi = std::nextafter(std::nextafter(lo, 2e6L), 2e6L);
    p.graph.SetMatrixRange(lo, hi, 0, 1);
    EXPECT_NO_THROW(p.graph.Draw());
}

TEST(CurvePlotter, Pictures)
{
    Plot p;
    std::vector<long double> x, s, c;
    for (int i = 0; i <= 40; ++i) {
        x.push_back(i * 0.25L);
        s.push_back(std::sin(i * 0.25L));
        c.push_back(0.5L * std::cos(i * 0.25L));
    }
    p.graph.SetWave(0, x, s);
    p.graph.SetWave(1, x, c);
    p.graph.SetWaveMarks(1);
    p.graph.Draw();
    EXPECT_GT(p.Count(clRed, kL, kT, kR, kB), 100);
    EXPECT_GT(p.Count(clBlue, kL, kT, kR, kB), 100);
    p.image->Picture()->SaveToFile("plot_curve_plotter.png");

    VqFloatMatrix m(64, 48);
    for (int row = 0; row < 48; ++row)
        for (int col = 0; col < 64; ++col) m.At(col, row) = float(1 + col + 2 * row);
    p.graph.SetMatrix(m);
    p.graph.SetMatrixMode();
    p.graph.SetMatrixRange(0, 64, 0, 48);
    p.graph.Draw();
    EXPECT_EQ(p.Pixel(kL, kB), clBlack);
    EXPECT_EQ(p.Pixel(kR, kT), clWhite);
    p.image->Picture()->SaveToFile("plot_matrix_image.png");
}

} // namespace
