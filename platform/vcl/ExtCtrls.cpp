// Panels, shapes, images, timers, radio groups, labelled edits and scroll boxes over Qt widgets.
#include "platform/vcl/ExtCtrls.h"

#include <QGroupBox>
#include <QLabel>
#include <QPainter>
#include <QRadioButton>
#include <QScrollArea>
#include <QTimer>
#include <algorithm>

namespace {

QString Q(const String& s) { return QString::fromStdString(s); }

// A widget that paints through a callback.
class PaintWidget : public QWidget {
public:
    std::function<void(QPainter&)> paint;
protected:
    void paintEvent(QPaintEvent*) override
    {
        // The owning control sets the callback after constructing the widget, so a paint event
        // without one draws nothing.
        if (!paint) return;
        // The painter lives only for this event; a callback must not keep a reference to it.
        QPainter p(this);
        paint(p);
    }
};

QPen ShapePen(const TPen* pen)
{
    if (pen->Style() == psClear) return QPen(Qt::NoPen);
    QPen q(vcl::ToQColor(pen->Color()));
    // Width 0 is Qt's cosmetic pen, which stays one pixel wide under any transform. Widths of 1
    // and below use it.
    q.setWidth(pen->Width() > 1 ? pen->Width() : 0);
    return q;
}

// Item list that rebuilds the radio buttons on every change.
class RadioItems : public TStringList {
public:
    // The group owns this list and is called back on every change, so the list must not be used
    // after the group is gone.
    explicit RadioItems(TRadioGroup* g) : g_(g) {}
    // In each of these overrides the list changes first, because Rebuild() reads the items back to
    // create the buttons.
    void SetStrings(int i, const String& s) override { TStringList::SetStrings(i, s); g_->Rebuild(); }
    void Insert(int i, const String& s) override { TStringList::Insert(i, s); g_->Rebuild(); }
    int Add(const String& s) override { int i = TStringList::Add(s); g_->Rebuild(); return i; }
    void Delete(int i) override { TStringList::Delete(i); g_->Rebuild(); }
    void Clear() override { TStringList::Clear(); g_->Rebuild(); }
private:
    TRadioGroup* g_;
};

} // namespace

// ---- TPanel ------------------------------------------------------------------------------

TPanel::TPanel(TComponent* AOwner) : TWinControl(AOwner, new QFrame)
{
    // The label is a Qt child of the frame and goes with it. It has to exist before SetBounds()
    // below, whose BoundsChanged() sets its geometry.
    caption_ = new QLabel(Widget());
    caption_->setAlignment(Qt::AlignCenter);
    // Lets clicks on the text reach the panel itself.
    caption_->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Keeps the text beneath the child controls, which share the same frame.
    caption_->lower();
    SetBounds(0, 0, 185, 41);
    SetBevelOuter(bvRaised);
}

void TPanel::SetCaption(const String& s)
{
    TControl::SetCaption(s);
    caption_->setText(Q(s));
    caption_->lower();
}

void TPanel::SetBevelOuter(TBevelCut b)
{
    bevelOuter_ = b;
    auto* f = static_cast<QFrame*>(Widget());
    if (!f) return;
    // The frame disappears only when both the bevel and the border are off; a border without a
    // bevel gives a plain panel frame.
    int shape = b == bvNone && border_ == bsNone ? QFrame::NoFrame : QFrame::Panel;
    int shadow = b == bvLowered ? QFrame::Sunken : b == bvRaised ? QFrame::Raised : QFrame::Plain;
    f->setFrameStyle(shape | shadow);
    f->setLineWidth(bevelWidth_);
}

void TPanel::SetAlignment(TAlignment a)
{
    alignment_ = a;
    caption_->setAlignment((a == taCenter ? Qt::AlignHCenter : a == taRightJustify ? Qt::AlignRight : Qt::AlignLeft) |
                           Qt::AlignVCenter);
}

void TPanel::BoundsChanged()
{
    // The label covers the whole panel, so its alignment places the text relative to the panel's
    // edges.
    caption_->setGeometry(0, 0, Width(), Height());
    TWinControl::BoundsChanged();
}

void TPanel::FontChanged()
{
    TWinControl::FontChanged();
    // The label is a bare Qt widget and not in the list of child controls, so the base class does
    // not pass the font on to it.
    caption_->setFont(Font()->ToQFont());
}

// ---- TShape ------------------------------------------------------------------------------

TShape::TShape(TComponent* AOwner) : TGraphicControl(AOwner, new PaintWidget), pen_(new TPen), brush_(new TBrush)
{
    static_cast<PaintWidget*>(Widget())->paint = [this](QPainter& p) { Paint(p); };
    // Pen and brush can be changed directly through their own setters, so they report back here to
    // have the shape redrawn.
    pen_->OnChange = [this] { Invalidate(); };
    brush_->OnChange = [this] { Invalidate(); };
    SetBounds(0, 0, 65, 65);
}

TShape::~TShape() = default;

void TShape::Paint(QPainter& p)
{
    // Half the pen lies outside the outline, so the shape is inset by it: a pen of 3 in a 65 by 65
    // control gives x = y = 1 and w = h = 62. A clear pen needs no inset.
    int pw = pen_->Style() == psClear ? 0 : pen_->Width();
    int x = pw / 2, y = pw / 2;
    int w = Width() - pw, h = Height() - pw;
    if (shape_ == stSquare || shape_ == stRoundSquare || shape_ == stCircle) {
        // Square kinds use the shorter side and are centred. For 100 by 60 with pen 1, w is 99 and
        // h is 59, so s is 59 and x moves to 20.
        int s = std::min(w, h);
        x += (w - s) / 2;
        y += (h - s) / 2;
        w = h = s;
    }
    p.setPen(ShapePen(pen_.get()));
    p.setBrush(brush_->Style() == bsClear ? QBrush(Qt::NoBrush) : QBrush(vcl::ToQColor(brush_->Color())));
    // Qt draws an outline one pixel past the rectangle's width and height, hence the - 1; the
    // lower limit of 0 covers controls smaller than the pen.
    QRect r(x, y, std::max(w - 1, 0), std::max(h - 1, 0));
    switch (shape_) {
    case stRoundRect:
    case stRoundSquare: {
        // The corner radius is an eighth of the shorter side: 64 gives s = 16 and a radius of 8.
        int s = std::min(w, h) / 4;
        p.drawRoundedRect(r, s / 2.0, s / 2.0);
        break;
    }
    case stEllipse:
    case stCircle: p.drawEllipse(r); break;
    default: p.drawRect(r); break;
    }
}

// ---- TImage ------------------------------------------------------------------------------

TImage::TImage(TComponent* AOwner) : TGraphicControl(AOwner, new PaintWidget), picture_(new TPicture)
{
    static_cast<PaintWidget*>(Widget())->paint = [this](QPainter& p) { Paint(p); };
    picture_->OnChange = [this] { PictureChanged(); };
    SetBounds(0, 0, 105, 105);
}

TImage::~TImage()
{
    // Cuts the link before the members are destroyed, so a late change of the picture cannot call
    // into a half-destroyed image.
    picture_->OnChange = nullptr;
}

// An empty picture first gets a bitmap of the control's present size, so there is something to
// draw on. A picture with content keeps its own size, even when the control is resized later.
TCanvas* TImage::Canvas()
{
    if (!picture_->Graphic() || picture_->Graphic()->Empty()) {
        TBitmap* bmp = picture_->Bitmap();
        if (bmp->Empty()) bmp->SetSize(Width(), Height());
    }
    return picture_->Bitmap()->Canvas();
}

void TImage::PictureChanged()
{
    // The width check keeps the control from shrinking to nothing when the picture is cleared.
    if (autoSize_ && picture_->Width() > 0) SetBounds(Left(), Top(), picture_->Width(), picture_->Height());
    Invalidate();
}

void TImage::SetAutoSize(bool a)
{
    autoSize_ = a;
    // Applies the setting to the picture already loaded; switching it off leaves the current size.
    PictureChanged();
}

void TImage::Paint(QPainter& p)
{
    TGraphic* g = picture_->Graphic();
    if (!g || g->Empty()) return;
    QImage img = g->ToQImage();
    if (stretch_) {
        QSize target(Width(), Height());
        // Proportional counts only together with stretch. A 200 by 100 image in a 100 by 100
        // control becomes 100 by 50, and centring then puts it at y = 25.
        if (proportional_) target = img.size().scaled(target, Qt::KeepAspectRatio);
        int x = center_ ? (Width() - target.width()) / 2 : 0;
        int y = center_ ? (Height() - target.height()) / 2 : 0;
        p.drawImage(QRect(QPoint(x, y), target), img);
    } else if (center_) {
        // An image larger than the control gets a negative offset and is cropped evenly: 120 wide
        // in 100 starts at -10.
        p.drawImage((Width() - img.width()) / 2, (Height() - img.height()) / 2, img);
    } else {
        p.drawImage(0, 0, img);
    }
}

// ---- TTimer ------------------------------------------------------------------------------

TTimer::TTimer(TComponent* AOwner) : TComponent(AOwner), timer_(new QTimer)
{
    QObject::connect(timer_, &QTimer::timeout, timer_, [this] { Fire(); });
    Apply();
}

TTimer::~TTimer()
{
    timer_->stop();
    delete timer_;
}

void TTimer::Apply()
{
    // An interval of 0 means off here, whereas Qt would fire such a timer on every pass of the
    // event loop. Starting a running timer restarts its countdown, which is why the setters return
    // early on an unchanged value.
    if (enabled_ && interval_ > 0) timer_->start(interval_);
    else timer_->stop();
}

void TTimer::SetEnabled(bool e)
{
    if (e == enabled_) return;
    enabled_ = e;
    Apply();
}

void TTimer::SetInterval(int ms)
{
    if (ms == interval_) return;
    interval_ = ms;
    Apply();
}

// The vcl:: prefix is needed because this method hides the free function of the same name.
void TTimer::Fire() { vcl::Fire(OnTimer, this); }

// ---- TRadioGroup -------------------------------------------------------------------------

TRadioGroup::TRadioGroup(TComponent* AOwner) : TWinControl(AOwner, new QGroupBox)
{
    items_ = std::make_unique<RadioItems>(this);
    SetBounds(0, 0, 185, 105);
}

TRadioGroup::~TRadioGroup() = default;

QGroupBox* TRadioGroup::group() const { return static_cast<QGroupBox*>(Widget()); }

void TRadioGroup::SetCaption(const String& s)
{
    TControl::SetCaption(s);
    if (group()) group()->setTitle(Q(s));
}

void TRadioGroup::Rebuild()
{
    // The entries are guarded pointers, so a button that Qt has already destroyed reads as null
    // and deleting it does nothing.
    for (auto& b : buttons_) delete b.data();
    buttons_.clear();
    if (!group()) return;
    for (int i = 0; i < items_->Count(); ++i) {
        auto* b = new QRadioButton(Q(items_->Strings(i)), group());
        b->setAutoExclusive(true);
        b->show();
        // The index is fixed in the lambda, which holds because every change of the list creates
        // all buttons anew. clicked comes from the user and not from setChecked(), so
        // SetItemIndex() does not trigger itself.
        QObject::connect(b, &QRadioButton::clicked, Context(), [this, i] { SetItemIndex(i); });
        buttons_.emplace_back(b);
    }
    // The selection keeps its position, not its text. With three items and index 2, deleting one
    // clears the selection, and OnClick does not fire.
    if (itemIndex_ >= items_->Count()) itemIndex_ = -1;
    if (itemIndex_ >= 0) buttons_[static_cast<size_t>(itemIndex_)]->setChecked(true);
    Arrange();
}

void TRadioGroup::Arrange()
{
    int n = static_cast<int>(buttons_.size());
    if (n == 0 || !group()) return;
    int cols = std::max(columns_, 1);
    // Rounds up and fills column by column: 5 items in 2 columns give 3 per column, so items 0 to
    // 2 stand left and 3 and 4 right.
    int perCol = (n + cols - 1) / cols;
    int top = 16, left = 8;
    int h = std::max(Height() - top - 4, 1);
    int w = std::max(Width() - 2 * left, 1);
    int rowH = std::max(h / perCol, 1);
    int colW = w / cols;
    for (int i = 0; i < n; ++i) {
        int c = i / perCol, r = i % perCol;
        int bh = std::min(rowH, 17);
        // Buttons are at most 17 high and centred in their row. At 185 by 105 with 5 items in 2
        // columns, rowH is 28 and colW 84, so item 4 lands at x = 92, y = 49.
        buttons_[static_cast<size_t>(i)]->setGeometry(left + c * colW, top + r * rowH + (rowH - bh) / 2, colW, bh);
    }
}

void TRadioGroup::SetItemIndex(int i)
{
    // An index out of range clears the selection: -1 matches no button in the loop below.
    if (i < -1 || i >= items_->Count()) i = -1;
    bool changed = i != itemIndex_;
    itemIndex_ = i;
    for (int k = 0; k < static_cast<int>(buttons_.size()); ++k) {
        auto& b = buttons_[static_cast<size_t>(k)];
        // Qt does not let the checked button of an exclusive group be unchecked, so exclusivity is
        // off while the state is set.
        b->setAutoExclusive(false);
        b->setChecked(k == i);
        b->setAutoExclusive(true);
    }
    // Fires last, when index and buttons agree, and only on a real change, whether it came from
    // the user or from code.
    if (changed) Click();
}

void TRadioGroup::SetColumns(int c)
{
    columns_ = std::max(c, 1);
    Arrange();
}

void TRadioGroup::BoundsChanged()
{
    Arrange();
    TWinControl::BoundsChanged();
}

// ---- TLabeledEdit ------------------------------------------------------------------------

TBoundLabel::TBoundLabel(TLabeledEdit* edit) : TLabel(edit), edit_(edit) {}

void TBoundLabel::BoundsChanged()
{
    TLabel::BoundsChanged();
    // A label that changes size is placed again, so it keeps its distance from the edit.
    edit_->PlaceLabel();
}

TLabeledEdit::TLabeledEdit(TComponent* AOwner) : TEdit(AOwner), label_(new TBoundLabel(this))
{
    // Bounds set while TEdit was being constructed did not reach this class's override, so the
    // label gets its first position here.
    PlaceLabel();
}

void TLabeledEdit::SetParent(TWinControl* p)
{
    TEdit::SetParent(p);
    // The label is a sibling of the edit, not a child: both need the same parent for their
    // coordinates to match.
    label_->SetParent(p);
    PlaceLabel();
}

void TLabeledEdit::SetVisible(bool v)
{
    TEdit::SetVisible(v);
    label_->SetVisible(v);
}

void TLabeledEdit::BoundsChanged()
{
    TEdit::BoundsChanged();
    PlaceLabel();
}

void TLabeledEdit::PlaceLabel()
{
    // Moving the label calls its BoundsChanged(), which comes back here; placing_ ends that loop.
    if (placing_ || !label_) return;
    placing_ = true;
    int lw = label_->Width(), lh = label_->Height();
    switch (labelPosition_) {
    // With Top 40, a label 13 high and a spacing of 3, the label goes to 24.
    case lpAbove: label_->SetBounds(Left(), Top() - lh - labelSpacing_, lw, lh); break;
    case lpBelow: label_->SetBounds(Left(), Top() + Height() + labelSpacing_, lw, lh); break;
    case lpLeft: label_->SetBounds(Left() - lw - labelSpacing_, Top() + (Height() - lh) / 2, lw, lh); break;
    case lpRight: label_->SetBounds(Left() + Width() + labelSpacing_, Top() + (Height() - lh) / 2, lw, lh); break;
    }
    placing_ = false;
}

// ---- TScrollBox --------------------------------------------------------------------------

TScrollBox::TScrollBox(TComponent* AOwner) : TWinControl(AOwner, new QScrollArea)
{
    content_ = new QWidget;
    area()->setWidget(content_);
    // The scroll area must not size the content itself, because FitContent() does.
    area()->setWidgetResizable(false);
    // Aligned children are laid out again whenever the content widget is resized.
    WatchClient(content_);
    SetBounds(0, 0, 185, 41);
}

QScrollArea* TScrollBox::area() const { return static_cast<QScrollArea*>(Widget()); }
QWidget* TScrollBox::ClientWidget() const { return content_.data(); }

// A hidden scroll area has not laid out its viewport yet: its largest viewport stands in.
int TScrollBox::ClientWidth() const
{
    if (!area()) return 0;
    return area()->isVisible() ? area()->viewport()->width() : area()->maximumViewportSize().width();
}

int TScrollBox::ClientHeight() const
{
    if (!area()) return 0;
    return area()->isVisible() ? area()->viewport()->height() : area()->maximumViewportSize().height();
}

void TScrollBox::SetBorderStyle(TBorderStyle b)
{
    border_ = b;
    if (area()) area()->setFrameStyle(b == bsNone ? QFrame::NoFrame : (QFrame::StyledPanel | QFrame::Sunken));
}

void TScrollBox::FitContent()
{
    if (!content_ || !area()) return;
    int w = 0, h = 0;
    for (int i = 0; i < ControlCount(); ++i) {
        TControl* c = Controls(i);
        // Aligned children take their size from the content, so counting them would keep it from
        // ever shrinking. Hidden ones need no room.
        if (!c->Visible() || c->Align() != alNone) continue;
        w = std::max(w, c->Left() + c->Width());
        h = std::max(h, c->Top() + c->Height());
    }
    // The content is never smaller than the visible area. A child at 150 with width 100 in an area
    // 185 wide makes it 250, and the box scrolls.
    content_->resize(std::max(w, ClientWidth()), std::max(h, ClientHeight()));
}

void TScrollBox::ChildBoundsChanged(TControl*) { FitContent(); }

void TScrollBox::BoundsChanged()
{
    // The content is sized first, so that the base class aligns the children to the new area.
    FitContent();
    TWinControl::BoundsChanged();
}
