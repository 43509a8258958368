// The scattering-pattern matrix window: the XFH term of one element times r over distance
// (columns) and cos theta (rows), sent to the host as a new image window with its axes.
#pragma once

#include "platform/vcl/vcl.h"

class TFMXFHSPattern : public TForm {
public:
    explicit TFMXFHSPattern(TComponent* Owner);
    ~TFMXFHSPattern() override;

    // Fills the element list (Fe chosen) and shows the window.
    bool Open();

    TPageControl* PageControl1;
    TTabSheet* TabSheet1;   // Scattering Pattern Matrix
    TPageControl* PageControl2;
    TTabSheet* TabSheet3;   // Parameters
    TTabSheet* TabSheet4;   // Extra Parameters
    TTabSheet* TabSheet2;   // One scattering pattern
    TLabel* Label1;
    TComboBox* ComboBox2;
    TLabel* Label2;
    TEdit* Edit1;
    TLabel* Label3;
    TEdit* Edit2;
    TLabel* Label4;
    TEdit* Edit3;
    TLabel* Label5;
    TEdit* Edit4;
    TRadioGroup* RadioGroup1;
    TLabel* Label6;
    TEdit* Edit5;
    TComboBox* ComboBox1;
    TEdit* Edit6;
    TCheckBox* CheckBox1;
    TCheckBox* CheckBox2;
    TCheckBox* CheckBox3;
    TButton* Button3;
    TButton* Button2;
    TButton* Button1;

    void FormCreate(TObject* Sender);
    void Button2Click(TObject* Sender);  // Calculate
    void Button1Click(TObject* Sender);  // Cancel
};

extern TFMXFHSPattern* FMXFHSPattern;

// Items "Z:Symbol" for Z = 1 .. 82.
void FillElementComboBox(TComboBox* box);
