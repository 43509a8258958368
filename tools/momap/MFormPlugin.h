// The k-space mapper's dialog: the kinetic energy and its wave number, the size and k range of
// the result; OK maps the current window into a new one, column by column.
#pragma once

#include "platform/vcl/vcl.h"
#include "vq_lib/vq_lib_pexa.h"

class TFMMomap : public TForm {
public:
    explicit TFMMomap(TComponent* AOwner);
    ~TFMMomap() override;

    TMemo* Memo1;
    TLabel* Label4;
    TEdit* Edit5;
    TLabel* Label3;
    TEdit* Edit3;
    TLabel* Label6;
    TEdit* Edit4;
    TLabel* Label5;
    TLabel* Label1;
    TEdit* Edit1;
    TLabel* Label2;
    TEdit* Edit2;
    TButton* ButtonOK;
    TBitBtn* BitBtn1;

    // Shows the dialog on the current window; true when OK produced a map.
    bool Execute(VqPexaHost* host);
    // The map into a new window; false when the new window could not be selected. Refusals and
    // a window lost during the run are std::logic_error.
    bool ComputeKSpaceMap();

    void ButtonOKClick(TObject* Sender);
    void BitBtn1Click(TObject* Sender);
    void Edit3Change(TObject* Sender);
    void FormCreate(TObject* Sender);

private:
    bool Result = false;
};

// Null until the first run and after the form is deleted.
extern TFMMomap* FMMomap;
