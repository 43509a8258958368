/*
 * Finds the value range of an image and paints the image as grey pixels into a bitmap. The range
 * is passed in rather than computed while painting, so a caller can find it once and paint
 * repeatedly.
 */
#include "host/host_display.h"

#include "platform/vcl/Graphics.h"

#include <cmath>
#include <cstdint>

void ImageRange(const VqFloatMatrix& image, float& minimum, float& maximum)
{
    bool found = false;
    minimum = maximum = 0;
    const float* p = image.GetData();
    const int n = image.GetCount();
    for (int i = 0; i < n; ++i) {
        const float v = p[i];
        if (std::isnan(v)) continue;
        // The first number seeds both limits; otherwise the starting 0 would join the range of
        // data such as 5 to 9.
        if (!found) {
            minimum = maximum = v;
            found = true;
        } else {
            if (v < minimum) minimum = v;
            if (v > maximum) maximum = v;
        }
    }
}

void RenderGreyBitmap(TBitmap& bitmap, const VqFloatMatrix& image, float minimum, float maximum)
{
    const int cols = image.GetColSize();
    const int rows = image.GetRowSize();
    if (cols <= 0 || rows <= 0) {
        bitmap.SetQImage(QImage());
        return;
    }
    QImage picture(cols, rows, QImage::Format_RGB32);
    if (picture.isNull()) {  // too large for a picture: the display stays empty
        bitmap.SetQImage(QImage());
        return;
    }
    // Taken in double, since the difference of two large floats may exceed the float range.
    const double lo = minimum;
    const double span = static_cast<double>(maximum) - lo;
    const float* data = image.GetData();
    for (int r = 0; r < rows; ++r) {
        auto* line = reinterpret_cast<uint32_t*>(picture.scanLine(rows - 1 - r));
        const float* row = data + static_cast<int64_t>(r) * cols;
        for (int c = 0; c < cols; ++c) {
            int g = 0;
            const double v = row[c];
            if (span > 0 && !std::isnan(v)) {
                // Values outside the range are clamped. With limits 10 and 20, 15 gives t = 0.5
                // and 127.5, rounded to grey 128.
                const double t = (v - lo) / span;
                g = t <= 0 ? 0 : t >= 1 ? 255 : static_cast<int>(std::lround(t * 255.0));
            }
            line[c] = 0xFF000000u | (static_cast<uint32_t>(g) << 16) | (static_cast<uint32_t>(g) << 8) |
                      static_cast<uint32_t>(g);
        }
    }
    bitmap.SetQImage(picture);
}
