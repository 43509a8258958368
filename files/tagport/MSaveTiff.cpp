/*
 * Builds the dialog's controls in code and runs it modally. The two button handlers leave their
 * answer in Accepted and close the form, which lets ShowModal return to Execute. The caller then
 * reads the radio group itself for the data mode.
 */
#include "files/tagport/MSaveTiff.h"

#include "vq_lib/vq_lib_builder.h"

TFMSaveTiff* FMSaveTiff = nullptr;

TFMSaveTiff::TFMSaveTiff(TComponent* AOwner) : TForm(AOwner)
{
    SetCaption("Tiff parameters");
    SetBorderStyle(bsDialog);
    SetClientWidth(444);
    SetClientHeight(132);
    // The form stays disabled until Execute enables it just before showing it.
    SetEnabled(false);
    Font()->SetName("Tahoma");
    Font()->SetHeight(-11);

    CheckBox1 = new TCheckBox(this);
    CheckBox1->SetParent(this);
    CheckBox1->SetBounds(8, 8, 153, 17);
    CheckBox1->SetCaption("16bit grayscale tiff");
    CheckBox1->SetChecked(true);

    RadioGroup1 = new TRadioGroup(this);
    RadioGroup1->SetParent(this);
    RadioGroup1->SetBounds(8, 32, 425, 49);
    RadioGroup1->SetCaption("Data processing ");
    RadioGroup1->Items()->Add("Direct:   (WORD) brightness = (float) data");
    RadioGroup1->Items()->Add("Rescale: (WORD) brightness = (float)(data-min)/(max-min)*65535");
    RadioGroup1->SetItemIndex(0);

    Button1 = new TButton(this);
    Button1->SetParent(this);
    Button1->SetBounds(24, 96, 75, 25);
    Button1->SetCaption("Cancel");
    Button1->OnClick = [this](TObject* Sender) { Button1Click(Sender); };

    Button2 = new TButton(this);
    Button2->SetParent(this);
    Button2->SetBounds(112, 96, 75, 25);
    Button2->SetCaption("OK");
    Button2->OnClick = [this](TObject* Sender) { Button2Click(Sender); };

    // The handler is assigned before DoCreate, so that it is in place when the form's creation is
    // signalled.
    OnCreate = [this](TObject* Sender) { FormCreate(Sender); };
    DoCreate();
}

TFMSaveTiff::~TFMSaveTiff()
{
    // Only the instance the global refers to may clear it; another instance leaves it alone.
    if (FMSaveTiff == this)
        FMSaveTiff = nullptr;
}

bool TFMSaveTiff::Execute()
{
    // Cleared before showing, so closing the window without either button counts as a cancel
    // instead of repeating the previous answer.
    Accepted = false;
    CheckBox1->SetChecked(true);
    SetEnabled(true);
    ShowModal();
    return Accepted;
}

void TFMSaveTiff::Button1Click(TObject*)
{
    Accepted = false;
    Close();
}

void TFMSaveTiff::Button2Click(TObject*)
{
    Accepted = true;
    Close();
}

void TFMSaveTiff::FormCreate(TObject*) { CenterForm(this); }
