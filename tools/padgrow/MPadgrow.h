// The image padder's dialog: the old size, the new size and where the old image lands; "New"
// sends the result to a new window, "Modify" replaces the current window's data.
#pragma once

#include <memory>

#include "platform/vcl/vcl.h"
#include "tools/padgrow/Vqpadgrow.h"

class TFMPadgrow : public TForm {
public:
    explicit TFMPadgrow(TComponent* AOwner);
    ~TFMPadgrow() override;

    TLabel* Label1;
    TLabel* Label2;
    TEdit* Edit1;
    TLabel* Label3;
    TLabel* Label4;
    TEdit* Edit2;
    TLabel* Label5;
    TLabel* Label6;
    TLabel* Label7;
    TEdit* Edit3;
    TLabel* Label9;
    TLabel* Label8;
    TEdit* Edit4;
    TLabel* Label10;
    TRadioGroup* RadioGroup1;
    TImage* Image1;
    TImage* Image2;
    TImage* Image3;
    TImage* Image4;
    TButton* ButtonOK;
    TButton* Button1;
    TBitBtn* BitBtn1;

    // The run on the current window; true when "New" or "Modify" closed the dialog.
    bool Execute(VqPexaHost* host);
    // Builds the new image and sends it to the host.
    void Apply(VqPadgrow& padgrow);
    VqPadgrow* Padgrow() const { return Padgrow_.get(); }

    void ButtonOKClick(TObject* Sender);
    void Button1Click(TObject* Sender);
    void BitBtn1Click(TObject* Sender);
    void RadioGroup1Click(TObject* Sender);
    void FormCreate(TObject* Sender);
    void FormDestroy(TObject* Sender);

private:
    void Accept(bool newWindow);
    std::unique_ptr<VqPadgrow> Padgrow_;
};

// Null until the first run and after the form is deleted.
extern TFMPadgrow* FMPadgrow;

// Draws the placement picture of an extension type: the new image's frame with the old image
// at its anchoring corner, as the host shows images (first row at the bottom).
void DrawPadgrowPlacement(TCanvas* canvas, int width, int height, int type);
