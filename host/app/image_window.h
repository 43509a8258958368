// The content of one host window's sub-window: the image view in a scroll area, the read-only
// list of the window's named attributes beside it, and for a series window a frame slider.
#pragma once

#include <QWidget>

#include <string>

class HostModel;
class ImageView;
class QLabel;
class QScrollArea;
class QSlider;
class QSplitter;
class QTableWidget;

class ImageWindow : public QWidget {
public:
    ImageWindow(HostModel& model, int window, QWidget* parent = nullptr);

    int Window() const { return window_; }
    ImageView* View() const { return view_; }
    QSlider* FrameSlider() const { return slider_; }
    QTableWidget* Attributes() const { return attributes_; }
    void SetAttributesVisible(bool visible);
    bool AttributesVisible() const;

    // The caption: the window's title, or "Window <number>" while it has none.
    std::string Caption() const;
    // Reads the window's state from the model again (image size, frames, attributes) and repaints.
    // True when the displayed image changed its size (the first image chooses the zoom).
    bool Sync();

private:
    void FrameChanged(int frame);
    void SyncFrames();
    void SyncAttributes();

    HostModel& model_;
    int window_;
    ImageView* view_;
    QScrollArea* scroll_;
    QSplitter* splitter_;
    QTableWidget* attributes_;
    QWidget* frameRow_;
    QSlider* slider_;
    QLabel* frameLabel_;
    int cols_ = 0, rows_ = 0;
};
