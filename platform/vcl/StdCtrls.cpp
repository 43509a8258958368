// Standard controls over QPushButton, QLabel, QLineEdit, QPlainTextEdit, QListWidget, QComboBox,
// QCheckBox; the item lists are TStrings views of the widgets' own items.
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/Forms.h"

#include <algorithm>

#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QPainter>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTextBlock>

namespace {

QString Q(const String& s) { return QString::fromStdString(s); }
String S(const QString& s) { return s.toStdString(); }

// Changes just the Base role, the background of text fields and item views, in a copy of the
// widget's palette, so the other roles keep their colours.
void SetBase(QWidget* w, TColor c)
{
    QPalette pal = w->palette();
    pal.setColor(QPalette::Base, vcl::ToQColor(c));
    w->setPalette(pal);
}

// Accepts 0 to count - 1, so an empty list rejects any index. The item classes pass a Count() that
// is 0 once their widget is gone, which makes this check also their guard against using a null
// widget.
void CheckIndex(int i, int count)
{
    if (i < 0 || i >= count) throw Exception("List index out of bounds (" + IntToStr(i) + ")");
}

// The walk begins with the control itself, so a form yields itself; null, or a control outside any
// form, yields null.
TForm* FormOf(TControl* c)
{
    for (TControl* p = c; p; p = p->Parent())
        if (auto* f = dynamic_cast<TForm*>(p)) return f;
    return nullptr;
}

// Items of a QListWidget; checkable rows for a check-list box.
class ListItems : public TStrings {
public:
    ListItems(QListWidget* w, bool checkable) : w_(w), checkable_(checkable) {}
    int Count() const override { return w_ ? w_->count() : 0; }
    String Strings(int i) const override { CheckIndex(i, Count()); return S(w_->item(i)->text()); }
    void SetStrings(int i, const String& s) override
    {
        CheckIndex(i, Count());
        // setText makes the list emit itemChanged, which TCheckListBox turns into OnClickCheck.
        // Blocking the list widget stops that, while its model still tells the view to repaint.
        const QSignalBlocker block(w_);
        w_->item(i)->setText(Q(s));
    }
    void Insert(int i, const String& s) override
    {
        if (!w_) return;
        // Unlike CheckIndex this lets i equal Count(), which appends: with 3 items, 3 is valid and
        // 4 throws.
        if (i < 0 || i > Count()) throw Exception("List index out of bounds (" + IntToStr(i) + ")");
        auto* item = new QListWidgetItem(Q(s));
        // Qt draws a check box for an item that has a check state, so the flag alone is not
        // enough. Both are set before the item joins the list, so no change is reported for them.
        if (checkable_) {
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(Qt::Unchecked);
        }
        const QSignalBlocker block(w_);
        w_->insertItem(i, item);
    }
    void Delete(int i) override
    {
        CheckIndex(i, Count());
        // Removing the current row moves the current row elsewhere, which would otherwise fire
        // OnClick.
        const QSignalBlocker block(w_);
        // takeItem hands ownership of the item to the caller, so it has to be deleted here.
        delete w_->takeItem(i);
    }
    void Clear() override
    {
        if (!w_) return;
        const QSignalBlocker block(w_);
        w_->clear();
    }
    TObject* Objects(int i) const override
    {
        // The pointer is kept as an integer in the item's user data. A row that never had one
        // converts to 0 and so gives null; the list does not own the object, and deleting a row
        // leaves it alone.
        CheckIndex(i, Count());
        return reinterpret_cast<TObject*>(w_->item(i)->data(Qt::UserRole).toULongLong());
    }
    void SetObjects(int i, TObject* o) override
    {
        CheckIndex(i, Count());
        w_->item(i)->setData(Qt::UserRole, QVariant::fromValue(reinterpret_cast<qulonglong>(o)));
    }

private:
    // Becomes null when the widget is destroyed. From then on Count() is 0, Insert and Clear do
    // nothing, and the indexed methods throw.
    QPointer<QListWidget> w_;
    bool checkable_;
};

class ComboItems : public TStrings {
public:
    explicit ComboItems(QComboBox* w) : w_(w) {}
    int Count() const override { return w_ ? w_->count() : 0; }
    String Strings(int i) const override { CheckIndex(i, Count()); return S(w_->itemText(i)); }
    void SetStrings(int i, const String& s) override { CheckIndex(i, Count()); w_->setItemText(i, Q(s)); }
    void Insert(int i, const String& s) override
    {
        if (!w_) return;
        if (i < 0 || i > Count()) throw Exception("List index out of bounds (" + IntToStr(i) + ")");
        // Text and index are read before the insertion because Qt may select the first item added
        // to an empty box and overwrite what was typed. With "ab" typed and no selection,
        // inserting "x" would show "x"; the index goes back to -1 and "ab" is put back.
        QString keep = w_->isEditable() ? w_->currentText() : QString();
        int index = w_->currentIndex();
        const QSignalBlocker block(w_);
        w_->insertItem(i, Q(s));
        // Adding items never selects one.
        if (index < 0) {
            w_->setCurrentIndex(-1);
            if (w_->isEditable()) w_->setEditText(keep);
        }
    }
    void Delete(int i) override { CheckIndex(i, Count()); const QSignalBlocker block(w_); w_->removeItem(i); }
    void Clear() override
    {
        if (!w_) return;
        const QSignalBlocker block(w_);
        // Clearing a combo box also empties its edit field, so typed text is saved and restored.
        // Removing the items therefore keeps the text, and TComboBox::Clear needs its own
        // SetText("") to drop it.
        QString keep = w_->isEditable() ? w_->currentText() : QString();
        w_->clear();
        if (w_->isEditable()) w_->setEditText(keep);
    }
    TObject* Objects(int i) const override
    {
        CheckIndex(i, Count());
        return reinterpret_cast<TObject*>(w_->itemData(i).toULongLong());
    }
    void SetObjects(int i, TObject* o) override
    {
        CheckIndex(i, Count());
        w_->setItemData(i, QVariant::fromValue(reinterpret_cast<qulonglong>(o)));
    }

private:
    QPointer<QComboBox> w_;
};

// Lines of a QPlainTextEdit: one block per line; an empty memo has no lines.
class MemoLines : public TStrings {
public:
    explicit MemoLines(QPlainTextEdit* w) : w_(w) {}
    int Count() const override
    {
        // An empty document still holds one block, so blockCount alone would report one line. As a
        // result a memo holding a single empty line also counts as having none.
        if (!w_ || w_->document()->isEmpty()) return 0;
        return w_->document()->blockCount();
    }
    String Strings(int i) const override
    {
        CheckIndex(i, Count());
        return S(w_->document()->findBlockByNumber(i).text());
    }
    void SetStrings(int i, const String& s) override
    {
        // Replaces a line by rebuilding the whole text, which resets the cursor and the undo
        // history. Signals are not blocked, so TMemo's OnChange fires for changes made through the
        // lines.
        auto lines = All();
        CheckIndex(i, static_cast<int>(lines.size()));
        lines[static_cast<size_t>(i)] = Q(s);
        Set(lines);
    }
    void Insert(int i, const String& s) override
    {
        if (!w_) return;
        int n = Count();
        if (i < 0 || i > n) throw Exception("List index out of bounds (" + IntToStr(i) + ")");
        // Appending to a memo that has text adds a paragraph without rebuilding the rest. With
        // lines a, b, Insert(2, c) comes this way, while Insert(1, c) rebuilds the text as a, c,
        // b.
        if (i == n && n > 0) {
            w_->appendPlainText(Q(s));
            return;
        }
        auto lines = All();
        lines.insert(lines.begin() + i, Q(s));
        Set(lines);
    }
    void Delete(int i) override
    {
        auto lines = All();
        CheckIndex(i, static_cast<int>(lines.size()));
        lines.erase(lines.begin() + i);
        Set(lines);
    }
    void Clear() override { if (w_) w_->clear(); }

private:
    std::vector<QString> All() const
    {
        std::vector<QString> r;
        for (int i = 0; i < Count(); ++i) r.push_back(w_->document()->findBlockByNumber(i).text());
        return r;
    }
    void Set(const std::vector<QString>& lines)
    {
        QStringList l;
        for (auto& s : lines) l << s;
        // The separator goes between lines and not after the last, since a trailing one would make
        // an extra empty block and raise Count() by one. A string that itself contains a line
        // break turns into several lines.
        w_->setPlainText(l.join('\n'));
    }
    QPointer<QPlainTextEdit> w_;
};

// Paints the items of an owner-drawn list box through its OnDrawItem.
class OwnerDrawDelegate : public QStyledItemDelegate {
public:
    OwnerDrawDelegate(TListBox* box, QObject* parent) : QStyledItemDelegate(parent), box_(box) {}
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // Without a handler an owner-draw list still shows its text, painted the standard way.
        if (box_->Style() == lbStandard || !box_->OnDrawItem) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        QRect r = option.rect;
        TOwnerDrawState state = 0;
        if (option.state & QStyle::State_Selected) state |= odSelected;
        if (option.state & QStyle::State_HasFocus) state |= odFocused;
        if (!(option.state & QStyle::State_Enabled)) state |= odDisabled;
        // QRect's right() and bottom() are the last pixels inside, while the TRect edges lie one
        // past them: an item at left 0 with width 100 has right() 99 and is passed on as 100.
        box_->DrawItem(painter, index.row(), TRect(r.left(), r.top(), r.right() + 1, r.bottom() + 1), state);
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // Both owner-draw styles take their row height from ItemHeight(), whether or not a handler
        // is set.
        if (box_->Style() == lbStandard) return QStyledItemDelegate::sizeHint(option, index);
        return QSize(option.rect.width(), box_->ItemHeight());
    }

private:
    TListBox* box_;
};

} // namespace

// ---- TButton -----------------------------------------------------------------------------

TButton::TButton(TComponent* AOwner) : TWinControl(AOwner, new QPushButton)
{
    SetBounds(0, 0, 75, 25);
    // The widget's clicked signal leads to the virtual Click, so mouse and keyboard presses take
    // the same path as a call from the program.
    QObject::connect(button(), &QPushButton::clicked, Context(), [this] { Click(); });
}

QPushButton* TButton::button() const { return static_cast<QPushButton*>(Widget()); }

void TButton::SetCaption(const String& s)
{
    TControl::SetCaption(s);
    if (button()) button()->setText(Q(s));
}

void TButton::SetDefault(bool d)
{
    default_ = d;
    if (button()) button()->setDefault(d);
}

// With mrNone the form's result is left as it is, and a button that sits on no form just runs the
// click.
void TButton::Click()
{
    // The form's modal result first, as the class library does: OnClick may take it back.
    if (modalResult_ != mrNone)
        if (TForm* f = FormOf(this)) f->SetModalResult(modalResult_);
    TControl::Click();
}

// ---- TLabel ------------------------------------------------------------------------------

TLabel::TLabel(TComponent* AOwner) : TGraphicControl(AOwner, new QLabel)
{
    // Qt centres label text vertically by default; this matches the initial values of alignment_
    // and layout_.
    label()->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    SetBounds(0, 0, 65, 13);
}

QLabel* TLabel::label() const { return static_cast<QLabel*>(Widget()); }

void TLabel::SetCaption(const String& s)
{
    TControl::SetCaption(s);
    if (!label()) return;
    label()->setText(Q(s));
    ApplyAutoSize();
}

// A parent's font reaches the widget when it is placed in it.
void TLabel::SetParent(TWinControl* p)
{
    TGraphicControl::SetParent(p);
    ApplyAutoSize();
}

// Fits the bounds to the text and leaves the position alone. It has to run after each change that
// affects the measured size: text, font, parent, wrapping or the auto-size flag itself.
void TLabel::ApplyAutoSize()
{
    if (!autoSize_ || !label()) return;
    if (wordWrap_) {
        // Passing the width through unchanged is what lets BoundsChanged settle instead of
        // resizing again.
        SetBounds(Left(), Top(), Width(), label()->heightForWidth(Width()));
        return;
    }
    // The layout's width leaves out the ink that a last glyph may set beyond its advance.
    QSize hint = label()->sizeHint();
    // Each line is measured alone because boundingRect does not break at newlines. The ink's right
    // edge is its offset plus its width: with a hint of 40 and ink starting at 1 and 41 wide, the
    // label becomes 42 wide.
    const QFontMetrics fm(label()->font());
    for (const QString& line : label()->text().split('\n')) {
        const QRect ink = fm.boundingRect(line);
        hint.setWidth(std::max(hint.width(), ink.x() + ink.width()));
    }
    SetBounds(Left(), Top(), hint.width(), hint.height());
}

// A new width of a word-wrapped label changes the height its lines take.
void TLabel::BoundsChanged()
{
    TGraphicControl::BoundsChanged();
    // The height comparison ends the recursion: ApplyAutoSize sets the bounds, and if that leads
    // back here the height already agrees.
    if (autoSize_ && wordWrap_ && label() && Height() != label()->heightForWidth(Width())) ApplyAutoSize();
}

void TLabel::SetAutoSize(bool a)
{
    autoSize_ = a;
    ApplyAutoSize();
}

void TLabel::ApplyAlignment()
{
    if (!label()) return;
    // setAlignment replaces both directions at once, so the horizontal and vertical parts are
    // always worked out together from the two stored settings.
    Qt::Alignment h = alignment_ == taCenter ? Qt::AlignHCenter : alignment_ == taRightJustify ? Qt::AlignRight : Qt::AlignLeft;
    Qt::Alignment v = layout_ == tlCenter ? Qt::AlignVCenter : layout_ == tlBottom ? Qt::AlignBottom : Qt::AlignTop;
    label()->setAlignment(h | v);
}

void TLabel::SetAlignment(TAlignment a) { alignment_ = a; ApplyAlignment(); }
void TLabel::SetLayout(TTextLayout l) { layout_ = l; ApplyAlignment(); }

void TLabel::SetWordWrap(bool w)
{
    wordWrap_ = w;
    // The widget must know the wrap mode before ApplyAutoSize measures it, as its size hints
    // depend on that mode.
    if (label()) label()->setWordWrap(w);
    ApplyAutoSize();
}

void TLabel::FontChanged()
{
    // The base class handles the new font first, and the text is measured after that.
    TControl::FontChanged();
    ApplyAutoSize();
}

// ---- TStaticText -------------------------------------------------------------------------

TStaticText::TStaticText(TComponent* AOwner) : TWinControl(AOwner, new QLabel)
{
    label()->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    SetBounds(0, 0, 65, 17);
}

QLabel* TStaticText::label() const { return static_cast<QLabel*>(Widget()); }

void TStaticText::SetCaption(const String& s)
{
    TControl::SetCaption(s);
    if (!label()) return;
    label()->setText(Q(s));
    ApplyAutoSize();
}

void TStaticText::SetParent(TWinControl* p)
{
    TWinControl::SetParent(p);
    ApplyAutoSize();
}

// There is no wrapping case here: both dimensions come from the size hint, which includes the
// frame.
void TStaticText::ApplyAutoSize()
{
    if (!autoSize_ || !label()) return;
    QSize hint = label()->sizeHint();
    SetBounds(Left(), Top(), hint.width(), hint.height());
}

void TStaticText::SetAutoSize(bool a) { autoSize_ = a; ApplyAutoSize(); }

void TStaticText::SetAlignment(TAlignment a)
{
    alignment_ = a;
    // The vertical part is given again each time because setAlignment would otherwise drop it.
    if (label())
        label()->setAlignment((a == taCenter ? Qt::AlignHCenter : a == taRightJustify ? Qt::AlignRight : Qt::AlignLeft) |
                              Qt::AlignTop);
}

void TStaticText::SetBorderStyle(TStaticBorderStyle b)
{
    border_ = b;
    if (!label()) return;
    label()->setFrameStyle(b == sbsNone ? QFrame::NoFrame : b == sbsSingle ? (QFrame::Box | QFrame::Plain)
                                                                           : (QFrame::Panel | QFrame::Sunken));
    // A frame takes room around the text, so a new border style changes the size the control
    // needs.
    ApplyAutoSize();
}

void TStaticText::FontChanged()
{
    TWinControl::FontChanged();
    ApplyAutoSize();
}

// ---- TEdit -------------------------------------------------------------------------------

TEdit::TEdit(TComponent* AOwner) : TWinControl(AOwner, new QLineEdit)
{
    SetBounds(0, 0, 121, 21);
    TControl::SetColor(clWindow);
    // textChanged also reports changes made by the program, so SetText fires OnChange if the text
    // really differs. The combo box listens to textEdited instead, which reports typing alone.
    QObject::connect(edit(), &QLineEdit::textChanged, Context(), [this] { vcl::Fire(OnChange, this); });
}

QLineEdit* TEdit::edit() const { return static_cast<QLineEdit*>(Widget()); }
String TEdit::Text() const { return edit() ? S(edit()->text()) : String(); }
void TEdit::SetText(const String& s) { if (edit()) edit()->setText(Q(s)); }
bool TEdit::ReadOnly() const { return edit() && edit()->isReadOnly(); }
void TEdit::SetReadOnly(bool r) { if (edit()) edit()->setReadOnly(r); }

void TEdit::SetMaxLength(int n)
{
    maxLength_ = n;
    // Zero or less means no limit of its own: the widget gets 32767, QLineEdit's default, while
    // MaxLength() still returns the number that was set.
    if (edit()) edit()->setMaxLength(n > 0 ? n : 32767);
}

void TEdit::SetPasswordChar(char c)
{
    passwordChar_ = c;
    // What counts for the widget is whether c is zero. Any other character switches to password
    // mode, where Qt's style picks the masking character; c itself is just kept for
    // PasswordChar().
    if (edit()) edit()->setEchoMode(c ? QLineEdit::Password : QLineEdit::Normal);
}

void TEdit::SelectAll() { if (edit()) edit()->selectAll(); }
void TEdit::ColorChanged() { if (edit()) SetBase(edit(), Color()); }

// ---- TMemo -------------------------------------------------------------------------------

TMemo::TMemo(TComponent* AOwner) : TWinControl(AOwner, new QPlainTextEdit)
{
    // The line list refers to the widget without owning it. Text() and SetText() work through this
    // list, so it is made before anything can use them.
    lines_ = std::make_unique<MemoLines>(memo());
    SetBounds(0, 0, 185, 89);
    TControl::SetColor(clWindow);
    memo()->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    SetScrollBars(ssNone);
    // Connected last, so the setup above cannot fire OnChange.
    QObject::connect(memo(), &QPlainTextEdit::textChanged, Context(), [this] { vcl::Fire(OnChange, this); });
}

TMemo::~TMemo() = default;

QPlainTextEdit* TMemo::memo() const { return static_cast<QPlainTextEdit*>(Widget()); }

String TMemo::Text() const
{
    String t = lines_->Text();
    return t;
}

void TMemo::SetText(const String& s) { lines_->SetText(s); }
bool TMemo::ReadOnly() const { return memo() && memo()->isReadOnly(); }
void TMemo::SetReadOnly(bool r) { if (memo()) memo()->setReadOnly(r); }

void TMemo::SetWordWrap(bool w)
{
    wordWrap_ = w;
    if (memo()) memo()->setLineWrapMode(w ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
}

void TMemo::SetScrollBars(TScrollStyle s)
{
    scrollBars_ = s;
    if (!memo()) return;
    // The horizontal bar is either permanently on or off, but without a vertical style the
    // vertical bar still appears when needed. ssHorizontal thus gives a fixed horizontal bar and a
    // vertical one for text taller than the memo.
    bool h = s == ssHorizontal || s == ssBoth, v = s == ssVertical || s == ssBoth;
    memo()->setHorizontalScrollBarPolicy(h ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    memo()->setVerticalScrollBarPolicy(v ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAsNeeded);
}

void TMemo::SetBorderStyle(TBorderStyle b)
{
    border_ = b;
    if (memo()) memo()->setFrameStyle(b == bsNone ? QFrame::NoFrame : (QFrame::StyledPanel | QFrame::Sunken));
}

void TMemo::ColorChanged() { if (memo()) SetBase(memo(), Color()); }

// ---- TListBox / TCheckListBox ------------------------------------------------------------

TListBox::TListBox(TComponent* AOwner) : TWinControl(AOwner, new QListWidget)
{
    items_ = std::make_unique<ListItems>(list(), false);
    canvas_ = std::make_unique<TCanvas>();
    // painting_ is set while DrawItem runs its handler and is null at other times, so the canvas
    // has a painter only during owner drawing.
    canvas_->SetPainterSource([this] { return painting_; });
    // A view does not take ownership of its delegate; making the list its parent is what gets it
    // deleted.
    list()->setItemDelegate(new OwnerDrawDelegate(this, list()));
    SetBounds(0, 0, 121, 97);
    TControl::SetColor(clWindow);
    // The signal follows the current row, so clicking the row that is already current does not
    // fire OnClick.
    QObject::connect(list(), &QListWidget::currentRowChanged, Context(), [this](int) { vcl::Fire(OnClick, this); });
    QObject::connect(list(), &QListWidget::itemDoubleClicked, Context(), [this](QListWidgetItem*) { vcl::Fire(OnDblClick, this); });
}

TListBox::~TListBox() = default;

QListWidget* TListBox::list() const { return static_cast<QListWidget*>(Widget()); }
int TListBox::ItemIndex() const { return list() ? list()->currentRow() : -1; }

void TListBox::SetItemIndex(int i)
{
    if (!list()) return;
    // An index out of range clears the selection instead of throwing: with 3 items, 7 is treated
    // as -1.
    if (i < -1 || i >= Count()) i = -1;
    const QSignalBlocker block(list());
    list()->setCurrentRow(i);
    // Qt keeps the current row and the selection apart, so having no current row does not by
    // itself guarantee that nothing is selected.
    if (i < 0) list()->clearSelection();
}

void TListBox::SetMultiSelect(bool m)
{
    multiSelect_ = m;
    if (list()) list()->setSelectionMode(m ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
}

bool TListBox::Selected(int i) const
{
    CheckIndex(i, Count());
    return list()->item(i)->isSelected();
}

void TListBox::SetSelected(int i, bool s)
{
    CheckIndex(i, Count());
    // In a single-selection list, selecting goes through SetItemIndex so that ItemIndex() agrees
    // with the highlighted row and OnClick stays silent. Deselecting, and any change in a
    // multi-selection list, touches just the item's own state.
    if (!multiSelect_ && s) SetItemIndex(i);
    else list()->item(i)->setSelected(s);
}

int TListBox::SelCount() const
{
    // -1 tells the caller that counting does not apply to a single-selection list; it is not an
    // error.
    if (!multiSelect_) return -1;
    return list() ? static_cast<int>(list()->selectedItems().size()) : 0;
}

int TListBox::TopIndex() const
{
    if (!list() || Count() == 0) return 0;
    // Finds the row under a point just inside the top left corner of the visible area. If no item
    // lies there, 0 is returned.
    QListWidgetItem* item = list()->itemAt(1, 1);
    return item ? list()->row(item) : 0;
}

int TListBox::ItemsWidth() const
{
    QListWidget* w = list();
    if (!w) return 0;
    int height = 0;
    for (int i = 0; i < w->count(); ++i) height += w->sizeHintForRow(i);
    const int frame = 2 * w->frameWidth();
    // The bar's width is added when the rows do not fit inside the frame. Ten rows of 17 take 170;
    // a list 97 high with a frame of 1 has room for 95, so a widest item of 80 and a bar of 16
    // give 80 + 2 + 16 = 98.
    const int bar = height > w->height() - frame ? w->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, w) : 0;
    return std::max(w->sizeHintForColumn(0), 0) + frame + bar;
}

void TListBox::ColorChanged() { if (list()) SetBase(list(), Color()); }

void TListBox::SetStyle(TListBoxStyle s)
{
    style_ = s;
    // Uniform sizes let Qt measure one row and use the result for the others, which suits the
    // fixed style; the variable style has its rows measured one by one.
    if (list()) list()->setUniformItemSizes(s == lbOwnerDrawFixed);
    Invalidate();
}

void TListBox::SetItemHeight(int h)
{
    itemHeight_ = h;
    // The view remembers its row positions, so a new height needs a fresh layout before it shows.
    // In the standard style the delegate ignores this height.
    if (list()) list()->doItemsLayout();
}

void TListBox::DrawItem(QPainter* painter, int index, const TRect& rect, TOwnerDrawState state)
{
    if (!painter || !OnDrawItem) return;
    // Font and colours are set again for each item, so what a handler changed on the canvas while
    // drawing one row does not carry over to the next.
    canvas_->Font()->Assign(Font());
    // As the class library: a selected item is drawn with the highlight colours.
    canvas_->Brush()->SetColor((state & odSelected) ? clHighlight : Color());
    canvas_->Font()->SetColor((state & odSelected) ? clHighlightText : Font()->Color());
    // The previous painter is put back afterwards, so a DrawItem called from within a handler
    // returns the canvas to the outer item's painter; after the outermost call it is null again.
    QPainter* outer = painting_;
    painting_ = painter;
    vcl::Fire(OnDrawItem, this, index, rect, state);
    painting_ = outer;
}

TCheckListBox::TCheckListBox(TComponent* AOwner) : TListBox(AOwner)
{
    // Replaces the plain item list made by the base constructor with one that gives each new row a
    // check box. This has to happen before any item is added, as existing rows are not converted.
    items_ = std::make_unique<ListItems>(list(), true);
    // itemChanged reports changes of text as well as of the check state. SetChecked and
    // ListItems::SetStrings block the list's signals, so neither of them reaches OnClickCheck.
    QObject::connect(list(), &QListWidget::itemChanged, Context(), [this](QListWidgetItem*) { vcl::Fire(OnClickCheck, this); });
}

bool TCheckListBox::Checked(int i) const
{
    CheckIndex(i, Count());
    return list()->item(i)->checkState() == Qt::Checked;
}

void TCheckListBox::SetChecked(int i, bool c)
{
    CheckIndex(i, Count());
    const QSignalBlocker block(list());
    list()->item(i)->setCheckState(c ? Qt::Checked : Qt::Unchecked);
}

// ---- TComboBox ---------------------------------------------------------------------------

TComboBox::TComboBox(TComponent* AOwner) : TWinControl(AOwner, new QComboBox)
{
    items_ = std::make_unique<ComboItems>(combo());
    // Matches the initial style csDropDown and also creates the line edit that the last connection
    // in this constructor needs.
    combo()->setEditable(true);
    // Without this policy, pressing Enter in the edit field would add the typed text to the items.
    combo()->setInsertPolicy(QComboBox::NoInsert);
    SetBounds(0, 0, 145, 21);
    TControl::SetColor(clWindow);
    // activated is sent for the user's choices and not for changes made by the program, and it
    // comes even when the same item is picked again. OnSelect runs before OnChange.
    QObject::connect(combo(), QOverload<int>::of(&QComboBox::activated), Context(), [this](int) {
        vcl::Fire(OnSelect, this);
        vcl::Fire(OnChange, this);
    });
    QObject::connect(combo()->lineEdit(), &QLineEdit::textEdited, Context(), [this](const QString&) { vcl::Fire(OnChange, this); });
}

TComboBox::~TComboBox() = default;

QComboBox* TComboBox::combo() const { return static_cast<QComboBox*>(Widget()); }
int TComboBox::ItemIndex() const { return combo() ? combo()->currentIndex() : -1; }

void TComboBox::SetItemIndex(int i)
{
    if (!combo()) return;
    if (i < -1 || i >= items_->Count()) i = -1;
    const QSignalBlocker block(combo());
    combo()->setCurrentIndex(i);
    // Clears the edit field explicitly, so that no text remains when nothing is selected.
    if (i < 0 && combo()->isEditable()) combo()->setEditText(QString());
}

String TComboBox::Text() const { return combo() ? S(combo()->currentText()) : String(); }

void TComboBox::SetText(const String& s)
{
    if (!combo()) return;
    const QSignalBlocker block(combo());
    int i = combo()->findText(Q(s));
    if (combo()->isEditable()) {
        // Selecting an item rewrites the edit field, so the index is set first and the text last.
        // With items a and b, SetText("c") gives index -1 and the text c; a box that is not
        // editable keeps its selection when nothing matches.
        combo()->setCurrentIndex(i);
        combo()->setEditText(Q(s));
    } else if (i >= 0) {
        combo()->setCurrentIndex(i);
    }
}

void TComboBox::SetStyle(TComboBoxStyle s)
{
    style_ = s;
    if (!combo()) return;
    int index = combo()->currentIndex();
    bool editable = s != csDropDownList;
    // Going between csDropDown and csSimple changes just the stored style, since both are
    // editable.
    if (combo()->isEditable() == editable) return;
    const QSignalBlocker block(combo());
    combo()->setEditable(editable);
    if (editable) {
        combo()->setInsertPolicy(QComboBox::NoInsert);
        // Turning editing off destroys the line edit together with its connection, and turning it
        // on makes a new one, so the handler has to be connected again.
        QObject::connect(combo()->lineEdit(), &QLineEdit::textEdited, Context(), [this](const QString&) { vcl::Fire(OnChange, this); });
    }
    // The item selected before the switch is selected again, with signals still blocked.
    combo()->setCurrentIndex(index);
}

void TComboBox::ColorChanged() { if (combo()) SetBase(combo(), Color()); }

// ---- TCheckBox ---------------------------------------------------------------------------

TCheckBox::TCheckBox(TComponent* AOwner) : TWinControl(AOwner, new QCheckBox)
{
    SetBounds(0, 0, 97, 17);
    // toggled comes with each change of state, whoever makes it, and not with a click that changes
    // nothing.
    QObject::connect(box(), &QCheckBox::toggled, Context(), [this](bool) { Click(); });
}

QCheckBox* TCheckBox::box() const { return static_cast<QCheckBox*>(Widget()); }

void TCheckBox::SetCaption(const String& s)
{
    TControl::SetCaption(s);
    if (box()) box()->setText(Q(s));
}

bool TCheckBox::Checked() const { return box() && box()->isChecked(); }
// Signals are deliberately left on here, unlike in TCheckListBox::SetChecked. Setting the state
// the box already has emits nothing, so Click does not run.
void TCheckBox::SetChecked(bool c) { if (box()) box()->setChecked(c); }
