/*
 * Builds a small modal dialog in code, with an edit box and an up-down that mirror each other. A
 * typed number moves the up-down on key-up, and a step of the up-down writes its new value back as
 * text. Execute reads the up-down, not the text, once the modal loop has ended.
 */
#include "tools/transecta/MLineWidth.h"

#include "vq_lib/vq_lib_builder.h"
#include "vq_lib/vq_lib_tool_entry.h"

TFMLineWidth* FMLineWidth = nullptr;

TFMLineWidth::TFMLineWidth(TComponent* AOwner) : TForm(AOwner)
{
    SetCaption("Change Line width");
    SetBorderStyle(bsDialog);
    SetClientWidth(193);
    SetClientHeight(81);

    Edit1 = MakeToolControl<TEdit>(this, this, "Edit1", 16, 12, 121, 21);
    Edit1->SetText("3");
    UpDown1 = MakeToolControl<TUpDown>(this, this, "UpDown1", 137, 12, 16, 21);
    UpDown1->SetMin(1);
    UpDown1->SetPosition(3);
    Button1 = MakeToolControl<TButton>(this, this, "Button1", 16, 46, 75, 25);
    Button1->SetCaption("OK");
    Button2 = MakeToolControl<TButton>(this, this, "Button2", 102, 46, 75, 25);
    Button2->SetCaption("Cancel");

    Button1->OnClick = [this](TObject* s) { Button1Click(s); };
    Button2->OnClick = [this](TObject* s) { Button2Click(s); };
    Edit1->OnKeyUp = [this](TObject* s, unsigned short& k, TShiftState sh) { Edit1KeyUp(s, k, sh); };
    UpDown1->OnChangingEx = [this](TObject* s, bool& allow, short v, TUpDownDirection d) {
        UpDown1ChangingEx(s, allow, v, d);
    };
    CenterForm(this);
}

TFMLineWidth::~TFMLineWidth()
{
    if (FMLineWidth == this) FMLineWidth = nullptr;
}

bool TFMLineWidth::Execute()
{
    // Cleared before showing, so closing the window without a button counts as Cancel even after
    // an earlier OK.
    Result = false;
    ShowModal();
    Width_ = static_cast<float>(UpDown1->Position());
    return Result;
}

void TFMLineWidth::Button1Click(TObject*)
{
    Result = true;
    Close();
}

void TFMLineWidth::Button2Click(TObject*)
{
    Result = false;
    Close();
}

void TFMLineWidth::Edit1KeyUp(TObject*, unsigned short&, TShiftState)
{
    // An emptied box is skipped, since StrToInt has no number to read there; the up-down keeps its
    // last position.
    if (!Edit1->Text().empty()) UpDown1->SetPosition(StrToInt(Edit1->Text()));
}

void TFMLineWidth::UpDown1ChangingEx(TObject*, bool&, short NewValue, TUpDownDirection)
{
    Edit1->SetText(IntToStr(NewValue));
}
