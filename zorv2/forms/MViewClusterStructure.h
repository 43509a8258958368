// The cluster view: the document's clusters in a list and a turning picture of the selected one,
// every atom a small disc coloured by its name, the emitter red, nearer atoms over farther ones.
#pragma once

#include "platform/vcl/vcl.h"

class TFMViewClusterStructure : public TForm {
public:
    explicit TFMViewClusterStructure(TComponent* Owner);
    ~TFMViewClusterStructure() override;

    // Rebuilds the list from the document, selects the first cluster and shows the view.
    bool Open();

    TMainMenu* MainMenu1;
    TMenuItem* File1;
    TMenuItem* Saveclusterstructuredata1;
    TPanel* Panel1;
    TPanel* Panel2;
    TListBox* ListBox3;
    TPanel* Panel3;
    TPanel* Panel4;
    TCheckBox* CheckBox1;
    TTrackBar* TrackBar2;
    TPanel* Panel5;
    TLabel* Label1;
    TTrackBar* TrackBar1;
    TImage* Image1;
    TPanel* Panel6;
    TBitBtn* BitBtn1;
    TTimer* Timer1;
    TSaveDialog* SaveDialog1;

    void FormCreate(TObject* Sender);
    void FormShow(TObject* Sender);
    void FormActivate(TObject* Sender);
    void FormHide(TObject* Sender);
    void FormDeactivate(TObject* Sender);
    void Timer1Timer(TObject* Sender);
    void Saveclusterstructuredata1Click(TObject* Sender);
    void BitBtn1Click(TObject* Sender);
};

extern TFMViewClusterStructure* FMViewClusterStructure;

// Draws the cluster selected in the view's list into its picture (called by the view's timer).
void DrawClusterView();
