// Display bitmaps: size, grey scale between minimum and maximum, data row 0 at the bottom.
#include "host/host_display.h"

#include "platform/vcl/Graphics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

VqFloatMatrix FromRows(const std::vector<std::vector<float>>& rows)  // rows[0] is data row 0
{
    VqFloatMatrix m(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()));
    for (int r = 0; r < m.GetRowSize(); ++r)
        for (int c = 0; c < m.GetColSize(); ++c) m.At(c, r) = rows[static_cast<size_t>(r)][static_cast<size_t>(c)];
    return m;
}

int Grey(const TBitmap& b, int x, int y)
{
    const QRgb p = b.Image().pixel(x, y);
    EXPECT_EQ(qRed(p), qGreen(p));
    EXPECT_EQ(qRed(p), qBlue(p));
    return qRed(p);
}

TEST(HostDisplayTest, ImageRange)
{
    struct Case { std::vector<float> values; float min, max; };
    const Case cases[] = {
        {{}, 0, 0}, {{NAN, NAN}, 0, 0}, {{3}, 3, 3}, {{-1, 0, 7, NAN, 2}, -1, 7}, {{0, 0}, 0, 0},
    };
    for (const Case& c : cases) {
        VqFloatMatrix m(static_cast<int>(c.values.size()));
        for (size_t i = 0; i < c.values.size(); ++i) m[static_cast<int>(i)] = c.values[i];
        float lo = -9, hi = -9;
        ImageRange(m, lo, hi);
        EXPECT_EQ(lo, c.min);
        EXPECT_EQ(hi, c.max);
    }
}

TEST(HostDisplayTest, GreyScaleAndOrientation)
{
    // Three columns, two rows: data row 0 must be the bottom pixel row.
    const VqFloatMatrix m = FromRows({{0, 5, 10}, {10, NAN, 2.5f}});
    TBitmap b;
    RenderGreyBitmap(b, m, 0, 10);
    ASSERT_EQ(b.Width(), 3);
    ASSERT_EQ(b.Height(), 2);
    EXPECT_EQ(Grey(b, 0, 1), 0);
    EXPECT_EQ(Grey(b, 1, 1), 128);  // 127.5 rounded
    EXPECT_EQ(Grey(b, 2, 1), 255);
    EXPECT_EQ(Grey(b, 0, 0), 255);
    EXPECT_EQ(Grey(b, 1, 0), 0);   // NaN
    EXPECT_EQ(Grey(b, 2, 0), 64);  // 63.75 rounded

    // Values outside the range are clipped; a range of no width draws black.
    RenderGreyBitmap(b, m, 2.5f, 5);
    EXPECT_EQ(Grey(b, 0, 1), 0);
    EXPECT_EQ(Grey(b, 2, 1), 255);
    RenderGreyBitmap(b, m, 4, 4);
    EXPECT_EQ(Grey(b, 2, 1), 0);

    RenderGreyBitmap(b, VqFloatMatrix(), 0, 0);
    EXPECT_EQ(b.Width(), 0);
    EXPECT_EQ(b.Height(), 0);
}

}  // namespace
