// TCanvas::CopyRect: plain copies, stretching, and reversed corners that mirror pixel for pixel.
#include "platform/vcl/vcl.h"

#include <gtest/gtest.h>

namespace {

// A 3 x 2 picture with a distinct colour per pixel: pixel (x, y) is RGB(10 + x, 20 + y, 0).
void Fill3x2(TBitmap& b)
{
    b.SetPixelFormat(pf24bit);
    b.SetSize(3, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) b.Canvas()->SetPixels(x, y, RGB(10 + x, 20 + y, 0));
}

TEST(CanvasCopyRect, ReversedCornersMirrorPixelForPixel)
{
    TBitmap src;
    Fill3x2(src);
    const int W = 3, H = 2;
    struct Case {
        const char* name;
        TRect dest;
        bool mirrorX, mirrorY;
    };
    const Case cases[] = {
        {"plain", Rect(0, 0, W, H), false, false},
        {"upside down", Rect(0, H - 1, W, -1), false, true},
        {"left-right", Rect(W - 1, 0, -1, H), true, false},
        {"both", Rect(W - 1, H - 1, -1, -1), true, true},
    };
    for (const Case& c : cases) {
        TBitmap dst;
        dst.SetPixelFormat(pf24bit);
        dst.SetSize(W, H);
        dst.Canvas()->CopyRect(c.dest, src.Canvas(), Rect(0, 0, W, H));
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                const int sx = c.mirrorX ? W - 1 - x : x;
                const int sy = c.mirrorY ? H - 1 - y : y;
                EXPECT_EQ(dst.Canvas()->Pixels(x, y), RGB(10 + sx, 20 + sy, 0)) << c.name << " " << x << "," << y;
            }
    }
}

TEST(CanvasCopyRect, PartsOffsetsAndStretching)
{
    TBitmap src;
    Fill3x2(src);
    TBitmap dst;
    dst.SetPixelFormat(pf24bit);
    dst.SetSize(6, 4);
    // One source pixel stretched to a 2 x 2 block at (4, 2).
    dst.Canvas()->CopyRect(Rect(4, 2, 6, 4), src.Canvas(), Rect(2, 1, 3, 2));
    for (int y = 2; y < 4; ++y)
        for (int x = 4; x < 6; ++x) EXPECT_EQ(dst.Canvas()->Pixels(x, y), RGB(12, 21, 0));
    EXPECT_EQ(dst.Canvas()->Pixels(3, 2), clWhite);
    // A reversed source rectangle mirrors too; reversed on both sides it is a plain copy.
    dst.Canvas()->CopyRect(Rect(0, 0, 3, 1), src.Canvas(), Rect(2, 0, -1, 1));
    EXPECT_EQ(dst.Canvas()->Pixels(0, 0), RGB(12, 20, 0));
    EXPECT_EQ(dst.Canvas()->Pixels(2, 0), RGB(10, 20, 0));
    dst.Canvas()->CopyRect(Rect(2, 1, -1, 2), src.Canvas(), Rect(2, 0, -1, 1));
    EXPECT_EQ(dst.Canvas()->Pixels(0, 1), RGB(10, 20, 0));
    EXPECT_EQ(dst.Canvas()->Pixels(2, 1), RGB(12, 20, 0));
    // An empty rectangle copies nothing.
    dst.Canvas()->CopyRect(Rect(5, 0, 5, 1), src.Canvas(), Rect(0, 0, 1, 1));
    EXPECT_EQ(dst.Canvas()->Pixels(5, 0), clWhite);
}

}  // namespace
