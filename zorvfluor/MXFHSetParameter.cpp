/*
 * Edits F1, F2 and the photon energy of the shared XFH part in a modal dialog whose controls are
 * built in code. Execute copies the part's values into the edits, runs the dialog and reads the
 * texts back only if the OK handler has set ok; both button handlers merely record the choice and
 * close the window.
 */
#include "zorvfluor/MXFHSetParameter.h"

#include "zorv2/forms/FormServices.h"
#include "zorvfluor/VqDoc.h"

TFMXFHSetParameter* FMXFHSetParameter = nullptr;

using zorv2forms::Make;
using zorv2forms::MakeLabel;

TFMXFHSetParameter::TFMXFHSetParameter(TComponent* Owner) : TForm(Owner)
{
    SetName("FMXFHSetParameter");
    SetCaption("Hologram parameters");
    SetBorderStyle(bsDialog);
    SetClientWidth(265);
    SetClientHeight(145);
    Label5 = MakeLabel(this, this, "Label5", "Parameters", 8, 8);
    Label2 = MakeLabel(this, this, "Label2", "f1", 16, 36);
    Edit1 = Make<TEdit>(this, this, "Edit1", 112, 32, 137, 21);
    Edit1->SetText("0");
    Label3 = MakeLabel(this, this, "Label3", "f2", 16, 64);
    Edit2 = Make<TEdit>(this, this, "Edit2", 112, 60, 137, 21);
    Edit2->SetText("0");
    Label4 = MakeLabel(this, this, "Label4", "Energy (KeV)", 16, 92);
    Edit3 = Make<TEdit>(this, this, "Edit3", 112, 88, 137, 21);
    Edit3->SetText("12");
    Button1 = Make<TButton>(this, this, "Button1", 96, 116, 75, 25);
    Button1->SetCaption("OK");
    Button1->OnClick = [this](TObject* s) { Button1Click(s); };
    Button2 = Make<TButton>(this, this, "Button2", 176, 116, 75, 25);
    Button2->SetCaption("Cancel");
    Button2->OnClick = [this](TObject* s) { Button2Click(s); };
    zorv2forms::TakeOwnersWindow(this, Owner);
    DoCreate();
}

TFMXFHSetParameter::~TFMXFHSetParameter()
{
    // The global is cleared only if it points to this object, so destroying another instance
    // leaves it intact.
    if (FMXFHSetParameter == this) FMXFHSetParameter = nullptr;
}

void TFMXFHSetParameter::Button1Click(TObject*)
{
    ok = true;
    Close();
}

void TFMXFHSetParameter::Button2Click(TObject*)
{
    ok = false;
    Close();
}

bool TFMXFHSetParameter::Execute()
{
    // Cleared before each run, so closing the window without pressing either button counts as a
    // cancel even after an earlier OK.
    ok = false;
    VqDocXFH& xfh = *zorvfluor::GetDoc().GetXFH();
    Edit1->SetText(zorv2forms::NumberText(xfh.F1));
    Edit2->SetText(zorv2forms::NumberText(xfh.F2));
    // Shown in keV but stored in eV: 12000 appears as 12, and an entered 12.5 is stored as 12500.
    Edit3->SetText(zorv2forms::NumberText(xfh.PhotonEnergy_eV * 0.001L));
    ShowModal();
    if (ok) {
        // All three are read before any is stored.
        const long double f1 = StrToFloat(Edit1->Text());
        const long double f2 = StrToFloat(Edit2->Text());
        const long double e_keV = StrToFloat(Edit3->Text());
        xfh.F1 = f1;
        xfh.F2 = f2;
        xfh.PhotonEnergy_eV = e_keV * 1000.0L;
    }
    return ok;
}
