// Control binding of the figure dialog: a list of items, each tying one control to one variable,
// that copies every value into its control or every control back into its variable.
#pragma once

#include <memory>
#include <string>
#include <vector>

class TCheckBox;
class TEdit;
class TLabeledEdit;
class TMemo;
class TRadioGroup;
class TShape;

class VqCustomBindComponentItem {
public:
    virtual ~VqCustomBindComponentItem() = default;
    virtual void ToControl() = 0;
    virtual void FromControl() = 0;
    virtual void SetFormat(const std::string& format) { Format = format; }
    virtual void SetString(const std::string& text) { Text = text; }

    std::string Text;
    std::string Format;
};

class VqBindComponentItemLabeledEditString : public VqCustomBindComponentItem {
public:
    VqBindComponentItemLabeledEditString(TLabeledEdit* control, std::string* value);
    void ToControl() override;
    void FromControl() override;
    TLabeledEdit* Control;
    std::string* Value;
};

class VqBindComponentItemCheckBoxBool : public VqCustomBindComponentItem {
public:
    VqBindComponentItemCheckBoxBool(TCheckBox* control, bool* value);
    void ToControl() override;
    void FromControl() override;
    TCheckBox* Control;
    bool* Value;
};

// The value is shown with Format ("%Lg") and read back with StrToFloat.
class VqBindComponentItemEditLDouble : public VqCustomBindComponentItem {
public:
    VqBindComponentItemEditLDouble(TEdit* control, long double* value);
    void ToControl() override;
    void FromControl() override;
    TEdit* Control;
    long double* Value;
};

class VqBindComponentItemLabeledEditLDouble : public VqCustomBindComponentItem {
public:
    VqBindComponentItemLabeledEditLDouble(TLabeledEdit* control, long double* value);
    void ToControl() override;
    void FromControl() override;
    TLabeledEdit* Control;
    long double* Value;
};

class VqBindComponentItemRadioGroupLong : public VqCustomBindComponentItem {
public:
    VqBindComponentItemRadioGroupLong(TRadioGroup* control, int32_t* value);
    void ToControl() override;
    void FromControl() override;
    TRadioGroup* Control;
    int32_t* Value;
};

// The variable is a colour value (TColor) shown as the shape's brush colour.
class VqBindComponentItemShapeBrushLong : public VqCustomBindComponentItem {
public:
    VqBindComponentItemShapeBrushLong(TShape* control, int32_t* value);
    void ToControl() override;
    void FromControl() override;
    TShape* Control;
    int32_t* Value;
};

class VqBindComponent {
public:
    VqCustomBindComponentItem* AddLabeledEditString(TLabeledEdit* control, std::string* value);
    VqCustomBindComponentItem* AddCheckBoxBool(TCheckBox* control, bool* value);
    VqCustomBindComponentItem* AddEditLDouble(TEdit* control, long double* value);
    VqCustomBindComponentItem* AddLabeledEditLDouble(TLabeledEdit* control, long double* value);
    VqCustomBindComponentItem* AddRadioGroupLong(TRadioGroup* control, int32_t* value);
    VqCustomBindComponentItem* AddShapeBrushLong(TShape* control, int32_t* value);
    void Clear() { Items.clear(); }
    void ToControls();
    // In list order; the first item that fails ends the walk with its error, and the items
    // before it keep what they read.
    void FromControls();

    std::vector<std::unique_ptr<VqCustomBindComponentItem>> Items;

private:
    VqCustomBindComponentItem* Append(std::unique_ptr<VqCustomBindComponentItem> item);
};

void LinesToMemo(const std::vector<std::string>& lines, TMemo* memo);
// One string per memo line split at CR (a control character right after a CR, the LF of a
// CR LF pair, goes with it); the break after the last line gives no empty string.
void MemoToLines(TMemo* memo, std::vector<std::string>& lines);
void TextToLines(std::string text, std::vector<std::string>& lines);
