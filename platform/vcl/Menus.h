// Main and pop-up menus. A TMenuItem is a QAction (with a QMenu once it has items); a main menu
// owned by a form becomes the form's menu bar, hidden while no top-level item is visible.
#pragma once

#include "platform/vcl/Classes.h"
#include "platform/vcl/Controls.h"

// Complete types for the QPointer members below.
#include <QAction>
#include <QMenu>
#include <QMenuBar>

class TMenu;

class TMenuItem : public TComponent {
public:
    explicit TMenuItem(TComponent* AOwner);
    ~TMenuItem() override;   // deletes its sub-items

    String Caption() const { return caption_; }
    void SetCaption(const String& s);   // "-" is a separator
    bool Visible() const { return visible_; }
    void SetVisible(bool v);
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool e);
    bool Checked() const { return checked_; }
    void SetChecked(bool c);

    int Count() const { return static_cast<int>(items_.size()); }
    TMenuItem* Items(int i) const { return items_.at(static_cast<size_t>(i)); }
    TMenuItem* Parent() const { return parent_; }
    void Add(TMenuItem* item);
    void Insert(int index, TMenuItem* item);
    void Remove(TMenuItem* item);
    void Delete(int index);   // removes and deletes
    void Clear();             // deletes every sub-item
    int IndexOf(const TMenuItem* item) const;

    virtual void Click();
    TNotifyEvent OnClick;

    QAction* Action() const;
    QMenu* Menu();   // the sub-menu (made on first use)

private:
    friend class TMenu;
    void Changed();
    String caption_;
    bool visible_ = true, enabled_ = true, checked_ = false;
    std::vector<TMenuItem*> items_;
    TMenuItem* parent_ = nullptr;
    TMenu* menu_ = nullptr;   // set on a menu's root item
    QPointer<QAction> action_;
    QPointer<QMenu> submenu_;
};

class TMenu : public TComponent {
public:
    explicit TMenu(TComponent* AOwner);
    ~TMenu() override;
    TMenuItem* Items() const { return items_; }
    virtual void Changed() {}

private:
    TMenuItem* items_;
};

class TMainMenu : public TMenu {
public:
    explicit TMainMenu(TComponent* AOwner);
    ~TMainMenu() override;
    QMenuBar* Bar() const;
    void Changed() override;

private:
    QPointer<QMenuBar> bar_;
};

class TPopupMenu : public TMenu {
public:
    explicit TPopupMenu(TComponent* AOwner);
    // Shows the menu at screen position (x, y); offscreen nothing is shown.
    void Popup(int x, int y);
    bool AutoPopup() const { return autoPopup_; }
    void SetAutoPopup(bool a) { autoPopup_ = a; }
    TComponent* PopupComponent() const { return popupComponent_; }
    void SetPopupComponent(TComponent* c) { popupComponent_ = c; }
    TNotifyEvent OnPopup;

private:
    bool autoPopup_ = true;
    TComponent* popupComponent_ = nullptr;
};

namespace vcl {
// Pop-up menu of a control (right mouse button); null removes it.
void SetPopupMenu(TControl* control, TPopupMenu* menu);
}
