// Widget ownership, geometry, alignment and event forwarding of TControl and TWinControl.
#include "platform/vcl/Controls.h"

#include <QContextMenuEvent>

#include <QApplication>
#include <QGuiApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPalette>
#include <QResizeEvent>
#include <algorithm>

namespace vcl {

// Forwards the widget's events to its control; deleted before the control lets its widget go.
class EventBridge : public QObject {
public:
    // The parent is the watched widget, so Qt deletes the bridge with the widget if that goes
    // first.
    EventBridge(TControl* c, QObject* parent) : QObject(parent), control_(c) {}
    void Detach() { control_ = nullptr; }
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        (void)watched;
        // Returning true stops the event before the widget sees it. After Detach events pass
        // through untouched.
        return control_ ? control_->HandleEvent(e) : false;
    }

private:
    TControl* control_;
};

// Watches a client widget that is not the control's own widget (the inner area of a form, a
// scroll box's contents) and realigns the control's children when it resizes.
class ClientWatch : public QObject {
public:
    // Parented to the client widget, so the watch ends when that widget is destroyed.
    ClientWatch(TWinControl* c, QObject* parent) : QObject(parent), control_(c) {}
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Resize && control_) control_->Realign();
        return false;
    }
    TWinControl* control_;
};

TShiftState ShiftOf(Qt::KeyboardModifiers m, Qt::MouseButtons b)
{
    // Each flag is added independently, so Shift with the left button held gives ssShift | ssLeft.
    TShiftState s = 0;
    if (m & Qt::ShiftModifier) s |= ssShift;
    if (m & Qt::AltModifier) s |= ssAlt;
    if (m & Qt::ControlModifier) s |= ssCtrl;
    if (b & Qt::LeftButton) s |= ssLeft;
    if (b & Qt::RightButton) s |= ssRight;
    if (b & Qt::MiddleButton) s |= ssMiddle;
    return s;
}

} // namespace vcl

namespace {

TMouseButton ButtonOf(Qt::MouseButton b)
{
    if (b == Qt::RightButton) return mbRight;
    if (b == Qt::MiddleButton) return mbMiddle;
    // Buttons other than right and middle are reported as left. The click test in HandleEvent
    // looks at Qt's own button value, so such a button still causes no Click.
    return mbLeft;
}

// Windows virtual-key code of a Qt key (letters and digits are their upper-case ASCII codes).
unsigned short VirtualKey(int key)
{
    switch (key) {
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Tab: return 9;
    case Qt::Key_Return:
    case Qt::Key_Enter: return 13;
    case Qt::Key_Shift: return 16;
    case Qt::Key_Control: return 17;
    case Qt::Key_Alt: return 18;
    case Qt::Key_Escape: return 27;
    case Qt::Key_Space: return 32;
    case Qt::Key_PageUp: return 33;
    case Qt::Key_PageDown: return 34;
    case Qt::Key_End: return 35;
    case Qt::Key_Home: return 36;
    case Qt::Key_Left: return 37;
    case Qt::Key_Up: return 38;
    case Qt::Key_Right: return 39;
    case Qt::Key_Down: return 40;
    case Qt::Key_Insert: return 45;
    case Qt::Key_Delete: return 46;
    default:
        // Both numberings run without gaps over F1..F12, so an offset is enough: F5 gives 112 + 4
        // = 116.
        if (key >= Qt::Key_F1 && key <= Qt::Key_F12) return static_cast<unsigned short>(112 + key - Qt::Key_F1);
        // Qt's codes for these keys equal ASCII, and it uses the upper-case letter whatever the
        // Shift state: the A key gives 65 either way.
        if (key >= 0x20 && key < 0x7F) return static_cast<unsigned short>(key);
        return 0;
    }
}

} // namespace

// ---- TControl ----------------------------------------------------------------------------

TControl::TControl(TComponent* AOwner, QWidget* widget) : TComponent(AOwner), font_(new TFont)
{
    // Any change made through the font object marks the font as the control's own, after which the
    // parent's font is no longer copied into it. Code that copies the parent's font must therefore
    // take this handler off for the moment.
    font_->OnChange = [this] {
        fontSet_ = true;
        FontChanged();
    };
    SetWidget(widget);
}

void TControl::SetWidget(QWidget* w)
{
    // The old bridge goes first, so the control never receives events from two widgets.
    if (auto* b = static_cast<vcl::EventBridge*>(bridge_.data())) {
        b->Detach();
        delete b;
    }
    widget_ = w;
    if (w) {
        auto* b = new vcl::EventBridge(this, w);
        bridge_ = b;
        w->installEventFilter(b);
        // Without tracking, Qt sends mouse moves only while a button is down, and OnMouseMove
        // would stay silent otherwise.
        w->setMouseTracking(true);
    }
}

// Cuts the control off from its widget. Deleting the bridge removes the event filter and ends
// every signal connection that uses it as context object. A second call finds no bridge and does
// nothing, so both destructors may call it.
void TControl::ReleaseContext()
{
    if (auto* b = static_cast<vcl::EventBridge*>(bridge_.data())) {
        b->Detach();
        delete b;
    }
}

TControl::~TControl()
{
    // Leaving the parent's list is what lets the loop in ~TWinControl finish. The parent is not
    // realigned here.
    if (parent_) {
        auto& list = parent_->controls_;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
        parent_ = nullptr;
    }
    ReleaseContext();
    if (QWidget* w = widget_.data()) {
        // Windows owned by this one (SetOwnerWindow) belong to other controls: let them go
        // before Qt would destroy them with this widget.
        const auto children = w->findChildren<QWidget*>();
        // Passing the window flags along keeps the released widget the same kind of window.
        for (QWidget* child : children)
            if (child->isWindow() && child->parentWidget()) child->setParent(nullptr, child->windowFlags());
        delete w;
    }
}

// Moves the control between parents in a fixed order: leave the old list, join the new one, take
// over the font, move the widget, restore visibility, then lay out. Realign comes last because it
// works from the list and the widget's size.
void TControl::SetParent(TWinControl* p)
{
    if (p == parent_) return;
    if (parent_) {
        auto& list = parent_->controls_;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
        // The old parent lays out again so that its other aligned controls can take the freed
        // space.
        if (align_ != alNone) parent_->Realign();
    }
    parent_ = p;
    QWidget* w = Widget();
    if (p) {
        p->controls_.push_back(this);
        if (parentFont_ && !fontSet_) {
            // With the handler removed, the copy does not set fontSet_, so the control goes on
            // following its parent's font.
            auto keep = font_->OnChange;
            font_->OnChange = nullptr;
            font_->Assign(p->Font());
            font_->OnChange = keep;
        }
        if (w) {
            // QWidget::setParent moves the widget to (0, 0) in its new parent, so its geometry is
            // saved and put back.
            QRect g = w->geometry();
            w->setParent(p->ClientWidget());
            w->setGeometry(g);
        }
        // Reparenting also hides the widget, so it has to be shown again if visible_ says so.
        ApplyVisible();
        if (align_ != alNone) p->Realign();
    } else if (w) {
        w->setParent(nullptr);
    }
}

int TControl::Left() const { return Widget() ? Widget()->x() : 0; }
int TControl::Top() const { return Widget() ? Widget()->y() : 0; }
int TControl::Width() const { return Widget() ? Widget()->width() : 0; }
int TControl::Height() const { return Widget() ? Widget()->height() : 0; }

// Virtual hooks and the parent are told after the widget has its new bounds, so they read the
// final values.
void TControl::SetBounds(int left, int top, int width, int height)
{
    QWidget* w = Widget();
    if (!w) return;
    w->move(left, top);
    w->resize(std::max(width, 0), std::max(height, 0));
    BoundsChanged();
    // inLayout_ is set while the parent's Realign places this control; only a change from
    // elsewhere starts a new layout.
    if (parent_ && align_ != alNone && !inLayout_) parent_->Realign();
    if (parent_) parent_->ChildBoundsChanged(this);
}

TPoint TControl::ClientToScreen(const TPoint& p) const
{
    if (!Widget()) return p;
    QPoint g = Widget()->mapToGlobal(QPoint(p.x, p.y));
    return TPoint(g.x(), g.y());
}

TPoint TControl::ScreenToClient(const TPoint& p) const
{
    if (!Widget()) return p;
    QPoint g = Widget()->mapFromGlobal(QPoint(p.x, p.y));
    return TPoint(g.x(), g.y());
}

void TControl::ApplyVisible()
{
    // Without a parent the widget would open as a window of its own, so until then only visible_
    // is stored and SetParent applies it.
    if (QWidget* w = Widget(); w && parent_) w->setVisible(visible_);
}

void TControl::SetVisible(bool v)
{
    visible_ = v;
    ApplyVisible();
    // Realign skips hidden controls, so showing or hiding an aligned one changes the space its
    // siblings get.
    if (parent_ && align_ != alNone) parent_->Realign();
}

void TControl::SetEnabled(bool v)
{
    enabled_ = v;
    if (Widget()) Widget()->setEnabled(v);
}

void TControl::SetCaption(const String& s) { caption_ = s; }

void TControl::SetHint(const String& h)
{
    hint_ = h;
    if (Widget()) Widget()->setToolTip(QString::fromStdString(h));
}

void TControl::SetColor(TColor c)
{
    color_ = c;
    ColorChanged();
}

void TControl::FillBackground(QWidget* w, TColor c)
{
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, vcl::ToQColor(c));
    w->setPalette(pal);
    // A child widget normally lets its parent's background show through; this makes Qt paint the
    // Window colour set above.
    w->setAutoFillBackground(true);
}

void TControl::ColorChanged()
{
    QWidget* w = Widget();
    if (!w) return;
    FillBackground(w, color_);
}

void TControl::FontChanged()
{
    QWidget* w = Widget();
    if (!w) return;
    w->setFont(font_->ToQFont());
    // Qt widgets draw their text with different palette roles: labels with WindowText, edits with
    // Text, buttons with ButtonText. Setting all three makes the font colour work for each of
    // them.
    QPalette pal = w->palette();
    pal.setColor(QPalette::WindowText, vcl::ToQColor(font_->Color()));
    pal.setColor(QPalette::Text, vcl::ToQColor(font_->Color()));
    pal.setColor(QPalette::ButtonText, vcl::ToQColor(font_->Color()));
    w->setPalette(pal);
}

void TControl::SetAlign(TAlign a)
{
    align_ = a;
    // Runs for alNone as well, because the siblings may then take the space this control gave up.
    if (parent_) parent_->Realign();
}

void TControl::SetCursor(TCursor c)
{
    cursor_ = c;
    QWidget* w = Widget();
    if (!w) return;
    switch (c) {
    case crCross: w->setCursor(Qt::CrossCursor); break;
    case crIBeam: w->setCursor(Qt::IBeamCursor); break;
    case crSizeAll: w->setCursor(Qt::SizeAllCursor); break;
    case crHourGlass: w->setCursor(Qt::WaitCursor); break;
    case crHandPoint: w->setCursor(Qt::PointingHandCursor); break;
    // Other values remove the widget's own cursor, so it shows its parent's again.
    default: w->unsetCursor(); break;
    }
}

void TControl::BringToFront()
{
    if (!Widget()) return;
    if (Widget()->isWindow() && QGuiApplication::platformName() == "offscreen") return;   // no stacking there
    Widget()->raise();
}
void TControl::SendToBack() { if (Widget()) Widget()->lower(); }
void TControl::Invalidate() { if (Widget()) Widget()->update(); }
void TControl::Repaint() { if (Widget()) Widget()->repaint(); }

void TControl::Click() { vcl::Fire(OnClick, this); }

bool TControl::ContextPopup(TPoint pos)
{
    bool handled = false;
    if (OnContextPopup) OnContextPopup(this, pos, handled);
    return handled;
}

// Turns Qt events into the control's handlers. It returns false throughout, so the widget still
// handles each event itself; TWinControl's override calls this one last and can swallow keys
// before that.
bool TControl::HandleEvent(QEvent* e)
{
    switch (e->type()) {
    case QEvent::MouseButtonPress: {
        auto* m = static_cast<QMouseEvent*>(e);
        pressed_ = true;
        QPoint p = m->position().toPoint();
        vcl::Fire(OnMouseDown, this, ButtonOf(m->button()), vcl::ShiftOf(m->modifiers(), m->buttons()), p.x(), p.y());
        break;
    }
    case QEvent::MouseButtonRelease: {
        auto* m = static_cast<QMouseEvent*>(e);
        QPoint p = m->position().toPoint();
        vcl::Fire(OnMouseUp, this, ButtonOf(m->button()), vcl::ShiftOf(m->modifiers(), m->buttons()), p.x(), p.y());
        // A click needs a press on this control and a left-button release inside it. If the mouse
        // is dragged out and let go at x = -3, OnMouseUp fires but Click does not. The flag is
        // cleared before Click runs.
        bool wasPressed = pressed_;
        pressed_ = false;
        if (wasPressed && ClickFromMouse() && m->button() == Qt::LeftButton && Widget() && Widget()->rect().contains(p))
            Click();
        break;
    }
    case QEvent::MouseButtonDblClick:
        // Qt sends a double-click in place of the second press, so pressed_ stays false and the
        // release that follows causes no second Click.
        vcl::Fire(OnDblClick, this);
        break;
    case QEvent::MouseMove: {
        auto* m = static_cast<QMouseEvent*>(e);
        QPoint p = m->position().toPoint();
        vcl::Fire(OnMouseMove, this, vcl::ShiftOf(m->modifiers(), m->buttons()), p.x(), p.y());
        break;
    }
    case QEvent::Resize:
        vcl::Fire(OnResize, this);
        break;
    case QEvent::ContextMenu: {   // a control without a pop-up menu
        const QPoint p = static_cast<QContextMenuEvent*>(e)->pos();
        ContextPopup(TPoint(p.x(), p.y()));
        break;
    }
    default:
        break;
    }
    return false;
}

// ---- TWinControl -------------------------------------------------------------------------

TWinControl::TWinControl(TComponent* AOwner, QWidget* widget) : TControl(AOwner, widget) {}

TWinControl::~TWinControl()
{
    // The derived parts are gone: nothing their children do while going may reach them.
    ReleaseContext();
    // Components and child controls are deleted while controls_ still exists, because each child's
    // destructor removes itself from that list.
    DestroyComponents();
    // The last child is read anew on each pass, as deleting one control may remove others from the
    // list as well.
    while (!controls_.empty()) {
        TControl* c = controls_.back();
        delete c;   // leaves controls_ in its destructor
    }
}

void TWinControl::WatchClient(QWidget* client)
{
    // A client that is the control's own widget needs no watch, since HandleEvent already realigns
    // when that one resizes.
    if (client && client != Widget()) client->installEventFilter(new vcl::ClientWatch(this, client));
}

// Gives each aligned child a strip of the remaining client area. In a 200 x 100 client, a top
// child 20 high, a bottom child 19 high and a left child 50 wide leave the alClient child at (50,
// 20), 150 wide and 61 high.
void TWinControl::Realign()
{
    // Placing a child can lead back here through its events or hooks; such nested calls are
    // dropped.
    if (realigning_) return;
    QWidget* client = ClientWidget();
    if (!client) return;
    realigning_ = true;
    TRect r(0, 0, client->width(), client->height());
    // Top and bottom strips are cut first and so span the full width, while left and right ones
    // fit between them. Within one alignment the order of controls_ decides, the earliest lying
    // nearest the edge.
    for (TAlign a : {alTop, alBottom, alLeft, alRight, alClient}) {
        for (TControl* c : controls_) {
            if (c->align_ != a || !c->visible_ || !c->Widget()) continue;
            int w = c->Width(), h = c->Height();
            TRect g;
            switch (a) {
            case alTop: g = TRect(r.Left, r.Top, r.Right, r.Top + h); r.Top += h; break;
            case alBottom: g = TRect(r.Left, r.Bottom - h, r.Right, r.Bottom); r.Bottom -= h; break;
            case alLeft: g = TRect(r.Left, r.Top, r.Left + w, r.Bottom); r.Left += w; break;
            case alRight: g = TRect(r.Right - w, r.Top, r.Right, r.Bottom); r.Right -= w; break;
            // alClient takes the rest without reducing it, so several such children cover the same
            // area.
            default: g = r; break;
            }
            // Tells SetBounds that this move comes from the layout and must not request another
            // one.
            c->inLayout_ = true;
            // If the strips use up more than the client has, the remaining sizes would turn
            // negative, so they are cut to 0.
            c->SetBounds(g.Left, g.Top, std::max(g.Width(), 0), std::max(g.Height(), 0));
            c->inLayout_ = false;
        }
    }
    realigning_ = false;
}

void TWinControl::FontChanged()
{
    TControl::FontChanged();
    for (TControl* c : controls_) {
        // A child with its own font is passed over, and so is everything below it.
        if (!c->parentFont_ || c->fontSet_) continue;
        auto keep = c->font_->OnChange;
        c->font_->OnChange = nullptr;
        c->font_->Assign(Font());
        // With the handler back in place, FontChanged is called directly: it applies the font to
        // the child's widget and, for a TWinControl, carries it down to the next level without
        // setting fontSet_.
        c->font_->OnChange = keep;
        c->FontChanged();
    }
}

void TWinControl::SetFocus()
{
    if (Widget()) Widget()->setFocus();
}

bool TWinControl::Focused() const { return Widget() && Widget()->hasFocus(); }

// isEnabled is also false when an ancestor widget is disabled, whereas Visible() asks the control
// itself.
bool TWinControl::CanFocus() const { return Widget() && Widget()->isEnabled() && Visible(); }

bool TWinControl::HandleEvent(QEvent* e)
{
    switch (e->type()) {
    case QEvent::Resize:
        // If the client is another widget, its ClientWatch does this instead. The base class fires
        // OnResize afterwards, so a handler finds the children already laid out.
        if (ClientWidget() == Widget()) Realign();
        break;
    case QEvent::FocusIn:
        vcl::Fire(OnEnter, this);
        break;
    case QEvent::FocusOut:
        vcl::Fire(OnExit, this);
        break;
    case QEvent::KeyPress: {
        auto* k = static_cast<QKeyEvent*>(e);
        unsigned short key = VirtualKey(k->key());
        TShiftState shift = vcl::ShiftOf(k->modifiers(), Qt::NoButton);
        if (OnKeyDown) {
            // The handler may change key. Setting it to 0 swallows the event: neither OnKeyPress
            // nor the widget gets it.
            vcl::Fire(OnKeyDown, this, key, shift);
            if (key == 0) return true;
        }
        if (OnKeyPress && !k->text().isEmpty()) {
            QByteArray bytes = k->text().toUtf8();
            // OnKeyPress carries a single char, so only text of one UTF-8 byte is passed on;
            // longer text gives 0 and skips the handler.
            char c = bytes.size() == 1 ? bytes[0] : 0;
            // Both enter keys are reported as a carriage return, whatever text Qt attaches to
            // them.
            if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) c = '\r';
            if (c) {
                vcl::Fire(OnKeyPress, this, c);
                // A handler that sets the character to 0 keeps it from the widget, for example to
                // let only digits into an edit.
                if (c == 0) return true;
            }
        }
        break;
    }
    case QEvent::KeyRelease: {
        auto* k = static_cast<QKeyEvent*>(e);
        unsigned short key = VirtualKey(k->key());
        if (OnKeyUp) {
            vcl::Fire(OnKeyUp, this, key, vcl::ShiftOf(k->modifiers(), Qt::NoButton));
            // As with OnKeyDown, a key set to 0 keeps the release from the widget.
            if (key == 0) return true;
        }
        break;
    }
    default:
        break;
    }
    // Events not swallowed above go on to the base class, which handles the mouse, resize and
    // context-menu events.
    return TControl::HandleEvent(e);
}
