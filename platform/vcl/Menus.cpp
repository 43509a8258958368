// Menu items over QAction/QMenu, the form's menu bar and pop-up menus.
#include "platform/vcl/Menus.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Testing.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMenuBar>
#include <algorithm>

namespace {
// Builds menus as a tree of items, each wrapping a QAction, with a QMenu created once an item
// needs a submenu. A TMenu owns an invisible root item, and a change in the tree climbs to that
// root and calls the menu's Changed. A main menu answers by refilling its bar from the root's
// children, while a pop-up menu shows the root's own QMenu. Parents own their children and delete
// them.
QString Q(const String& s) { return QString::fromStdString(s); }
}

// ---- TMenuItem ---------------------------------------------------------------------------

TMenuItem::TMenuItem(TComponent* AOwner) : TComponent(AOwner), action_(new QAction)
{
    QObject::connect(action_.data(), &QAction::triggered, [this](bool) { Click(); });
}

TMenuItem::~TMenuItem()
{
    // Children go first, while this item's submenu still exists for Remove to take their actions
    // from.
    Clear();
    if (parent_) parent_->Remove(this);
    delete submenu_.data();
    delete action_.data();
}

QAction* TMenuItem::Action() const { return action_.data(); }

// Creates the submenu on first call. That also makes the action open a submenu, so avoid calling
// it for a plain entry.
QMenu* TMenuItem::Menu()
{
    if (!submenu_ && action_) {
        submenu_ = new QMenu;
        submenu_->setTitle(Q(caption_));
        action_->setMenu(submenu_);
    }
    return submenu_.data();
}

void TMenuItem::Changed()
{
    // Only a root item has menu_ set; in a tree not attached to a menu the walk ends without
    // telling anyone.
    for (TMenuItem* p = this; p; p = p->parent_)
        if (p->menu_) {
            p->menu_->Changed();
            return;
        }
}

void TMenuItem::SetCaption(const String& s)
{
    caption_ = s;
    if (!action_) return;
    // The caption "-" makes a separator, and a later caption turns it back into a normal entry.
    action_->setSeparator(s == "-");
    action_->setText(Q(s));
    if (submenu_) submenu_->setTitle(Q(s));
    Changed();
}

void TMenuItem::SetVisible(bool v)
{
    visible_ = v;
    if (action_) action_->setVisible(v);
    // The main menu must recount its visible entries, as the bar is hidden when there are none.
    Changed();
}

void TMenuItem::SetEnabled(bool e)
{
    enabled_ = e;
    if (action_) action_->setEnabled(e);
}

void TMenuItem::SetChecked(bool c)
{
    checked_ = c;
    if (!action_) return;
    // Qt ignores setChecked on an action that isn't checkable, so this comes first. Once
    // checkable, an action stays so; SetChecked(false) on a plain entry leaves it plain.
    action_->setCheckable(c || action_->isCheckable());
    action_->setChecked(c);
}

void TMenuItem::Add(TMenuItem* item) { Insert(Count(), item); }

void TMenuItem::Insert(int index, TMenuItem* item)
{
    if (!item || item == this) return;
    // Removal precedes the clamp because it can shorten this same list: moving A to 3 in A, B, C
    // leaves B, C, clamps to 2 and gives B, C, A.
    if (item->parent_) item->parent_->Remove(item);
    index = std::clamp(index, 0, Count());
    items_.insert(items_.begin() + index, item);
    item->parent_ = this;
    // The root of a main menu gets no QMenu; its children are placed on the bar by
    // TMainMenu::Changed.
    if (!menu_ || !dynamic_cast<TMainMenu*>(menu_)) {
        QMenu* m = Menu();
        // The item is already in items_, so its successor is at index + 1; null makes Qt append.
        QAction* before = index + 1 < Count() ? items_[static_cast<size_t>(index) + 1]->Action() : nullptr;
        if (m && item->Action()) m->insertAction(before, item->Action());
    }
    Changed();
}

// Detaches without deleting, so ownership passes to the caller. An item that isn't a child is
// ignored.
void TMenuItem::Remove(TMenuItem* item)
{
    auto it = std::find(items_.begin(), items_.end(), item);
    if (it == items_.end()) return;
    items_.erase(it);
    item->parent_ = nullptr;
    if (submenu_ && item->Action()) submenu_->removeAction(item->Action());
    Changed();
}

void TMenuItem::Delete(int index)
{
    TMenuItem* item = Items(index);
    // Clears parent_, so the item's destructor doesn't try to detach it again.
    Remove(item);
    delete item;
}

void TMenuItem::Clear()
{
    while (!items_.empty()) Delete(Count() - 1);
}

int TMenuItem::IndexOf(const TMenuItem* item) const
{
    auto it = std::find(items_.begin(), items_.end(), item);
    return it == items_.end() ? -1 : static_cast<int>(it - items_.begin());
}

void TMenuItem::Click() { vcl::Fire(OnClick, this); }

// ---- TMenu, TMainMenu, TPopupMenu --------------------------------------------------------

TMenu::TMenu(TComponent* AOwner) : TComponent(AOwner), items_(new TMenuItem(nullptr))
{
    items_->menu_ = this;
}

TMenu::~TMenu()
{
    // Deleting the root removes its children, and each removal reports a change; cutting the link
    // keeps those calls from reaching a menu in destruction.
    items_->menu_ = nullptr;
    delete items_;
}

TMainMenu::TMainMenu(TComponent* AOwner) : TMenu(AOwner), bar_(new QMenuBar)
{
    // The first main menu takes the form's bar; a later one leaves it in place.
    if (auto* form = dynamic_cast<TForm*>(AOwner); form && !form->MenuBar()) form->SetMenuBar(bar_.data());
    Changed();
}

QMenuBar* TMainMenu::Bar() const { return bar_.data(); }

TMainMenu::~TMainMenu()
{
    // The form must let go of the bar before it is deleted, but only if it is showing this one.
    if (auto* form = dynamic_cast<TForm*>(Owner()); form && form->MenuBar() == bar_.data()) form->SetMenuBar(nullptr);
    delete bar_.data();
}

void TMainMenu::Changed()
{
    if (!bar_) return;
    // The actions belong to the items, so the bar can be emptied and refilled in the current order
    // without losing any.
    bar_->clear();
    bool anyVisible = false;
    for (int i = 0; i < Items()->Count(); ++i) {
        TMenuItem* item = Items()->Items(i);
        if (!item->Action()) continue;
        // Makes sure an entry with children has its submenu attached; childless ones stay plain
        // commands.
        if (item->Count() > 0) item->Menu();
        bar_->addAction(item->Action());
        anyVisible = anyVisible || item->Visible();
    }
    if (auto* form = dynamic_cast<TForm*>(Owner()); form && form->MenuBar() == bar_.data())
        form->SetMenuBarVisible(anyVisible);
}

TPopupMenu::TPopupMenu(TComponent* AOwner) : TMenu(AOwner) {}

void TPopupMenu::Popup(int x, int y)
{
    // Fires before the menu opens, so a handler can still change the items. In scripted runs the
    // event fires but nothing is shown.
    vcl::Fire(OnPopup, this);
    if (vcl::testing::Scripted()) return;
    if (QMenu* m = Items()->Menu()) m->popup(QPoint(x, y));
}

namespace vcl {

void SetPopupMenu(TControl* control, TPopupMenu* menu)
{
    if (!control || !control->Widget()) return;
    QWidget* w = control->Widget();
    // Drops earlier connections to this signal, so a second call replaces the menu instead of
    // opening two.
    QObject::disconnect(w, &QWidget::customContextMenuRequested, nullptr, nullptr);
    if (!menu) {
        w->setContextMenuPolicy(Qt::DefaultContextMenu);
        return;
    }
    w->setContextMenuPolicy(Qt::CustomContextMenu);
    QPointer<QWidget> guard(w);
    QObject::connect(w, &QWidget::customContextMenuRequested, [menu, control, guard](const QPoint& p) {
        // ContextPopup is asked first, even when AutoPopup is off; a true result means the request
        // was handled and the menu stays closed.
        if (!guard || control->ContextPopup(TPoint(p.x(), p.y())) || !menu->AutoPopup()) return;
        // Set before Popup so that an OnPopup handler can tell which control was clicked.
        menu->SetPopupComponent(control);
        // The signal gives widget coordinates, while QMenu::popup expects screen coordinates.
        QPoint g = guard->mapToGlobal(p);
        menu->Popup(g.x(), g.y());
    });
}

} // namespace vcl
