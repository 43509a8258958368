// The image switcher: a stay-on-top window that shows, on a timer, the display pictures of up to
// four chosen host windows one after the other, or one window's picture and its mirror image in
// turn. It only reads from the host.
#pragma once

#include "platform/vcl/vcl.h"
#include "vq_lib/vq_lib_pexa.h"

class TFMFlipdeck : public TForm {
public:
    explicit TFMFlipdeck(TComponent* AOwner);
    ~TFMFlipdeck() override;

    TPageControl* PageControl1;
    TTabSheet* TabSheet1;
    TPanel* Panel1;
    TComboBox* ComboBox1;
    TComboBox* ComboBox4;
    TComboBox* ComboBox3;
    TComboBox* ComboBox2;
    TLabel* Label1;
    TEdit* Edit1;
    TButton* Button1;
    TButton* Button3;
    TButton* Button2;
    TTabSheet* TabSheet2;
    TPanel* Panel3;
    TComboBox* ComboBoxV;
    TLabel* Label2;
    TEdit* Edit2;
    TRadioGroup* RadioGroup1;
    TButton* Button4;
    TButton* Button5;
    TButton* Button6;
    TScrollBox* ScrollBox1;
    TImage* Image1;
    TTimer* Timer1;
    TTimer* Timer2;

    // Takes the host's window list, fills the five combo boxes with the windows' titles and
    // shows the window; always false. Errors are shown here.
    bool Execute(VqPexaHost* host);

    void Button1Click(TObject* Sender);
    void Button2Click(TObject* Sender);
    void Button3Click(TObject* Sender);
    void Button4Click(TObject* Sender);
    void Button5Click(TObject* Sender);
    void Button6Click(TObject* Sender);
    void Timer1Timer(TObject* Sender);
    void Timer2Timer(TObject* Sender);
};

// Null until the first run and after the form is deleted.
extern TFMFlipdeck* FMFlipdeck;
