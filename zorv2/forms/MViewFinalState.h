// The emitted-wave view: one line per emitted wave of the document and, for the selected wave,
// its partial-wave coefficients with its kinetic energy, wavelength and wave number.
#pragma once

#include "platform/vcl/vcl.h"

class TFMViewFinalState : public TForm {
public:
    explicit TFMViewFinalState(TComponent* Owner);
    ~TFMViewFinalState() override;

    // Fills the list from the document, shows the first wave's parameters and shows the view.
    bool ShowFinalStates();
    void ShowParameters();

    TMainMenu* MainMenu1;
    TMenuItem* File1;
    TMenuItem* Saveemittedwavefunction1;
    TLabel* Label1;
    TListBox* ListBox1;
    TLabel* Label2;
    TListBox* ListBox2;
    TBitBtn* BitBtn1;
    TSaveDialog* SaveDialog1;

    void FormCreate(TObject* Sender);
    void ListBox1Click(TObject* Sender);
    void Saveemittedwavefunction1Click(TObject* Sender);
};

extern TFMViewFinalState* FMViewFinalState;
