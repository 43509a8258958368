// Page controls and tab sheets, status bars, progress bars, track bars and up-down buttons.
#pragma once

#include "platform/vcl/Controls.h"

// Forward declarations are enough for the pointers below, so users of this header need not include
// the headers of these Qt widgets.
class QTabWidget;
class QProgressBar;
class QSlider;
class QLabel;

class TTabSheet;

// Keeps its own page list beside the tabs of the QTabWidget. Pages enter and leave the list
// through TTabSheet::SetParent and the page's destructor, not through calls by users.
class TPageControl : public TWinControl {
public:
    explicit TPageControl(TComponent* AOwner);
    ~TPageControl() override;   // its pages are deleted with it
    int PageCount() const { return static_cast<int>(pages_.size()); }
    // at() checks the index: a negative one turns into a huge size_t and throws std::out_of_range
    // just like one past the end.
    TTabSheet* Pages(int i) const { return pages_.at(static_cast<size_t>(i)); }
    TTabSheet* ActivePage() const;
    // Fires the page's OnShow but not OnChange; a null page is ignored.
    void SetActivePage(TTabSheet* page);
    int ActivePageIndex() const;
    void SetActivePageIndex(int i);
    TNotifyEvent OnChange;     // the user chose another page
    TNotifyEvent OnChanging;

    // Used by TTabSheet.
    void InsertPage(TTabSheet* page);
    void RemovePage(TTabSheet* page);
    // Copies the page's caption and visibility to its tab; a page without a tab is skipped.
    void UpdateTab(TTabSheet* page);

private:
    QTabWidget* tabs() const;
    // In order of insertion, without duplicates. The list does not own the pages; the base
    // destructor deletes them as child controls.
    std::vector<TTabSheet*> pages_;
    // True while this class itself changes the tabs, so that the signal handler can tell such
    // changes from the user's.
    bool programmatic_ = false;
};

// A page is tied to its page control from both sides: pageControl_ here and the list there.
// SetParent keeps the two in step.
class TTabSheet : public TWinControl {
public:
    explicit TTabSheet(TComponent* AOwner);
    ~TTabSheet() override;
    TPageControl* PageControl() const { return pageControl_; }
    void SetPageControl(TPageControl* pc);
    // A page control as parent makes this one of its pages.
    void SetParent(TWinControl* p) override;
    void SetCaption(const String& s) override;
    int PageIndex() const;
    bool TabVisible() const { return tabVisible_; }
    void SetTabVisible(bool v);
    TNotifyEvent OnShow;

private:
    friend class TPageControl;
    // Null while the page has no page control, and also once the page control's destructor has
    // begun.
    TPageControl* pageControl_ = nullptr;
    // Kept here as well as in the tab, so a value set before the page is inserted is applied by
    // InsertPage.
    bool tabVisible_ = true;
};

// Holds only text and width; drawing is left to whoever listens to OnChange. The setters call it
// even if the value is the same.
class TStatusPanel : public TObject {
public:
    String Text() const { return text_; }
    void SetText(const String& t);
    int Width() const { return width_; }
    void SetWidth(int w);
    std::function<void()> OnChange;

private:
    String text_;
    int width_ = 50;
};

// Owns its panels and passes their changes on through its own OnChange, which also fires on Add
// and Clear. The status bar listens to this one handler only.
class TStatusPanels : public TObject {
public:
    TStatusPanel* Add();
    int Count() const { return static_cast<int>(panels_.size()); }
    TStatusPanel* Items(int i) const { return panels_.at(static_cast<size_t>(i)).get(); }
    TStatusPanel* operator[](int i) const { return Items(i); }
    void Clear();
    std::function<void()> OnChange;

private:
    // Held by pointer, so a panel returned by Add keeps its address when the vector grows.
    std::vector<std::unique_ptr<TStatusPanel>> panels_;
};

// Aligned to the bottom at creation; shows SimpleText when SimplePanel is true, else its panels.
class TStatusBar : public TWinControl {
public:
    explicit TStatusBar(TComponent* AOwner);
    ~TStatusBar() override;
    bool SimplePanel() const { return simplePanel_; }
    void SetSimplePanel(bool s);
    String SimpleText() const { return simpleText_; }
    void SetSimpleText(const String& t);
    TStatusPanels* Panels() const { return panels_.get(); }
    void Rebuild();

protected:
    void BoundsChanged() override;

private:
    std::unique_ptr<TStatusPanels> panels_;
    // QPointers, because the labels are children of the bar's widget and Qt may destroy them along
    // with it.
    std::vector<QPointer<QLabel>> labels_;
    bool simplePanel_ = false;
    String simpleText_;
};

// Range and position live in these fields and Apply copies them to the widget, so Position() stays
// right even for ranges the widget is not given.
class TProgressBar : public TWinControl {
public:
    explicit TProgressBar(TComponent* AOwner);
    int Min() const { return min_; }
    int Max() const { return max_; }
    int Position() const { return position_; }
    void SetMin(int v);
    void SetMax(int v);
    void SetPosition(int v);   // kept within Min..Max
    int Step() const { return step_; }
    void SetStep(int s) { step_ = s; }
    // Steps are clamped by SetPosition and do not wrap: at 95 with a step of 10 and Max 100, the
    // position becomes 100.
    void StepIt() { SetPosition(position_ + step_); }
    void StepBy(int d) { SetPosition(position_ + d); }

private:
    void Apply();
    QProgressBar* bar() const;
    int min_ = 0, max_ = 100, position_ = 0, step_ = 10;
};

enum TTrackBarOrientation { trHorizontal, trVertical };

// Range and position are kept in the QSlider alone and read as 0 without a widget; only the
// settings below are stored here too.
class TTrackBar : public TWinControl {
public:
    explicit TTrackBar(TComponent* AOwner);
    int Min() const;
    int Max() const;
    int Position() const;
    void SetMin(int v);
    void SetMax(int v);
    void SetPosition(int v);   // fires OnChange when the position changes
    int Frequency() const { return frequency_; }
    void SetFrequency(int f);
    int PageSize() const { return pageSize_; }
    void SetPageSize(int p);
    int LineSize() const { return lineSize_; }
    void SetLineSize(int l);
    TTrackBarOrientation Orientation() const { return orientation_; }
    void SetOrientation(TTrackBarOrientation o);
    TNotifyEvent OnChange;

private:
    QSlider* slider() const;
    // These defaults match what the constructor gives the slider; keep the two in step when
    // changing either.
    int frequency_ = 1, pageSize_ = 2, lineSize_ = 1;
    TTrackBarOrientation orientation_ = trHorizontal;
};

// btNext is the up arrow and adds Increment; btPrev is the down arrow and subtracts it.
enum TUDBtnType { btNext, btPrev };
enum TUpDownDirection { updNone, updUp, updDown };
enum TUDOrientation { udVertical, udHorizontal };
using TUDClickEvent = std::function<void(TObject* Sender, TUDBtnType Button)>;
using TUDChangingEvent = std::function<void(TObject* Sender, bool& AllowChange)>;
using TUDChangingEventEx =
    std::function<void(TObject* Sender, bool& AllowChange, short NewValue, TUpDownDirection Direction)>;

// Two arrow buttons that step Position by Increment within Min..Max. With an associated control,
// the control's text shows the position.
class TUpDown : public TWinControl {
public:
    explicit TUpDown(TComponent* AOwner);
    int Min() const { return min_; }
    int Max() const { return max_; }
    int Position() const { return position_; }
    // Changing a bound leaves the position and the associated text alone; the next SetPosition or
    // Press applies the new range.
    void SetMin(int v) { min_ = v; }
    void SetMax(int v) { max_ = v; }
    void SetPosition(int v);
    int Increment() const { return increment_; }
    void SetIncrement(int i) { increment_ = i; }
    bool Wrap() const { return wrap_; }
    void SetWrap(bool w) { wrap_ = w; }
    TWinControl* Associate() const { return associate_; }
    void SetAssociate(TWinControl* c);
    TUDOrientation Orientation() const { return orientation_; }
    void SetOrientation(TUDOrientation o) { orientation_ = o; }
    // A press of an arrow button as the user makes it: OnChanging/OnChangingEx may refuse it.
    void Press(TUDBtnType button);

    TUDClickEvent OnClick;
    TUDChangingEvent OnChanging;
    TUDChangingEventEx OnChangingEx;

private:
    int min_ = 0, max_ = 100, position_ = 0, increment_ = 1;
    bool wrap_ = false;
    TWinControl* associate_ = nullptr;
    TUDOrientation orientation_ = udVertical;
};
