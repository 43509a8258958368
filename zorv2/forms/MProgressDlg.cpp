/*
 * Keeps a single progress dialog on screen and lets only the step that opened it change it.
 * ShowProgressDlg builds the window and records the step's interface in StoredInterface; the other
 * progress functions go through CurrentFor, which compares that pointer with the caller's before
 * the window is touched. Control flows back through Button1, which calls Terminate on the recorded
 * interface. ShowProgressDlg therefore has to run before the others.
 */
#include "zorv2/forms/MProgressDlg.h"

#include <stdexcept>

#include "zorv2/forms/FormServices.h"

TFMProgressDlg* FMProgressDlg = nullptr;

namespace {

// Serves both as the identity of the step the dialog belongs to and as the target of Button1; it
// is not owned here.
VqProgressDlgInterface* StoredInterface = nullptr;

// The current dialog when dlg is its interface; null when another step's dialog is current.
TFMProgressDlg* CurrentFor(VqProgressDlgInterface* dlg)
{
    if (FMProgressDlg == nullptr) throw std::logic_error("Error");
    return dlg == StoredInterface ? FMProgressDlg : nullptr;
}

}  // namespace

TFMProgressDlg::TFMProgressDlg(TComponent* Owner) : TForm(Owner)
{
    using namespace zorv2forms;
    SetName("FMProgressDlg");
    SetCaption("Progress");
    SetBorderIcons(0);
    SetPosition(poMainFormCenter);
    SetControlFont(this, "Tahoma", -11);
    SetClientWidth(248);
    SetClientHeight(196);

    Memo1 = Make<TMemo>(this, this, "Memo1", 0, 0, 248, 155);
    Memo1->SetReadOnly(true);
    Memo1->SetBorderStyle(bsNone);
    Memo1->Lines()->Add("Memo1");
    Panel1 = Make<TPanel>(this, this, "Panel1", 0, 155, 248, 41);
    Panel1->SetAlign(alBottom);
    Panel1->SetCaption("Panel1");
    Button1 = Make<TButton>(this, Panel1, "Button1", 72, 8, 105, 25);
    Button1->SetCaption("中断(Terminate)");
    Button1->OnClick = [this](TObject* s) { Button1Click(s); };
    Button2 = Make<TButton>(this, Panel1, "Button2", 86, 8, 75, 25);
    Button2->SetCaption("OK");
    Button2->OnClick = [this](TObject* s) { Button2Click(s); };

    TakeOwnersWindow(this, Owner);
    // DoCreate fires OnCreate, and FormCreate aligns Memo1, so the controls and this handler must
    // be in place first.
    OnCreate = [this](TObject* s) { FormCreate(s); };
    DoCreate();
}

TFMProgressDlg::~TFMProgressDlg()
{
    if (FMProgressDlg == this) FMProgressDlg = nullptr;
}

void TFMProgressDlg::FormCreate(TObject*)
{
    Memo1->SetAlign(alClient);
}

void TFMProgressDlg::Button1Click(TObject*)
{
    Hide();
    if (StoredInterface) StoredInterface->Terminate();
}

void TFMProgressDlg::Button2Click(TObject*)
{
    Hide();
}

void ShowProgressDlg(VqProgressDlgInterface* dlg, TComponent* owner)
{
    delete FMProgressDlg;   // its destructor clears FMProgressDlg
    FMProgressDlg = new TFMProgressDlg(owner);
    FMProgressDlg->Memo1->SetText("");
    // Must precede SetProgressDlgRunning: for a new step CurrentFor would otherwise find no match
    // and the button states would stay unset.
    StoredInterface = dlg;
    FMProgressDlg->Show();
    SetProgressDlgRunning(dlg);
}

void MoveProgressDlg(VqProgressDlgInterface* dlg, int x, int y)
{
    if (TFMProgressDlg* d = CurrentFor(dlg)) {
        // With x = 500 and a dialog 250 wide, the left edge lands at 250.
        d->SetLeft(x - d->Width());
        d->SetTop(y - d->Height());
    }
}

void SetProgressDlgLines(VqProgressDlgInterface* dlg, std::vector<std::string> lines)
{
    if (TFMProgressDlg* d = CurrentFor(dlg)) {
        d->Memo1->Lines()->Clear();
        for (const std::string& line : lines) d->Memo1->Lines()->Add(line);
    }
}

void SetProgressDlgRunning(VqProgressDlgInterface* dlg)
{
    if (TFMProgressDlg* d = CurrentFor(dlg)) {
        d->Button1->SetVisible(true);
        d->Button2->SetVisible(false);
    }
}

void SetProgressDlgFinished(VqProgressDlgInterface* dlg)
{
    if (TFMProgressDlg* d = CurrentFor(dlg)) {
        d->Button1->SetVisible(false);
        d->Button2->SetVisible(true);
    }
}

void HideProgressDlg(VqProgressDlgInterface* dlg)
{
    if (TFMProgressDlg* d = CurrentFor(dlg)) d->Hide();
}
