/*
 * Copies values between dialog controls and program variables through a list of small items, each
 * holding a pointer to one control and one to its variable. The Add functions build an item and
 * hand it to Append, which stores it in Items; ToControls and FromControls then walk that list in
 * the order of adding. The list owns the items but not the controls or variables, which must
 * outlive their use by the items.
 */
#include "pixtable/Bindcomponent.h"

#include <cstdio>

#include "platform/vcl/vcl.h"

namespace {

// The format must take exactly one long double, hence the L in "%Lg"; anything past 127 characters
// is cut off.
std::string FormatLDouble(const std::string& format, long double value)
{
    char text[128];
    std::snprintf(text, sizeof text, format.c_str(), value);
    return text;
}

} // namespace

VqBindComponentItemLabeledEditString::VqBindComponentItemLabeledEditString(TLabeledEdit* control, std::string* value)
    : Control(control), Value(value)
{
    Format = "%s";
}
// The string goes over unchanged; Format is not applied.
void VqBindComponentItemLabeledEditString::ToControl() { Control->SetText(*Value); }
void VqBindComponentItemLabeledEditString::FromControl() { *Value = Control->Text(); }

VqBindComponentItemCheckBoxBool::VqBindComponentItemCheckBoxBool(TCheckBox* control, bool* value)
    : Control(control), Value(value)
{
}
void VqBindComponentItemCheckBoxBool::ToControl() { Control->SetChecked(*Value); }
void VqBindComponentItemCheckBoxBool::FromControl() { *Value = Control->Checked(); }

VqBindComponentItemEditLDouble::VqBindComponentItemEditLDouble(TEdit* control, long double* value)
    : Control(control), Value(value)
{
    // Gives six significant digits: 0.123456789 is shown as 0.123457, and reading the control back
    // stores that shorter number. SetFormat can ask for more digits.
    Format = "%Lg";
}
void VqBindComponentItemEditLDouble::ToControl() { Control->SetText(FormatLDouble(Format, *Value)); }
// The conversion comes before the assignment, so the variable keeps its value if StrToFloat
// throws.
void VqBindComponentItemEditLDouble::FromControl() { *Value = StrToFloat(Control->Text()); }

VqBindComponentItemLabeledEditLDouble::VqBindComponentItemLabeledEditLDouble(TLabeledEdit* control,
                                                                             long double* value)
    : Control(control), Value(value)
{
    Format = "%Lg";
}
void VqBindComponentItemLabeledEditLDouble::ToControl() { Control->SetText(FormatLDouble(Format, *Value)); }
void VqBindComponentItemLabeledEditLDouble::FromControl() { *Value = StrToFloat(Control->Text()); }

VqBindComponentItemRadioGroupLong::VqBindComponentItemRadioGroupLong(TRadioGroup* control, int32_t* value)
    : Control(control), Value(value)
{
}
// The variable holds the zero-based index of the chosen button; in VCL, -1 stands for no choice.
void VqBindComponentItemRadioGroupLong::ToControl() { Control->SetItemIndex(*Value); }
void VqBindComponentItemRadioGroupLong::FromControl() { *Value = Control->ItemIndex(); }

VqBindComponentItemShapeBrushLong::VqBindComponentItemShapeBrushLong(TShape* control, int32_t* value)
    : Control(control), Value(value)
{
}
void VqBindComponentItemShapeBrushLong::ToControl() { Control->Brush()->SetColor(static_cast<TColor>(*Value)); }
void VqBindComponentItemShapeBrushLong::FromControl() { *Value = static_cast<int32_t>(Control->Brush()->Color()); }

// The returned pointer stays valid while the list grows, since the vector moves the unique_ptr and
// not the item. It dangles once the item is removed, as by Clear.
VqCustomBindComponentItem* VqBindComponent::Append(std::unique_ptr<VqCustomBindComponentItem> item)
{
    Items.push_back(std::move(item));
    return Items.back().get();
}

VqCustomBindComponentItem* VqBindComponent::AddLabeledEditString(TLabeledEdit* control, std::string* value)
{
    return Append(std::make_unique<VqBindComponentItemLabeledEditString>(control, value));
}
VqCustomBindComponentItem* VqBindComponent::AddCheckBoxBool(TCheckBox* control, bool* value)
{
    return Append(std::make_unique<VqBindComponentItemCheckBoxBool>(control, value));
}
VqCustomBindComponentItem* VqBindComponent::AddEditLDouble(TEdit* control, long double* value)
{
    // The returned item lets the caller change the number format before the first ToControls.
    return Append(std::make_unique<VqBindComponentItemEditLDouble>(control, value));
}
VqCustomBindComponentItem* VqBindComponent::AddLabeledEditLDouble(TLabeledEdit* control, long double* value)
{
    return Append(std::make_unique<VqBindComponentItemLabeledEditLDouble>(control, value));
}
VqCustomBindComponentItem* VqBindComponent::AddRadioGroupLong(TRadioGroup* control, int32_t* value)
{
    return Append(std::make_unique<VqBindComponentItemRadioGroupLong>(control, value));
}
VqCustomBindComponentItem* VqBindComponent::AddShapeBrushLong(TShape* control, int32_t* value)
{
    return Append(std::make_unique<VqBindComponentItemShapeBrushLong>(control, value));
}

void VqBindComponent::ToControls()
{
    for (auto& item : Items) item->ToControl();
}

void VqBindComponent::FromControls()
{
    for (auto& item : Items) item->FromControl();
}

void LinesToMemo(const std::vector<std::string>& lines, TMemo* memo)
{
    // Without this the new lines would be appended to the old ones.
    memo->Lines()->Clear();
    for (const std::string& line : lines) memo->Lines()->Add(line);
}

// Takes the text by value because it is consumed from the front. "a\r\n\r\nb\r\n" gives "a", ""
// and "b": an empty line in the middle is kept, while the final break adds nothing. Text with LF
// alone is not split.
void TextToLines(std::string text, std::vector<std::string>& lines)
{
    lines.clear();
    while (!text.empty()) {
        const size_t cr = text.find('\r');
        if (cr == std::string::npos) {
            lines.push_back(text);
            return;
        }
        lines.push_back(text.substr(0, cr));
        text.erase(0, cr + 1);
        if (text.empty()) return;
        // Drops a single character, so the next line's own CR survives after a CR LF pair. The
        // cast keeps bytes from 128 up, negative where char is signed, from passing as control
        // characters.
        if (static_cast<unsigned char>(text[0]) < 32) text.erase(0, 1);
    }
}

void MemoToLines(TMemo* memo, std::vector<std::string>& lines)
{
    TextToLines(memo->Text(), lines);
}
