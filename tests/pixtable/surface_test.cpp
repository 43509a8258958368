// The drawing surface in millimetres: conversions, allocation, reduction, shapes, fills, rings
// and text, checked on the 900-dpi canvas's pixels; a test sheet is saved for a person to see.
#include "pixtable/Printoutimage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "pixtable/Fontset.h"
#include "tests/common/vq_test_errors.h"

namespace {

// The L suffix keeps the digits beyond double precision.
constexpr long double kPi = 3.141592653589793238462643383279502884L;

// Colour of a pixel of a 24-bit bitmap, read from its B, G, R bytes.
TColor PixelOf(TBitmap* b, int x, int y)
{
    // Three bytes per pixel, so b must be a 24-bit bitmap and x and y must lie inside it; neither
    // is checked here.
    const unsigned char* p = b->ScanLine(y) + 3 * x;
    return RGB(p[2], p[1], p[0]);
}

int Count(TBitmap* b, const std::function<bool(TColor)>& pred)
{
    // The predicate's true adds 1. A bitmap without pixels gives 0.
    int n = 0;
    for (int y = 0; y < b->Height(); ++y)
        for (int x = 0; x < b->Width(); ++x) n += pred(PixelOf(b, x, y));
    return n;
}

// Matches the exact colour, so a blended edge pixel would not be counted.
int CountOf(TBitmap* b, TColor c) { return Count(b, [c](TColor v) { return v == c; }); }

// Starts inside out, so the first pixel found sets the four edges. Edges are inclusive, which
// makes the width right - left + 1, and right stays -1 when nothing was found.
struct Box {
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
};

Box InkBox(TBitmap* b, TColor ink)
{
    // Scans the whole bitmap and widens the box by each pixel of exactly the ink colour.
    Box box;
    for (int y = 0; y < b->Height(); ++y)
        for (int x = 0; x < b->Width(); ++x)
            if (PixelOf(b, x, y) == ink) {
                box.left = std::min(box.left, x);
                box.right = std::max(box.right, x);
                box.top = std::min(box.top, y);
                box.bottom = std::max(box.bottom, y);
            }
    return box;
}

// A surface of w x h millimetres, allocated.
struct Surface {
    VqPrintoutImage s;
    Surface(long double w, long double h)
    {
        // Allocate takes its dimensions from the size set here, so the order matters.
        s.SetSizeMm(w, h);
        s.Allocate();
    }
    TBitmap* canvas() const { return s.Bitmap900; }
};

TEST(PrintoutSurface, Conversions)
{
    // Nothing is allocated: the conversions need only the size in millimetres.
    VqPrintoutImage s;
    s.SetSizeMm(87, 87);
    // One pixel is 25.4 / 900 = 0.0282222 mm, so 0.5 mm is 17.7 pixels, rounded to 18.
    EXPECT_EQ(s.MmToPixels(0.5L), 18);
    EXPECT_EQ(s.XToPixel(0), 0);
    // Y grows upwards in millimetres and downwards in pixels: the top edge at 87 mm is row 0, and
    // 0 mm is 87 / 0.0282222 = 3082.7, rounded to 3083.
    EXPECT_EQ(s.YToPixel(87), 0);
    EXPECT_EQ(s.YToPixel(0), 3083);
    EXPECT_EQ(s.PixelsToMm(1000), 1000 * 0.0282222L);
    EXPECT_NEAR(static_cast<double>(s.PixelsToMm(1000)), 28.2222, 1e-12);
    // Positions outside the figure are not clamped: -35.4 rounds to -35. Clipping is left to the
    // drawing.
    EXPECT_EQ(s.XToPixel(-1), -35);
    // The first two arguments are the output range, then come the value and its own range: 10 +
    // (20 - 10) * 5 / 10 = 15.
    EXPECT_EQ(LinearMap(10, 20, 5, 0, 10), 15);
    EXPECT_EQ(LinearMap(10, 20, 0, 0, 10), 10);
}

TEST(PrintoutSurface, AllocationSizes)
{
    // Before Allocate there are no bitmaps, and a drawing call must throw instead of using a null
    // canvas.
    VqPrintoutImage empty;
    EXPECT_EQ(empty.Bitmap75, nullptr);
    EXPECT_EQ(empty.Bitmap900, nullptr);
    EXPECT_EQ(empty.TextAngle, 0);
    EXPECT_EQ(vqtest::LogicErrorText([&] { empty.SetPenColor(clRed); }), "Printout image is not allocated");

    const struct {
        // n and m are the pixel counts at 75 dpi, rounded down: 87 mm is 256.9 and gives 256, 10
        // mm is 29.5 and gives 29, and 0.35 mm is 1.03 and gives 1.
        long double w, h;
        int n, m;
    } cases[] = {{87, 87, 256, 256}, {10, 20, 29, 59}, {0.35L, 0.35L, 1, 1}};
    for (const auto& c : cases) {
        Surface f(c.w, c.h);
        SCOPED_TRACE(std::to_string(static_cast<double>(c.w)) + " x " + std::to_string(static_cast<double>(c.h)));
        const struct {
            TBitmap* b;
            // The other sizes are whole multiples of the 75-dpi one, not conversions of their own.
            // Reduction blocks of 3, 4 and 2 pixels therefore fit with no remainder.
            int k;
        } outputs[] = {{f.s.Bitmap75, 1}, {f.s.Bitmap150, 2}, {f.s.Bitmap300, 4}, {f.s.Bitmap900, 12}};
        for (const auto& o : outputs) {
            ASSERT_NE(o.b, nullptr);
            EXPECT_EQ(o.b->Width(), o.k * c.n);
            EXPECT_EQ(o.b->Height(), o.k * c.m);
            EXPECT_EQ(o.b->PixelFormat(), pf24bit);
        }
        // The starting pen is 18 pixels wide, which is 0.5 mm.
        EXPECT_EQ(f.s.Canvas()->Pen()->Width(), 18);
        // The canvas has 12 * 12 = 144 pixels for each 75-dpi pixel, and the whole of it must
        // start white.
        EXPECT_EQ(CountOf(f.canvas(), clWhite), 144 * c.n * c.m);
    }
}

TEST(PrintoutSurface, AllocateRefusesBadSizesAndKeepsTheFigure)
{
    Surface f(10, 10);
    // A refused Allocate has to leave the old bitmaps in place, so the pointer and the width of 12
    // * 29 pixels are checked after each failure.
    TBitmap* before = f.s.Bitmap900;
    const long double inf = std::numeric_limits<long double>::infinity();
    const long double nan = std::numeric_limits<long double>::quiet_NaN();
    const struct {
        // NaN fails every ordered comparison, so a plain test for a negative size would let it
        // through. The huge sizes must be refused before they are turned into integer pixel
        // counts, which cannot hold them. The 800 mm square needs 2,410,147,008 bytes, more than a
        // signed 32-bit count holds.
        long double w, h;
        const char* text;
    } cases[] = {
        {-1, 10, "Illegal figure size"},     {10, -0.5L, "Illegal figure size"},
        {nan, 10, "Illegal figure size"},    {10, inf, "Illegal figure size"},
        {1e9L, 10, "Figure too large"},      {10, 1e300L, "Figure too large"},
        {800, 800, "Figure too large"},  // 28344 x 28344 pixels of 3 bytes
    };
    for (const auto& c : cases) {
        f.s.SetSizeMm(c.w, c.h);
        EXPECT_EQ(vqtest::LogicErrorText([&] { f.s.Allocate(); }), c.text) << static_cast<double>(c.w);
        EXPECT_EQ(f.s.Bitmap900, before);
        EXPECT_EQ(f.s.Bitmap900->Width(), 12 * 29);
    }
}

TEST(PrintoutSurface, ReduceOnSyntheticBlocks)
{
    // 0.35 mm: a 12 x 12 canvas, 4 x 4 at 300 dpi, 2 x 2 at 150 dpi, 1 x 1 at 75 dpi. Byte k of a
    // pixel is blue (0), green (1) or red (2).
    using Fill = std::function<void(TBitmap*)>;
    auto uniform300 = [](int x300, int y300, int k, unsigned char v) {
        // Sets byte k of the 3 x 3 canvas block behind one 300-dpi pixel. Nine equal values
        // average to v exactly, so a case can choose its 300-dpi input directly. The returned
        // function captures by value because the arguments are gone when it runs.
        return [=](TBitmap* b) {
            for (int y = 3 * y300; y < 3 * y300 + 3; ++y)
                for (int x = 3 * x300; x < 3 * x300 + 3; ++x) b->ScanLine(y)[3 * x + k] = v;
        };
    };
    const struct {
        const char* what;
        Fill fill;
        int dpi, x, y, k;
        int want;
    } cases[] = {
        {"eight 255 and one 0 / 9", [](TBitmap* b) {
             // The sum is 8 * 255 = 2040, and 2040 / 9 = 226.7 is cut to 226, not rounded up.
             for (int y = 0; y < 3; ++y)
                 for (int x = 0; x < 3; ++x) b->ScanLine(y)[3 * x] = (x == 1 && y == 2) ? 0 : 255;
         }, 300, 0, 0, 0, 226},
        {"sixteen 255 >> 4", [](TBitmap*) {}, 75, 0, 0, 1, 255},
        {"sixteen with one 254 >> 4", uniform300(3, 3, 1, 254), 75, 0, 0, 1, 254},
        {"2 x 2 sum 1020 >> 2", [](TBitmap*) {}, 150, 1, 1, 2, 255},
        {"2 x 2 sum 1019 >> 2", uniform300(2, 2, 2, 254), 150, 1, 1, 2, 254},
        {"2 x 2 sum 3 >> 2", [&](TBitmap* b) {
             // Three ones and a zero add up to 3, and 3 >> 2 = 0. In the case of sixteen with one
             // 254 the sum is 15 * 255 + 254 = 4079, and 4079 >> 4 = 254.
             uniform300(0, 0, 2, 1)(b);
             uniform300(1, 0, 2, 1)(b);
             uniform300(0, 1, 2, 1)(b);
             uniform300(1, 1, 2, 0)(b);
         }, 150, 0, 0, 2, 0},
    };
    for (const auto& c : cases) {
        // A new white surface for each case, so bytes the fill does not touch count as 255.
        Surface f(0.35L, 0.35L);
        c.fill(f.canvas());
        f.s.Reduce();
        TBitmap* out = c.dpi == 300 ? f.s.Bitmap300 : c.dpi == 150 ? f.s.Bitmap150 : f.s.Bitmap75;
        EXPECT_EQ(out->ScanLine(c.y)[3 * c.x + c.k], c.want) << c.what;
    }
}

// Every output byte is its block of the next finer bitmap, reduced as Reduce reduces it.
void ExpectReducedFromCanvas(VqPrintoutImage& s)
{
    // Sums byte k over the f x f source pixels behind output pixel (c, r); the caller applies the
    // division that belongs to the step.
    auto block = [](TBitmap* src, int f, int r, int c, int k) {
        unsigned sum = 0;
        for (int dy = 0; dy < f; ++dy)
            for (int dx = 0; dx < f; ++dx) sum += src->ScanLine(f * r + dy)[3 * (f * c + dx) + k];
        return sum;
    };
    // Counting the differences gives one failure with a total instead of one for each wrong byte.
    int mismatches = 0;
    for (int r = 0; r < s.Bitmap300->Height(); ++r)
        for (int c = 0; c < s.Bitmap300->Width(); ++c)
            for (int k = 0; k < 3; ++k) mismatches += s.Bitmap300->ScanLine(r)[3 * c + k] != block(s.Bitmap900, 3, r, c, k) / 9;
    // The 75-dpi bitmap is reduced from the 300-dpi one, not from the 150-dpi one, because cutting
    // twice can differ. 2 x 2 sums of 3, 3, 3 and 7 give 16 >> 4 = 1 directly, but 0, 0, 0 and 1
    // by way of 150 dpi, and then 1 >> 2 = 0.
    for (int r = 0; r < s.Bitmap75->Height(); ++r)
        for (int c = 0; c < s.Bitmap75->Width(); ++c)
            for (int k = 0; k < 3; ++k) mismatches += s.Bitmap75->ScanLine(r)[3 * c + k] != block(s.Bitmap300, 4, r, c, k) >> 4;
    for (int r = 0; r < s.Bitmap150->Height(); ++r)
        for (int c = 0; c < s.Bitmap150->Width(); ++c)
            for (int k = 0; k < 3; ++k) mismatches += s.Bitmap150->ScanLine(r)[3 * c + k] != block(s.Bitmap300, 2, r, c, k) >> 2;
    EXPECT_EQ(mismatches, 0);
}

TEST(PrintoutSurface, DrawingState)
{
    Surface f(10, 10);
    TCanvas* c = f.s.Canvas();
    // Setting a colour turns a clear brush solid again, so a caller who wants no fill must call
    // SetBrushClear after SetBrushColor. Clearing keeps the colour, and SetBrushSolid brings it
    // back.
    f.s.SetBrushClear();
    f.s.SetBrushColor(clRed);
    EXPECT_EQ(c->Brush()->Style(), bsSolid);
    f.s.SetBrushColor(clBlue);
    f.s.SetBrushClear();
    EXPECT_EQ(c->Brush()->Style(), bsClear);
    EXPECT_EQ(c->Brush()->Color(), clBlue);
    f.s.SetBrushSolid();
    EXPECT_EQ(c->Brush()->Style(), bsSolid);
    f.s.SetPenClear();
    EXPECT_EQ(c->Pen()->Style(), psClear);
    f.s.SetPenSolid();
    EXPECT_EQ(c->Pen()->Style(), psSolid);
    // 0.1 mm is 3.5 pixels, rounded to 4.
    f.s.SetPenWidthMm(0.1L);
    EXPECT_EQ(c->Pen()->Width(), 4);
    EXPECT_TRUE(c->Pen()->RoundEnds());
    EXPECT_EQ(c->Font()->Quality(), fqNonAntialiased);

    // Font sizes are multiplied by 12, the ratio of the canvas to 75 dpi: 10 pt becomes 120. The
    // height of -160 matches 120 * 96 / 72, negative as usual for a character height without
    // leading.
    f.s.SetFontSize(10);
    EXPECT_EQ(c->Font()->Size(), 120);
    EXPECT_EQ(c->Font()->Height(), -160);
    // 10.55 * 12 = 126.6 is cut to 126, unlike the millimetre conversions, which round.
    f.s.SetFontSize(10.55);
    EXPECT_EQ(c->Font()->Size(), 126);

    VqFontSet bold;
    bold.IsBold = bold.IsItalic = bold.IsUnerline = true;
    bold.Name = "Arial";
    bold.Color = clRed;
    bold.Size_pt = 12;
    ApplyFont(f.s, bold);
    EXPECT_EQ(c->Font()->Style(), unsigned(fsBold | fsItalic | fsUnderline));
    EXPECT_EQ(c->Font()->Name(), "Arial");
    EXPECT_EQ(c->Font()->Color(), clRed);
    EXPECT_EQ(c->Font()->Size(), 144);
    // ApplyFont replaces the whole style, so a default set removes the bold, italic and underline
    // left by the one before. The Add calls below add to the style instead.
    ApplyFont(f.s, VqFontSet());
    EXPECT_EQ(c->Font()->Style(), 0u);
    EXPECT_EQ(c->Font()->Name(), "Times New Roman");
    f.s.AddFontItalic();
    f.s.AddFontBold();
    EXPECT_EQ(c->Font()->Style(), unsigned(fsBold | fsItalic));
    f.s.ClearFontStyle();
    EXPECT_EQ(c->Font()->Style(), 0u);
}

TEST(PrintoutSurface, RingPixels)
{
    const long double cx = 5, cy = 5, r1 = 1, r2 = 2;
    auto draw = [&](long double a, long double b, bool pen, bool brush) {
        auto f = std::make_unique<Surface>(10, 10);
        f->s.SetPenColor(clBlue);
        f->s.SetPenWidthMm(0.1L);
        // The colour is set before the brush may be cleared, because setting it afterwards would
        // make the brush solid again.
        f->s.SetBrushColor(clRed);
        if (!pen) f->s.SetPenClear();
        if (!brush) f->s.SetBrushClear();
        f->s.Ring(cx, cy, a, b);
        return f;
    };
    {
        auto f = draw(r1, r2, false, true);
        // In pixels the centre is (177, 177), the inner radius 35 and the outer 71.
        const int X = f->s.XToPixel(cx), Y = f->s.YToPixel(cy), ri = f->s.MmToPixels(r1), ro = f->s.MmToPixels(r2);
        TBitmap* b = f->canvas();
        // Checks the four axis directions. Both radii are exclusive: the distances 35 and 71 stay
        // white, while 36 and 70 are filled.
        for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
            EXPECT_EQ(PixelOf(b, X + dx * ri, Y + dy * ri), clWhite);
            EXPECT_EQ(PixelOf(b, X + dx * (ri + 1), Y + dy * (ri + 1)), clRed);
            EXPECT_EQ(PixelOf(b, X + dx * (ro - 1), Y + dy * (ro - 1)), clRed);
            EXPECT_EQ(PixelOf(b, X + dx * ro, Y + dy * ro), clWhite);
        }
        EXPECT_EQ(PixelOf(b, X, Y), clWhite);
        EXPECT_EQ(CountOf(b, clBlue), 0);
        // Whatever Ring does to the brush while it draws, the caller's style must be back
        // afterwards: solid here, clear in the outline case below.
        EXPECT_EQ(f->s.Canvas()->Brush()->Style(), bsSolid);
    }
    {
        // Swapped radii draw the same; a clear brush only the outlines; a clear pen only the fill.
        auto a = draw(r1, r2, true, true), b = draw(r2, r1, true, true);
        // Compares whole images, so the order of the two radii may not change a single pixel.
        EXPECT_TRUE(a->canvas()->Image() == b->canvas()->Image());
        EXPECT_GT(CountOf(a->canvas(), clBlue), 0);
        EXPECT_GT(CountOf(a->canvas(), clRed), 0);
        auto outlines = draw(r1, r2, true, false);
        EXPECT_EQ(CountOf(outlines->canvas(), clRed), 0);
        EXPECT_GT(CountOf(outlines->canvas(), clBlue), 0);
        EXPECT_EQ(outlines->s.Canvas()->Brush()->Style(), bsClear);
        auto fill = draw(r1, r2, false, true);
        EXPECT_EQ(CountOf(fill->canvas(), clBlue), 0);
    }
    {
        // Clipped at the canvas edges: a ring about the top-left corner and one far outside.
        Surface f(10, 10);
        f.s.SetPenClear();
        f.s.SetBrushColor(clRed);
        // The point (0, 10) mm is pixel (0, 0), so just a quarter of this ring is on the canvas.
        // The second ring misses the canvas, and a stray pixel from it would upset the count
        // below.
        f.s.Ring(0, 10, 1, 2);
        f.s.Ring(-50, 80, 1, 2);
        const int ro = f.s.MmToPixels(2), ri = f.s.MmToPixels(1);
        EXPECT_EQ(PixelOf(f.canvas(), ro - 1, 0), clRed);
        EXPECT_EQ(PixelOf(f.canvas(), 0, ri + 1), clRed);
        EXPECT_EQ(PixelOf(f.canvas(), 0, 0), clWhite);
        // Counts the quarter ring by squared integer distances, strict at both radii, and the
        // drawing must match it to the pixel.
        int quarter = 0;
        for (int y = 0; y < ro; ++y)
            for (int x = 0; x < ro; ++x) quarter += x * x + y * y > ri * ri && x * x + y * y < ro * ro;
        EXPECT_EQ(CountOf(f.canvas(), clRed), quarter);
    }
}

TEST(PrintoutSurface, FloodFillAndArc)
{
    {
        Surface f(20, 20);
        f.s.SetPenColor(clBlack);
        // With a clear brush the circle leaves its inside white, ready for the flood fill.
        f.s.SetBrushClear();
        f.s.Circle(10, 10, 6);
        const int outline = CountOf(f.canvas(), clBlack);
        f.s.SetBrushColor(clYellow);
        // The fill spreads from the seed over pixels of other colours until it meets black, so the
        // outline must keep its pixel count.
        f.s.FloodFill(10, 10, clBlack);
        EXPECT_EQ(CountOf(f.canvas(), clBlack), outline);
        EXPECT_EQ(PixelOf(f.canvas(), f.s.XToPixel(10), f.s.YToPixel(10)), clYellow);
        // The outline lies at 16 mm with 0.25 mm of pen on either side. 15.5 mm is therefore just
        // inside and must be yellow, and 16.5 mm just outside and must be white.
        EXPECT_EQ(PixelOf(f.canvas(), f.s.XToPixel(10), f.s.YToPixel(15.5L)), clYellow);
        EXPECT_EQ(PixelOf(f.canvas(), f.s.XToPixel(1), f.s.YToPixel(1)), clWhite);
        EXPECT_EQ(PixelOf(f.canvas(), f.s.XToPixel(10), f.s.YToPixel(16.5L)), clWhite);
        // A seed on the border fills nothing.
        f.s.SetBrushColor(clRed);
        f.s.FloodFill(f.s.PixelsToMm(f.s.XToPixel(10)), 10 + 6 - f.s.PixelsToMm(1) / 2, clBlack);
        const int before = CountOf(f.canvas(), clRed);
        TBitmap* b = f.canvas();
        const int x = f.s.XToPixel(10);
        // Walks down the centre column to the first black pixel. The loop ends because the outline
        // crosses this column.
        int y = 0;
        while (PixelOf(b, x, y) != clBlack) ++y;
        // Seeds the canvas directly in pixels, so the seed is exactly the black pixel found and no
        // rounding from millimetres can move it.
        f.s.Canvas()->FloodFill(x, y, clBlack, fsBorder);
        EXPECT_EQ(CountOf(f.canvas(), clRed), before);
    }
    {
        // A one-pixel diagonal border does not leak.
        Surface f(5, 5);
        f.s.SetPenColor(clBlack);
        // Width 0 gives the one-pixel pen this case needs.
        f.s.SetPenWidthMm(0);
        // Runs from the top-left corner down to the right, through pixels (0, 0), (1, 1) and so
        // on. These touch only at their corners, so a fill that also stepped diagonally would slip
        // through to the lower left.
        f.s.MoveTo(0, 5);
        f.s.LineTo(5, 0);
        f.s.SetBrushColor(clLime);
        f.s.FloodFill(4.5L, 4.5L, clBlack);
        EXPECT_EQ(PixelOf(f.canvas(), f.canvas()->Width() - 1, 0), clLime);
        EXPECT_EQ(PixelOf(f.canvas(), 0, f.canvas()->Height() - 1), clWhite);
    }
    {
        // The upper half ring of the sphere scales: from (Rt + s, Cy) counter-clockwise to (L - s, Cy).
        Surface f(40, 40);
        const long double Cx = 20, Cy = 20, R = 12, s = 2;
        f.s.SetPenColor(clBlack);
        // The arguments are two corners of the bounding box, then the start point and the end
        // point. Here the box runs from 6 to 34 mm both ways, and the arc goes from its right side
        // over the top to its left.
        f.s.Arc(Cx - (R + s), Cy - (R + s), Cx + R + s, Cy + R + s, Cx + R + s, Cy, Cx - R - s, Cy);
        const Box box = InkBox(f.canvas(), clBlack);
        // Half the pen width plus one pixel for rounding: 18 / 2 + 1 = 10.
        const int half = f.s.Canvas()->Pen()->Width() / 2 + 1;
        // Ink below the centre row would mean that the arc went round the other way.
        EXPECT_LE(box.bottom, f.s.YToPixel(Cy) + half);
        EXPECT_LE(std::abs(box.top - f.s.YToPixel(Cy + R + s)), half);
        EXPECT_LE(std::abs(box.left - f.s.XToPixel(Cx - R - s)), half);
        EXPECT_LE(std::abs(box.right - f.s.XToPixel(Cx + R + s)), half);
    }
}

TEST(PrintoutSurface, NoSmoothingInLinesAndText)
{
    Surface f(30, 30);
    f.s.SetPenColor(clNavy);
    f.s.SetPenWidthMm(1.3L);
    f.s.MoveTo(2, 3);
    f.s.LineTo(27, 21);
    // Makes sure that something was drawn; an empty canvas would pass the next check.
    EXPECT_GT(CountOf(f.canvas(), clNavy), 1000);
    // A third colour would be a blended edge. Blending belongs to Reduce, and FloodFill needs
    // borders of one exact colour.
    EXPECT_EQ(Count(f.canvas(), [](TColor c) { return c != clNavy && c != clWhite; }), 0);

    Surface t(60, 30);
    // A clear brush paints no box behind the text, so just the ink and white may appear.
    t.s.SetBrushClear();
    t.s.SetFontSize(12);
    t.s.SetFontColor(clMaroon);
    t.s.TextOutAt(2, 25, "Wave 8.5 eV");
    // Upright, vertical and slanted text are all tried, since text at an angle goes through a
    // rotated font.
    t.s.TextAngle = 90;
    t.s.TextOutAt(50, 2, "Angle");
    t.s.TextAngle = 33;
    t.s.TextOutAt(20, 5, "Tilted");
    EXPECT_GT(CountOf(t.canvas(), clMaroon), 1000);
    EXPECT_EQ(Count(t.canvas(), [](TColor c) { return c != clMaroon && c != clWhite; }), 0);
}

TEST(PrintoutSurface, TextPlacementAndTheRotatedFont)
{
    Surface f(40, 40);
    f.s.SetFontSize(10);
    f.s.SetFontName("Liberation Serif");
    f.s.SetFontColor(clBlack);
    f.s.SetBrushColor(clYellow);
    // Right edge at x, middle at y: measured on the yellow box the solid brush paints.
    f.s.TextOutLeftOf(30, 20, "Left of");
    const Box box = InkBox(f.canvas(), clYellow);
    ASSERT_GE(box.right, 0);
    // The right edge is inclusive, so right + 1 is compared with the pixel of x = 30. One pixel is
    // allowed for rounding.
    EXPECT_LE(std::abs(box.right + 1 - f.s.XToPixel(30)), 1);
    EXPECT_LE(std::abs((box.top + box.bottom + 1) / 2 - f.s.YToPixel(20)), 1);
    EXPECT_LE(std::abs(box.bottom - box.top + 1 - f.s.Canvas()->TextHeight("Left of")), 0);

    // Placing text to the left of a point works for upright text only; with an angle set it must
    // throw rather than misplace the text.
    f.s.TextAngle = 90;
    EXPECT_EQ(vqtest::LogicErrorText([&] { f.s.TextOutLeftOf(30, 20, "x"); }), "Not imprimented");

    const struct {
        long double angle;
        // Escapement is in tenths of a degree with the rest cut off: 12.34 degrees gives 123.4 and
        // so 123. Negative angles keep their sign.
        int escapement;
    } angles[] = {{90, 900}, {12.34L, 123}, {-45, -450}};
    for (const auto& a : angles) {
        f.s.TextAngle = a.angle;
        // Adding bold again in later rounds changes nothing, so the weight stays 700.
        f.s.AddFontBold();
        f.s.TextOutAt(5, 5, "r");
        const VqRotatedFont& r = f.s.LastRotatedFont();
        EXPECT_EQ(r.Escapement, a.escapement);
        EXPECT_EQ(r.Height, -160);
        EXPECT_EQ(r.Width, 0);
        EXPECT_EQ(r.Orientation, 0);
        EXPECT_EQ(r.Weight, 700);
        EXPECT_FALSE(r.Italic || r.Underline || r.StrikeOut);
        EXPECT_EQ(r.CharSet, 0);
        EXPECT_EQ(r.FaceName, "Liberation Serif");
        // The brush was solid yellow at the start, so rotated text leaves it clear. A caller who
        // fills shapes afterwards has to set the brush again.
        EXPECT_EQ(f.s.Canvas()->Brush()->Style(), bsClear);
        // The angle goes into the separate rotated font and must not stay behind in the canvas
        // font, where it would tilt later upright text.
        EXPECT_EQ(f.s.Canvas()->Font()->Orientation(), 0);
    }
    f.s.ClearFontStyle();
    // A Windows logical font holds 32 characters for the face name, one of them the closing null,
    // so the rotated font gets 31. The canvas font keeps the full 40.
    f.s.SetFontName(std::string(40, 'F'));
    f.s.TextOutAt(5, 5, "r");
    EXPECT_EQ(f.s.LastRotatedFont().FaceName, std::string(31, 'F'));
    EXPECT_EQ(f.s.LastRotatedFont().Weight, 400);
    EXPECT_EQ(f.s.Canvas()->Font()->Name(), std::string(40, 'F'));
}

TEST(PrintoutSurface, UpwardTextStartsAtItsLowerLeftReference)
{
    Surface f(40, 40);
    f.s.SetFontSize(10);
    f.s.SetFontColor(clBlack);
    f.s.TextAngle = 90;
    // The trailing spaces make a long text box with ink at its start alone, which shows the end
    // the text begins from.
    const std::string text = "I        ";
    // For text running upwards the width w is measured along Y and the height h along X.
    const int w = f.s.Canvas()->TextWidth(text), h = f.s.Canvas()->TextHeight(text);
    const int X = f.s.XToPixel(20), Y = f.s.YToPixel(10);
    f.s.TextOutAt(20, 10, text);
    const Box box = InkBox(f.canvas(), clBlack);
    ASSERT_GE(box.right, 0);
    EXPECT_GE(box.left, X - 1);
    EXPECT_LE(box.right, X + h);
    EXPECT_LE(box.bottom, Y + 1);
    // The "I" stands at the start of the text: the lower end of the upward box.
    EXPECT_GT(box.top, Y - w / 3);
    // Black and white together cover the whole canvas, so there is neither a background box nor a
    // blended pixel.
    EXPECT_EQ(CountOf(f.canvas(), clWhite) + CountOf(f.canvas(), clBlack), f.canvas()->Width() * f.canvas()->Height());
}

TEST(PrintoutSurface, RotatedShapes)
{
    // The sizes are half sides: 3 and 3 about (10, 20) give corners from 7 to 13 and from 17 to
    // 23. At angle 0 the sine and cosine are exact, so the points compare without a tolerance.
    const auto square = RotatedRectanglePoints(10, 20, 3, 3, 0);
    ASSERT_EQ(square.size(), 4u);
    const VqRPoint want[] = {{13, 23}, {13, 17}, {7, 17}, {7, 23}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(square[static_cast<size_t>(i)].x, want[i].x) << i;
        EXPECT_EQ(square[static_cast<size_t>(i)].y, want[i].y) << i;
    }
    const long double theta = 0.4L;
    const auto ellipse = RotatedEllipsePoints(10, 20, 5, 2, theta);
    // With 128 points for a full turn, point 0 is the end of the first half axis, and point 32, a
    // quarter turn on, is the end of the second. Its offset from the centre is 2 * (-sin theta,
    // cos theta).
    ASSERT_EQ(ellipse.size(), 128u);
    EXPECT_NEAR(static_cast<double>(ellipse[0].x), static_cast<double>(10 + 5 * std::cos(theta)), 1e-15);
    EXPECT_NEAR(static_cast<double>(ellipse[0].y), static_cast<double>(20 + 5 * std::sin(theta)), 1e-15);
    EXPECT_NEAR(static_cast<double>(ellipse[32].x), static_cast<double>(10 - 2 * std::sin(theta)), 1e-15);

    Surface f(30, 30);
    f.s.SetPenClear();
    f.s.SetBrushColor(clRed);
    f.s.RotatedRectangle(10, 20, 3, 3, 0);
    const Box box = InkBox(f.canvas(), clRed);
    EXPECT_LE(std::abs(box.right - box.left + 1 - f.s.MmToPixels(6)), 1);
    EXPECT_LE(std::abs(box.bottom - box.top + 1 - f.s.MmToPixels(6)), 1);
    EXPECT_LE(std::abs(box.left - f.s.XToPixel(7)), 1);
    EXPECT_LE(std::abs(box.top - f.s.YToPixel(23)), 1);
    // An empty point list must be accepted without an exception.
    f.s.Polygon({});
}

TEST(PrintoutSurface, CopyImageReplicatesPixels)
{
    TBitmap src;
    // Four different colours, so a flipped or swapped axis shows up in the corner checks.
    src.SetPixelFormat(pf24bit);
    src.SetSize(2, 2);
    src.Canvas()->SetPixels(0, 0, clRed);
    src.Canvas()->SetPixels(1, 0, clLime);
    src.Canvas()->SetPixels(0, 1, clBlue);
    src.Canvas()->SetPixels(1, 1, clBlack);
    Surface f(10, 10);
    // Corners in either order; the destination is 2 mm wide: 71 pixels, 35 or 36 per source pixel.
    f.s.CopyImage({3, 2}, {1, 4}, src.Canvas(), TRect(0, 0, 2, 2));
    // The left and top edges are included, the right and bottom ones are not. Here x runs from 35
    // to 106 and y from 213 to 283, an area of 71 x 70 pixels.
    const int x0 = f.s.XToPixel(1), x1 = f.s.XToPixel(3), y0 = f.s.YToPixel(4), y1 = f.s.YToPixel(2);
    EXPECT_EQ(PixelOf(f.canvas(), x0, y0), clRed);
    EXPECT_EQ(PixelOf(f.canvas(), x1 - 1, y0), clLime);
    EXPECT_EQ(PixelOf(f.canvas(), x0, y1 - 1), clBlue);
    EXPECT_EQ(PixelOf(f.canvas(), x1 - 1, y1 - 1), clBlack);
    EXPECT_EQ(PixelOf(f.canvas(), x1, y0), clWhite);
    // The four colours must fill the area exactly, with no gap, no overrun and no mixed colour.
    const int total = (x1 - x0) * (y1 - y0);
    EXPECT_EQ(CountOf(f.canvas(), clRed) + CountOf(f.canvas(), clLime) + CountOf(f.canvas(), clBlue) +
                  CountOf(f.canvas(), clBlack),
              total);
}

TEST(PrintoutSurface, TestSheet)
{
    Surface f(87, 60);
    VqPrintoutImage& s = f.s;
    s.SetPenColor(clGray);
    s.SetBrushClear();
    s.Rectangle(2, 2, 85, 58);
    s.SetPenColor(clNavy);
    s.MoveTo(5, 5);
    s.LineTo(30, 25);
    s.SetPenColor(clGreen);
    s.SetBrushColor(0xC0C0C0);
    s.Ellipse(35, 5, 55, 20);
    s.SetPenColor(clBlack);
    s.SetBrushClear();
    s.Circle(70, 14, 8);
    s.SetBrushColor(clAqua);
    // The fill comes after the black outline, which is its border, and uses the brush colour set
    // just before.
    s.FloodFill(70, 14, clBlack);
    s.SetPenColor(clRed);
    s.SetBrushColor(clYellow);
    s.RotatedRectangle(12, 40, 6, 3, kPi / 6);
    s.RotatedEllipse(32, 40, 7, 3, -kPi / 8);
    s.SetPenColor(clBlack);
    s.SetPenWidthMm(0.2L);
    s.SetBrushColor(0xC0C0C0);
    s.Ring(55, 40, 6, 9);
    s.SetPenWidthMm(0.5L);
    s.SetPenColor(clPurple);
    // The start and end points lie outside the 9 mm radius: they only give the directions from the
    // centre (55, 40) at which the arc begins and ends.
    s.Arc(46, 31, 64, 49, 70, 40, 40, 40);
    s.SetBrushClear();
    VqFontSet font;
    font.Size_pt = 10;
    ApplyFont(s, font);
    s.TextOutCentredBelow(43.5L, 28, "Upright 10 pt");
    s.TextAngle = 90;
    s.TextOutCentredBelow(80, 40, "Upward");
    s.TextAngle = 0;
    // Drawing changes just the 900-dpi canvas, so the smaller bitmaps are brought up to date here,
    // before they are compared and saved.
    s.Reduce();
    ExpectReducedFromCanvas(s);
    // Inside an evenly filled area the averages equal the fill colour, so pure aqua must survive
    // the reduction.
    EXPECT_GT(Count(s.Bitmap300, [](TColor c) { return c == clAqua; }), 1000);
    s.Bitmap300->SaveToFile(std::string(PIXTABLE_BUILD_DIR) + "/pixtable_surface_300dpi.png");
}

}  // namespace
