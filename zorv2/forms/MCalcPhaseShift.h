// The phase-shift calculation form: the kinetic energies of the emitted waves, the two settings
// of the calculation, the phase-shift thread started under the progress dialog and watched by a
// one-second timer; the phase-shift view opens when it has ended.
#pragma once

#include <string>
#include <vector>

#include "platform/vcl/vcl.h"
#include "zorv2/forms/MProgressDlg.h"

class TFMCalcPhaseShift : public TForm {
public:
    explicit TFMCalcPhaseShift(TComponent* Owner);
    ~TFMCalcPhaseShift() override;

    // Throws "Emitted wave is not prepered." or "Potential is not prepared." before showing.
    bool Open(TForm* form = nullptr);
    void ShowKineticEnergies();

    TPageControl* PageControl1;
    TTabSheet* TabSheet1;
    TTabSheet* TabSheet2;
    TLabel* Label2;
    TListBox* ListBox2;
    TButton* Button2;
    TLabel* Label3;
    TEdit* Edit1;
    TLabel* Label4;
    TEdit* Edit2;
    TTimer* Timer1;

    void Button2Click(TObject* Sender);
    void Timer1Timer(TObject* Sender);

private:
    void FitLabels();
};

extern TFMCalcPhaseShift* FMCalcPhaseShift;

// Terminates the running phase-shift thread, if one runs.
class VqProgressDlgPhaseShift : public VqProgressDlgInterface {
public:
    void Terminate() override;
};

void StartPhaseShiftProgress(VqProgressDlgInterface* dlg);
void SetPhaseShiftProgressLines(VqProgressDlgInterface* dlg, const std::vector<std::string>& lines);
// The three lines of the running calculation: energy and atom counters, status text.
std::vector<std::string> PhaseShiftProgressLines();
