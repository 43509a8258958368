// The TIFF parameter dialog: how float data become 16-bit brightness (directly or rescaled).
#pragma once

#include "platform/vcl/vcl.h"

class TFMSaveTiff : public TForm {
public:
    explicit TFMSaveTiff(TComponent* AOwner);
    ~TFMSaveTiff() override;

    TCheckBox* CheckBox1;
    TRadioGroup* RadioGroup1;
    TButton* Button1;
    TButton* Button2;
    bool Accepted = false;

    // Shows the dialog modally; true when OK was pressed. Keeps the last radio choice.
    bool Execute();
    void Button1Click(TObject* Sender);
    void Button2Click(TObject* Sender);
    void FormCreate(TObject* Sender);
};

// Null until the first save and after the owner has freed the dialog.
extern TFMSaveTiff* FMSaveTiff;
