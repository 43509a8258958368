// The progress form of the single-calculation control: status lines, a progress bar, a
// terminate button (asks first) and an OK button that hides the form once the run has ended.
// Its timer polls the control once a second and calls back the starting form at the end.
#pragma once

#include <string>
#include <vector>

#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"

class TFMDlgSThCalc : public TForm {
public:
    explicit TFMDlgSThCalc(TComponent* AOwner);
    ~TFMDlgSThCalc() override;

    TMemo* Memo1;
    TProgressBar* ProgressBar1;
    TPanel* Panel1;
    TButton* Button1;  // 中断(Terminate)
    TButton* Button2;  // OK
    TTimer* Timer1;

    void FormCreate(TObject* Sender);
    void Timer1Timer(TObject* Sender);
    void Button1Click(TObject* Sender);
    void Button2Click(TObject* Sender);
};

// The one progress form, null when none exists.
extern TFMDlgSThCalc* FMDlgSThCalc;

// Replaces any existing progress form by a new one owned by owner (above owner's window), with
// its timer running, shown modeless.
void ShowDlgSThCalc(TForm* owner);
// Memo cleared, progress bar 0 of 100, running buttons.
void InitDlgSThCalc();
// These throw std::logic_error "Error" when no progress form exists.
void SetDlgSThCalcRunning();
void SetDlgSThCalcFinished();
void SetDlgSThCalcStatus(const std::vector<std::string>& lines, int position, int max);
void CloseDlgSThCalc();
