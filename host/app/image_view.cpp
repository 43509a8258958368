/*
 * Shows one host window's bitmap and objects at a zoom factor and turns mouse input into edits.
 * Mapping is rebuilt from the current image and zoom whenever it is needed, so painting, pixel
 * lookup and hit testing share the same geometry. Mouse positions are converted to image
 * coordinates before they reach the editor, which works on the model. Press, release and a context
 * menu hit end in Edited, which repaints and notifies the owner, while a drag in progress only
 * repaints.
 */
#include "host/app/image_view.h"

#include "host/app/image_files.h"
#include "host/host_model.h"
#include "platform/vcl/Graphics.h"

#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cstdio>

namespace {
constexpr double kGrabPixels = 5;  // how near, in screen pixels, a press grabs an object
}

ImageView::ImageView(HostModel& model, int window, QWidget* parent)
    : QWidget(parent), model_(model), window_(window), editor_(model, window)
{
    // Without tracking, move events would arrive only while a button is held, and the pixel text
    // would not follow the free mouse.
    setMouseTracking(true);
    setFocusPolicy(Qt::ClickFocus);
    // Qt no longer clears the background, so paintEvent has to cover the whole widget itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    Sync();
}

ViewMapping ImageView::Mapping() const
{
    const auto image = model_.GetImage(window_, DisplayedFrameOf(model_, window_));
    return ViewMapping(image->GetColSize(), image->GetRowSize(), zoom_);
}

void ImageView::SetZoom(double zoom)
{
    // Zero, negative and NaN factors fall back to 1, which keeps the divisions by the zoom valid.
    zoom_ = zoom > 0 ? zoom : 1;
    Sync();
}

void ImageView::Sync()
{
    // An empty image still gets a widget of one pixel by one.
    const QSize size = Mapping().WidgetSize().expandedTo(QSize(1, 1));
    // Setting the size only on a change spares the surrounding layout needless work; the repaint
    // is requested either way, since the content may differ at equal size.
    if (size != this->size()) setFixedSize(size);
    update();
}

std::string ImageView::PixelText(QPointF p) const
{
    const int frame = DisplayedFrameOf(model_, window_);
    const auto image = model_.GetImage(window_, frame);
    const ViewMapping m(image->GetColSize(), image->GetRowSize(), zoom_);
    int col = 0, row = 0;
    // Points off the image stop here, so the index below stays inside the data.
    if (!m.PixelAt(p, col, row)) return std::string();
    // Pixels are stored row by row: with 10 columns, column 3 of row 2 is element 23.
    const float v = image->GetData()[static_cast<size_t>(row) * image->GetColSize() + col];
    char text[96];
    std::snprintf(text, sizeof text, "x = %d, y = %d: %.7g", col, row, static_cast<double>(v));
    return text;
}

void ImageView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Dark));
    const ViewMapping m = Mapping();
    // While the window has no bitmap only the dark background shows, but objects are still drawn.
    if (const TBitmap* bitmap = model_.GetBitmap(window_); bitmap && !bitmap->Image().isNull())
        painter.drawImage(QRect(QPoint(0, 0), m.WidgetSize()), bitmap->Image());

    painter.setRenderHint(QPainter::Antialiasing);
    const auto objects = model_.GetObjects(window_);
    const int selected = model_.GetSelectedObject(window_);
    for (int i = 0; i < static_cast<int>(objects.size()); ++i) {
        const HostObject& o = objects[static_cast<size_t>(i)];
        const QPointF a = m.ToWidget(QPointF(o.x1, o.y1));
        const bool focused = i == selected;
        if (o.type == HostObject::Line) {
            const QPointF b = m.ToWidget(QPointF(o.x2, o.y2));
            // The line's width is in image pixels and grows with the zoom, but never falls below
            // one screen pixel: width 2 at zoom 0.25 would be 0.5 and is drawn as 1.
            QPen pen(vcl::ToQColor(o.color), std::max(1.0, o.width * m.Zoom()));
            pen.setCapStyle(Qt::FlatCap);
            painter.setPen(pen);
            painter.drawLine(a, b);
            if (focused) {
                painter.setPen(QPen(Qt::yellow, 1));
                painter.setBrush(Qt::NoBrush);
                // The end markers keep a fixed size of 6 screen pixels at any zoom.
                for (const QPointF& p : {a, b}) painter.drawRect(QRectF(p - QPointF(3, 3), QSizeF(6, 6)));
            }
        } else {
            painter.setPen(QPen(focused ? QColor(Qt::yellow) : QColor(Qt::cyan), 1));
            painter.setBrush(Qt::NoBrush);
            // Half the box side: at zoom 1 the sum is 2.5, so the minimum of 4 applies; at zoom 16
            // it is 10, just outside the enlarged pixel.
            const double r = std::max(4.0, m.Zoom() / 2 + 2);
            painter.drawRect(QRectF(a - QPointF(r, r), QSizeF(2 * r, 2 * r)));
            painter.drawLine(a - QPointF(r, 0), a + QPointF(r, 0));
            painter.drawLine(a - QPointF(0, r), a + QPointF(0, r));
        }
    }
    QPointF p1, p2;
    // Drawn last, so the dashed preview lies over the finished objects.
    if (editor_.Preview(p1, p2)) {
        QPen pen(Qt::red, 1, Qt::DashLine);
        painter.setPen(pen);
        painter.drawLine(m.ToWidget(p1), m.ToWidget(p2));
    }
}

void ImageView::Edited()
{
    update();
    if (OnEdited) OnEdited();
}

void ImageView::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton) return QWidget::mousePressEvent(e);
    const ViewMapping m = Mapping();
    // The grab distance is fixed on screen, so it is divided by the zoom: 5 screen pixels are 1.25
    // image pixels at zoom 4.
    editor_.Press(m.ToImage(e->position()), kGrabPixels / m.Zoom());
    // Called even when the press hit nothing, so listeners must accept a notice without a change.
    Edited();
}

void ImageView::mouseMoveEvent(QMouseEvent* e)
{
    // Reported before the drag test, so the status text follows the mouse with and without a drag.
    if (OnPixel) OnPixel(PixelText(e->position()));
    if (!editor_.Dragging()) return;
    editor_.Move(Mapping().ToImage(e->position()));
    // Listeners are not told about intermediate positions; OnEdited waits for the release.
    update();
}

void ImageView::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton || !editor_.Dragging()) return QWidget::mouseReleaseEvent(e);
    editor_.Release(Mapping().ToImage(e->position()));
    Edited();
}

void ImageView::leaveEvent(QEvent* e)
{
    // An empty text clears the last pixel's value once the mouse is outside.
    if (OnPixel) OnPixel(std::string());
    QWidget::leaveEvent(e);
}

void ImageView::contextMenuEvent(QContextMenuEvent* e)
{
    // A menu in the middle of a drag could change the selection under the editor, so it is
    // ignored.
    if (editor_.Dragging()) return;
    const ViewMapping m = Mapping();
    const int hit = editor_.HitTest(m.ToImage(e->pos()), kGrabPixels / m.Zoom());
    if (hit < 0) return;
    // The object is selected and listeners are told before the menu opens, so its commands find
    // the right selection.
    model_.SetSelectedObject(window_, hit);
    Edited();
    if (OnObjectMenu) OnObjectMenu(e->globalPos());
}
