// The potential form: every distinct atom name of the clusters gets its atomic potential, loaded
// from a potential file or computed from the closest pair of atoms; the curves are drawn with
// their legend, one is saved on request; a test page computes a potential under the
// single-calculation control and plots it in the graph window.
#pragma once

#include <string>

#include "physics/vq_apotential.h"
#include "physics/vq_atom_cluster.h"
#include "platform/vcl/vcl.h"
#include "plot/Fgraph.h"
#include "zorv2/engine/VqSThCalc.h"

class VqDocCalcPotential;

class TFMCreatePotential : public TForm {
public:
    explicit TFMCreatePotential(TComponent* Owner);
    ~TFMCreatePotential() override;

    // Fills the lists from the document and shows the form modally; "Cluster is not prepared."
    // without clusters (shown, the form not shown).
    bool Open();
    void ShowPotentialList();
    void DrawPotentials();

    TPageControl* PageControl1;
    TTabSheet* TabSheet1;
    TTabSheet* TabSheet2;
    TTabSheet* TabSheet3;
    TListBox* ListBox1;
    TPopupMenu* PopupMenu1;
    TMenuItem* S1;
    TMenuItem* SetAuto1;
    TButton* Button2;
    TMemo* Memo1;
    TComboBox* ComboBox1;
    TComboBox* ComboBox2;
    TPanel* Panel1;
    TEdit* Edit1;
    TEdit* Edit2;
    TButton* Button1;
    TImage* Image1;
    TPopupMenu* PopupMenu2;
    TMenuItem* Autoaxis1;
    TMenuItem* CopytoClipboard1;
    TListBox* ListBox2;
    TButton* Button3;
    TBitBtn* BitBtn1;
    TSaveDialog* SaveDialog1;
    TOpenDialog* OpenDialog1;

    VqFGraph Graph;

    void FormCreate(TObject* Sender);
    void Button2Click(TObject* Sender);
    void S1Click(TObject* Sender);
    void SetAuto1Click(TObject* Sender);
    void Button3Click(TObject* Sender);
    void Button1Click(TObject* Sender);
    void BitBtn1Click(TObject* Sender);
    void Image1MouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void Image1MouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
    void Image1MouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void Image1DblClick(TObject* Sender);
    void Autoaxis1Click(TObject* Sender);
    void CopytoClipboard1Click(TObject* Sender);
    void ListBox2DrawItem(TWinControl* Control, int Index, TRect Rect, TOwnerDrawState State);

private:
    int SelectedSite() const;
};

extern TFMCreatePotential* FMCreatePotential;

// Calls back the single-calculation control's test run: a finished or stopped run is plotted,
// a failed one shows its text.
class VqSThCallBackC : public VqSThCallBack {
public:
    void OnFinished() override;
};

void SavePotentialFile(VqAPotential& potential, std::string fileName);
// Loads the record's file, or computes the record's potential from the closest pair of atoms
// that starts at an atom of its name; a failure leaves the record as it was.
void PreparePotential(VqAPotential& potential, VqDocCluster& clusters);
// Adds a record for every atom name of the clusters and removes the records of other names.
void SyncRequiredPotentials(VqMapAPotential& map, const VqDocCluster& clusters);
void PlotCalculatedPotential(VqDocCalcPotential& calculation);
