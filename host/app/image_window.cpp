/*
 * Lays out the image view, attribute table and frame slider of one host window and keeps them in
 * step with the model. Sync is the central path: it refreshes the caption, the frame row, the
 * attributes if shown, and last the view. Slider moves go the other way, through FrameChanged into
 * the model. The last seen image size is remembered to detect a change and to choose a zoom for
 * the first image.
 */
#include "host/app/image_window.h"

#include "host/app/image_view.h"
#include "host/app/window_attributes.h"
#include "host/host_model.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSlider>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>

ImageWindow::ImageWindow(HostModel& model, int window, QWidget* parent)
    : QWidget(parent), model_(model), window_(window)
{
    view_ = new ImageView(model, window);
    scroll_ = new QScrollArea;
    scroll_->setWidget(view_);
    scroll_->setAlignment(Qt::AlignCenter);
    scroll_->setBackgroundRole(QPalette::Dark);

    attributes_ = new QTableWidget(0, 2);
    attributes_->setHorizontalHeaderLabels({"Attribute", "Value"});
    attributes_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    attributes_->setSelectionBehavior(QAbstractItemView::SelectRows);
    attributes_->verticalHeader()->hide();
    attributes_->horizontalHeader()->setStretchLastSection(true);

    splitter_ = new QSplitter(Qt::Horizontal);
    splitter_->addWidget(scroll_);
    splitter_->addWidget(attributes_);
    // Extra width goes to the image; the table keeps its own.
    splitter_->setStretchFactor(0, 1);
    splitter_->setStretchFactor(1, 0);

    frameRow_ = new QWidget;
    auto* row = new QHBoxLayout(frameRow_);
    row->setContentsMargins(4, 0, 4, 0);
    row->addWidget(new QLabel("Frame"));
    slider_ = new QSlider(Qt::Horizontal);
    slider_->setMinimum(0);
    slider_->setMaximum(0);
    row->addWidget(slider_, 1);
    frameLabel_ = new QLabel;
    frameLabel_->setMinimumWidth(140);
    row->addWidget(frameLabel_);
    // Naming this window as context ends the connection when the window is destroyed.
    QObject::connect(slider_, &QSlider::valueChanged, this, [this](int v) { FrameChanged(v); });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(splitter_, 1);
    layout->addWidget(frameRow_);

    // Hidden before the first Sync, which therefore skips filling the table.
    attributes_->hide();
    Sync();
}

void ImageWindow::SetAttributesVisible(bool visible)
{
    attributes_->setVisible(visible);
    // Sync leaves a hidden table alone, so its rows may be out of date and are read again when it
    // appears.
    if (visible) SyncAttributes();
}
// This asks for the table's own flag; isVisible would also be false while a parent is not yet
// shown.
bool ImageWindow::AttributesVisible() const { return !attributes_->isHidden(); }

std::string ImageWindow::Caption() const
{
    const std::string title = model_.GetTitle(window_);
    return title.empty() ? "Window " + std::to_string(window_) : title;
}

bool ImageWindow::Sync()
{
    setWindowTitle(QString::fromStdString(Caption()));
    // Must run before the mapping is taken, because it may choose another displayed frame and so
    // another image size.
    SyncFrames();
    if (AttributesVisible()) SyncAttributes();
    const ViewMapping m = view_->Mapping();
    const bool resized = m.Cols() != cols_ || m.Rows() != rows_;
    // True only when the size goes from empty to non-empty; later size changes keep the current
    // zoom.
    if (resized && cols_ * rows_ == 0 && m.Cols() * m.Rows() > 0) {
        // Small images are shown enlarged, up to about 400 screen pixels.
        const int larger = std::max(m.Cols(), m.Rows());
        // The loop tests the next step before taking it: a larger side of 100 pixels never goes
        // beyond zoom 4, and one of 401 stays at 1.
        double zoom = 1;
        while (zoom < 16 && larger * ViewMapping::NextZoom(zoom, +1) <= 400) zoom = ViewMapping::NextZoom(zoom, +1);
        view_->SetZoom(zoom);
    }
    // Stored after the comparison, so the next call compares with this image.
    cols_ = m.Cols();
    rows_ = m.Rows();
    view_->Sync();
    return resized;
}

void ImageWindow::SyncFrames()
{
    const bool series = model_.IsSeriesWindow(window_);
    frameRow_->setVisible(series);
    // A plain window needs none of the frame state, so the hidden slider keeps its old values.
    if (!series) return;
    const int count = model_.GetFrameCount(window_);
    int shown = model_.GetDisplayedFrame(window_);
    // A negative frame becomes the first, and one past the end becomes the last: with 5 frames, 7
    // turns into 4. The choice is written back, so the model and the slider agree.
    if (count > 0 && (shown < 0 || shown >= count)) {
        // A series shows a frame as soon as it has one.
        shown = shown < 0 ? 0 : count - 1;
        model_.SetDisplayedFrame(window_, shown);
    }
    {
        // Changing the maximum or value would otherwise emit valueChanged and send the frame back
        // to the model through FrameChanged.
        const QSignalBlocker block(slider_);
        slider_->setEnabled(count > 1);
        // Frames count from 0, so 5 frames give a maximum of 4; without frames the range collapses
        // to 0.
        slider_->setMaximum(count > 0 ? count - 1 : 0);
        slider_->setValue(shown < 0 ? 0 : shown);
    }
    char text[96];
    // The label counts from 1: frame 0 of 5 reads 1 / 5, followed by the frame's value.
    if (count > 0)
        std::snprintf(text, sizeof text, "%d / %d  (%.7g)", shown + 1, count,
                      static_cast<double>(model_.GetFrameValue(window_, shown)));
    else
        std::snprintf(text, sizeof text, "no frames");
    frameLabel_->setText(text);
}

void ImageWindow::FrameChanged(int frame)
{
    model_.SetDisplayedFrame(window_, frame);  // the model re-renders and sends a view notice
}

void ImageWindow::SyncAttributes()
{
    const auto list = ListWindowAttributes(model_, window_);
    // Surplus rows of a longer earlier list are dropped here.
    attributes_->setRowCount(static_cast<int>(list.size()));
    for (int i = 0; i < static_cast<int>(list.size()); ++i) {
        const WindowAttribute& a = list[static_cast<size_t>(i)];
        std::string key = a.key;
        // Index 0 is left out for ordinary keys, but keys containing ListValue show it, so their
        // entries read [0], [1] and so on.
        if (a.index != 0 || key.find("ListValue") != std::string::npos) key += "[" + std::to_string(a.index) + "]";
        // The table takes ownership of each item and deletes the one it replaces.
        attributes_->setItem(i, 0, new QTableWidgetItem(QString::fromStdString(key)));
        attributes_->setItem(i, 1, new QTableWidgetItem(QString::fromStdString(a.value)));
    }
    attributes_->resizeColumnToContents(0);
}
