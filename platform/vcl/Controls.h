// Controls: TControl (a component with a Qt widget, geometry, caption, font, mouse events) and
// TWinControl (a control that holds child controls and lays out the aligned ones).
#pragma once

#include "platform/vcl/Classes.h"
#include "platform/vcl/Graphics.h"

#include <QPointer>
#include <QWidget>
#include <memory>

class QEvent;
class TWinControl;

enum TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
using TBorderStyle = TFormBorderStyle;
enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };
enum TMouseButton { mbLeft, mbRight, mbMiddle };
enum TAnchorKind : unsigned { akLeft = 1, akTop = 2, akRight = 4, akBottom = 8 };
using TAnchors = unsigned;
enum TModalResultValue { mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrRetry = 4, mrIgnore = 5,
                         mrYes = 6, mrNo = 7, mrAll = 8, mrNoToAll = 9, mrYesToAll = 10 };
using TModalResult = int;
enum TCursor { crDefault = 0, crArrow = -2, crCross = -3, crIBeam = -4, crSizeAll = -22, crHourGlass = -11,
               crHandPoint = -21 };

using TMouseEvent = std::function<void(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;
// Before a control's pop-up menu opens; Handled := true keeps it closed.
using TContextPopupEvent = std::function<void(TObject* Sender, TPoint MousePos, bool& Handled)>;
using TMouseMoveEvent = std::function<void(TObject* Sender, TShiftState Shift, int X, int Y)>;
using TKeyEvent = std::function<void(TObject* Sender, unsigned short& Key, TShiftState Shift)>;
using TKeyPressEvent = std::function<void(TObject* Sender, char& Key)>;

namespace vcl { class EventBridge; }

// Property style: a getter named after the property (Width(), Caption()), a setter with "Set"
// (SetWidth(…), SetCaption(…)); events are public std::function members.
class TControl : public TComponent {
public:
    // The control takes the widget; the widget is deleted with the control unless Qt has
    // destroyed it first.
    TControl(TComponent* AOwner, QWidget* widget);
    ~TControl() override;

    QWidget* Widget() const { return widget_.data(); }
    // Context of the control's signal connections: they end before the control goes.
    QObject* Context() const { return bridge_.data(); }

    TWinControl* Parent() const { return parent_; }
    virtual void SetParent(TWinControl* p);

    int Left() const;
    int Top() const;
    int Width() const;
    int Height() const;
    void SetLeft(int v) { SetBounds(v, Top(), Width(), Height()); }
    void SetTop(int v) { SetBounds(Left(), v, Width(), Height()); }
    void SetWidth(int v) { SetBounds(Left(), Top(), v, Height()); }
    void SetHeight(int v) { SetBounds(Left(), Top(), Width(), v); }
    virtual void SetBounds(int left, int top, int width, int height);
    TRect BoundsRect() const { return TRect(Left(), Top(), Left() + Width(), Top() + Height()); }
    virtual int ClientWidth() const { return Width(); }
    virtual int ClientHeight() const { return Height(); }
    virtual void SetClientWidth(int w) { SetWidth(w); }
    virtual void SetClientHeight(int h) { SetHeight(h); }
    TRect ClientRect() const { return TRect(0, 0, ClientWidth(), ClientHeight()); }
    TPoint ClientToScreen(const TPoint& p) const;
    TPoint ScreenToClient(const TPoint& p) const;

    bool Visible() const { return visible_; }
    virtual void SetVisible(bool v);
    void Show() { SetVisible(true); }
    void Hide() { SetVisible(false); }
    bool Enabled() const { return enabled_; }
    virtual void SetEnabled(bool v);

    virtual String Caption() const { return caption_; }
    virtual void SetCaption(const String& s);
    virtual String Text() const { return Caption(); }
    virtual void SetText(const String& s) { SetCaption(s); }
    String Hint() const { return hint_; }
    void SetHint(const String& h);
    bool ShowHint() const { return showHint_; }
    void SetShowHint(bool v) { showHint_ = v; }

    TColor Color() const { return color_; }
    virtual void SetColor(TColor c);
    TFont* Font() const { return font_.get(); }
    void SetFont(const TFont* f) { font_->Assign(f); }
    bool ParentFont() const { return parentFont_; }
    void SetParentFont(bool v) { parentFont_ = v; }
    TAlign Align() const { return align_; }
    void SetAlign(TAlign a);
    TAnchors Anchors() const { return anchors_; }
    void SetAnchors(TAnchors a) { anchors_ = a; }
    TCursor Cursor() const { return cursor_; }
    void SetCursor(TCursor c);

    void BringToFront();
    void SendToBack();
    void Invalidate();
    void Repaint();
    void Refresh() { Repaint(); }
    void Update() { Repaint(); }

    // Fires OnClick (buttons also pass their modal result to the form).
    virtual void Click();

    TNotifyEvent OnClick;
    TNotifyEvent OnDblClick;
    TNotifyEvent OnResize;
    TMouseEvent OnMouseDown;
    TMouseEvent OnMouseUp;
    TMouseMoveEvent OnMouseMove;
    TContextPopupEvent OnContextPopup;

    // Fires OnContextPopup at pos (client coordinates); answers Handled.
    bool ContextPopup(TPoint pos);

    // Used by the layer itself.
    virtual bool HandleEvent(QEvent* e);   // true: the event is consumed
    void ApplyVisible();

protected:
    void SetWidget(QWidget* w);           // replaces the held widget (before use only)
    void ReleaseContext();                // ends event forwarding and signal connections
    virtual void FontChanged();
    virtual void BoundsChanged() {}   // after SetBounds (hidden widgets get no resize event)
    virtual void ColorChanged();
    static void FillBackground(QWidget* w, TColor c);   // w's own background in c
    virtual bool ClickFromMouse() const { return true; }
    bool inLayout_ = false;

private:
    friend class TWinControl;
    QPointer<QWidget> widget_;
    TWinControl* parent_ = nullptr;
    QPointer<QObject> bridge_;
    bool visible_ = true;
    bool enabled_ = true;
    bool pressed_ = false;
    bool parentFont_ = true;
    bool fontSet_ = false;
    String caption_;
    String hint_;
    bool showHint_ = false;
    TColor color_ = clBtnFace;
    std::unique_ptr<TFont> font_;
    TAlign align_ = alNone;
    TAnchors anchors_ = akLeft | akTop;
    TCursor cursor_ = crDefault;
};

class TWinControl : public TControl {
public:
    TWinControl(TComponent* AOwner, QWidget* widget);
    ~TWinControl() override;   // deletes its child controls, as the class library does

    int ControlCount() const { return static_cast<int>(controls_.size()); }
    TControl* Controls(int i) const { return controls_.at(static_cast<size_t>(i)); }
    // The widget that child controls are placed in.
    virtual QWidget* ClientWidget() const { return Widget(); }

    void SetFocus();
    bool Focused() const;
    bool CanFocus() const;
    int TabOrder() const { return tabOrder_; }
    void SetTabOrder(int t) { tabOrder_ = t; }
    bool TabStop() const { return tabStop_; }
    void SetTabStop(bool t) { tabStop_ = t; }
    void* Handle() const { return Widget(); }
    void HandleNeeded() {}
    void Realign();
    // A child control was moved or resized (a scroll box fits its scroll range).
    virtual void ChildBoundsChanged(TControl* child) { (void)child; }

    TNotifyEvent OnEnter;
    TNotifyEvent OnExit;
    TKeyEvent OnKeyDown;
    TKeyEvent OnKeyUp;
    TKeyPressEvent OnKeyPress;

    bool HandleEvent(QEvent* e) override;

protected:
    void BoundsChanged() override { Realign(); }
    void FontChanged() override;   // children with ParentFont follow
    void WatchClient(QWidget* client);   // realign when this widget resizes

private:
    friend class TControl;
    std::vector<TControl*> controls_;
    int tabOrder_ = 0;
    bool tabStop_ = true;
    bool realigning_ = false;
};

// A control with a canvas on its own picture (painted onto the widget).
class TGraphicControl : public TControl {
public:
    TGraphicControl(TComponent* AOwner, QWidget* widget) : TControl(AOwner, widget) {}
};
