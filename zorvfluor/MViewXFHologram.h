// The hologram window: the structures to take, one of five sphere projections with its
// parameters, and the XFH run on the GUI thread. While the run lets the message loop turn once
// per atom, a timer sends the growing image to its own host window every 2000 ms.
#pragma once

#include "platform/vcl/vcl.h"

class TFMViewXFHologram : public TForm {
public:
    explicit TFMViewXFHologram(TComponent* Owner);
    ~TFMViewXFHologram() override;

    // Rebuilds the structure list (all unchecked) and shows the window.
    bool Open();
    void FillStructureList();
    // The check marks become the current pattern's Selected flags; none checked throws
    // "List of Structure is not selected".
    void ApplySelection();
    // Runs the XFH calculation on the current pattern with its timer and progress.
    void RunCalculation(TButton* button);
    // The plug-in's release while a run turns the message loop inside a handler of this window
    // (below the caller on the GUI thread): the run stops at its next test and ends without its
    // final update and message. True when so: the window must outlive that handler.
    bool ReleaseDuringRun();

    TPanel* Panel1;
    TButton* Button3;
    TCheckListBox* CheckListBox1;
    TPageControl* PageControl1;
    TTabSheet* TabSheet1;  // Single image
    TPageControl* PageControl2;
    TTabSheet* TabAzimuthal;
    TLabel* LabelAzimuthal;
    TLabel* Label3;
    TEdit* Edit3;
    TButton* ButtonAzimuthal;
    TTabSheet* TabGnomonic;
    TLabel* LabelGnomonic;
    TLabel* Label7;
    TEdit* Edit7;
    TLabel* LabelDP;
    TEdit* EditDP;
    TButton* ButtonGnomonic;
    TTabSheet* TabStereo;
    TLabel* LabelStereo;
    TLabel* LabelSPMaxAngle;
    TEdit* EditSPMaxAngle;
    TLabel* LabelSPPixSize;
    TEdit* EditSPPixSize;
    TButton* ButtonStereo;
    TTabSheet* TabOrthographic;
    TLabel* LabelOrthographic;
    TLabel* Label16;
    TEdit* Edit16;
    TButton* ButtonOrthographic;
    TTabSheet* TabCylindrical;
    TLabel* LabelCylindrical;
    TLabel* Label10;
    TEdit* Edit10;
    TButton* ButtonCylindrical;
    TPanel* Panel2;
    TLabel* Label1;
    TButton* Button1;
    TBitBtn* BitBtn1;
    TTimer* Timer1;

    void ButtonAzimuthalClick(TObject* Sender);
    void ButtonGnomonicClick(TObject* Sender);
    void ButtonStereoClick(TObject* Sender);
    void ButtonOrthographicClick(TObject* Sender);
    void ButtonCylindricalClick(TObject* Sender);
    void Timer1Timer(TObject* Sender);
    void Button1Click(TObject* Sender);  // Terminate
    void Button3Click(TObject* Sender);  // Select all
    void BitBtn1Click(TObject* Sender);  // Close
    // However the window is closed, a run in progress stops as with "Terminate".
    void FormClose(TObject* Sender, TCloseAction& Action);
};

extern TFMViewXFHologram* FMViewXFHologram;
