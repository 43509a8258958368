// The angle-scan converter's dialog: the rotation centre and the angle steps of the source, then
// OK sends the azimuthal map of the current window to a new window.
#pragma once

#include "platform/vcl/vcl.h"
#include "vq_lib/vq_lib_pexa.h"

class TFMPolwarp : public TForm {
public:
    explicit TFMPolwarp(TComponent* AOwner);
    ~TFMPolwarp() override;

    TMemo* Memo1;
    TLabel* Label1;
    TEdit* Edit1;
    TButton* Button1;
    TLabel* Label2;
    TEdit* Edit2;
    TLabel* Label3;
    TEdit* Edit3;
    TButton* Button3;
    TButton* Button2;

    // Shows the dialog on the current window; true when OK sent a map. Errors are shown here.
    bool Execute(VqPexaHost* host);
    void Button1Click(TObject* Sender);
    void Button2Click(TObject* Sender);
    void Button3Click(TObject* Sender);

private:
    bool Result = false;
};

// Null until the first run and after the form is deleted.
extern TFMPolwarp* FMPolwarp;
