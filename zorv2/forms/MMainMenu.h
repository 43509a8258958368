// The main menu form of Zorv2: the plug-in's window, a flow chart of six numbered groups of
// buttons that lead through the simulation (cluster, emitter, potential, phase shifts, scattered
// waves or scattering-pattern matrix, hologram image).
#pragma once

#include "platform/vcl/vcl.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/Menus.h"

class VqPexaHost;

class TFMMainMenu : public TForm {
public:
    // Builds the window and its controls owned by Owner, then stores the form in FMMainMenu.
    explicit TFMMainMenu(TComponent* Owner);
    // Clears FMMainMenu and deletes the step forms it created.
    ~TFMMainMenu() override;

    // Called on every pick of the plug-in's menu entry: creates the step forms that do not exist
    // yet, stores the host interface for the whole plug-in and shows the form. Returns true.
    bool Run(VqPexaHost* host);

    TPageControl* PageControl1;
    TTabSheet* TabSheet1;
    TShape* Shape1;
    TShape* Shape2;
    TShape* Shape3;
    TShape* Shape4;
    TShape* Shape5;
    TShape* Shape6;
    TShape* Shape7;
    TShape* Shape8;
    TShape* Shape9;
    TShape* Shape10;
    TShape* Shape11;
    TShape* Shape12;
    TShape* Shape13;
    TShape* Shape14;
    TShape* Shape15;
    TStaticText* StaticText1;
    TButton* Button2;
    TButton* Button11;
    TStaticText* StaticText2;
    TButton* Button3;
    TButton* Button4;
    TButton* Button13;
    TStaticText* StaticText8;
    TButton* Button12;
    TStaticText* StaticText3;
    TButton* Button6;
    TButton* Button7;
    TButton* Button14;
    TStaticText* StaticText4;
    TButton* Button5;
    TButton* Button8;
    TLabel* Label1;
    TStaticText* StaticText5;
    TButton* Button10;
    TStaticText* StaticText7;
    TButton* Button9;
    TOpenDialog* OpenDialog1;
    TOpenDialog* OpenDialog2;
    TOpenDialog* OpenDialog3;
    TOpenDialog* OpenDialog4;
    TTimer* Timer1;
    TStatusBar* StatusBar1;
    TMainMenu* MainMenu1;
    TMenuItem* HelpH1;
    TMenuItem* est1;
    TMenuItem* estpanel1;
    TMenuItem* SphericalExpansion;

    void FormCreate(TObject* Sender);
    void FormHide(TObject* Sender);
    void Timer1Timer(TObject* Sender);
    // Commands of the flow chart. The step forms and the file loaders behind them arrive with
    // the forms; until then the handlers do nothing.
    void Button2Click(TObject* Sender);    // Load Cluster
    void Button11Click(TObject* Sender);   // ShowCluster
    void Button3Click(TObject* Sender);    // New Emitter
    void Button4Click(TObject* Sender);    // Load Emitter
    void Button13Click(TObject* Sender);   // ShowEmitter
    void Button12Click(TObject* Sender);   // Calculate Potential
    void Button6Click(TObject* Sender);    // New Phase shift
    void Button7Click(TObject* Sender);    // Load Phase shift
    void Button14Click(TObject* Sender);   // Show Phase Shift
    void Button5Click(TObject* Sender);    // New scattering calculation
    void Button8Click(TObject* Sender);    // Load scattering
    void Button10Click(TObject* Sender);   // New Scattering pattern Matrix
    void Button9Click(TObject* Sender);    // Hologram image
    void HelpH1Click(TObject* Sender);
    void estpanel1Click(TObject* Sender);
    void SphericalExpansionClick(TObject* Sender);

private:
    void CreateControls();
};

// The main menu form; null while none exists.
extern TFMMainMenu* FMMainMenu;
