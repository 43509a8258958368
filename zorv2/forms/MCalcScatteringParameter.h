// The scattering calculation form: the multiply scattered waves of the document's clusters,
// emitted waves and phase shifts, on the scattering thread under the progress dialog, or in the
// outside calculation program from the host's cmd/ folder.
#pragma once

#include <string>
#include <vector>

#include "platform/vcl/vcl.h"
#include "zorv2/forms/MProgressDlg.h"

class TFMCalcScatteringParameter : public TForm {
public:
    explicit TFMCalcScatteringParameter(TComponent* Owner);
    ~TFMCalcScatteringParameter() override;

    // Shows the form with the fast calculation type selected.
    bool Open();

    TPageControl* PageControl1;
    TTabSheet* TabSheet1;
    TTabSheet* TabSheet2;
    TLabel* Label3;
    TComboBox* ComboBox1;
    TButton* Button5;
    TBitBtn* BitBtn1;
    TMemo* Memo1;
    TLabel* Label1;
    TEdit* Edit1;
    TLabel* Label2;
    TEdit* Edit2;
    TLabel* Label4;
    TTimer* Timer1;
    TSaveDialog* SaveDialog1;
    TOpenDialog* OpenDialog1;

    void Button5Click(TObject* Sender);
    void BitBtn1Click(TObject* Sender);
    void Timer1Timer(TObject* Sender);
};

extern TFMCalcScatteringParameter* FMCalcScatteringParameter;

// Terminates the running scattering thread, if one runs.
class VqProgressDlgScatt : public VqProgressDlgInterface {
public:
    void Terminate() override;
};

void ShowScatteringProgress(VqProgressDlgInterface* dlg);
void FinishScatteringProgress(VqProgressDlgInterface* dlg);
// The nine lines of the running calculation's progress values.
std::vector<std::string> ScatteringProgressLines();
// The argument text of the outside program's scattering run.
std::string ScatteringCommandArguments(const std::string& resultFile, const std::string& method);
