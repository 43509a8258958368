// The line-profile tool: a modeless window that plots the intensity profiles along every line
// object of the current host window (or their power spectra over wavelength) and follows the
// host's notifications; it sends the profiles to the graph window, saves them as CSV and changes
// the width of the focused line.
#pragma once

#include <memory>
#include <vector>

#include "platform/vcl/vcl.h"
#include "plot/Fgraph.h"
#include "vq_lib/vq_lib_pexa.h"

class TFMTransecta : public TForm {
public:
    // The plotter's number of curves; further lines are computed and saved but not drawn.
    static constexpr int kCurves = 32;

    explicit TFMTransecta(TComponent* AOwner);
    ~TFMTransecta() override;

    TImage* Image1;
    TMainMenu* MainMenu1;
    TMenuItem* File1;
    TMenuItem* Savecsv1;
    TMenuItem* Line1;
    TMenuItem* ChangeLinewidth1;
    TMenuItem* FillLine1;
    TMenuItem* Graph1;
    TMenuItem* ViewonGraph1;
    TMenuItem* FT1;
    TMenuItem* FTxaxisdot1;
    TSaveDialog* SaveDialog1;

    // Stores the host, shows the window and plots the current window's profiles; true.
    bool Execute(VqPexaHost* host);
    // Recomputes and plots the profiles of that window's lines; nothing while the form is hidden.
    // A window that cannot be selected gives no profiles.
    void UpdateProfiles(int window, VqPexaHost* host);
    // Fills the stored profiles and the lines' colours from the window's lines, in order.
    void ReadLineProfiles(int window, VqPexaHost* host);
    // The host's notification other than a window change; nothing to do.
    void HostNotify(int a, int b);

    VqPexaHost* Host = nullptr;
    std::unique_ptr<VqFGraph> Plot;
    std::vector<VqFloatMatrix> Profiles;
    std::vector<int> Colors;

    void FormCreate(TObject* Sender);
    void FormResize(TObject* Sender);
    void Savecsv1Click(TObject* Sender);
    void ChangeLinewidth1Click(TObject* Sender);
    void FillLine1Click(TObject* Sender);
    void ViewonGraph1Click(TObject* Sender);
    void FTxaxisdot1Click(TObject* Sender);
    void Image1DblClick(TObject* Sender);
    void Image1MouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void Image1MouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
    void Image1MouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
};

// Null until the first run and after the form is deleted.
extern TFMTransecta* FMTransecta;

// The host of the tool form; std::logic_error "ERROR" when there is no form.
VqPexaHost* GetTransectaHost();

// The CSV text of profiles: line n holds n, then for every profile "," and its element n
// ("%.8g"), an empty field for a profile that has ended; as many lines as the longest profile.
std::string ProfilesCsvText(const std::vector<VqFloatMatrix>& profiles);
