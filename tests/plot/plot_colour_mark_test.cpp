// Colours, gradations and dash styles; the geometry of the 18 point marks.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "plot/TSDrawings.h"
#include "plot/TSPen.h"
#include "tests/common/vq_test_errors.h"

namespace {

std::string Hex(const VqCmColor& c) { return c.GetHexText(); }

TEST(ColourTable, ClampsHexTextsFractionsGradationsAndDashStyles)
{
    // Clamps and channel setters.
    struct { int r, g, b; const char* hex; } rgb[] = {
        {300, -5, 128, "FF0080"}, {0, 0, 0, "000000"}, {255, 256, -256, "FFFF00"}, {16, 32, 48, "102030"}};
    for (auto& k : rgb) {
        VqCmColor c;
        // Out-of-range channels are clamped, not cut to their low byte: 300 becomes FF, where
        // keeping the low byte would give 2C, and -5 becomes 00.
        c.SetRGB(k.r, k.g, k.b);
        EXPECT_EQ(Hex(c), k.hex);
        // The byte above the three channels stays zero, so two colours can be compared by their
        // whole words, as the named table and gradation checks below do.
        EXPECT_EQ(c.GetWord() >> 24, 0u);
    }
    VqCmColor c;
    c.SetRGB(1, 2, 3);
    // A single-channel setter clamps in the same way and leaves the other channels alone: red
    // keeps its 01.
    c.SetGreen(999);
    c.SetBlue(-4);
    EXPECT_EQ(Hex(c), "01FF00");

    // Hex texts: case, blanks, marks and quotes are cleaned; anything but six digits is black.
    struct { const char* text; const char* hex; } texts[] = {
        {"#00ff7f", "00FF7F"}, {"#ff8800", "FF8800"}, {"ff 88 00", "FF8800"}, {"\"FF8800\"", "FF8800"},
        {"12345", "000000"}, {"1234567", "000000"}, {"#FFg800", "000000"}, {"", "000000"}};
    for (auto& k : texts) {
        VqCmColor t;
        // Starting from a colour other than black shows that a rejected text really sets black
        // instead of leaving the old colour in place.
        t.SetRGB(9, 9, 9);
        t.SetHexText(k.text);
        EXPECT_EQ(Hex(t), k.hex) << k.text;
    }

    // Fractions: x 255 truncated, clamped; read back as byte x (1/255).
    struct { long double f; int byte; } fractions[] = {{1.5L, 255}, {-0.2L, 0}, {0.999L, 254}, {1, 255}, {0.5L, 127}};
    for (auto& k : fractions) {
        VqCmColor f;
        // The product is truncated, not rounded: 0.999 x 255 = 254.745 gives 254 and 0.5 x 255 =
        // 127.5 gives 127.
        f.SetRedFraction(k.f);
        EXPECT_EQ(f.GetRed(), k.byte);
        // Zero for red must overwrite the value set two lines up. Green is then set through its
        // index; the indices are 0 red, 1 green, 2 blue.
        f.SetFractions(0, 0, k.f);
        f.SetFraction(1, k.f);
        EXPECT_EQ(f.GetRed(), 0);
        EXPECT_EQ(f.GetGreen(), k.byte);
        EXPECT_EQ(f.GetBlue(), k.byte);
        // The comparison is exact, so the expected value multiplies by the rounded reciprocal too.
        // Dividing the byte by 255 could differ in the last bit.
        EXPECT_EQ(f.GetFraction(2), k.byte * (1.0L / 255.0L));
        EXPECT_EQ(f.GetBlueFraction(), f.GetFraction(2));
    }
    // The setter and the getter both reject an index outside 0 to 2 by throwing, one tried just
    // above the range and one just below.
    EXPECT_EQ(vqtest::BareErrorText([] { VqCmColor().SetFraction(3, 0.5L); }), "Illigal index");
    EXPECT_EQ(vqtest::BareErrorText([] { VqCmColor().GetFraction(-1); }), "Illigal index");

    // The 29 named colours.
    struct { const char* name; int r, g, b; } named[] = {
        {"Red", 255, 0, 0},          {"Green", 0, 255, 0},         {"Blue", 0, 0, 255},
        {"Yellow", 255, 255, 0},     {"Magenta", 255, 0, 255},     {"Cyan", 0, 255, 255},
        {"Coral", 255, 127, 0},      {"Orangered", 255, 0, 127},   {"SandyBrown", 244, 165, 96},
        {"Tan", 219, 147, 112},      {"mVioletRed", 219, 112, 147}, {"Orange", 204, 51, 51},
        {"Gold", 204, 127, 51},      {"VioletRed", 204, 51, 152},  {"Pink", 188, 145, 145},
        {"Brown", 165, 43, 43},      {"BlueViolet", 160, 96, 160}, {"Khaki", 160, 160, 35},
        {"Firebrick", 142, 35, 35},  {"Sienna", 142, 107, 35},     {"Maroon", 142, 35, 107},
        {"Salmon", 112, 66, 66},     {"IndianRed", 79, 48, 79},    {"Violet", 79, 48, 79},
        {"mSpringGreen", 127, 255, 0}, {"SpringGreen", 0, 255, 127}, {"mGoldenrod", 234, 234, 173},
        {"GreenYellow", 147, 219, 112}, {"Goldenrod", 219, 219, 112}};
    TIndexColors table;
    ASSERT_EQ(table.GetCount(), 29);
    for (uint32_t i = 0; i < 29; ++i) {
        SCOPED_TRACE(named[i].name);
        EXPECT_EQ(table.GetName(i), named[i].name);
        const VqCmColor k = table.GetColor(i);
        EXPECT_EQ(k.GetRed(), named[i].r);
        EXPECT_EQ(k.GetGreen(), named[i].g);
        EXPECT_EQ(k.GetBlue(), named[i].b);
        // Colour indices wrap round: 29 past any entry gives the same colour again, so a caller
        // may run past the end of the table.
        EXPECT_EQ(table.GetColor(i + 29).GetWord(), k.GetWord());
    }

    // Gradation lookup.
    VqCmColor white, grey;
    white.SetRGB(255, 255, 255);
    TGradation g;
    EXPECT_EQ(g.GetColorAt(5).GetWord(), 0u);   // empty: black
    g[4] = white;
    EXPECT_EQ(Hex(g.GetColorAt(-100)), "FFFFFF");   // one entry: its colour
    g.clear();
    // Entries are keyed by position. Black at 0 and white at 10 make each channel of a lookup
    // between them a plain fraction of 255.
    g[0] = VqCmColor();
    g[10] = white;
    // Between two entries each channel is interpolated and truncated: at 5 it is 127.5, so 7F, and
    // at 2.5 it is 63.75, so 3F. Positions beyond the ends take the nearest end's colour, and a
    // NaN position gives black.
    struct { long double at; const char* hex; } lookups[] = {
        {5, "7F7F7F"}, {-3, "000000"}, {0, "000000"}, {10, "FFFFFF"}, {12, "FFFFFF"}, {2.5L, "3F3F3F"},
        {std::numeric_limits<long double>::quiet_NaN(), "000000"}};
    for (auto& k : lookups) EXPECT_EQ(Hex(g.GetColorAt(k.at)), k.hex) << static_cast<double>(k.at);

    // Dash styles.
    struct { int style; std::vector<double> pattern; double periodFresh; } styles[] = {
        {0, {}, 0}, {1, {0, 0.3, 1}, 1}, {2, {0, 0.6, 1}, 1}, {3, {0, 0.5, 0.7, 0.8, 1}, 1},
        {4, {0, 0.45, 0.6, 0.65, 0.8, 0.85, 1}, 1}};
    // A pattern lists rising break positions as fractions of one period, from 0 to 1. Style 0 has
    // no breaks and a period of 0.
    for (auto& k : styles) {
        TSPen fresh;
        fresh.SetStyle(static_cast<int8_t>(k.style));
        EXPECT_EQ(fresh.DashPattern, k.pattern) << k.style;
        EXPECT_EQ(fresh.DashPeriod, k.periodFresh) << k.style;
        TSPen kept;
        // A period chosen beforehand survives a change to styles 1 to 4, while a fresh pen gets 1.
        // Style 0 resets even a chosen period to 0.
        kept.DashPeriod = 2.5;
        kept.SetStyle(static_cast<int8_t>(k.style));
        EXPECT_EQ(kept.DashPeriod, k.style == 0 ? 0 : 2.5) << k.style;
    }
    TSPen pen;
    pen.SetStyle(3);
    // Unknown styles, above or below the range, are ignored: the five breaks and the period of
    // style 3 stay.
    pen.SetStyle(7);
    pen.SetStyle(-1);
    EXPECT_EQ(pen.DashPattern.size(), 5u);
    EXPECT_EQ(pen.DashPeriod, 1.0);
    EXPECT_EQ(TSPen().Width, 0.1);
    EXPECT_TRUE(TSPen().Visible);
    // This default brush colour is used again at the end of the next test to show that a brush was
    // left alone.
    EXPECT_EQ(Hex(TSBrush().Color), "C8FFFF");
}

TEST(MarkTable, PointAndChildCountsCoordinatesBoundsAndPens)
{
    // Cosine and sine of 45 degrees: the first corner of a square inscribed in the unit circle.
    const double r2 = std::sqrt(0.5);
    // Point counts include the closing point, so a triangle has 4. A cross has one spoke child for
    // each rim point of the matching outline, the repeated one included: 4 for the triangular
    // cross, 5 for the square one.
    struct Case {
        int kind;
        const char* name;
        int points, children;
        double firstX, firstY;   // the first rim point of a unit mark at the origin
    } cases[] = {
        {0, "Diamond", 5, 0, 1, 0},          {1, "Triangle", 4, 0, 0, 1},
        {2, "Square", 5, 0, r2, r2},         {3, "Circle", 33, 0, 0, -1},
        {4, "InvertedTriangle", 4, 0, 0, -1}, {5, "Pentagon", 6, 0, 0, 1},
        {6, "Hexagon", 7, 0, 0, 1},          {7, "DoubleCircle", 0, 2, 1, 0},
        {8, "Cross", 0, 5, 1, 0},            {9, "TrianglarCross", 0, 4, 0, 1},
        {10, "CrossII", 0, 5, r2, r2},       {11, "PentagonalCross", 0, 6, 0, 1},
        {12, "HexagonalCross", 0, 7, 0, 1},  {13, "CrossInDiamond", 5, 5, 1, 0},
        {14, "CrossInTriangle", 4, 4, 0, 1}, {15, "CrossInSquare", 5, 5, r2, r2},
        {16, "CrossInPentagon", 6, 6, 0, 1}, {17, "CrossInHexagon", 7, 7, 0, 1},
    };
    TSMarks marks;
    ASSERT_EQ(marks.GetMarkCount(), 18);
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        EXPECT_EQ(marks.GetMarkName(k.kind), k.name);
        // A centre away from the origin and a radius other than 1 expose a mix-up of shifting and
        // scaling: the diamond's first rim point must be (2 + 0.5, 3).
        const TSDrawings m = marks.MakeMark(k.kind, 2, 3, 0.5L);
        // These two stop the test on a wrong count, because the lines below index into the points
        // and children.
        ASSERT_EQ(m.GetPointCount(), k.points);
        ASSERT_EQ(m.GetChildCount(), k.children);
        // The rim point of the first angle, in whichever node holds it.
        const TXY rim = k.kind == 7 ? m.Children[0].Points[0] : k.points ? m.Points[0] : m.Children[0].Points[1];
        // Kind 7 keeps its circles in children, so its own point list is empty. In a pure cross,
        // point 0 of the first child is the centre, and the rim point comes second.
        EXPECT_NEAR(static_cast<double>(rim.x), 2 + 0.5 * k.firstX, 1e-12);
        EXPECT_NEAR(static_cast<double>(rim.y), 3 + 0.5 * k.firstY, 1e-12);
        if (k.points) {   // closed: the last point repeats the first
            EXPECT_NEAR(static_cast<double>(m.Points.back().x), static_cast<double>(m.Points[0].x), 1e-12);
            EXPECT_NEAR(static_cast<double>(m.Points.back().y), static_cast<double>(m.Points[0].y), 1e-12);
        }
        if (k.kind != 7)   // spoke child c: centre, rim 0, ..., centre, rim c
            for (int ch = 0; ch < k.children; ++ch) {
                // Spoke children grow: each repeats the spokes before it and adds its own pair.
                // Child 2 has 6 points, and its last centre is at index 4.
                ASSERT_EQ(m.Children[ch].GetPointCount(), 2 * (ch + 1));
                EXPECT_EQ(m.Children[ch].Points[2 * ch].x, 2.0L);
                EXPECT_EQ(m.Children[ch].Points[2 * ch].y, 3.0L);
            }
        // Every outline is inscribed in the circle of the given radius. For kinds 7 to 12 this
        // loop has nothing to visit, since their points are all in children.
        for (const TXY& p : m.Points) {
            EXPECT_NEAR(std::hypot(static_cast<double>(p.x) - 2, static_cast<double>(p.y) - 3), 0.5, 1e-12);
            EXPECT_EQ(p.z, 0.0L);
        }
    }
    // The second circle of kind 7 has 0.8 of the mark's radius.
    const TSDrawings twice = marks.MakeMark(7, 0, 0, 1);
    for (const TXY& p : twice.Children[1].Points)
        EXPECT_NEAR(std::hypot(static_cast<double>(p.x), static_cast<double>(p.y)), 0.8, 1e-12);
    // An unknown kind makes MakeMark throw, but the name lookup accepts it without an exception.
    for (int bad : {18, -1, 100}) {
        EXPECT_EQ(vqtest::BareErrorText([&] { marks.MakeMark(bad, 0, 0, 1); }), "undefined Mark type");
        EXPECT_EQ(marks.GetMarkName(bad), "");
    }

    // Bounds always hold the origin; children count too.
    struct { std::vector<TXY> top, child; long double x0, y0, x1, y1; } bounds[] = {
        {{TXY(5, 2, 0), TXY(7, 3, 0)}, {}, 0, 0, 7, 3},
        {{TXY(-5, -2, 0)}, {TXY(1, 9, 0)}, -5, -2, 1, 9},
        {{}, {}, 0, 0, 0, 0},
    };
    for (auto& k : bounds) {
        TSDrawings d, child;
        d.Points = k.top;
        child.Points = k.child;
        d.AddChild(child);
        // The outputs start at 9 so that leftovers show: GetBounds must write all four, even for a
        // drawing without points. In the first case the points span x 5 to 7, yet the box starts
        // at 0.
        long double x0 = 9, y0 = 9, x1 = 9, y1 = 9;
        d.GetBounds(x0, y0, x1, y1);
        EXPECT_EQ(x0, k.x0);
        EXPECT_EQ(y0, k.y0);
        EXPECT_EQ(x1, k.x1);
        EXPECT_EQ(y1, k.y1);
    }

    // SetPenRecursive reaches every node of a mark tree and no brush.
    TSDrawings tree = marks.MakeMark(7, 0, 0, 1);
    // Nesting a cross in a diamond inside the second circle makes the tree three levels below the
    // root, so a pen set on direct children alone would fail.
    tree.Children[1].AddChild(marks.MakeMark(13, 0, 0, 1));
    tree.Children[1].Children[0].Children[2].Brush.Color.SetRGB(1, 2, 3);
    TSPen red;
    red.Color.SetRGB(255, 0, 0);
    red.SetStyle(2);
    tree.SetPenRecursive(red);
    int nodes = 0;
    // The function calls itself by name, which needs a std::function captured by reference; a
    // plain auto lambda could not refer to itself here.
    std::function<void(const TSDrawings&)> walk = [&](const TSDrawings& d) {
        ++nodes;
        EXPECT_EQ(Hex(d.Pen.Color), "FF0000");
        EXPECT_EQ(d.Pen.DashPattern, red.DashPattern);
        for (const TSDrawings& c : d.Children) walk(c);
    };
    walk(tree);
    // The root, its two circles, the added mark and that mark's five spokes: 9 nodes.
    EXPECT_EQ(nodes, 1 + 2 + 1 + 5);
    EXPECT_EQ(Hex(tree.Children[1].Children[0].Children[2].Brush.Color), "010203");
    EXPECT_EQ(Hex(tree.Children[0].Brush.Color), "C8FFFF");
}

}  // namespace
