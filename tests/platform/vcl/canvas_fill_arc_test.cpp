// Pixel probes of the canvas's arcs, border flood fills, round pen ends and unsmoothed text.
#include "platform/vcl/vcl.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/platform/vcl/canvas_sheet.h"

namespace {

using vcltest::Sheet;

TEST(CanvasArc, CounterClockwiseFromTheStartRayToTheEndRay)
{
    // Circle of radius 20 about (30, 30); rays through the points named.
    const struct {
        const char* what;
        int x3, y3, x4, y4;
        int left, top, right, bottom;  // ink box, one pixel of slack
    } cases[] = {
        {"right to left: upper half", 60, 30, 0, 30, 10, 10, 50, 30},
        {"left to right: lower half", 0, 30, 60, 30, 10, 30, 50, 50},
        {"right to top: upper right quarter", 60, 30, 30, 0, 30, 10, 50, 30},
        {"top to right: three quarters", 30, 0, 60, 30, 10, 10, 50, 50},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        Sheet s(61, 61);
        s.c->Pen()->SetColor(clBlack);
        s.c->Arc(10, 10, 51, 51, k.x3, k.y3, k.x4, k.y4);
        const TRect box = s.InkBox(0, [](TColor c) { return c == clBlack; });
        const int l = box.Left, t = box.Top, r = box.Right, b = box.Bottom;
        ASSERT_LE(l, r);
        EXPECT_GE(l, k.left - 1);
        EXPECT_GE(t, k.top - 1);
        EXPECT_LE(r, k.right + 1);
        EXPECT_LE(b, k.bottom + 1);
        EXPECT_LE(l, k.left + 1);
        EXPECT_LE(t, k.top + 1);
        EXPECT_GE(r, k.right - 1);
        EXPECT_GE(b, k.bottom - 1);
        EXPECT_TRUE(s.OnlyWhiteAnd(clBlack));
    }
    Sheet whole(61, 61);
    whole.c->Pen()->SetColor(clBlack);
    whole.c->Arc(10, 10, 51, 51, 60, 30, 60, 30);
    EXPECT_EQ(whole.At(30, 10), clBlack);
    EXPECT_EQ(whole.At(30, 50), clBlack);
    EXPECT_EQ(whole.At(30, 30), clWhite);
}

TEST(CanvasFloodFill, BorderModeFillsUpToTheBorder)
{
    Sheet s(64, 64);
    s.c->Pen()->SetColor(clBlack);
    s.c->Brush()->SetStyle(bsClear);
    s.c->Ellipse(10, 10, 50, 50);
    const int outline = s.Count(clBlack);
    s.c->Brush()->SetColor(clRed);
    s.c->FloodFill(30, 30, clBlack, fsBorder);
    EXPECT_EQ(s.At(30, 30), clRed);
    EXPECT_EQ(s.At(30, 12), clRed);
    EXPECT_EQ(s.At(2, 2), clWhite);
    EXPECT_EQ(s.At(30, 55), clWhite);
    EXPECT_EQ(s.Count(clBlack), outline);
    EXPECT_EQ(s.Count(clWhite) + s.Count(clRed) + outline, 64 * 64);
    // Every red pixel lies inside the outline: the outside stayed one white area.
    Sheet probe(64, 64);
    probe.bmp.Assign(&s.bmp);
    probe.c->Brush()->SetColor(clBlue);
    probe.c->FloodFill(0, 0, clBlack, fsBorder);
    EXPECT_EQ(probe.Count(clWhite), 0);
    EXPECT_EQ(probe.Count(clRed), s.Count(clRed));
}

TEST(CanvasFloodFill, SeedsAndStops)
{
    // A one-pixel diagonal splits the sheet; a 4-connected fill does not pass it.
    Sheet s(32, 32);
    for (int i = 0; i < 32; ++i) s.c->SetPixels(i, i, clBlack);
    s.c->Brush()->SetColor(clLime);
    s.c->FloodFill(31, 0, clBlack, fsBorder);
    EXPECT_EQ(s.At(20, 5), clLime);
    EXPECT_EQ(s.At(5, 20), clWhite);
    EXPECT_EQ(s.Count(clLime), 32 * 31 / 2);

    Sheet seed(16, 16);
    seed.c->SetPixels(5, 5, clBlack);
    seed.c->Brush()->SetColor(clLime);
    seed.c->FloodFill(5, 5, clBlack, fsBorder);    // on the border colour
    seed.c->FloodFill(-1, 3, clBlack, fsBorder);   // off the canvas
    seed.c->FloodFill(3, 16, clBlack, fsBorder);
    EXPECT_EQ(seed.Count(clLime), 0);

    // Pixels of the brush colour end the fill like the border does.
    Sheet wall(16, 8);
    for (int y = 0; y < 8; ++y) wall.c->SetPixels(8, y, clLime);
    wall.c->Brush()->SetColor(clLime);
    wall.c->FloodFill(2, 2, clBlack, fsBorder);
    EXPECT_EQ(wall.At(12, 2), clWhite);
    EXPECT_EQ(wall.Count(clLime), 9 * 8);

    // A clear brush fills nothing; surface mode fills the area of the given colour.
    Sheet surface(16, 8, pf32bit);
    surface.c->Brush()->SetStyle(bsClear);
    surface.c->FloodFill(2, 2, clBlack, fsBorder);
    EXPECT_EQ(surface.Count(clWhite), 16 * 8);
    surface.c->SetPixels(3, 3, clBlack);
    surface.c->Brush()->SetColor(clRed);
    surface.c->FloodFill(0, 0, clWhite, fsSurface);
    EXPECT_EQ(surface.Count(clRed), 16 * 8 - 1);
    EXPECT_EQ(surface.At(3, 3), clBlack);
}

TEST(CanvasPen, RoundEndsAndJoins)
{
    // A 10-pixel line from (20, 20) to (40, 20): the round end reaches 5 pixels past the end
    // point on the axis but not into the corner of a square end.
    for (bool round : {false, true}) {
        SCOPED_TRACE(round ? "round" : "square");
        Sheet s(60, 40);
        s.c->Pen()->SetColor(clBlack);
        s.c->Pen()->SetWidth(10);
        s.c->Pen()->SetRoundEnds(round);
        s.c->MoveTo(20, 20);
        s.c->LineTo(40, 20);
        EXPECT_EQ(s.At(16, 20), clBlack);
        EXPECT_EQ(s.At(44, 20), clBlack);
        EXPECT_EQ(s.At(15, 15), round ? clWhite : clBlack);
        EXPECT_EQ(s.At(44, 24), round ? clWhite : clBlack);
        EXPECT_TRUE(s.OnlyWhiteAnd(clBlack));
    }
    TPen copy;
    TBitmap b;
    b.Canvas()->Pen()->SetRoundEnds(true);
    copy.Assign(b.Canvas()->Pen());
    EXPECT_TRUE(copy.RoundEnds());
}

TEST(CanvasFont, NonAntialiasedTextHasOnlyTheFontColour)
{
    for (int escapement : {0, 900, 300}) {
        SCOPED_TRACE(escapement);
        Sheet s(400, 400);
        s.c->Brush()->SetStyle(bsClear);
        s.c->Font()->SetName("Times New Roman");
        s.c->Font()->SetSize(36);
        s.c->Font()->SetColor(clBlue);
        s.c->Font()->SetQuality(fqNonAntialiased);
        s.c->Font()->SetOrientation(escapement);
        s.c->TextOut(100, 300, "Ag sample");
        EXPECT_GT(s.Count(clBlue), 100);
        EXPECT_TRUE(s.OnlyWhiteAnd(clBlue));
    }
    // The default quality keeps smoothed edges.
    Sheet smooth(400, 100);
    smooth.c->Font()->SetSize(36);
    smooth.c->Font()->SetColor(clBlue);
    smooth.c->TextOut(10, 10, "Ag sample");
    EXPECT_FALSE(smooth.OnlyWhiteAnd(clBlue));
    TFont copy;
    copy.Assign(Sheet(1, 1).c->Font());
    EXPECT_EQ(copy.Quality(), fqDefault);
    TBitmap b;
    b.Canvas()->Font()->SetQuality(fqNonAntialiased);
    copy.Assign(b.Canvas()->Font());
    EXPECT_EQ(copy.Quality(), fqNonAntialiased);
}

}  // namespace
