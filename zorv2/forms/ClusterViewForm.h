// The cluster view both plug-ins show: the document's clusters in a list and a turning picture of
// the selected one, every atom a disc coloured by its name, the emitter red, atoms of larger turned
// y painted over those of smaller y. Its file menu saves the cluster list. Each plug-in's form
// supplies its document's clusters and its own few layout settings.
#pragma once

#include "physics/vq_atom_cluster.h"
#include "platform/vcl/vcl.h"

namespace zorv2forms {

// What differs between the plug-ins' cluster views.
struct ClusterViewSettings {
    const char* formName;
    const char* fileMenuName;
    bool gothicFont;            // the form's font is the Japanese gothic, 12 pixels
    int clientHeight;           // the bottom panel is 35 high, the angle panel 72
    TBitBtnKind closeKind;
    const char* closeCaption;
    int polarPanelWidth;        // the picture fills the rest of the 360 wide right side
    int labelLeft, labelTop;    // "Polar" in the polar panel
    int polarLeft, polarTop, polarHeight;
    long double thirdAngle;     // the third Euler angle of the picture, degrees
    bool keepPictureOfEmpty;    // an empty cluster (no emitter) leaves the picture as it was
};

class TClusterViewForm : public TForm {
public:
    TMainMenu* MainMenu1;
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
    // Advances the azimuth (179 wraps to 0) while rotation is checked, then draws.
    void Timer1Timer(TObject* Sender);
    void Saveclusterstructuredata1Click(TObject* Sender);
    void BitBtn1Click(TObject* Sender);

protected:
    TClusterViewForm(TComponent* Owner, const ClusterViewSettings& settings);

    // The document's cluster list.
    virtual VqDocCluster& Clusters() = 0;
    // The tick's drawing.
    virtual void DrawOnTick() = 0;

    TMenuItem* FileMenu() const { return fileMenu_; }
    // Rebuilds the list from the document, selects the first cluster and shows the view.
    void FillAndShow();
    // Draws the selected cluster into the picture; a failed drawing is dropped.
    void DrawSelected();

private:
    const ClusterViewSettings settings_;
    TMenuItem* fileMenu_;
    bool tickBusy_ = false;
    bool drawBusy_ = false;
};

}  // namespace zorv2forms
