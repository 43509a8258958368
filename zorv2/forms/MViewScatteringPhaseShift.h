// The phase-shift view: one line per phase-shift record of the document, the phase shifts of
// the selected record per l, and plots of its inside radial functions or of the inside solution
// matched to the outside wave at the muffin-tin radius.
#pragma once

#include "platform/vcl/vcl.h"
#include "plot/Fgraph.h"

class TFMViewScatteringPhaseShift : public TForm {
public:
    explicit TFMViewScatteringPhaseShift(TComponent* Owner);
    ~TFMViewScatteringPhaseShift() override;

    void ShowList();
    bool Open();

    TMainMenu* MainMenu1;
    TMenuItem* File1;
    TMenuItem* SavePhaseshiftdata1;
    TPopupMenu* PopupMenu1;
    TMenuItem* CopyListofphaseshift1;
    TPanel* Panel1;
    TListBox* ListBox3;
    TPanel* Panel2;
    TCheckListBox* CheckListBox1;
    TButton* Button1;
    TButton* Button2;
    TImage* Image1;
    TPanel* Panel3;
    TBitBtn* BitBtn1;
    TSaveDialog* SaveDialog1;

    VqFGraph Graph;

    void ListBox3Click(TObject* Sender);
    void SavePhaseshiftdata1Click(TObject* Sender);
    void CopyListofphaseshift1Click(TObject* Sender);
    void BitBtn1Click(TObject* Sender);
    void CheckListBox1ClickCheck(TObject* Sender);
    void Button1Click(TObject* Sender);
    void Button2Click(TObject* Sender);
    void Image1DblClick(TObject* Sender);
    void Image1MouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void Image1MouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
    void Image1MouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);

private:
    int SelectedRecord() const;   // -1 when none or stale
    void PlotInside();
    void PlotConnection();
};

extern TFMViewScatteringPhaseShift* FMViewScatteringPhaseShift;
