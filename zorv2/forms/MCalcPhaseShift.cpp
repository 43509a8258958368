/*
 * Runs the phase-shift calculation from a form. Open checks that the document has kinetic energies
 * and a potential, Button2Click stores the two settings and starts a worker thread, and
 * Timer1Timer polls RunningPhaseShiftThread until it is null. The form reads counters and error
 * text from the same document part that received the settings. The last tick either reports an
 * error or opens the phase-shift view and hides this form.
 */
#include "zorv2/forms/MCalcPhaseShift.h"

#include <algorithm>
#include <stdexcept>

#include "vq_lib/vq_lib_string.h"
#include "zorv2/engine/ThreadCalcPhaseShift.h"
#include "zorv2/engine/VqDoc.h"
#include "zorv2/forms/FormServices.h"
#include "zorv2/forms/MViewScatteringPhaseShift.h"

TFMCalcPhaseShift* FMCalcPhaseShift = nullptr;

using namespace zorv2forms;

namespace {
// Kept at file level, so the address given to the progress functions stays valid whatever becomes
// of the form.
VqProgressDlgPhaseShift ProgressDlgPhaseShift;
}

TFMCalcPhaseShift::TFMCalcPhaseShift(TComponent* Owner) : TForm(Owner)
{
    SetName("FMCalcPhaseShift");
    SetCaption("New Phase Shift");
    SetBorderStyle(bsDialog);
    SetControlFont(this, kGothicP, -12, kShiftJisCharset);
    SetClientWidth(362);
    SetClientHeight(126);
    PageControl1 = Make<TPageControl>(this, this, "PageControl1", 0, 0, 362, 126);
    PageControl1->SetAlign(alClient);
    TabSheet1 = MakePage(this, PageControl1, "TabSheet1", "Calculation");
    TabSheet2 = MakePage(this, PageControl1, "TabSheet2", "Extra Parameters");
    Label2 = MakeLabel(this, TabSheet1, "Label2", "List of kinetic energy of emitted wave.(運動エネルギーのリスト)", 4, 4);
    ListBox2 = Make<TListBox>(this, TabSheet1, "ListBox2", 4, 20, 200, 74);
    Button2 = Make<TButton>(this, TabSheet1, "Button2", 212, 20, 140, 25);
    Button2->SetCaption("Calculate Phase Shifts");
    Button2->OnClick = [this](TObject* s) { Button2Click(s); };
    Label3 = MakeLabel(this, TabSheet2, "Label3", "Minimum of Phase shift value(Degree) [フェーズシフトの最小値(度)]", 4, 4);
    Edit1 = Make<TEdit>(this, TabSheet2, "Edit1", 4, 20, 100, 20);
    Edit1->SetText("0.5");
    Label4 = MakeLabel(this, TabSheet2, "Label4", "EPS for Differential equation  (微分方程式の最大誤差値)", 4, 48);
    Edit2 = Make<TEdit>(this, TabSheet2, "Edit2", 4, 64, 100, 20);
    Edit2->SetText("1.0E-6");
    Timer1 = new TTimer(this);
    Timer1->SetName("Timer1");
    // Off until Button2Click starts a thread: a tick that finds no running thread takes the
    // calculation as ended and would open the view.
    Timer1->SetEnabled(false);
    Timer1->SetInterval(1000);
    Timer1->OnTimer = [this](TObject* s) { Timer1Timer(s); };
    TakeOwnersWindow(this, Owner);
    DoCreate();
}

TFMCalcPhaseShift::~TFMCalcPhaseShift()
{
    // Another instance being destroyed leaves the global pointer alone.
    if (FMCalcPhaseShift == this) FMCalcPhaseShift = nullptr;
}

void TFMCalcPhaseShift::ShowKineticEnergies()
{
    ListBox2->Clear();
    for (long double Ek : *GetDoc()->GetKineticEnergy()) ListBox2->Items()->Add(NumberText(Ek));
    // Checked after the refill, so the list is empty when this throws, and Button2Click does
    // nothing on an empty list.
    if (ListBox2->Count() == 0) throw std::logic_error("Emitted wave is not prepered.");
}

bool TFMCalcPhaseShift::Open(TForm*)
{
    VqDoc* doc = GetDoc();
    // Has to come before ShowKineticEnergies, which reads the energy list passed here.
    CollectKineticEnergies(*doc->GetKineticEnergy(), *doc->GetFinalState());
    ShowKineticEnergies();
    if (doc->GetMapAPotential()->empty()) throw std::logic_error("Potential is not prepared.");
    Show();
    FitLabels();
    BringToFront();
    return true;
}

// The pages share one width, known once the form is shown; the form widens by what the longest
// label lacks to show whole with its left margin on the right too.
void TFMCalcPhaseShift::FitLabels()
{
    const int page = PageControl1->ActivePage()->Width();
    int lack = 0;
    // On a page 354 wide, a label at left 4 and 400 wide needs 408, so lack becomes 54. Starting
    // from 0, lack cannot go negative, so the form only ever widens.
    for (TLabel* l : {Label2, Label3, Label4}) lack = std::max(lack, 2 * l->Left() + l->Width() - page);
    if (lack > 0) SetClientWidth(ClientWidth() + lack);
}

void TFMCalcPhaseShift::Button2Click(TObject*)
{
    RunCommand([this] {
        // Without the second test, a click during a calculation would start another thread on the
        // same document part.
        if (ListBox2->Count() == 0 || RunningPhaseShiftThread.load() != nullptr) return;
        VqDocScatteringPhaseShift& part = *GetDoc()->GetScatteringPhaseShift();
        part.SetMinPhaseShift(StrToFloat(Edit1->Text()));
        // If this conversion throws, the minimum above is already stored, but no thread has been
        // started.
        part.SetEps(StrToFloat(Edit2->Text()));
        // Both settings have to be stored by now, since the thread may read them as soon as it
        // exists.
        new VqThreadCalcPhaseShift(false);   // registers itself, frees itself when done
        Timer1->SetEnabled(true);
        StartPhaseShiftProgress(&ProgressDlgPhaseShift);
    });
}

std::vector<std::string> PhaseShiftProgressLines()
{
    // The indexes are shown as stored, without the + 1 that ScatteringProgressLines adds: energy
    // index 2 of 5 reads "Ek(2/5)".
    const VqDocScatteringPhaseShift& part = *GetDoc()->GetScatteringPhaseShift();
    return {"Ek(" + LongToString(part.GetEnergyIndex()) + "/" + LongToString(part.GetEnergyCount()) + ")",
            "Atom(" + LongToString(part.GetAtomIndex()) + "/" + LongToString(part.GetAtomCount()) + ")",
            part.GetErrorText()};
}

void TFMCalcPhaseShift::Timer1Timer(TObject*)
{
    RunCommand([this] {
        if (RunningPhaseShiftThread.load() != nullptr) {
            SetPhaseShiftProgressLines(&ProgressDlgPhaseShift, PhaseShiftProgressLines());
            return;
        }
        // Stopped before anything below can throw or show a window, so the ending is not repeated
        // by later ticks.
        Timer1->SetEnabled(false);
        HideProgressDlg(&ProgressDlgPhaseShift);
        const VqDocScatteringPhaseShift& part = *GetDoc()->GetScatteringPhaseShift();
        // RunCommand shows the text, and since Hide is not reached the form stays open for another
        // try.
        if (part.HasError()) throw std::logic_error(part.GetErrorText());
        FMViewScatteringPhaseShift->Open();
        Hide();
    });
}

void StartPhaseShiftProgress(VqProgressDlgInterface* dlg)
{
    // The global must point to a live form here, as it is used without a test.
    TFMCalcPhaseShift* f = FMCalcPhaseShift;
    ShowProgressDlg(dlg, f);
    // Passes the middle of the form: left 100 and width 370 give 285.
    MoveProgressDlg(dlg, f->Left() + f->Width() / 2, f->Top() + f->Height() / 2);
    SetProgressDlgRunning(dlg);
}

void SetPhaseShiftProgressLines(VqProgressDlgInterface* dlg, const std::vector<std::string>& lines)
{
    SetProgressDlgLines(dlg, lines);
}

// Hiding the dialog is left to Timer1Timer, which does it once the thread pointer is null.
void VqProgressDlgPhaseShift::Terminate()
{
    TerminateRunningPhaseShiftThread();
}
