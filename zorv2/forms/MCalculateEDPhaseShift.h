// The developers' test panel of the element cross-term studies: potentials and phase shifts for
// every element, the energy dependence of one element's phase shifts, pair scattering patterns,
// the thermal factor, atomic-image line shapes and position shifts, drawn on two curve plotters
// and written as text and Igor text files into a work folder that the user picks.
#pragma once

#include <atomic>
#include <vector>

#include "platform/vcl/vcl.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/StdCtrls.h"
#include "plot/Fgraph.h"
#include "zorv2/engine/Crosselement.h"

// The one parameter record of the studies, built on first use and kept until the library unloads.
VqDocCrossElement& GetCrossElement();

class TFMCalculateEDPhaseShift : public TForm {
public:
    explicit TFMCalculateEDPhaseShift(TComponent* Owner);
    ~TFMCalculateEDPhaseShift() override;

    // Shows the panel modeless and brings it to the front; true.
    bool Open();

    TPanel* Panel2;
    std::vector<TShape*> Shapes;   // the flow chart joining the inputs to their buttons
    TLabel* Label2;
    TLabeledEdit* LabeledEdit1;
    TLabeledEdit* LabeledEdit2;
    TLabeledEdit* LabeledEdit3;
    TLabeledEdit* LabeledEdit4;
    TLabeledEdit* LabeledEdit6;
    TLabeledEdit* LabeledEdit7;
    TLabeledEdit* LabeledEdit8;
    TLabeledEdit* LabeledEdit5;
    TLabeledEdit* LabeledEdit9;
    TLabel* Label4;
    TEdit* Edit1;
    TLabel* Label5;
    TEdit* Edit2;
    TCheckBox* CheckBox1;
    TRadioGroup* RadioGroup1;
    TLabel* Label3;
    TLabel* Label1;
    TEdit* Edit3;
    TLabel* Label6;
    TEdit* Edit4;
    TLabel* Label7;
    TEdit* Edit5;
    TLabel* Label8;
    TEdit* Edit6;
    TButton* Button3;
    TButton* Button4;
    TButton* Calculate;
    TButton* Button1;
    TButton* Button6;
    TButton* Button12;
    TButton* Button2;
    TButton* Button11;
    TButton* Button5;
    TButton* Button8;
    TButton* Button9;
    TButton* Button10;
    TButton* Button7;
    TButton* Button13;
    TImage* Image1;
    TImage* Image2;
    TPopupMenu* PopupMenu1;
    TMenuItem* CopytoClipbord1;
    TPopupMenu* PopupMenu2;
    TMenuItem* CopytoClipbord2;
    TSaveDialog* SaveDialog1;
    TSaveDialog* SaveDialog2;

    // Potentials, phase shifts and their energy dependence.
    void Button3Click(TObject* Sender);
    void Button4Click(TObject* Sender);
    void CalculateClick(TObject* Sender);
    void Button1Click(TObject* Sender);
    // Scattering patterns of a pair of equal atoms.
    void Button6Click(TObject* Sender);
    void Button12Click(TObject* Sender);
    void Button2Click(TObject* Sender);
    // Line shapes and position shifts of atomic images.
    void Button11Click(TObject* Sender);
    void Button5Click(TObject* Sender);
    void Button8Click(TObject* Sender);
    void Button9Click(TObject* Sender);
    void Button10Click(TObject* Sender);
    // Plot 1 as text files and as a host image.
    void Button7Click(TObject* Sender);
    void Button13Click(TObject* Sender);
    void Image1MouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void Image1MouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
    void Image1MouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void Image1DblClick(TObject* Sender);
    void Image2MouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void Image2MouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
    void Image2MouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void Image2DblClick(TObject* Sender);
    void CopytoClipbord1Click(TObject* Sender);
    void CopytoClipbord2Click(TObject* Sender);

    VqFGraph Plot1;   // draws into Image1
    VqFGraph Plot2;   // draws into Image2

private:
    void CreateControls();
    void CreateFlowChart();
    // Asks for the work folder; false when the user cancels.
    bool ChooseWorkFolder();
    // The record's settings shared by the pattern studies.
    void SetRecordSettings(long double Ek);
    // The study buttons disabled while a loop serves window messages ("Stop" stays enabled).
    void SetStudiesEnabled(bool enabled);
    void ProcessMessages();
    void ShowPosition(long double p);

    std::atomic<bool> StopFlag{false};
};

extern TFMCalculateEDPhaseShift* FMCalculateEDPhaseShift;
