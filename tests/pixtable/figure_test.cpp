// The figure drawn from small synthetic host bitmaps: image, frame, ticks, numerals, titles,
// marks, the atom overlay and the sphere mode, checked at key pixels of the 900-dpi canvas.
#include "pixtable/Matrixnumeral.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "pixtable/Printoutimage.h"
#include "tests/common/vq_test_errors.h"

namespace {

constexpr long double kPi = 3.141592653589793238462643383279502884L;
// Four different colours, so that a mirrored, rotated or upside-down image fails the quadrant
// checks instead of passing by symmetry.
constexpr TColor kTL = clRed, kTR = clLime, kBL = clBlue, kBR = clYellow;

// Reads a pixel straight from the scan line of a 24-bit bitmap, where the bytes lie in the order
// blue, green, red. A point off the bitmap gives -1, which equals no RGB colour, so loops may run
// past the edge without a false match.
TColor PixelOf(TBitmap* b, int x, int y)
{
    if (x < 0 || y < 0 || x >= b->Width() || y >= b->Height()) return -1;
    const unsigned char* p = b->ScanLine(y) + 3 * x;
    return RGB(p[2], p[1], p[0]);
}

// A host bitmap of four quadrants (top-left red, top-right lime, bottom-left blue, bottom-right
// yellow), as the host shows an image: its top row at the top.
struct HostBitmap {
    TBitmap bmp;
    HostBitmap(int w, int h)
    {
        bmp.SetPixelFormat(pf24bit);
        bmp.SetSize(w, h);
        // The halves use integer division. A bitmap one column wide has w / 2 = 0, so it holds
        // only the right-hand colours, lime above yellow.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                bmp.Canvas()->SetPixels(x, y, y < h / 2 ? (x < w / 2 ? kTL : kTR) : (x < w / 2 ? kBL : kBR));
    }
};

// A model over a 256 x 256 host image with axes 0 ... 255.
struct Figure {
    HostBitmap host;
    VqMatrixNumeral m;
    VqPrintoutImage s;
    explicit Figure(int w = 256, int h = 256) : host(w, h)
    {
        m.ImageBitmap = &host.bmp;
        m.ImageColumns = w;
        m.ImageRows = h;
        m.XMin = 0;
        m.XMax = w - 1;
        m.YMin = 0;
        m.YMax = h - 1;
        m.XName = "Column";
        m.YName = "Intensity";
        m.YUnit = "arb.";
    }
    // Takes figure millimetres measured from the bottom left and reads the 900-dpi canvas, which
    // must have been allocated by Render or Allocate beforehand.
    TColor At(long double x, long double y) const { return PixelOf(s.Bitmap900, s.XToPixel(x), s.YToPixel(y)); }
    // Whether any pixel of colour c lies in the figure rectangle [x0, x1] x [y0, y1] (mm).
    bool Any(TColor c, long double x0, long double y0, long double x1, long double y1) const
    {
        // Pixel rows count downwards while figure y counts upwards, so the scan starts at the row
        // of y1, the upper edge, and ends at the row of y0.
        for (int y = s.YToPixel(y1); y <= s.YToPixel(y0); ++y)
            for (int x = s.XToPixel(x0); x <= s.XToPixel(x1); ++x)
                if (PixelOf(s.Bitmap900, x, y) == c) return true;
        return false;
    }
    // x of axis value t on the image rectangle (centres of the first and last column at XMin, XMax).
    long double X(long double t) const
    {
        // The axis values belong to pixel centres, so the image edges lie half a column further
        // out. For 0 ... 255 over 256 columns d is 1 and the range -0.5 ... 255.5 fills the 70 mm:
        // X(0) = 15 + 70 * 0.5 / 256 = 15.14 mm. This needs at least two columns, as one would
        // divide by zero.
        const long double d = (m.XMax - m.XMin) / (m.ImageColumns - 1);
        return LinearMap(m.LeftMargin_mm, m.LeftMargin_mm + m.ImageWidth_mm, t, m.XMin - d / 2, m.XMax + d / 2);
    }
    long double Y(long double t) const
    {
        const long double d = (m.YMax - m.YMin) / (m.ImageRows - 1);
        return LinearMap(m.BottomMargin_mm, m.BottomMargin_mm + m.ImageHeight_mm, t, m.YMin - d / 2, m.YMax + d / 2);
    }
};

TEST(FigurePlain, ImageFrameTicksNumeralsAndTitles)
{
    Figure f;
    f.m.Render(f.s);
    // The image spans 15 to 85 mm on both axes, so its middle is at 50 and the quadrant centres at
    // 32.5 and 67.5. Most fixed positions below rest on this layout.
    EXPECT_EQ(f.m.Width_mm, 87);
    EXPECT_EQ(f.m.Height_mm, 87);
    EXPECT_EQ(f.s.Bitmap300->Width(), 1024);
    EXPECT_EQ(f.s.Bitmap300->Height(), 1024);
    // Each quadrant in its quarter, upright.
    EXPECT_EQ(f.At(32.5L, 67.5L), kTL);
    EXPECT_EQ(f.At(67.5L, 67.5L), kTR);
    EXPECT_EQ(f.At(32.5L, 32.5L), kBL);
    EXPECT_EQ(f.At(67.5L, 32.5L), kBR);
    // The frame in PenColor; a margin point white.
    EXPECT_EQ(f.At(15, 50), clGray);
    EXPECT_EQ(f.At(85, 60), clGray);
    EXPECT_EQ(f.At(60, 15), clGray);
    EXPECT_EQ(f.At(40, 85), clGray);
    EXPECT_EQ(f.At(8, 86), clWhite);
    // Main ticks at 0, 100, 200 (3 mm), sub ticks every 20 (2 mm), bottom and top, into the image.
    EXPECT_EQ(f.m.XMainStep, 100);
    EXPECT_EQ(f.m.XSubStep, 20);
    // A point 2.6 mm in from the frame tells the tick kinds apart: a main tick of 3 mm covers it,
    // a sub tick of 2 mm does not.
    for (long double t : {0.0L, 100.0L, 200.0L}) {
        EXPECT_EQ(f.At(f.X(t), 15 + 2.6L), clGray) << static_cast<double>(t);
        EXPECT_EQ(f.At(f.X(t), 85 - 2.6L), clGray) << static_cast<double>(t);
        // The tick at 0 stands only 0.14 mm from the left frame line, whose own pen can colour the
        // point above the tick, so the end of the tick is checked for the others only.
        if (t > 0) {
            EXPECT_NE(f.At(f.X(t), 15 + 3.5L), clGray) << static_cast<double>(t);
        }
        EXPECT_EQ(f.At(15 + 2.6L, f.Y(t)), clGray) << static_cast<double>(t);
        EXPECT_EQ(f.At(85 - 2.6L, f.Y(t)), clGray) << static_cast<double>(t);
    }
    for (long double t : {20.0L, 140.0L, 240.0L}) {
        EXPECT_EQ(f.At(f.X(t), 15 + 1.5L), clGray) << static_cast<double>(t);
        EXPECT_NE(f.At(f.X(t), 15 + 2.6L), clGray) << static_cast<double>(t);
    }
    // 10 lies halfway between the sub ticks at 0 and 20, so grey here would mean a finer step than
    // 20.
    EXPECT_NE(f.At(f.X(10), 15 + 1.5L), clGray);
    // Numerals under the main ticks, nothing between them.
    for (long double t : {0.0L, 100.0L, 200.0L})
        EXPECT_TRUE(f.Any(clBlack, f.X(t) - 1.5L, 11, f.X(t) + 1.5L, 13.8L)) << static_cast<double>(t);
    EXPECT_FALSE(f.Any(clBlack, f.X(50) - 1, 10.5L, f.X(50) + 1, 13.8L));
    EXPECT_FALSE(f.Any(clBlack, f.X(150) - 1, 10.5L, f.X(150) + 1, 13.8L));
    // The Y title left of the numerals: a box taller than wide.
    int left = 1 << 30, right = -1, top = 1 << 30, bottom = -1;
    // Collects the bounding box of all black pixels in the leftmost 6.5 mm, the strip that holds
    // the title but not the numerals.
    for (int y = 0; y < f.s.Bitmap900->Height(); ++y)
        for (int x = 0; x < f.s.XToPixel(6.5L); ++x)
            if (PixelOf(f.s.Bitmap900, x, y) == clBlack) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    // right keeps its start value -1 if no black pixel was found, and the box would then mean
    // nothing, so the test stops here.
    ASSERT_GE(right, 0);
    // A height of more than three times the width shows that the text runs along the axis. The
    // next check wants its middle within 1 mm of the image middle at 50 mm.
    EXPECT_GT(bottom - top, 3 * (right - left));
    EXPECT_LT(std::abs((top + bottom) / 2 - f.s.YToPixel(50)), f.s.MmToPixels(1));
}

TEST(FigurePlain, TickLengthsEmptyAxesAndRefusals)
{
    {
        Figure f;
        // The expectations fit lengths cut down to whole millimetres: 2.7 acts as 2, which covers
        // 1.5 mm but not 2.6 mm, and 0.8 acts as 0, which leaves no sub tick even at 0.6 mm.
        f.m.MainTickLength = 2.7L;
        f.m.SubTickLength = 0.8L;
        f.m.Render(f.s);
        EXPECT_EQ(f.At(f.X(100), 15 + 1.5L), clGray);
        EXPECT_NE(f.At(f.X(100), 15 + 2.6L), clGray);
        EXPECT_NE(f.At(f.X(20), 15 + 0.6L), clGray);
    }
    {
        // Reversed x axis: no x ticks or numerals; a zero y range: none there either.
        Figure f;
        f.m.XMin = 255;
        f.m.XMax = 0;
        f.m.YMin = f.m.YMax = 3;
        f.m.Render(f.s);
        EXPECT_NE(f.At(f.X(100), 15 + 1.5L), clGray);
        EXPECT_FALSE(f.Any(clBlack, 15, 10.5L, 85, 13.8L));
        // The strip from 9 to 14 mm is where the y numerals would stand, clear of the title on its
        // left and the frame on its right.
        EXPECT_FALSE(f.Any(clBlack, 9, 16, 14, 84));
        // An axis without ticks must not stop the rest: frame and image are still drawn.
        EXPECT_EQ(f.At(15, 50), clGray);
        EXPECT_EQ(f.At(32.5L, 67.5L), kTL);
    }
    {
        // One column: that axis gets no ticks, the other keeps its own.
        Figure f(1, 256);
        // The image now ends at 15 + 20 = 35 mm, which bounds the search for x numerals. Only Y()
        // is used for the tick position, since X() has no column spacing to work with here.
        f.m.ImageWidth_mm = 20;
        f.m.Render(f.s);
        EXPECT_FALSE(f.Any(clBlack, 15, 10.5L, 35, 13.8L));
        EXPECT_EQ(f.At(15 + 2.6L, f.Y(100)), clGray);
    }
    // Three ways to have no image: a column count of zero, a bitmap without pixels and no bitmap
    // at all. They must give the same message.
    for (int which = 0; which < 3; ++which) {
        Figure f;
        if (which == 0) f.m.ImageColumns = 0;
        if (which == 1) f.host.bmp.SetSize(0, 0);
        if (which == 2) f.m.ImageBitmap = nullptr;
        EXPECT_EQ(vqtest::LogicErrorText([&] { f.m.Render(f.s); }), "Image is empty") << which;
        // The refusal comes before the canvas is allocated, so a failed first Render leaves no
        // bitmap behind.
        EXPECT_EQ(f.s.Bitmap900, nullptr);
    }
}

TEST(FigurePlain, TickStepsAndNumerals)
{
    // In these rows the main step is 1, 2 or 5 times a power of ten. The sub step is a fifth of
    // it, except under a 2, where it is a quarter for ranges such as 9 and 95 and a half for 10,
    // 100 or 1.1. A reversed range such as 1000 ... 0 still gives positive steps.
    const struct {
        long double a, b, main, sub;
    } cases[] = {
        {0, 255, 100, 20}, {-1, 1, 0.5L, 0.1L}, {0, 1.1L, 0.2L, 0.1L}, {0, 95, 20, 5},
        {0, 1.2L, 0.5L, 0.1L}, {0, 2.5L, 1, 0.2L}, {0, 9, 2, 0.5L}, {0, 10, 2, 1},
        {0, 100, 20, 10}, {1000, 0, 200, 100}, {0, 0.001L, 0.0002L, 0.0001L},
    };
    for (const auto& c : cases) {
        // The start value -1 is no valid step, so a result that was never written shows up as a
        // failure.
        long double main = -1, sub = -1;
        ChooseTickSteps(main, sub, c.a, c.b);
        // The tolerance is relative because the expected steps run from 0.0001 to 200; one
        // absolute bound would be too loose at one end or too tight at the other.
        EXPECT_NEAR(static_cast<double>(main), static_cast<double>(c.main), 1e-12 * static_cast<double>(c.main))
            << static_cast<double>(c.a) << ".." << static_cast<double>(c.b);
        EXPECT_NEAR(static_cast<double>(sub), static_cast<double>(c.sub), 1e-12 * static_cast<double>(c.sub))
            << static_cast<double>(c.a) << ".." << static_cast<double>(c.b);
    }
    long double main = -1, sub = -1;
    // A range of zero length gives steps of 0, which have to be written over the -1.
    ChooseTickSteps(main, sub, 3, 3);
    EXPECT_EQ(main, 0);
    EXPECT_EQ(sub, 0);
    // A value that is mere rounding noise against the range of 0.7 prints as a plain 0, as happens
    // when ticks are reached by repeated adding. Large values keep eight significant digits.
    EXPECT_EQ(TickNumeralText(1e-17L, -0.35L, 0.35L), "0");
    EXPECT_EQ(TickNumeralText(0.1L, -0.35L, 0.35L), "0.1");
    EXPECT_EQ(TickNumeralText(123456789, 0, 1e9L), "1.2345679e+08");
    EXPECT_EQ(AxisTitleText("Angle", "deg."), "Angle (deg.)");
    EXPECT_EQ(AxisTitleText("Angle", ""), "Angle");
}

TEST(FigurePlain, Marks)
{
    Figure f;
    f.m.YMin = 0;
    f.m.YMax = 127.5L;  // the y scale is half the x scale
    // Builds a mark with a 1 mm pen, twice the 0.5 mm set for the frame below, so that the outline
    // widths tell which pen was used. Fields not set here keep their defaults.
    auto mark = [](const char* style, long double x, long double y, long double r1, long double r2, TColor c) {
        VqMNMark k;
        k.Style_ = style;
        k.X_ = x;
        k.Y_ = y;
        k.R1_ = r1;
        k.R2_ = r2;
        k.PenWidth_mm_ = 1;
        k.PenColor_ = c;
        return k;
    };
    // Style letters are case-sensitive: the last mark has a capital C and must leave no maroon
    // pixel.
    f.m.Marks = {mark("c", 60, 95, 20, 0, clFuchsia), mark("s", 190, 95, 20, 0, clAqua),
                 mark("e", 60, 30, 30, 10, clPurple), mark("r", 190, 30, 30, 10, clTeal),
                 mark("C", 128, 64, 10, 0, clMaroon)};
    f.m.PenWidth_mm = 0.5L;
    f.m.Render(f.s);
    const long double mmX = 70.0L / 256, mmY = 70.0L / 128;  // mm per axis unit
    // Circle radius 20 x units; square half side 20 x units on both axes.
    EXPECT_EQ(f.At(f.X(60) + 20 * mmX, f.Y(95)), clFuchsia);
    // The radius in y uses the x scale as well, so the circle stays round: 20 * 70 / 256 = 5.47 mm
    // both ways. With the y scale it would be 10.94 mm, the place where the square is checked to
    // be absent.
    EXPECT_EQ(f.At(f.X(60), f.Y(95) + 20 * mmX), clFuchsia);
    EXPECT_EQ(f.At(f.X(190) + 20 * mmX, f.Y(95)), clAqua);
    EXPECT_EQ(f.At(f.X(190), f.Y(95) + 20 * mmX), clAqua);
    EXPECT_NE(f.At(f.X(190), f.Y(95) + 20 * mmY), clAqua);
    // Ellipse and rectangle scale each half axis by its own axis instead: 30 x units are 8.20 mm
    // across and 10 y units are 5.47 mm up.
    EXPECT_EQ(f.At(f.X(60) + 30 * mmX, f.Y(30)), clPurple);
    EXPECT_EQ(f.At(f.X(60), f.Y(30) + 10 * mmY), clPurple);
    // Halfway up the side at full half width is a point that a rectangle passes through and an
    // ellipse does not.
    EXPECT_EQ(f.At(f.X(190) + 30 * mmX, f.Y(30) + 5 * mmY), clTeal);
    EXPECT_EQ(f.At(f.X(190), f.Y(30) - 10 * mmY), clTeal);
    // A pen width of 1 mm: 35 pixels across the outline.
    int width = 0;
    // Counts the coloured pixels in a window of 80 around the outline. At 900 dpi 1 mm is 900 /
    // 25.4 = 35.4 pixels.
    for (int x = f.s.XToPixel(f.X(60) + 20 * mmX) - 40; x < f.s.XToPixel(f.X(60) + 20 * mmX) + 40; ++x)
        width += PixelOf(f.s.Bitmap900, x, f.s.YToPixel(f.Y(95))) == clFuchsia;
    EXPECT_NEAR(width, 35, 2);
    EXPECT_FALSE(f.Any(clMaroon, 15, 15, 85, 85));
    // The ticks after the marks keep the frame's 0.5 mm pen.
    int tick = 0;
    // The row 2 mm above the frame line cuts through the main tick at 100. 0.5 mm are 17.7 pixels,
    // so a pen left at the marks' 1 mm would give about 35.
    for (int x = f.s.XToPixel(f.X(100)) - 30; x < f.s.XToPixel(f.X(100)) + 30; ++x)
        tick += PixelOf(f.s.Bitmap900, x, f.s.YToPixel(15 + 2)) == clGray;
    EXPECT_NEAR(tick, 18, 1);
}

// Coordinates are in metres, so 1e-10 is one angstrom.
VqAtomPosition Site(const std::string& name, long double x, long double y, long double z)
{
    VqAtomPosition p;
    p.name = name;
    p.position.SetX(x);
    p.position.SetY(y);
    p.position.SetZ(z);
    return p;
}

TEST(FigureAtoms, StructureListAndAttributes)
{
    VqMatrixNumeral m;
    m.Clusters.resize(11);
    // Two Fe atoms in one cluster share a single attribute entry, as the key is made of the
    // cluster name and the atom name.
    m.Clusters[2] = {Site("Fe", 0, 0, 0), Site("O", 1e-10L, 0, 0), Site("Fe", 2e-10L, 0, 0)};
    m.Clusters[10] = {Site("Fe", 0, 0, 0)};
    m.RebuildStructureList();
    m.RebuildAtomAttributes();
    ASSERT_EQ(m.StructureNames.size(), 11u);
    EXPECT_EQ(m.StructureNames[0], "Cluster 0");
    EXPECT_EQ(m.StructureNames[10], "Cluster 10");
    // Empty clusters are listed too and start out visible.
    EXPECT_EQ(std::count(m.StructureVisible.begin(), m.StructureVisible.end(), true), 11);
    std::vector<std::string> keys;
    for (const auto& [key, a] : m.AtomAttributes) {
        keys.push_back(key);
        EXPECT_EQ(a.Name, key);
        EXPECT_EQ(a.Color, 0x00FF00);
        EXPECT_EQ(a.PenWidth_mm, 0.5L);
        EXPECT_EQ(a.Radius_m, 5e-11L);
        EXPECT_TRUE(a.Visible);
    }
    // The keys are ordered as text, so "Cluster 10" comes before "Cluster 2".
    EXPECT_EQ(keys, (std::vector<std::string>{"Cluster 10:Fe", "Cluster 2:Fe", "Cluster 2:O"}));
    // Both rebuild calls put the defaults back over earlier edits. Colours, radii and visibility
    // must therefore be set after the rebuild, as the overlay tests do.
    m.AtomAttributes["Cluster 2:O"].Color = clRed;
    m.StructureVisible[2] = false;
    m.RebuildStructureList();
    m.RebuildAtomAttributes();
    EXPECT_EQ(m.AtomAttributes["Cluster 2:O"].Color, 0x00FF00);
    EXPECT_TRUE(m.StructureVisible[2]);
}

TEST(FigureAtoms, PlainOverlay)
{
    // Axes in angstrom: -12.75 ... 12.75 over 256 columns, 0.1 angstrom a column.
    Figure f;
    // The host is painted white because its top-right quadrant is lime, the default colour of the
    // atoms.
    f.host.bmp.Canvas()->Brush()->SetColor(clWhite);
    f.host.bmp.Canvas()->FillRect(TRect(0, 0, 256, 256));
    f.m.XMin = f.m.YMin = -12.75L;
    f.m.XMax = f.m.YMax = 12.75L;
    f.m.Clusters.resize(1);
    // Each atom tests one rule: B lies 0.5e-11 m off the plane and is drawn, C at 2e-11 m is not;
    // D sits exactly on XMax and counts as inside, E is just beyond YMax and is left out; F is
    // hidden through its attributes.
    f.m.Clusters[0] = {Site("A", 0, 0, 0),          Site("B", 5e-10L, 0, 0.5e-11L), Site("C", 0, 5e-10L, 2e-11L),
                       Site("D", 12.75e-10L, 0, 0), Site("E", 0, 12.8e-10L, 0),     Site("F", -5e-10L, -5e-10L, 0)};
    f.m.RebuildStructureList();
    f.m.RebuildAtomAttributes();
    f.m.AtomAttributes["Cluster 0:F"].Visible = false;
    f.m.AtomAttributes.erase("Cluster 0:A");  // drawn with the constructor's 0.4 mm
    f.m.Render(f.s);
    const long double r = 0.5L * 70 / 25.6L;  // 0.5 angstrom in mm
    EXPECT_EQ(f.At(f.X(0) + r, f.Y(0)), clLime);
    EXPECT_EQ(f.At(f.X(5) + r, f.Y(0)), clLime);
    EXPECT_FALSE(f.Any(clLime, f.X(0) - 2 * r, f.Y(5) - 2 * r, f.X(0) + 2 * r, f.Y(5) + 2 * r));  // z = 2e-11
    // D is probed at the top of its circle, since its right side would lie beyond the image edge.
    EXPECT_EQ(f.At(f.X(12.75L), f.Y(0) + r), clLime);  // on XMax
    EXPECT_FALSE(f.Any(clLime, f.X(0) - 2 * r, f.Y(12.8L) - 2 * r, f.X(0) + 2 * r, f.Y(12.8L)));
    EXPECT_FALSE(f.Any(clLime, f.X(-5) - 2 * r, f.Y(-5) - 2 * r, f.X(-5) + 2 * r, f.Y(-5) + 2 * r));
    int outline = 0;
    // The width tells which pen was used: 0.4 mm are 14.2 pixels, the 0.5 mm of a regular
    // attribute entry would be 17.7.
    for (int x = f.s.XToPixel(f.X(0) + r) - 20; x < f.s.XToPixel(f.X(0) + r) + 20; ++x)
        outline += PixelOf(f.s.Bitmap900, x, f.s.YToPixel(f.Y(0))) == clLime;
    EXPECT_NEAR(outline, 14, 1);  // 0.4 mm

    f.m.PlaneNormal.Clear();
    EXPECT_EQ(vqtest::LogicErrorText([&] { f.m.Render(f.s); }), "Vector is Zero");
    f.m.PlaneNormal.SetZ(1);
    // With a valid normal again, Mode 2 leaves the same clusters undrawn.
    f.m.Mode = 2;
    f.m.Render(f.s);
    EXPECT_FALSE(f.Any(clLime, 15, 15, 85, 85));
}

TEST(FigureAtoms, SphereOverlay)
{
    Figure f;
    f.host.bmp.Canvas()->Brush()->SetColor(clWhite);
    f.host.bmp.Canvas()->FillRect(TRect(0, 0, 256, 256));
    f.m.Mode = 1;
    // The grid is switched off so that its lines cannot cover the thin atom outlines.
    f.m.GridEnabled = false;
    f.m.Clusters.resize(1);
    // The origin atom, one at 2.5 angstrom 30 degrees off +z towards +x, one inside its own radius.
    const long double t = 30 * kPi / 180;
    // A sphere of 0.5 angstrom at 2.5 angstrom is seen from the origin under the half angle
    // asin(0.5 / 2.5) = 11.54 degrees. B is only 0.32 angstrom away, less than its radius, and O
    // has no direction at all, so neither gives a circle.
    f.m.Clusters[0] = {Site("O", 0, 0, 0), Site("A", 2.5e-10L * std::sin(t), 0, 2.5e-10L * std::cos(t)),
                       Site("B", 0, -0.3e-10L, 0.1e-10L)};
    f.m.RebuildStructureList();
    f.m.RebuildAtomAttributes();
    f.m.AtomAttributes["Cluster 0:A"].Color = clRed;
    f.m.AtomAttributes["Cluster 0:A"].PenWidth_mm = 0.1L;
    f.m.AtomAttributes["Cluster 0:O"].Color = clBlue;
    f.m.AtomAttributes["Cluster 0:O"].Radius_m = 1e-9L;
    f.m.AtomAttributes["Cluster 0:B"].Color = clFuchsia;
    f.m.Render(f.s);
    // Azimuthal equidistant: polar angle p lands at p / 90 of the disc radius (35 mm) from the centre.
    const long double alpha = std::asin(0.2L) * 180 / kPi;  // 11.54 degrees
    int red = 0, off = 0;
    // Instead of probing a few points, this maps each red pixel back to a direction and measures
    // its angle to atom A, which must equal alpha all round the outline.
    for (int y = 0; y < f.s.Bitmap900->Height(); ++y)
        for (int x = 0; x < f.s.Bitmap900->Width(); ++x) {
            if (PixelOf(f.s.Bitmap900, x, y) != clRed) continue;
            ++red;
            // Back through the map: pixel c = (W - 1) / 2 at the centre, polar angle p at p / 90 of c.
            const long double c = 127.5L, mmPerPixel = 70.0L / 257, centre = 15 + 70 * (c + 0.5L) / 257;
            // PixelsToMm(y) counts from the top, so it is taken from the figure height of 87 mm to
            // get a y that points up.
            const long double dx = f.s.PixelsToMm(x) - centre, dy = (87 - f.s.PixelsToMm(y)) - centre;
            const long double polar = std::hypot(dx, dy) / (c * mmPerPixel) * 90 * kPi / 180;
            const long double phi = std::atan2(dy, dx);
            // The y component is not needed, because A lies in the xz plane and the dot product
            // uses only x and z. The absolute value accepts the circle on either side of the
            // centre.
            const long double ux = std::sin(polar) * std::fabs(std::cos(phi)), uz = std::cos(polar);
            const long double angle = std::acos(ux * std::sin(t) + uz * std::cos(t)) * 180 / kPi;
            // The 0.1 mm pen covers about 0.26 degrees on a disc with 35 mm for 90 degrees, so 0.6
            // leaves room for pixel rounding.
            off += std::fabs(angle - alpha) > 0.6L;
        }
    // Without a lower bound on the count, an empty figure would pass the check for stray pixels.
    EXPECT_GT(red, 500);
    EXPECT_EQ(off, 0);
    EXPECT_FALSE(f.Any(clBlue, 15, 15, 85, 85));
    EXPECT_FALSE(f.Any(clFuchsia, 15, 15, 85, 85));

    f.m.MapType = 7;
    // Called directly because an unknown map also makes the grid and the scale throw, each with a
    // message of its own.
    EXPECT_EQ(vqtest::LogicErrorText([&] { f.m.DrawAtomsSphere(f.s); }), "Undefined map");
}

// A sphere-mode figure over a white host image.
struct SphereFigure : Figure {
    explicit SphereFigure(int w = 256, int h = 256) : Figure(w, h)
    {
        host.bmp.Canvas()->Brush()->SetColor(clWhite);
        host.bmp.Canvas()->FillRect(TRect(0, 0, w, h));
        m.Mode = 1;
        m.ImageWidth_mm = 50;
        // Comes after the mode and width are set, since it lays the model out from the fields as
        // they stand.
        SetDefaultLayout(m);
    }
    // The centre and radius come from the model's current layout fields, so use them once Render
    // or ComputeLayout has run.
    long double Cx() const { return m.LeftMargin_mm + m.ImageWidth_mm / 2; }
    long double Cy() const { return m.BottomMargin_mm + m.ImageHeight_mm / 2; }
    long double R() const { return m.ImageWidth_mm / 2; }
    // The angle runs clockwise from straight up: 0 is above the centre and 90 to the right. The
    // ring helpers in the scale tests count counter-clockwise from the right instead.
    TColor Polar(long double r, long double phi_deg) const
    {
        const long double p = phi_deg * kPi / 180;
        return At(Cx() + r * std::sin(p), Cy() + r * std::cos(p));
    }
};

TEST(FigureSphere, Grid)
{
    // A step of 15 gives circles at 75, 60 ... 15 degrees, that is 75 / 90 = 5 / 6 of R and so on,
    // and 360 / 15 = 24 lines that begin at the innermost circle. The row with 60 expects its
    // lines to run into the centre.
    const struct {
        int map;
        long double step;
        std::vector<long double> circles;  // fractions of R
        int lines;
        long double lineStart;             // fraction of R
    } cases[] = {
        {0, 15, {5 / 6.0L, 4 / 6.0L, 3 / 6.0L, 2 / 6.0L, 1 / 6.0L}, 24, 1 / 6.0L},
        {0, 45, {0.5L}, 8, 0.5L},
        {0, 60, {}, 6, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<double>(c.step));
        SphereFigure f;
        f.m.MapType = c.map;
        f.m.SmTickMinorStep = c.step;
        f.m.Render(f.s);
        const long double R = f.R();
        // Half a step plus one degree points between two radial lines, so the green found there
        // belongs to the circle.
        for (long double fr : c.circles) EXPECT_EQ(f.Polar(fr * R, c.step / 2 + 1), clGreen) << static_cast<double>(fr);
        for (int k = 0; k < c.lines; ++k) {
            const long double phi = k * 360.0L / c.lines;
            EXPECT_EQ(f.Polar(0.9L * R, phi), clGreen) << k;
            EXPECT_EQ(f.Polar(0.9L * R, phi + 180.0L / c.lines), clWhite) << k;
            if (c.lineStart > 0) {
                EXPECT_NE(f.Polar(c.lineStart * R * 0.8L, phi), clGreen) << k;
            }
        }
        if (c.lineStart == 0) {
            EXPECT_EQ(f.Polar(0.1L * R, 0), clGreen);
        }
    }
    {
        // Gnomonic at 60 degrees: the 75 degree circle lies outside and is not drawn.
        SphereFigure f;
        f.m.MapType = 2;
        f.m.ComputeLayout();
        // The grid is drawn on its own here, so the layout, the canvas size and the allocation
        // have to be done by hand first, in this order.
        f.s.SetSizeMm(f.m.Width_mm, f.m.Height_mm);
        f.s.Allocate();
        f.m.DrawSphereGrid(f.s);
        EXPECT_FALSE(f.Any(clGreen, f.Cx() + f.R() + 0.3L, f.Cy() + 3, f.m.Width_mm, f.Cy() + 4));
        // Gnomonic radii grow with the tangent: 45 degrees lands at R * tan 45 / tan 60 = 0.58 R,
        // while 75 degrees would land at 2.15 R.
        EXPECT_EQ(f.Polar(f.R() / std::tan(60 * kPi / 180), 8.5L), clGreen);  // the 45 degree circle
    }
    {
        SphereFigure f;
        f.m.MapType = 7;
        f.m.GridEnabled = false;
        f.s.SetSizeMm(10, 10);
        f.s.Allocate();
        // With the grid disabled the call returns before it looks at the map, so the unknown type
        // 7 raises nothing.
        f.m.DrawSphereGrid(f.s);
        f.m.GridEnabled = true;
        EXPECT_EQ(vqtest::LogicErrorText([&] { f.m.DrawSphereGrid(f.s); }), "Projection is not selected.");
        EXPECT_EQ(vqtest::LogicErrorText([&] { f.m.Render(f.s); }), "Projection is not selected.");
        EXPECT_FALSE(f.Any(clGreen, 0, 0, f.m.Width_mm, f.m.Height_mm));
    }
}

TEST(FigureSphere, SequenceRimAndRefusals)
{
    {
        SphereFigure f;
        f.m.NumeralType_ = 2;
        f.m.Marks = {VqMNMark{"c", 128, 128, 20, 0, 0, 0.5L, clRed}};
        // The unknown numeral type fails only when the scale is drawn. What is on the canvas by
        // then shows the order: grid, rim and marks come earlier.
        EXPECT_EQ(vqtest::LogicErrorText([&] { f.m.Render(f.s); }), "INTERNAL ERROR");
        EXPECT_EQ(f.Polar(0.9L * f.R(), 0), clGreen);   // grid
        EXPECT_EQ(f.Polar(f.R(), 10), clGray);          // rim
        EXPECT_TRUE(f.Any(clRed, f.Cx() - 10, f.Cy() - 10, f.Cx() + 10, f.Cy() + 10));
    }
    {
        // The rim masks the ring from R to 1.5 R with white; a tall image keeps what lies beyond.
        SphereFigure f(256, 512);
        f.host.bmp.Canvas()->Brush()->SetColor(clNavy);
        f.host.bmp.Canvas()->FillRect(TRect(0, 0, 256, 512));
        // This mark sits near the top of the tall image, about 1.9 R above the centre, and so
        // outside the masked ring.
        f.m.Marks = {VqMNMark{"c", 128, 500, 5, 0, 0, 0.5L, clRed}};
        f.m.Render(f.s);
        // 0.42 R at 52 degrees lies between the circles at 1/3 and 1/2 of R and between the lines
        // at 45 and 60, so the host image shows through.
        EXPECT_EQ(f.Polar(0.42L * f.R(), 52), clNavy);
        EXPECT_EQ(f.Polar(1.2L * f.R(), 0), clWhite);
        EXPECT_EQ(f.Polar(1.6L * f.R(), 0), clNavy);
        EXPECT_TRUE(f.Any(clRed, f.Cx() - 5, f.Cy() + 1.6L * f.R(), f.Cx() + 5, f.Cy() + 2 * f.R()));
    }
    // A minor step that is too small, a major step of zero and a negative minor step are each
    // refused.
    for (auto steps : {std::pair{0.5L, 30.0L}, {15.0L, 0.0L}, {-15.0L, 30.0L}}) {
        SphereFigure f;
        f.m.SmTickMinorStep = steps.first;
        f.m.SmTickMajorStep = steps.second;
        EXPECT_EQ(vqtest::LogicErrorText([&] { f.m.Render(f.s); }), "Illegal tick step");
    }
}

TEST(FigureSphere, ScaleA)
{
    SphereFigure f;
    f.m.Render(f.s);
    const long double R = f.R(), s = f.m.SubTickLength;
    // Ring cells: silver 0-15, 30-45, ...; white between; ticks every 15 degrees (counter-clockwise from +x).
    auto ring = [&](long double deg, long double r) {
        const long double a = deg * kPi / 180;
        return f.At(f.Cx() + r * std::cos(a), f.Cy() + r * std::sin(a));
    };
    for (int j = 0; j < 360; j += 30) {
        EXPECT_EQ(ring(j + 7.5L, R + s / 2), 0xC0C0C0) << j;
        EXPECT_EQ(ring(j + 22.5L, R + s / 2), clWhite) << j;
        EXPECT_EQ(ring(j, R + s / 2), clGray) << j;
        EXPECT_EQ(ring(j + 15, R + s / 2), clGray) << j;
    }
    // Ruler: minor ticks at Cx +- R a / 90, major ticks and numerals at -90, -60, ..., 90.
    const long double y0 = f.m.BottomMargin_mm - s - f.m.MainTickLength;
    for (int a = -75; a <= 75; a += 15) EXPECT_EQ(f.At(f.Cx() + R * a / 90, y0 + s / 2), clGray) << a;
    EXPECT_NE(f.At(f.Cx() + R * 7.5L / 90, y0 + s / 2), clGray);
    for (int a = -90; a <= 90; a += 30) {
        // The two end ticks are probed 0.1 mm further inwards, because they stand at the very ends
        // of the ruler.
        EXPECT_EQ(f.At(f.Cx() + R * a / 90 - (a == 90 ? 0.1L : a == -90 ? -0.1L : 0), y0 + s + 0.5L), clGray) << a;
        EXPECT_TRUE(f.Any(clBlack, f.Cx() + R * a / 90 - 1.5L, y0 - 4, f.Cx() + R * a / 90 + 1.5L, y0 - 1.2L)) << a;
    }
    EXPECT_FALSE(f.Any(clBlack, f.Cx() + R * 15 / 90 - 0.8L, y0 - 4, f.Cx() + R * 15 / 90 + 0.8L, y0 - 1.2L));

    // A wider disc keeps the 90 degree numeral clear of the place of the 60 degree one.
    SphereFigure ortho;
    ortho.m.MapType = 3;
    ortho.m.ImageWidth_mm = 100;
    ortho.m.Render(ortho.s);
    // Here ticks follow the sine: 60 degrees is at 50 * 0.866 = 43.3 mm, 6.7 mm from the one at
    // 90. The tick is drawn but its numeral is left out. y0 still fits, as only the image width
    // was changed after the default layout.
    const long double x60 = ortho.Cx() + ortho.R() * std::sin(60 * kPi / 180);
    EXPECT_EQ(ortho.At(x60, y0 + s + 0.5L), clGray);
    EXPECT_FALSE(ortho.Any(clBlack, x60 - 1.5L, y0 - 4, x60 + 1.5L, y0 - 1.2L));
    EXPECT_TRUE(ortho.Any(clBlack, ortho.Cx() - 1.5L, y0 - 4, ortho.Cx() + 1.5L, y0 - 1.2L));

    SphereFigure bad;
    bad.m.MapType = 9;
    bad.m.GridEnabled = false;
    // The grid is off because it would throw first with its own message. The silver cell checked
    // below shows that the ring is drawn before the ruler fails.
    EXPECT_EQ(vqtest::LogicErrorText([&] { bad.m.Render(bad.s); }), "ERROR");
    const long double a = 7 * kPi / 180;
    EXPECT_EQ(bad.At(bad.Cx() + (R + s / 2) * std::cos(a), bad.Cy() + (R + s / 2) * std::sin(a)), 0xC0C0C0);
}

TEST(FigureSphere, ScaleB)
{
    SphereFigure f;
    f.m.NumeralType_ = 1;
    // The constructor laid the figure out for the default numeral type, so the layout is made
    // again for type 1.
    SetDefaultLayout(f.m);
    f.m.MapType = 9;
    f.m.GridEnabled = false;
    f.m.Render(f.s);
    // For this numeral type Render sets the map to 0, so the unknown type 9 raises no error.
    EXPECT_EQ(f.m.MapType, 0);
    const long double R = f.R(), s = f.m.SubTickLength;
    auto ring = [&](long double deg, long double r) {
        const long double a = deg * kPi / 180;
        return f.At(f.Cx() + r * std::cos(a), f.Cy() + r * std::sin(a));
    };
    for (int k = 0; k < 180; k += 30) {
        EXPECT_EQ(ring(k + 7.5L, R + s / 2), 0xC0C0C0) << k;
        EXPECT_EQ(ring(k + 22.5L, R + s / 2), clWhite) << k;
    }
    // The ring covers the upper half only; below the centre, straight bands at the left and right
    // edges of the image take its place.
    EXPECT_NE(ring(270, R + s / 2), 0xC0C0C0);
    // The left band's first cell (0 to 15 degrees below the centre) is silver, the right one white.
    const long double yCell = f.Cy() - R * 7.5L / 90;
    const long double L = f.m.LeftMargin_mm, Rt = L + f.m.ImageWidth_mm;
    EXPECT_EQ(f.At(L - s / 2, yCell), 0xC0C0C0);
    EXPECT_EQ(f.At(Rt + s / 2, yCell), clWhite);
    EXPECT_EQ(f.At(Rt + s / 2, f.Cy() - R * 22.5L / 90), 0xC0C0C0);
    // Numerals on the left only.
    EXPECT_TRUE(f.Any(clBlack, 0, f.Cy() - R * 30 / 90 - 1, L - s - 0.5L, f.Cy() - R * 30 / 90 + 1));
    EXPECT_FALSE(f.Any(clBlack, Rt + s + 0.2L, 0, f.m.Width_mm, f.m.Height_mm));
}

// Writes sample figures as PNG files into the build directory for viewing. It compares nothing, so
// it fails only if drawing or saving throws.
TEST(FigureSphere, SavedFigures)
{
    Figure plain;
    plain.m.XMin = plain.m.YMin = -90;
    plain.m.XMax = plain.m.YMax = 90;
    plain.m.XName = "Polar angle";
    plain.m.XUnit = "deg.";
    plain.m.YName = "Polar angle";
    plain.m.YUnit = "deg.";
    plain.m.Marks = {VqMNMark{"c", 30, 30, 10, 0, 0, 0.3L, clFuchsia}};
    plain.m.Render(plain.s);
    plain.s.Bitmap300->SaveToFile(std::string(PIXTABLE_BUILD_DIR) + "/pixtable_plain_300dpi.png");
    for (int type : {0, 1}) {
        SphereFigure f;
        HostBitmap quadrants(256, 256);
        // Swaps the white host image for the coloured quadrants, so that the saved picture shows
        // how the image lies under the grid.
        f.m.ImageBitmap = &quadrants.bmp;
        f.m.NumeralType_ = type;
        SetDefaultLayout(f.m);
        f.m.Render(f.s);
        f.s.Bitmap300->SaveToFile(std::string(PIXTABLE_BUILD_DIR) +
                                  (type == 0 ? "/pixtable_sphere_type_a_300dpi.png" : "/pixtable_sphere_type_b_300dpi.png"));
    }
}

}  // namespace
