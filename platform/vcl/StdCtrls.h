// Standard controls: buttons, labels, edits, memos, list and combo boxes, check boxes.
#pragma once

#include "platform/vcl/Controls.h"

class QPushButton;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QListWidget;
class QComboBox;
class QCheckBox;

enum TAlignment { taLeftJustify, taRightJustify, taCenter };
enum TTextLayout { tlTop, tlCenter, tlBottom };
enum TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };
enum TComboBoxStyle { csDropDown, csSimple, csDropDownList };
enum TStaticBorderStyle { sbsNone, sbsSingle, sbsSunken };
enum TListBoxStyle { lbStandard, lbOwnerDrawFixed, lbOwnerDrawVariable };
enum TOwnerDrawStateFlag : unsigned { odSelected = 1, odGrayed = 2, odDisabled = 4, odChecked = 8, odFocused = 16 };
using TOwnerDrawState = unsigned;
class TWinControl;
using TDrawItemEvent = std::function<void(TWinControl* Control, int Index, TRect Rect, TOwnerDrawState State)>;

class TButton : public TWinControl {
public:
    explicit TButton(TComponent* AOwner);
    void SetCaption(const String& s) override;
    TModalResult ModalResult() const { return modalResult_; }
    void SetModalResult(TModalResult r) { modalResult_ = r; }
    bool Default() const { return default_; }
    void SetDefault(bool d);
    bool Cancel() const { return cancel_; }
    void SetCancel(bool c) { cancel_ = c; }
    // OnClick, then a non-zero ModalResult is handed to the parent form.
    void Click() override;

protected:
    bool ClickFromMouse() const override { return false; }

private:
    QPushButton* button() const;
    TModalResult modalResult_ = mrNone;
    bool default_ = false, cancel_ = false;
};

class TLabel : public TGraphicControl {
public:
    explicit TLabel(TComponent* AOwner);
    void SetCaption(const String& s) override;
    void SetParent(TWinControl* p) override;
    // Auto-size fits the label to its text in the font it is drawn with; a word-wrapped label
    // keeps its width and takes the height of its lines.
    bool AutoSize() const { return autoSize_; }
    void SetAutoSize(bool a);
    TAlignment Alignment() const { return alignment_; }
    void SetAlignment(TAlignment a);
    TTextLayout Layout() const { return layout_; }
    void SetLayout(TTextLayout l);
    bool WordWrap() const { return wordWrap_; }
    void SetWordWrap(bool w);
    bool Transparent() const { return transparent_; }
    void SetTransparent(bool t) { transparent_ = t; }
    TWinControl* FocusControl() const { return focus_; }
    void SetFocusControl(TWinControl* c) { focus_ = c; }

protected:
    void FontChanged() override;
    void BoundsChanged() override;
    void ApplyAutoSize();
    QLabel* label() const;

private:
    void ApplyAlignment();
    bool autoSize_ = true, wordWrap_ = false, transparent_ = false;
    TAlignment alignment_ = taLeftJustify;
    TTextLayout layout_ = tlTop;
    TWinControl* focus_ = nullptr;
};

class TStaticText : public TWinControl {
public:
    explicit TStaticText(TComponent* AOwner);
    void SetCaption(const String& s) override;
    void SetParent(TWinControl* p) override;
    bool AutoSize() const { return autoSize_; }
    void SetAutoSize(bool a);
    TAlignment Alignment() const { return alignment_; }
    void SetAlignment(TAlignment a);
    TStaticBorderStyle BorderStyle() const { return border_; }
    void SetBorderStyle(TStaticBorderStyle b);

protected:
    void FontChanged() override;

private:
    QLabel* label() const;
    void ApplyAutoSize();
    bool autoSize_ = true;
    TAlignment alignment_ = taLeftJustify;
    TStaticBorderStyle border_ = sbsNone;
};

class TEdit : public TWinControl {
public:
    explicit TEdit(TComponent* AOwner);
    String Text() const override;
    void SetText(const String& s) override;
    String Caption() const override { return Text(); }
    void SetCaption(const String& s) override { SetText(s); }
    bool ReadOnly() const;
    void SetReadOnly(bool r);
    int MaxLength() const { return maxLength_; }
    void SetMaxLength(int n);
    char PasswordChar() const { return passwordChar_; }
    void SetPasswordChar(char c);
    void SelectAll();
    void Clear() { SetText(""); }
    TNotifyEvent OnChange;   // every change of the text, by the user or the program

protected:
    void ColorChanged() override;
    QLineEdit* edit() const;

private:
    int maxLength_ = 0;
    char passwordChar_ = 0;
};

class TMemo : public TWinControl {
public:
    explicit TMemo(TComponent* AOwner);
    ~TMemo() override;
    TStrings* Lines() const { return lines_.get(); }
    String Text() const override;
    void SetText(const String& s) override;
    bool ReadOnly() const;
    void SetReadOnly(bool r);
    bool WordWrap() const { return wordWrap_; }
    void SetWordWrap(bool w);
    TScrollStyle ScrollBars() const { return scrollBars_; }
    void SetScrollBars(TScrollStyle s);
    TBorderStyle BorderStyle() const { return border_; }
    void SetBorderStyle(TBorderStyle b);
    void Clear() { SetText(""); }
    TNotifyEvent OnChange;

protected:
    void ColorChanged() override;

private:
    QPlainTextEdit* memo() const;
    std::unique_ptr<TStrings> lines_;
    bool wordWrap_ = true;
    TScrollStyle scrollBars_ = ssNone;
    TBorderStyle border_ = bsSingle;
};

class TListBox : public TWinControl {
public:
    explicit TListBox(TComponent* AOwner);
    ~TListBox() override;
    TStrings* Items() const { return items_.get(); }
    int Count() const { return items_->Count(); }
    int ItemIndex() const;
    void SetItemIndex(int i);
    bool MultiSelect() const { return multiSelect_; }
    void SetMultiSelect(bool m);
    bool Selected(int i) const;
    void SetSelected(int i, bool s);
    int SelCount() const;
    int TopIndex() const;
    void Clear() { items_->Clear(); }
    // OnClick: the user changed the selection (not fired for changes made by the program).

    // Owner drawing: with an owner-draw style each item is painted by OnDrawItem on Canvas()
    // within Rect (the canvas draws on the list's painter while OnDrawItem runs).
    TListBoxStyle Style() const { return style_; }
    void SetStyle(TListBoxStyle s);
    int ItemHeight() const { return itemHeight_; }
    void SetItemHeight(int h);
    TCanvas* Canvas() const { return canvas_.get(); }
    TDrawItemEvent OnDrawItem;
    // Paints item index through OnDrawItem (used by the list's item delegate and by tests).
    void DrawItem(QPainter* painter, int index, const TRect& rect, TOwnerDrawState state);
    // The width at which the widest item shows whole, as the list draws it (a check box
    // included): the item, the frame and, when the items are taller than the list, the vertical
    // scroll bar.
    int ItemsWidth() const;

protected:
    bool ClickFromMouse() const override { return false; }
    void ColorChanged() override;
    QListWidget* list() const;
    std::unique_ptr<TStrings> items_;

private:
    bool multiSelect_ = false;
    TListBoxStyle style_ = lbStandard;
    int itemHeight_ = 13;
    std::unique_ptr<TCanvas> canvas_;
    QPainter* painting_ = nullptr;
};

class TCheckListBox : public TListBox {
public:
    explicit TCheckListBox(TComponent* AOwner);
    bool Checked(int i) const;
    void SetChecked(int i, bool c);
    TNotifyEvent OnClickCheck;   // the user ticked or cleared a box
};

class TComboBox : public TWinControl {
public:
    explicit TComboBox(TComponent* AOwner);
    ~TComboBox() override;
    TStrings* Items() const { return items_.get(); }
    int ItemIndex() const;
    void SetItemIndex(int i);
    String Text() const override;
    void SetText(const String& s) override;
    TComboBoxStyle Style() const { return style_; }
    void SetStyle(TComboBoxStyle s);
    int DropDownCount() const { return dropDownCount_; }
    void SetDropDownCount(int n) { dropDownCount_ = n; }
    void Clear() { items_->Clear(); SetText(""); }
    TNotifyEvent OnChange;   // the user picked an item or edited the text
    TNotifyEvent OnSelect;   // the user picked an item

protected:
    void ColorChanged() override;

private:
    QComboBox* combo() const;
    std::unique_ptr<TStrings> items_;
    TComboBoxStyle style_ = csDropDown;
    int dropDownCount_ = 8;
};

class TCheckBox : public TWinControl {
public:
    explicit TCheckBox(TComponent* AOwner);
    void SetCaption(const String& s) override;
    bool Checked() const;
    void SetChecked(bool c);   // a change fires OnClick, as in the class library
    TAlignment Alignment() const { return alignment_; }
    void SetAlignment(TAlignment a) { alignment_ = a; }

protected:
    bool ClickFromMouse() const override { return false; }

private:
    QCheckBox* box() const;
    TAlignment alignment_ = taRightJustify;
};

