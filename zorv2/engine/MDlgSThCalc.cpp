/*
 * Shows the progress of a calculation in one modeless form and passes the user's stop request to
 * the control. ShowDlgSThCalc builds the form and starts its timer; each tick asks the control
 * whether the run has ended, lets it refresh the display, and on the end stops the timer and
 * notifies the control. The free functions reach the form through the global pointer, so
 * ShowDlgSThCalc has to come before them.
 */
#include "zorv2/engine/MDlgSThCalc.h"

#include <stdexcept>

#include "platform/vcl/Dialogs.h"
#include "zorv2/engine/VqSThCalc.h"

TFMDlgSThCalc* FMDlgSThCalc = nullptr;

TFMDlgSThCalc::TFMDlgSThCalc(TComponent* AOwner) : TForm(AOwner)
{
    FMDlgSThCalc = this;
    SetCaption("Progress");
    SetBorderIcons(0);
    SetPosition(poMainFormCenter);
    SetClientWidth(248);
    SetClientHeight(171);

    Panel1 = new TPanel(this);
    Panel1->SetParent(this);
    Panel1->SetBounds(0, 133, 248, 38);
    Panel1->SetAlign(alBottom);

    ProgressBar1 = new TProgressBar(this);
    ProgressBar1->SetParent(this);
    ProgressBar1->SetBounds(0, 117, 248, 16);
    ProgressBar1->SetAlign(alBottom);

    Memo1 = new TMemo(this);
    Memo1->SetParent(this);
    Memo1->SetReadOnly(true);
    Memo1->SetBorderStyle(bsNone);
    Memo1->SetAlign(alClient);

    // Both buttons occupy the same part of the panel, so just one may be visible at a time;
    // SetDlgSThCalcRunning and SetDlgSThCalcFinished do the switching.
    Button1 = new TButton(this);
    Button1->SetParent(Panel1);
    Button1->SetCaption("中断(Terminate)");
    Button1->SetBounds(64, 8, 105, 25);
    Button1->OnClick = [this](TObject* Sender) { Button1Click(Sender); };

    Button2 = new TButton(this);
    Button2->SetParent(Panel1);
    Button2->SetCaption("OK");
    Button2->SetBounds(80, 8, 75, 25);
    Button2->OnClick = [this](TObject* Sender) { Button2Click(Sender); };

    Timer1 = new TTimer(this);
    // Kept off while the form is being built; ShowDlgSThCalc turns it on once the form is
    // complete.
    Timer1->SetEnabled(false);
    Timer1->OnTimer = [this](TObject* Sender) { Timer1Timer(Sender); };

    OnCreate = [this](TObject* Sender) { FormCreate(Sender); };
    DoCreate();
}

TFMDlgSThCalc::~TFMDlgSThCalc()
{
    // The test keeps a form that is no longer the registered one from wiping the pointer to its
    // successor.
    if (FMDlgSThCalc == this) FMDlgSThCalc = nullptr;
}

void TFMDlgSThCalc::FormCreate(TObject*) { Memo1->SetAlign(alClient); }

void TFMDlgSThCalc::Timer1Timer(TObject*)
{
    VqSThControl* control = GetSThControl();
    // Asked before the update: a run that ends during the update is shown finished and called
    // back at the next tick, so Finish always follows an update that showed the end.
    const bool finished = control->IsFinished();
    control->UpdateStatus();
    if (finished) {
        // Stopped before the callback, so no further tick can report the same end twice, even if
        // the callback processes messages.
        Timer1->SetEnabled(false);
        control->NotifyFinished();
    }
}

void TFMDlgSThCalc::Button1Click(TObject*)
{
    // Any answer other than No terminates. This is only a request: the form stays open and the
    // timer goes on polling until the control reports the end.
    if (MessageDlg("Terminate calculation?", mtInformation, mbYes | mbNo, 0) != mrNo) GetSThControl()->Terminate();
}

void TFMDlgSThCalc::Button2Click(TObject*)
{
    // Closing does not delete the form here, so without this the timer would keep polling behind a
    // hidden window.
    Timer1->SetEnabled(false);
    Close();
}

namespace {
TFMDlgSThCalc* Dialog()
{
    if (FMDlgSThCalc == nullptr) throw std::logic_error("Error");
    return FMDlgSThCalc;
}
}  // namespace

void ShowDlgSThCalc(TForm* owner)
{
    // The old form goes first, so its timer cannot poll alongside the new one. Deleting null is
    // harmless on the first call.
    delete FMDlgSThCalc;
    FMDlgSThCalc = nullptr;
    // Every starting form registers itself as owner; without one the application owns the form.
    TComponent* component = owner ? static_cast<TComponent*>(owner) : static_cast<TComponent*>(Application);
    TFMDlgSThCalc* dialog = new TFMDlgSThCalc(component);
    if (owner) vcl::SetOwnerWindow(dialog, owner);
    dialog->Timer1->SetEnabled(true);
    dialog->Show();
}

void InitDlgSThCalc()
{
    TFMDlgSThCalc* dialog = Dialog();
    dialog->Memo1->Clear();
    dialog->ProgressBar1->SetMin(0);
    dialog->ProgressBar1->SetMax(100);
    dialog->ProgressBar1->SetPosition(0);
    SetDlgSThCalcRunning();
}

void SetDlgSThCalcRunning()
{
    TFMDlgSThCalc* dialog = Dialog();
    dialog->Button1->SetVisible(true);
    dialog->Button2->SetVisible(false);
}

void SetDlgSThCalcFinished()
{
    TFMDlgSThCalc* dialog = Dialog();
    dialog->Button1->SetVisible(false);
    dialog->Button2->SetVisible(true);
}

void SetDlgSThCalcStatus(const std::vector<std::string>& lines, int position, int max)
{
    TFMDlgSThCalc* dialog = Dialog();
    dialog->Memo1->Lines()->Clear();
    for (const std::string& line : lines) dialog->Memo1->Lines()->Add(line);
    if (dialog->ProgressBar1) {
        dialog->ProgressBar1->SetMin(0);
        // The range is set before the position because a progress bar holds its position within
        // its range: with 0 to 100 left from InitDlgSThCalc, position 250 of 400 would be cut to
        // 100.
        dialog->ProgressBar1->SetMax(max);
        dialog->ProgressBar1->SetPosition(position);
    }
}

void CloseDlgSThCalc() { Dialog()->Close(); }
