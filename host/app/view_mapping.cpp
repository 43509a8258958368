/*
 * Converts points between the widget and the image by a scale, a half-pixel shift and a flip of y.
 * PixelAt and Snap must agree on borders, so their rounding has to change together.
 */
#include "host/app/view_mapping.h"

#include <algorithm>
#include <cmath>

namespace {
const double kZooms[] = {0.125, 0.25, 0.5, 1, 2, 3, 4, 6, 8, 12, 16, 24, 32};
}

// A zoom that is not positive becomes 1, so the divisions below never meet zero.
ViewMapping::ViewMapping(int cols, int rows, double zoom)
    : cols_(std::max(cols, 0)), rows_(std::max(rows, 0)), zoom_(zoom > 0 ? zoom : 1)
{
}

QSize ViewMapping::WidgetSize() const
{
    return QSize(static_cast<int>(std::ceil(cols_ * zoom_)), static_cast<int>(std::ceil(rows_ * zoom_)));
}

QPointF ViewMapping::ToImage(QPointF widget) const
{
    // With zoom 2 and 10 rows, widget (1, 1) gives (0, 9), the centre of the top left pixel.
    return QPointF(widget.x() / zoom_ - 0.5, rows_ - widget.y() / zoom_ - 0.5);
}

QPointF ViewMapping::ToWidget(QPointF image) const
{
    return QPointF((image.x() + 0.5) * zoom_, (rows_ - image.y() - 0.5) * zoom_);
}

bool ViewMapping::PixelAt(QPointF widget, int& col, int& row) const
{
    const double c = std::floor(widget.x() / zoom_);
    const double r = rows_ - 1 - std::floor(widget.y() / zoom_);
    if (c < 0 || r < 0 || c >= cols_ || r >= rows_) return false;
    col = static_cast<int>(c);
    row = static_cast<int>(r);
    return true;
}

QPointF ViewMapping::Snap(QPointF image) const
{
    // Ties go to the pixel that PixelAt names for the same widget point.
    auto clamp = [](double v, int size) { return size <= 0 ? 0.0 : std::clamp(v, 0.0, size - 1.0); };
    // Column ties round up but row ties round down, because y is flipped: 8.5 becomes row 8.
    return QPointF(clamp(std::floor(image.x() + 0.5), cols_), clamp(std::ceil(image.y() - 0.5), rows_));
}

double ViewMapping::NextZoom(double z, int dir)
{
    const int n = static_cast<int>(std::size(kZooms));
    if (dir > 0) {
        // The small margin keeps a step from returning itself: 4 leads to 6, and 32 stays 32.
        for (int i = 0; i < n; ++i)
            if (kZooms[i] > z + 1e-9) return kZooms[i];
        return kZooms[n - 1];
    }
    for (int i = n - 1; i >= 0; --i)
        if (kZooms[i] < z - 1e-9) return kZooms[i];
    return kZooms[0];
}
