// Page controls, status bars, progress bars, track bars and up-downs over Qt widgets.
#include "platform/vcl/ComCtrls.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QSlider>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {
QString Q(const String& s) { return QString::fromStdString(s); }
}

// ---- TPageControl / TTabSheet ------------------------------------------------------------

TPageControl::TPageControl(TComponent* AOwner) : TWinControl(AOwner, new QTabWidget)
{
    SetBounds(0, 0, 289, 193);
    // Qt emits currentChanged for clicks and for changes made by code alike. programmatic_ mutes
    // it while InsertPage, RemovePage and SetActivePage work on the tabs. The page's OnShow runs
    // before the control's OnChange.
    QObject::connect(tabs(), &QTabWidget::currentChanged, Context(), [this](int) {
        if (programmatic_) return;
        if (TTabSheet* p = ActivePage()) vcl::Fire(p->OnShow, p);
        vcl::Fire(OnChange, this);
    });
}

// Without the reset, each page's destructor would call RemovePage on an object whose derived part
// is already destroyed.
TPageControl::~TPageControl()
{
    // The pages are deleted by the base destructor; they no longer report back to this one.
    for (TTabSheet* p : pages_) p->pageControl_ = nullptr;
    pages_.clear();
}

QTabWidget* TPageControl::tabs() const { return static_cast<QTabWidget*>(Widget()); }

void TPageControl::InsertPage(TTabSheet* page)
{
    // A repeated insert does nothing. TTabSheet::SetParent relies on this when it is called again
    // with the same page control.
    if (std::find(pages_.begin(), pages_.end(), page) != pages_.end()) return;
    pages_.push_back(page);
    if (tabs() && page->Widget()) {
        // The first tab added to an empty QTabWidget becomes current and emits currentChanged; the
        // flag keeps that from firing OnShow and OnChange.
        programmatic_ = true;
        int i = tabs()->addTab(page->Widget(), Q(page->Caption()));
        tabs()->setTabVisible(i, page->TabVisible());
        programmatic_ = false;
    }
}

void TPageControl::RemovePage(TTabSheet* page)
{
    pages_.erase(std::remove(pages_.begin(), pages_.end(), page), pages_.end());
    if (tabs() && page->Widget()) {
        programmatic_ = true;
        int i = tabs()->indexOf(page->Widget());
        // removeTab does not delete the page's widget, which stays with its TTabSheet. Removing
        // the current tab makes Qt select another one, hence the flag around it.
        if (i >= 0) tabs()->removeTab(i);
        programmatic_ = false;
    }
}

void TPageControl::UpdateTab(TTabSheet* page)
{
    if (!tabs() || !page->Widget()) return;
    int i = tabs()->indexOf(page->Widget());
    if (i < 0) return;
    tabs()->setTabText(i, Q(page->Caption()));
    tabs()->setTabVisible(i, page->TabVisible());
}

TTabSheet* TPageControl::ActivePage() const
{
    if (!tabs()) return nullptr;
    QWidget* w = tabs()->currentWidget();
    // The page is matched by its widget, so the result does not depend on pages_ and the tabs
    // being in the same order.
    for (TTabSheet* p : pages_)
        if (p->Widget() == w) return p;
    return nullptr;
}

// Switches the page from code: OnShow fires here directly, even if the page was already current,
// while OnChange stays silent because the flag mutes the signal handler.
void TPageControl::SetActivePage(TTabSheet* page)
{
    if (!tabs() || !page || !page->Widget()) return;
    programmatic_ = true;
    tabs()->setCurrentWidget(page->Widget());
    programmatic_ = false;
    vcl::Fire(page->OnShow, page);
}

int TPageControl::ActivePageIndex() const
{
    TTabSheet* p = ActivePage();
    if (!p) return -1;
    // The index counts positions in pages_, hidden tabs included, and is the one
    // SetActivePageIndex and Pages take.
    return static_cast<int>(std::find(pages_.begin(), pages_.end(), p) - pages_.begin());
}

void TPageControl::SetActivePageIndex(int i)
{
    // An index out of range, such as the -1 that ActivePageIndex gives for no page, leaves the
    // current page as it is.
    if (i >= 0 && i < PageCount()) SetActivePage(pages_[static_cast<size_t>(i)]);
}

TTabSheet::TTabSheet(TComponent* AOwner) : TWinControl(AOwner, new QWidget) {}

TTabSheet::~TTabSheet()
{
    // The page must leave the list and the tabs here, while its widget still exists; the base
    // destructor deletes the widget afterwards.
    if (pageControl_) pageControl_->RemovePage(this);
}

// The order matters. The page first leaves its old page control, then the base class reparents the
// widget, and InsertPage comes last because addTab moves the widget into the tab widget's own
// stack. A parent that is not a page control leaves pageControl_ null.
void TTabSheet::SetParent(TWinControl* p)
{
    auto* pc = dynamic_cast<TPageControl*>(p);
    if (pageControl_ && pageControl_ != pc) {
        pageControl_->RemovePage(this);
        pageControl_ = nullptr;
    }
    TWinControl::SetParent(p);
    if (pc) {
        pageControl_ = pc;
        pc->InsertPage(this);
    }
}

void TTabSheet::SetPageControl(TPageControl* pc) { SetParent(pc); }

void TTabSheet::SetCaption(const String& s)
{
    // The base class must store the caption first, since UpdateTab reads it back through
    // Caption().
    TControl::SetCaption(s);
    if (pageControl_) pageControl_->UpdateTab(this);
}

int TTabSheet::PageIndex() const
{
    if (!pageControl_) return -1;
    for (int i = 0; i < pageControl_->PageCount(); ++i)
        if (pageControl_->Pages(i) == this) return i;
    return -1;
}

void TTabSheet::SetTabVisible(bool v)
{
    tabVisible_ = v;
    if (pageControl_) pageControl_->UpdateTab(this);
}

// ---- TStatusBar --------------------------------------------------------------------------

void TStatusPanel::SetText(const String& t)
{
    text_ = t;
    if (OnChange) OnChange();
}

void TStatusPanel::SetWidth(int w)
{
    width_ = w;
    if (OnChange) OnChange();
}

TStatusPanel* TStatusPanels::Add()
{
    panels_.push_back(std::make_unique<TStatusPanel>());
    // The lambda looks up the collection's OnChange at the time of the call, so panels report
    // correctly even if that handler is set, replaced or cleared after they were added.
    panels_.back()->OnChange = [this] { if (OnChange) OnChange(); };
    if (OnChange) OnChange();
    return panels_.back().get();
}

void TStatusPanels::Clear()
{
    // The panels are destroyed here, so pointers obtained earlier from Add or Items are no longer
    // valid.
    panels_.clear();
    if (OnChange) OnChange();
}

TStatusBar::TStatusBar(TComponent* AOwner) : TWinControl(AOwner, new QWidget), panels_(new TStatusPanels)
{
    // panels_ is created in the initializer list because SetBounds below already reaches Rebuild
    // through BoundsChanged, and Rebuild reads the panels.
    panels_->OnChange = [this] { Rebuild(); };
    SetBounds(0, 0, 185, 19);
    SetAlign(alBottom);
}

// Unhooks the panels first, so that no change to them can call Rebuild on a bar that is being
// destroyed.
TStatusBar::~TStatusBar() { panels_->OnChange = nullptr; }

void TStatusBar::SetSimplePanel(bool s)
{
    simplePanel_ = s;
    Rebuild();
}

void TStatusBar::SetSimpleText(const String& t)
{
    simpleText_ = t;
    Rebuild();
}

// Throws away all labels and makes new ones from the current state; the setters, panel changes and
// size changes all end up here. Nothing is kept in the labels that is not also in the panels or in
// simpleText_.
void TStatusBar::Rebuild()
{
    // The pointers are QPointers, so a label that Qt has already destroyed reads as null and
    // deleting it does nothing.
    for (auto& l : labels_) delete l.data();
    labels_.clear();
    if (!Widget()) return;
    auto make = [this](const String& text, int x, int w) {
        auto* l = new QLabel(Q(text), Widget());
        l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        // Labels start 2 pixels down and fill the rest: a bar 19 high gets labels 17 high.
        // Negative sizes are cut to 0.
        l->setGeometry(x, 2, std::max(w, 0), std::max(Height() - 2, 0));
        // A child widget created after its parent is on screen stays hidden until it is shown
        // explicitly.
        l->show();
        labels_.emplace_back(l);
    };
    if (simplePanel_) {
        make(simpleText_, 0, Width());
        return;
    }
    // Panels are laid side by side from the left: widths 50, 80 and 40 put them at x = 0, 50 and
    // 130.
    int x = 0;
    for (int i = 0; i < panels_->Count(); ++i) {
        TStatusPanel* p = panels_->Items(i);
        make(p->Text(), x, p->Width());
        x += p->Width();
    }
}

void TStatusBar::BoundsChanged()
{
    // The label heights, and the width of the simple text, come from the bar's size, so they are
    // made again for each new size.
    Rebuild();
    TWinControl::BoundsChanged();
}

// ---- TProgressBar ------------------------------------------------------------------------

TProgressBar::TProgressBar(TComponent* AOwner) : TWinControl(AOwner, new QProgressBar)
{
    bar()->setTextVisible(false);
    SetBounds(0, 0, 150, 16);
    Apply();
}

QProgressBar* TProgressBar::bar() const { return static_cast<QProgressBar*>(Widget()); }

void TProgressBar::Apply()
{
    if (!bar()) return;
    // Qt shows a busy bar for an empty range; the class library shows an empty one.
    if (max_ > min_) {
        bar()->setRange(min_, max_);
        bar()->setValue(position_);
    } else {
        bar()->setRange(0, 1);
        bar()->setValue(0);
    }
}

void TProgressBar::SetMin(int v)
{
    min_ = v;
    // std::clamp needs its lower bound not above its upper one. With Max 100, SetMin(120) clamps
    // to 120..120, so the position becomes 120 and Apply draws an empty bar.
    position_ = std::clamp(position_, min_, std::max(min_, max_));
    Apply();
}

void TProgressBar::SetMax(int v)
{
    max_ = v;
    // The same guard from the other side: with Min 0, SetMax(-5) clamps to -5..-5 and the position
    // becomes -5.
    position_ = std::clamp(position_, std::min(min_, max_), max_);
    Apply();
}

void TProgressBar::SetPosition(int v)
{
    // With the bounds crossed there is no valid range, so the position falls back to Min.
    position_ = max_ >= min_ ? std::clamp(v, min_, max_) : min_;
    Apply();
}

// ---- TTrackBar ---------------------------------------------------------------------------

TTrackBar::TTrackBar(TComponent* AOwner) : TWinControl(AOwner, new QSlider(Qt::Horizontal))
{
    // The slider is set up before the signal is connected, so none of these calls can fire
    // OnChange.
    slider()->setRange(0, 10);
    slider()->setTickPosition(QSlider::TicksBelow);
    slider()->setTickInterval(1);
    slider()->setPageStep(2);
    SetBounds(0, 0, 150, 45);
    // valueChanged reports a changed value whatever its cause, so OnChange also fires for
    // SetPosition, and for SetMin or SetMax when the new range pushes the value.
    QObject::connect(slider(), &QSlider::valueChanged, Context(), [this](int) { vcl::Fire(OnChange, this); });
}

QSlider* TTrackBar::slider() const { return static_cast<QSlider*>(Widget()); }
int TTrackBar::Min() const { return slider() ? slider()->minimum() : 0; }
int TTrackBar::Max() const { return slider() ? slider()->maximum() : 0; }
int TTrackBar::Position() const { return slider() ? slider()->value() : 0; }
// QSlider keeps its range ordered: a minimum above the current maximum raises the maximum too, and
// SetMax lowers the minimum likewise.
void TTrackBar::SetMin(int v) { if (slider()) slider()->setMinimum(v); }
void TTrackBar::SetMax(int v) { if (slider()) slider()->setMaximum(v); }
void TTrackBar::SetPosition(int v) { if (slider()) slider()->setValue(v); }

void TTrackBar::SetFrequency(int f)
{
    frequency_ = f;
    // An interval of 0 would let Qt choose the spacing itself, so the slider gets at least 1,
    // while Frequency() still returns the value that was set.
    if (slider()) slider()->setTickInterval(std::max(f, 1));
}

void TTrackBar::SetPageSize(int p)
{
    pageSize_ = p;
    if (slider()) slider()->setPageStep(p);
}

void TTrackBar::SetLineSize(int l)
{
    lineSize_ = l;
    if (slider()) slider()->setSingleStep(l);
}

void TTrackBar::SetOrientation(TTrackBarOrientation o)
{
    orientation_ = o;
    if (slider()) slider()->setOrientation(o == trVertical ? Qt::Vertical : Qt::Horizontal);
}

// ---- TUpDown -----------------------------------------------------------------------------

TUpDown::TUpDown(TComponent* AOwner) : TWinControl(AOwner, new QWidget)
{
    auto* layout = new QVBoxLayout(Widget());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* up = new QToolButton(Widget());
    up->setArrowType(Qt::UpArrow);
    auto* down = new QToolButton(Widget());
    down->setArrowType(Qt::DownArrow);
    for (auto* b : {up, down}) {
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        // With auto-repeat, a button held down keeps emitting clicked, so each repeat runs a full
        // Press with its events.
        b->setAutoRepeat(true);
        layout->addWidget(b);
    }
    QObject::connect(up, &QToolButton::clicked, Context(), [this] { Press(btNext); });
    QObject::connect(down, &QToolButton::clicked, Context(), [this] { Press(btPrev); });
    SetBounds(0, 0, 16, 24);
}

void TUpDown::SetPosition(int v)
{
    // The bounds are sorted first, so a range with Min above Max still clamps. No event fires from
    // here; Press asks for permission before it calls this.
    position_ = std::clamp(v, std::min(min_, max_), std::max(min_, max_));
    if (associate_) associate_->SetText(IntToStr(position_));
}

void TUpDown::SetAssociate(TWinControl* c)
{
    associate_ = c;
    if (c) {
        c->SetText(IntToStr(position_));
        // Docks the buttons to the right edge of the associated control at its height, keeping
        // their own width. This happens once, at the time of the call.
        SetBounds(c->Left() + c->Width(), c->Top(), Width(), c->Height());
    }
}

void TUpDown::Press(TUDBtnType button)
{
    if (associate_) {
        // The associated edit's text is the position the user sees.
        int shown = 0;
        // A typed number becomes the starting point, clamped to the range: with 0..100, "250"
        // counts as 100. Text that is not a number leaves the last position in force.
        try {
            shown = StrToInt(Trim(associate_->Text()));
            position_ = std::clamp(shown, std::min(min_, max_), std::max(min_, max_));
        } catch (const EConvertError&) {
        }
    }
    // At 100 in a range of 0..100, a step up gives 101, which becomes 0 with wrap_ and 100
    // without. In the second case nothing has changed, so the changing events are skipped and only
    // OnClick fires.
    int next = position_ + (button == btNext ? increment_ : -increment_);
    if (next > max_) next = wrap_ ? min_ : max_;
    if (next < min_) next = wrap_ ? max_ : min_;
    if (next != position_) {
        bool allow = true;
        vcl::Fire(OnChanging, this, allow);
        // OnChangingEx is asked only if OnChanging did not refuse. It also receives the value
        // about to be set and the direction.
        if (allow)
            vcl::Fire(OnChangingEx, this, allow, static_cast<short>(next), button == btNext ? updUp : updDown);
        // A refusal ends the press here, so OnClick does not fire either.
        if (!allow) return;
        SetPosition(next);
    }
    vcl::Fire(OnClick, this, button);
}
