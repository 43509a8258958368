// Panels, shapes, images, timers, radio groups, labelled edits and scroll boxes.
#pragma once

#include "platform/vcl/Controls.h"
#include "platform/vcl/StdCtrls.h"

class QTimer;
class QLabel;
class QGroupBox;
class QRadioButton;
class QScrollArea;

enum TBevelCut { bvNone, bvLowered, bvRaised, bvSpace };
enum TShapeType { stRectangle, stSquare, stRoundRect, stRoundSquare, stEllipse, stCircle };
enum TLabelPosition { lpAbove, lpBelow, lpLeft, lpRight };

class TPanel : public TWinControl {
public:
    explicit TPanel(TComponent* AOwner);
    void SetCaption(const String& s) override;
    TBevelCut BevelOuter() const { return bevelOuter_; }
    void SetBevelOuter(TBevelCut b);
    TBevelCut BevelInner() const { return bevelInner_; }
    void SetBevelInner(TBevelCut b) { bevelInner_ = b; }
    int BevelWidth() const { return bevelWidth_; }
    void SetBevelWidth(int w) { bevelWidth_ = w; SetBevelOuter(bevelOuter_); }
    TBorderStyle BorderStyle() const { return border_; }
    void SetBorderStyle(TBorderStyle b) { border_ = b; SetBevelOuter(bevelOuter_); }
    TAlignment Alignment() const { return alignment_; }
    void SetAlignment(TAlignment a);

protected:
    void BoundsChanged() override;
    void FontChanged() override;

private:
    QLabel* caption_ = nullptr;
    TBevelCut bevelOuter_ = bvRaised, bevelInner_ = bvNone;
    int bevelWidth_ = 1;
    TBorderStyle border_ = bsNone;
    TAlignment alignment_ = taCenter;
};

class TShape : public TGraphicControl {
public:
    explicit TShape(TComponent* AOwner);
    ~TShape() override;
    TShapeType Shape() const { return shape_; }
    void SetShape(TShapeType s) { shape_ = s; Invalidate(); }
    TPen* Pen() const { return pen_.get(); }
    TBrush* Brush() const { return brush_.get(); }
    void Paint(QPainter& p);

private:
    TShapeType shape_ = stRectangle;
    std::unique_ptr<TPen> pen_;
    std::unique_ptr<TBrush> brush_;
};

// Shows a picture. Canvas() draws on the picture's bitmap; with no picture yet, a bitmap of the
// control's size is made first (as the class library does).
class TImage : public TGraphicControl {
public:
    explicit TImage(TComponent* AOwner);
    ~TImage() override;
    TPicture* Picture() const { return picture_.get(); }
    TCanvas* Canvas();
    bool Stretch() const { return stretch_; }
    void SetStretch(bool s) { stretch_ = s; Invalidate(); }
    bool Center() const { return center_; }
    void SetCenter(bool c) { center_ = c; Invalidate(); }
    bool Proportional() const { return proportional_; }
    void SetProportional(bool p) { proportional_ = p; Invalidate(); }
    bool AutoSize() const { return autoSize_; }
    void SetAutoSize(bool a);
    bool Transparent() const { return transparent_; }
    void SetTransparent(bool t) { transparent_ = t; }
    void Paint(QPainter& p);

private:
    void PictureChanged();
    std::unique_ptr<TPicture> picture_;
    bool stretch_ = false, center_ = false, proportional_ = false, autoSize_ = false, transparent_ = false;
};

// QTimer on the GUI thread. Enabled is true after construction, as in the class library; it
// fires OnTimer every Interval ms while Enabled and Interval > 0.
class TTimer : public TComponent {
public:
    explicit TTimer(TComponent* AOwner);
    ~TTimer() override;
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool e);
    int Interval() const { return interval_; }
    void SetInterval(int ms);
    TNotifyEvent OnTimer;
    void Fire();   // one tick now (tests)

private:
    void Apply();
    QTimer* timer_;
    bool enabled_ = true;
    int interval_ = 1000;
};

// Group box with one radio button per item, filled column by column.
class TRadioGroup : public TWinControl {
public:
    explicit TRadioGroup(TComponent* AOwner);
    ~TRadioGroup() override;
    void SetCaption(const String& s) override;
    TStrings* Items() const { return items_.get(); }
    int ItemIndex() const { return itemIndex_; }
    void SetItemIndex(int i);   // a change fires OnClick
    int Columns() const { return columns_; }
    void SetColumns(int c);
    void Rebuild();

protected:
    void BoundsChanged() override;
    bool ClickFromMouse() const override { return false; }

private:
    void Arrange();
    QGroupBox* group() const;
    std::unique_ptr<TStrings> items_;
    std::vector<QPointer<QRadioButton>> buttons_;
    int itemIndex_ = -1;
    int columns_ = 1;
};

class TLabeledEdit;

class TBoundLabel : public TLabel {
public:
    TBoundLabel(TLabeledEdit* edit);

protected:
    void BoundsChanged() override;

private:
    TLabeledEdit* edit_;
};

// An edit with its label; the label follows the edit (above it by default, 3 pixels apart).
class TLabeledEdit : public TEdit {
public:
    explicit TLabeledEdit(TComponent* AOwner);
    TBoundLabel* EditLabel() const { return label_; }
    TLabelPosition LabelPosition() const { return labelPosition_; }
    void SetLabelPosition(TLabelPosition p) { labelPosition_ = p; PlaceLabel(); }
    int LabelSpacing() const { return labelSpacing_; }
    void SetLabelSpacing(int s) { labelSpacing_ = s; PlaceLabel(); }
    void SetParent(TWinControl* p) override;
    void SetVisible(bool v) override;
    void PlaceLabel();

protected:
    void BoundsChanged() override;

private:
    TBoundLabel* label_;
    TLabelPosition labelPosition_ = lpAbove;
    int labelSpacing_ = 3;
    bool placing_ = false;
};

// Scrolling container: its children lie on a content area that grows to hold them.
class TScrollBox : public TWinControl {
public:
    explicit TScrollBox(TComponent* AOwner);
    QWidget* ClientWidget() const override;
    int ClientWidth() const override;
    int ClientHeight() const override;
    TBorderStyle BorderStyle() const { return border_; }
    void SetBorderStyle(TBorderStyle b);
    void ChildBoundsChanged(TControl* child) override;
    void FitContent();

protected:
    void BoundsChanged() override;

private:
    QScrollArea* area() const;
    QPointer<QWidget> content_;
    TBorderStyle border_ = bsSingle;
};
