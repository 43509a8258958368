// ZorvFluor's main window: the steps of an X-ray fluorescence hologram simulation (load a
// cluster and look at it, set the emitter parameters, a scattering-pattern matrix, hologram
// images) on a drawn flow diagram, and a test page that plots one element's X-ray atomic
// scattering factor. It creates the four sub-windows once and owns them.
#pragma once

#include <vector>

#include "platform/vcl/vcl.h"
#include "plot/Fgraph.h"

class VqPexaHost;

class TFMZorvFluor : public TForm {
public:
    // Builds the window owned by Owner and stores it in FMZorvFluor.
    explicit TFMZorvFluor(TComponent* Owner);
    // Clears FMZorvFluor, deletes the registered sub-windows in order and clears their pointers.
    ~TFMZorvFluor() override;

    // Creates the sub-windows that do not exist yet, stores the host and shows the window.
    bool Run(VqPexaHost* host);
    // Centres the form and adds it to the sub-windows hidden and deleted with this window.
    void RegisterForm(TForm* form);
    const std::vector<TForm*>& RegisteredForms() const { return forms; }

    TPageControl* PageControl1;
    TTabSheet* TabSheet2;
    TTabSheet* TabSheet1;
    TShape* Shape16;
    TShape* Shape17;
    TShape* Shape18;
    TShape* Shape19;
    TShape* Shape20;
    TShape* Shape21;
    TShape* Shape22;
    TStaticText* StaticText9;
    TButton* Button16;
    TButton* Button17;
    TButton* Button20;
    TStaticText* StaticText11;
    TButton* Button19;
    TStaticText* StaticText10;
    TButton* Button18;
    TLabeledEdit* LabeledEdit1;
    TButton* Button1;
    TImage* Image1;
    TStatusBar* StatusBar1;
    TOpenDialog* OpenDialog1;

    // The test page's curve plotter, drawing into Image1.
    VqFGraph Graph;

    void FormCreate(TObject* Sender);
    void FormHide(TObject* Sender);
    void Button2Click(TObject* Sender);   // Load Cluster
    void Button11Click(TObject* Sender);  // ShowCluster
    void Button19Click(TObject* Sender);  // New Scattering pattern matrix
    void Button18Click(TObject* Sender);  // Hologram image
    void Button20Click(TObject* Sender);  // Set Emitter
    void Button1Click(TObject* Sender);   // the test plot

private:
    std::vector<TForm*> forms;
};

extern TFMZorvFluor* FMZorvFluor;
