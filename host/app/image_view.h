// The view of one host window: its display bitmap at a zoom factor with the window's line and
// region objects drawn over it, edited with the mouse through an ObjectEditor. The pixel under
// the mouse (position and value) is reported through OnPixel.
#pragma once

#include "host/app/object_editor.h"
#include "host/app/view_mapping.h"

#include <QWidget>

#include <functional>
#include <string>

class HostModel;

class ImageView : public QWidget {
public:
    ImageView(HostModel& model, int window, QWidget* parent = nullptr);

    int Window() const { return window_; }
    ObjectEditor& Editor() { return editor_; }
    ViewMapping Mapping() const;
    double Zoom() const { return zoom_; }
    void SetZoom(double zoom);
    // Adapts the widget's size to the image and repaints.
    void Sync();

    // Text for the status bar: "x, y: value" of the pixel under the mouse, "" off the image.
    std::function<void(const std::string&)> OnPixel;
    // The selection or an object changed through the mouse.
    std::function<void()> OnEdited;
    // The right button was pressed on an object (now selected); global screen position.
    std::function<void(QPoint global)> OnObjectMenu;

    // The pixel text of widget point p.
    std::string PixelText(QPointF p) const;

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;

private:
    void Edited();

    HostModel& model_;
    int window_;
    ObjectEditor editor_;
    double zoom_ = 1;
};
