// The pattern-matrix form: picks one phase-shift record and computes its scattering pattern as a
// function of the emitter-scatterer distance (columns) and of z = cos(theta) (rows) under the
// single-calculation control. The matrix goes to a new host window with attributes describing
// its axes and is refreshed there at every progress tick; a second page computes one pattern for
// one distance and plots it against the scattering angle in the graph window.
#pragma once

#include <vector>

#include "platform/vcl/vcl.h"
#include "vq_lib/vq_lib_matrix.h"
#include "zorv2/engine/VqSThCalc.h"

class VqMapAPotential;

class TFMScatteringPatternMatrix : public TForm {
public:
    explicit TFMScatteringPatternMatrix(TComponent* Owner);
    ~TFMScatteringPatternMatrix() override;

    // Lists the document's phase-shift records, all unchecked, and shows the form.
    bool Open();

    TPanel* Panel1;
    TCheckListBox* CheckListBox1;
    TPageControl* PageControl2;
    TTabSheet* TabSheet6;   // Scattering Pattern Matrix
    TTabSheet* TabSheet7;   // One scattering pattern
    TPageControl* PageControl1;
    TTabSheet* TabSheet1;   // Main Parameters
    TTabSheet* TabSheet2;   // Radial correction
    TTabSheet* TabSheet3;   // Pattern Type
    TTabSheet* TabSheet4;   // Pattern Mask
    TTabSheet* TabSheet5;   // Temperature
    TEdit* Edit1;
    TEdit* Edit2;
    TEdit* Edit3;
    TEdit* Edit4;
    TRadioGroup* RadioGroup5;
    TRadioGroup* RadioGroup2;
    TRadioGroup* RadioGroup3;
    TRadioGroup* RadioGroup7;
    TRadioGroup* RadioGroup1;
    TRadioGroup* RadioGroup4;
    TRadioGroup* RadioGroup6;
    TComboBox* ComboBox2;
    TEdit* Edit7;
    TButton* Button1;
    TButton* Button3;
    TLabeledEdit* LabeledEdit1;
    TLabeledEdit* LabeledEdit2;
    TButton* Button2;
    TCheckBox* CBNormalizeI0;
    TEdit* Edit5;
    TComboBox* ComboBox1;
    TEdit* Edit6;
    TButton* Button4;

    // Host window numbers behind the items of ComboBox2.
    VqLongMatrix WindowList;

    void FormCreate(TObject* Sender);
    void Button2Click(TObject* Sender);  // matrix run
    void Button4Click(TObject* Sender);  // one pattern
    void Button1Click(TObject* Sender);  // reduce map
    void Button3Click(TObject* Sender);  // conjugate map
    void ComboBox2Enter(TObject* Sender);

private:
    void CreateControls();
    void CalculateMatrix();
    void CalculateOnePattern();
};

extern TFMScatteringPatternMatrix* FMScatteringPatternMatrix;

// The host window that receives the matrix of the current run; -1 before the first run.
extern int SPatternWindow;

// Matrix run: OnProgress sends the current matrix to the output window (a new window when it is
// gone); OnFinished writes the radial-correction values after a finished run.
class VqSThCallBack1 : public VqSThCallBack {
public:
    void OnProgress() override;
    void OnFinished() override;
};

// One-pattern run: OnFinished plots the pattern against the scattering angle in the graph window.
class VqSThCallBack2 : public VqSThCallBack {
public:
    void OnProgress() override {}
    void OnFinished() override;
};

// Appends the check state of every item to flags; returns the first checked index. Throws
// "Atom is not selected" when nothing is checked.
int ReadCheckedList(std::vector<bool>& flags, TCheckListBox* box);

// Throws "Minimum distance should be larger than Muffintin Radius;" and the radius ("%.8Lg", m)
// when a potential's muffin-tin radius exceeds rmin; a potential without radial data has no
// radius and is refused with a message naming its atom.
void CheckMuffinTinRadius(const VqMapAPotential& potentials, long double rmin);
