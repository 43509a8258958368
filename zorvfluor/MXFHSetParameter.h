// The "Hologram parameters" dialog: photon energy (keV on screen, eV in the document), f1 and f2
// of the XFH part.
#pragma once

#include "platform/vcl/vcl.h"

class TFMXFHSetParameter : public TForm {
public:
    explicit TFMXFHSetParameter(TComponent* Owner);
    ~TFMXFHSetParameter() override;

    // Shows the part's values, runs the dialog modally and stores the edits after OK. Returns
    // whether OK was pressed. A text that is not a number stores nothing.
    bool Execute();

    TLabel* Label5;
    TLabel* Label2;
    TEdit* Edit1;
    TLabel* Label3;
    TEdit* Edit2;
    TLabel* Label4;
    TEdit* Edit3;
    TButton* Button1;
    TButton* Button2;

    void Button1Click(TObject* Sender);
    void Button2Click(TObject* Sender);

private:
    bool ok = false;
};

extern TFMXFHSetParameter* FMXFHSetParameter;
