// The hologram image form: from the document's scattering data it computes hologram patterns in
// the five sphere projections on the hologram-pattern thread and hands the "Pattern" and "I0"
// images, growing while the thread runs, to the host as image windows with their attributes.
// Its further commands (convolution, nano image, one-dimensional pattern, energy series, weight
// view) are in MViewScatteringDataExtras.cpp.
#pragma once

#include <string>

#include "platform/vcl/vcl.h"
#include "zorv2/forms/MProgressDlg.h"

class VqDocPattern;

class TFMViewScatteringData : public TForm {
public:
    explicit TFMViewScatteringData(TComponent* Owner);
    ~TFMViewScatteringData() override;

    bool Open(TForm* form = nullptr);

    // The hologram run of the outside calculation program: Button5 (azimuthal equidistant) and
    // Button6 (equidistant cylindrical) share Button5Click.
    TButton* Button5;
    TButton* Button6;
    TMemo* Memo1;
    TMemo* Memo2;
    TOpenDialog* OpenDialog1;
    void Button5Click(TObject* Sender);
    // The program's arguments for a run started by Sender on the scattering-data file; a file
    // name holding a double quote is refused (std::logic_error).
    std::string OutsideRunArguments(TObject* Sender, const std::string& file);

    TPageControl* PageControl4;
    TTabSheet* TabSheet10;
    TTabSheet* TabSheet11;
    TPageControl* PageControl5;
    TTabSheet* TabSheetNormal;
    TTabSheet* TabSheetTest;
    TEdit* Edit17;
    TCheckBox* CheckBox5;
    TEdit* Edit19;
    TEdit* Edit4;
    TEdit* Edit5;
    TEdit* Edit6;
    TCheckBox* CheckBox4;
    TCheckBox* CheckBox7;
    TEdit* Edit20;
    TPageControl* PageControl1;
    TTabSheet* TabSheet1;
    TTabSheet* TabSheet2;
    TPanel* Panel1;
    TButton* Button1;
    TCheckListBox* CheckListBox1;
    TCheckListBox* CheckListBox2;   // energy-dependence list
    TPageControl* PageControl2;
    TEdit* Edit3;
    TButton* ButtonAzimuthal;
    TEdit* Edit7;
    TEdit* EditDP;
    TButton* ButtonGnomonic;
    TEdit* EditSPMaxAngle;
    TEdit* EditSPPixSize;
    TButton* ButtonStereo;
    TEdit* Edit16;
    TButton* ButtonOrthographic;
    TEdit* Edit10;
    TButton* ButtonCylindrical;
    TButton* ButtonNanowave;
    TPanel* Panel2;
    TButton* ButtonComvolution;
    TComboBox* ComboBox1;
    TEdit* EPhase;
    TTimer* Timer3;

    // Convolution, nano image, one-dimensional pattern, energy series and weight view.
    TEdit* Edit8;
    TComboBox* ComboBox3;
    TEdit* Edit11;
    TEdit* Edit12;
    TEdit* Edit13;
    TEdit* Edit14;
    TEdit* Edit15;
    TRadioGroup* RadioGroup2;
    TComboBox* ComboBox2;
    TEdit* Edit18;
    TCheckBox* CheckBox1;
    TCheckBox* CheckBox2;
    TCheckBox* CheckBox6;
    TPageControl* PageControl3;
    TEdit* Edit9;
    TButton* Button4;
    TButton* Button3;
    TEdit* Edit1;
    TEdit* Edit2;
    TCheckBox* CheckBox3;
    TButton* Button2;
    TSaveDialog* SaveDialog1;
    TTimer* Timer1;
    TTimer* Timer2;
    void ButtonComvolutionClick(TObject* Sender);
    void Timer1Timer(TObject* Sender);
    void ButtonNanowaveClick(TObject* Sender);
    void Button2Click(TObject* Sender);
    void Timer2Timer(TObject* Sender);
    void Button4Click(TObject* Sender);
    void Button3Click(TObject* Sender);

    void FormCreate(TObject* Sender);
    void Button1Click(TObject* Sender);
    void ButtonGnomonicClick(TObject* Sender);
    void ButtonCylindricalClick(TObject* Sender);
    void ButtonAzimuthalClick(TObject* Sender);
    void ButtonStereoClick(TObject* Sender);
    void ButtonOrthographicClick(TObject* Sender);
    void Timer3Timer(TObject* Sender);

private:
    // The controls of the commands above, on the pages made before (nano: its tab).
    void BuildExtraControls(TTabSheet* nano);
    // The steps every projection command shares around its own parameters.
    template <class Pattern, class ReadOwn>
    void StartProjection(Pattern* pattern, ReadOwn readOwn, double coneAngle, const char* name);
    void MakeOutsideRunControls(TWinControl* azimuthalPage, TWinControl* cylindricalPage);
    // The pattern list as wide as its widest line needs (never narrower than designed): its
    // panel and the form widen or narrow with it, the projection pages keep their width.
    void FitPatternList();
};

extern TFMViewScatteringData* FMViewScatteringData;

// Unit state shared with the form's further commands.
extern VqDocPattern* CurrentPattern;
extern int PatternWindow;   // -1: a new window at the next delivery
extern int I0Window;        // -1 as above; -2: no such image
extern int ConvolWindow;
extern std::string ProjectionName;
extern double ProjectionConeAngle;

void ReadInterference();
void ReadScreenDirection();
void ReadClusterSizeLimit();
void ReadMeanFreePath();
void ReadTemperature();
void ReadPatternSelection();
void SetPatternButtonsEnabled(bool enabled);
// True while the hologram-pattern or the convolution thread runs: two threads never work on one
// pattern, so no command starts another meanwhile.
bool PatternThreadRunning();

class VqProgressDlgPattern : public VqProgressDlgInterface {
public:
    void Terminate() override;
};

void StartPatternProgress(VqProgressDlgInterface* dlg);
void FinishPatternProgress(VqProgressDlgInterface* dlg);
// The form's one progress interface.
VqProgressDlgPattern* PatternProgressDlg();
