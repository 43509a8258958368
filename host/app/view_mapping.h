// The geometry of an image view: widget pixels against image pixels at a zoom factor. Image
// coordinates are x = column, y = row with pixel centres at whole numbers; data row 0 is drawn
// at the bottom, so the widget's y runs against the row.
#pragma once

#include <QPointF>
#include <QSize>

class ViewMapping {
public:
    ViewMapping(int cols, int rows, double zoom);

    int Cols() const { return cols_; }
    int Rows() const { return rows_; }
    double Zoom() const { return zoom_; }
    QSize WidgetSize() const;

    QPointF ToImage(QPointF widget) const;
    QPointF ToWidget(QPointF image) const;
    // The pixel under a widget point; false outside the image.
    bool PixelAt(QPointF widget, int& col, int& row) const;
    // The nearest pixel centre inside the image (on a border between pixels: the pixel PixelAt
    // gives for that point).
    QPointF Snap(QPointF image) const;

    // The zoom steps of the views, and the step after z in direction dir (+1 in, -1 out).
    static double NextZoom(double z, int dir);

private:
    int cols_;
    int rows_;
    double zoom_;
};
