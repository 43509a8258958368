// Developers' test of the spherical expansion that the multiple-scattering calculation relies
// on: the emitter's wave expanded into regular partial waves about a neighbouring atom, and the
// expansion and the exact wave imaged over one coordinate plane through the atom.
#pragma once

#include "platform/vcl/vcl.h"
#include "platform/vcl/StdCtrls.h"

class TFMTestSphericalExpansion : public TForm {
public:
    explicit TFMTestSphericalExpansion(TComponent* Owner);
    ~TFMTestSphericalExpansion() override;

    // Shows the form modeless and brings it to the front; true.
    bool Open();

    TMemo* Memo1;
    TLabel* Label5;
    TLabel* Label1;
    TEdit* Edit1;
    TLabel* Label3;
    TEdit* Edit3;
    TLabel* Label2;
    TEdit* Edit2;
    TLabel* Label4;
    TEdit* Edit4;
    TLabel* Label6;
    TEdit* Edit5;
    TLabel* Label7;
    TEdit* Edit6;
    TLabel* Label10;
    TEdit* Edit7;
    TLabel* Label8;
    TEdit* Edit8;
    TLabel* Label9;
    TEdit* Edit9;
    TComboBox* ComboBox1;
    TButton* Button1;

    // Expands, images both waves and sends them to the host.
    void Button1Click(TObject* Sender);
};

extern TFMTestSphericalExpansion* FMTestSphericalExpansion;
