// Pixel probes of the canvas on bitmaps: the class library's integer-pixel rules the plotting
// paper relies on (end pixels, exclusive right and bottom edges, whole-pixel figures, XOR, clear
// pens and brushes, text measured on the canvas's own device, rotated text, 24-bit scan lines).
#include "platform/vcl/vcl.h"

#include <gtest/gtest.h>
#include <cstdio>
#include <string>
#include <unistd.h>

#include "tests/platform/vcl/canvas_sheet.h"

namespace {

using vcltest::Sheet;

TEST(CanvasProbe, LineToLeavesOutItsEndPixel)
{
    struct Case { int x0, y0, x1, y1; int drawn; } cases[] = {
        {2, 5, 12, 5, 10},   // horizontal
        {12, 5, 2, 5, 10},   // backwards
        {4, 1, 4, 11, 10},   // vertical
        {1, 1, 11, 11, 10},  // diagonal
        {3, 3, 3, 3, 0},     // zero length draws nothing
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::to_string(k.x0) + "," + std::to_string(k.y0) + " -> " + std::to_string(k.x1) + "," +
                     std::to_string(k.y1));
        Sheet s(16, 16);
        s.c->Pen()->SetColor(clBlack);
        s.c->MoveTo(k.x0, k.y0);
        s.c->LineTo(k.x1, k.y1);
        if (k.drawn) {
            EXPECT_EQ(s.At(k.x0, k.y0), clBlack);
        }
        EXPECT_EQ(s.At(k.x1, k.y1), clWhite);
        EXPECT_EQ(s.Count(clBlack), k.drawn);
        EXPECT_TRUE(s.OnlyWhiteAnd(clBlack));   // no antialiased grey on any line
        EXPECT_EQ(s.c->PenPos().x, k.x1);
    }
}

TEST(CanvasProbe, RectangleEllipseAndFillRectLeaveOutRightAndBottom)
{
    Sheet s(40, 20);
    s.c->Pen()->SetColor(clBlack);
    s.c->Brush()->SetColor(clRed);
    s.c->FillRect(Rect(0, 0, 10, 10));
    EXPECT_EQ(s.At(9, 9), clRed);
    EXPECT_EQ(s.At(10, 5), clWhite);
    EXPECT_EQ(s.At(5, 10), clWhite);

    s.c->Brush()->SetColor(clBlue);
    s.c->Rectangle(12, 2, 20, 10);
    EXPECT_EQ(s.At(12, 2), clBlack);
    EXPECT_EQ(s.At(19, 9), clBlack);
    EXPECT_EQ(s.At(20, 5), clWhite);
    EXPECT_EQ(s.At(15, 10), clWhite);
    EXPECT_EQ(s.At(15, 5), clBlue);

    s.c->Brush()->SetColor(clLime);
    s.c->Ellipse(22, 0, 32, 10);
    const TRect box = s.InkBox(21, [](TColor c) { return c != clWhite; });
    EXPECT_EQ(box.Left, 22);
    EXPECT_EQ(box.Right, 31);
    EXPECT_EQ(box.Top, 0);
    EXPECT_EQ(box.Bottom, 9);
    EXPECT_EQ(s.At(27, 5), clLime);
    // Figures are drawn on whole pixels: pen, fill or white, nothing in between.
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 40; ++x) {
            TColor c = s.At(x, y);
            EXPECT_TRUE(c == clWhite || c == clBlack || c == clRed || c == clBlue || c == clLime) << x << "," << y;
        }
}

TEST(CanvasProbe, XorFiguresDrawnTwiceRestoreThePicture)
{
    for (TPixelFormat pf : {pf24bit, pf32bit, pfDevice}) {
        SCOPED_TRACE(pf);
        Sheet s(30, 30, pf);
        s.c->Brush()->SetColor(RGB(10, 200, 30));
        s.c->FillRect(Rect(5, 5, 20, 25));
        QImage before = s.bmp.Image().copy();
        s.c->Pen()->SetMode(pmXor);
        s.c->Pen()->SetColor(clWhite);
        s.c->Brush()->SetStyle(bsClear);
        s.c->Rectangle(2, 3, 25, 22);
        EXPECT_EQ(s.At(2, 10), clBlack);               // white XOR white
        EXPECT_EQ(s.At(10, 3), clBlack);
        EXPECT_EQ(s.At(10, 21), RGB(245, 55, 225));    // XOR over the green
        EXPECT_NE(s.bmp.Image(), before);
        s.c->Rectangle(2, 3, 25, 22);
        EXPECT_EQ(s.bmp.Image(), before);
        // A filled rectangle and a polyline of LineTo calls too.
        s.c->Brush()->SetColor(clYellow);
        for (int k = 0; k < 2; ++k) {
            s.c->Rectangle(8, 8, 14, 14);
            s.c->MoveTo(0, 0);
            s.c->LineTo(29, 0);
            s.c->LineTo(29, 29);
            s.c->LineTo(0, 29);
        }
        EXPECT_EQ(s.bmp.Image(), before);
        s.c->Pen()->SetMode(pmCopy);
        s.c->Pen()->SetColor(clBlack);
        s.c->MoveTo(0, 0);
        s.c->LineTo(3, 0);
        EXPECT_EQ(s.At(1, 0), clBlack);
    }
}

TEST(CanvasProbe, ClearPenFillsOnlyAndClearBrushOutlinesOnly)
{
    Sheet s(30, 30);
    s.c->Pen()->SetColor(clBlack);
    s.c->Pen()->SetStyle(psClear);
    s.c->Brush()->SetColor(clRed);
    s.c->Polygon({TPoint(2, 2), TPoint(20, 2), TPoint(20, 20), TPoint(2, 20)});
    EXPECT_EQ(s.At(10, 10), clRed);
    EXPECT_TRUE(s.OnlyWhiteAnd(clRed));   // fill only, no outline, no grey edge
    EXPECT_EQ(s.At(22, 10), clWhite);

    Sheet t(30, 30);
    t.c->Pen()->SetColor(clBlue);
    t.c->Brush()->SetStyle(bsClear);
    t.c->Rectangle(2, 2, 20, 20);
    t.c->Ellipse(5, 5, 15, 15);
    t.c->Polygon({TPoint(22, 2), TPoint(28, 2), TPoint(28, 8)});
    EXPECT_EQ(t.At(2, 10), clBlue);
    EXPECT_EQ(t.At(10, 10), clWhite);      // nothing filled
    EXPECT_EQ(t.At(26, 3), clWhite);
    EXPECT_TRUE(t.OnlyWhiteAnd(clBlue));
}

TEST(CanvasProbe, TextIsMeasuredOnTheCanvasOwnDevice)
{
    // 48 points are 64 pixels at the bitmap's 96 dots per inch and 200 at a 300 dpi printer page.
    Sheet s(10, 10);
    s.c->Font()->SetName("Times New Roman");
    s.c->Font()->SetSize(48);
    s.c->Font()->SetStyle(fsBold);
    const int hBitmap = s.c->TextHeight("Ag");
    const int wBitmap = s.c->TextWidth("Ag");
    EXPECT_NEAR(hBitmap, 64 * 1.15, 64 * 0.25);
    TBitmap other;
    other.SetSize(500, 300);
    other.Canvas()->Font()->Assign(s.c->Font());
    EXPECT_EQ(other.Canvas()->TextWidth("Ag"), wBitmap);   // the size of the bitmap does not matter

    TPrinter* p = Printer();
    const std::string path = "/tmp/vcl_canvas_" + std::to_string(getpid()) + ".pdf";
    p->SetFileName(path);
    EXPECT_EQ(p->Resolution(), 300);
    p->BeginDoc();
    p->Canvas()->Font()->Assign(s.c->Font());
    const int hPage = p->Canvas()->TextHeight("Ag");
    const int wPage = p->Canvas()->TextWidth("Ag");
    p->EndDoc();
    std::remove(path.c_str());
    EXPECT_NEAR(double(hPage) / hBitmap, 300.0 / 96.0, 0.15);
    EXPECT_NEAR(double(wPage) / wBitmap, 300.0 / 96.0, 0.15);
}

TEST(CanvasProbe, CellHeightFontWithEscapementDrawsRotatedOnATransparentBackground)
{
    Sheet s(120, 120);
    s.c->Brush()->SetColor(clYellow);
    s.c->FillRect(Rect(0, 0, 120, 120));
    s.c->Brush()->SetStyle(bsClear);
    s.c->Font()->SetName("Times");
    s.c->Font()->SetHeight(20);          // positive: the cell height in pixels
    s.c->Font()->SetColor(clBlack);
    EXPECT_NEAR(s.c->TextHeight("H"), 20, 1);
    s.c->Font()->SetOrientation(900);    // tenths of a degree, counter-clockwise
    s.c->TextOut(30, 100, "HHHH");
    const TRect ink = s.InkBox(0, [](TColor c) { return GetRValue(c) < 100; });
    ASSERT_GE(ink.Right, ink.Left);
    EXPECT_LE(ink.Bottom, 100);           // the ink stands above the reference point
    EXPECT_LT(ink.Top, 70);
    EXPECT_GE(ink.Left, 30);              // and to the right of it (the text's top side)
    EXPECT_LE(ink.Right, 30 + 20);
    EXPECT_EQ(s.At(5, 5), clYellow);      // no background filled
    EXPECT_EQ(s.At(60, 90), clYellow);
}

TEST(CanvasProbe, TwentyFourBitScanLinesHoldBlueGreenRed)
{
    Sheet s(7, 3, pf24bit);
    for (int row = 0; row < 3; ++row) {
        unsigned char* line = s.bmp.ScanLine(row);
        for (int x = 0; x < 7; ++x) {
            line[3 * x + 0] = static_cast<unsigned char>(10 * x);    // blue
            line[3 * x + 1] = static_cast<unsigned char>(100 + row); // green
            line[3 * x + 2] = 200;                                   // red
        }
    }
    EXPECT_EQ(s.At(0, 0), RGB(200, 100, 0));
    EXPECT_EQ(s.At(6, 2), RGB(200, 102, 60));
    EXPECT_THROW(s.bmp.ScanLine(3), Exception);
    // Rows are distinct memory (padded to four bytes, as device-independent bitmaps are).
    EXPECT_GE(s.bmp.ScanLine(1) - s.bmp.ScanLine(0), 21);
    EXPECT_EQ((s.bmp.ScanLine(1) - s.bmp.ScanLine(0)) % 4, 0);
}

} // namespace
