// The cluster viewer: the document's clusters in a list and a turning picture of the selected
// one, every atom a disc coloured by its name, the emitter red, atoms of larger rotated y painted
// over those of smaller y. Its file menu saves the cluster list.
#pragma once

#include "platform/vcl/vcl.h"

class TFMViewClusterStructureX : public TForm {
public:
    explicit TFMViewClusterStructureX(TComponent* Owner);
    ~TFMViewClusterStructureX() override;

    // Rebuilds the list from the document, selects the first cluster and shows the viewer.
    void ShowCluster();
    // Redraws the picture from the selection and the track bars.
    void DrawClusterStructure();

    TMainMenu* MainMenu1;
    TMenuItem* FileF1;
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

extern TFMViewClusterStructureX* FMViewClusterStructureX;
