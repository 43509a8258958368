/*
 * Reads the line objects of a host window, turns each into a profile and draws the curves on
 * Image1 through Plot. Execute, a window notification, a resize and the FT menu item all lead to
 * UpdateProfiles, which refills Profiles and Colors before it draws. Saving to CSV uses those
 * stored profiles, while the graph window and the line filling read the host anew. The host works
 * by selection: a window, then a line, must be selected before its properties are read.
 */
#include "tools/transecta/Transecta_M.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>

#include "plot/ViewGraph.h"
#include "tools/transecta/Lineprofile.h"
#include "tools/transecta/MLineWidth.h"
#include "vq_lib/Vq_lib_csv.h"
#include "vq_lib/vq_lib_builder.h"
#include "vq_lib/vq_lib_tool_entry.h"

TFMTransecta* FMTransecta = nullptr;

namespace {

TMenuItem* MenuItem(TFMTransecta* form, TMenuItem* parent, const char* name, const char* caption)
{
    TMenuItem* item = new TMenuItem(form);
    item->SetName(name);
    item->SetCaption(caption);
    parent->Add(item);
    return item;
}

std::vector<long double> Values(const VqFloatMatrix& profile)
{
    return std::vector<long double>(profile.GetData(), profile.GetData() + profile.GetCount());
}

} // namespace

// Host stays null from the form's construction until Execute stores one; only a missing form
// throws.
VqPexaHost* GetTransectaHost()
{
    if (!FMTransecta) throw std::logic_error("ERROR");
    return FMTransecta->Host;
}

TFMTransecta::TFMTransecta(TComponent* AOwner) : TForm(AOwner), Plot(std::make_unique<VqFGraph>(kCurves))
{
    // Set first, so that code reached while the form is still being built can already find it.
    FMTransecta = this;
    SetCaption("Real-time Line Profile");
    SetClientWidth(420);
    SetClientHeight(260);
    vcl::SetOwnerWindow(this, dynamic_cast<TWinControl*>(AOwner));

    MainMenu1 = new TMainMenu(this);
    File1 = MenuItem(this, MainMenu1->Items(), "File1", "File(&F)");
    Savecsv1 = MenuItem(this, File1, "Savecsv1", "Save csv");
    Line1 = MenuItem(this, MainMenu1->Items(), "Line1", "Line");
    ChangeLinewidth1 = MenuItem(this, Line1, "ChangeLinewidth1", "Change Line width");
    FillLine1 = MenuItem(this, Line1, "FillLine1", "Fill Line");
    // Hidden from the menu, though its handler is connected below like the others.
    FillLine1->SetVisible(false);
    Graph1 = MenuItem(this, MainMenu1->Items(), "Graph1", "Graph");
    ViewonGraph1 = MenuItem(this, Graph1, "ViewonGraph1", "View on Graph");
    FT1 = MenuItem(this, MainMenu1->Items(), "FT1", "FT");
    FTxaxisdot1 = MenuItem(this, FT1, "FTxaxisdot1", "FT (x-axis Lamda(dot))");

    SaveDialog1 = new TSaveDialog(this);
    SaveDialog1->SetDefaultExt("csv");
    SaveDialog1->SetFileName("profile.csv");
    SaveDialog1->SetFilter("*.*|*.*");

    Image1 = MakeToolControl<TImage>(this, this, "Image1", 0, 0, 420, 260);

    Savecsv1->OnClick = [this](TObject* s) { Savecsv1Click(s); };
    ChangeLinewidth1->OnClick = [this](TObject* s) { ChangeLinewidth1Click(s); };
    FillLine1->OnClick = [this](TObject* s) { FillLine1Click(s); };
    ViewonGraph1->OnClick = [this](TObject* s) { ViewonGraph1Click(s); };
    FTxaxisdot1->OnClick = [this](TObject* s) { FTxaxisdot1Click(s); };
    Image1->OnDblClick = [this](TObject* s) { Image1DblClick(s); };
    Image1->OnMouseDown = [this](TObject* s, TMouseButton b, TShiftState sh, int x, int y) {
        Image1MouseDown(s, b, sh, x, y);
    };
    Image1->OnMouseMove = [this](TObject* s, TShiftState sh, int x, int y) { Image1MouseMove(s, sh, x, y); };
    Image1->OnMouseUp = [this](TObject* s, TMouseButton b, TShiftState sh, int x, int y) {
        Image1MouseUp(s, b, sh, x, y);
    };
    OnCreate = [this](TObject* s) { FormCreate(s); };
    OnResize = [this](TObject* s) { FormResize(s); };
    // Comes last, so that OnCreate has its handler and FormCreate finds Image1 in place.
    DoCreate();
}

TFMTransecta::~TFMTransecta()
{
    // Cleared only when it still points to this form, so deleting one form does not drop the
    // pointer to another.
    if (FMTransecta == this) FMTransecta = nullptr;
}

void TFMTransecta::FormCreate(TObject*)
{
    Image1->SetAlign(alClient);
}

void TFMTransecta::FormResize(TObject*)
{
    // Resizes while the form is being made come before any host.
    if (!Host) return;
    UpdateProfiles(Host->GetCurrentWindow(), Host);
}

bool TFMTransecta::Execute(VqPexaHost* host)
{
    // The host is stored before Show, because a resize during showing uses it, and the profiles
    // are read after Show, because UpdateProfiles returns at once while the form is hidden.
    Host = host;
    Show();
    UpdateProfiles(host->GetCurrentWindow(), host);
    return true;
}

void TFMTransecta::HostNotify(int, int) {}

namespace {

// The host's image read in place; a window without one reads as an empty image.
const VqFloatMatrix& ImageOrEmpty(const VqFloatMatrix* image)
{
    static const VqFloatMatrix empty;
    return image ? *image : empty;
}

}  // namespace

void TFMTransecta::ReadLineProfiles(int window, VqPexaHost* host)
{
    // Both lists are emptied before the window is selected, so a failed selection or a window
    // without lines leaves no profiles of the previous window. Afterwards entry i of each list
    // belongs to line i.
    Profiles.clear();
    Colors.clear();
    if (!host->SelectWindow(window)) return;
    const int n = host->GetLineCount();
    if (n <= 0) return;
    Profiles.resize(n);
    Colors.resize(n);
    for (int i = 0; i < n; ++i) {
        host->SelectLine(i);
        const VqFloatMatrix* image = host->GetImage();
        float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        host->GetLineEnds(&x1, &y1, &x2, &y2);
        const float width = host->GetLineWidth();
        Profiles[i] = LineProfile(ImageOrEmpty(image), x1, y1, x2, y2, width);
        Colors[i] = host->GetLineColor();
    }
}

void TFMTransecta::UpdateProfiles(int window, VqPexaHost* host)
{
    if (!Visible()) return;
    const bool ft = FTxaxisdot1->Checked();
    ReadLineProfiles(window, host);
    Plot->SetImage(Image1);
    Plot->SetWaveMode();
    // Curves of lines that are gone must not stay on the plot.
    Plot->ClearData();
    // With 40 lines, Profiles holds 40 entries, all of which go into the CSV, but only the first
    // 32 become curves.
    const int drawn = std::min<int>(static_cast<int>(Profiles.size()), kCurves);
    for (int i = 0; i < drawn; ++i) {
        std::vector<long double> y = Values(Profiles[i]);
        std::vector<long double> x(y.size());
        // Samples are one pixel apart, so the index is also the distance from the line's first
        // end.
        for (size_t j = 0; j < x.size(); ++j) x[j] = static_cast<long double>(j);
        // Replaces both x and y: the axis becomes the wavelength, which for a profile of 100
        // samples runs from 2 to 2 + 0.25 * 99 = 26.75 pixels. Profiles itself keeps the
        // intensities.
        if (ft) PowerSpectrumOverWavelength(x, y, Profiles[i]);
        Plot->SetWaveColor(i, Colors[i]);
        Plot->SetWave(i, x, y);
    }
    Plot->Draw();
}

// Works row by row up to the longest profile. Profiles {5, 6} and {7} give the lines "0,5,7" and
// "1,6,".
std::string ProfilesCsvText(const std::vector<VqFloatMatrix>& profiles)
{
    VqCsv csv;
    csv.SetSeparator(",");
    csv.LineEnd = "\n";
    int longest = 0;
    for (const VqFloatMatrix& p : profiles) longest = std::max(longest, p.GetCount());
    std::string text;
    char number[64];
    for (int n = 0; n < longest; ++n) {
        std::snprintf(number, sizeof number, "%ld", static_cast<long>(n));
        text += number;
        for (const VqFloatMatrix& p : profiles) {
            // Written before the length test, so a profile that has ended still takes up its
            // column and later ones stay aligned.
            text += csv.Separator;
            if (n < p.GetCount()) {
                std::snprintf(number, sizeof number, "%.8g", static_cast<double>(p.GetData()[n]));
                text += number;
            }
        }
        text += csv.LineEnd;
    }
    return text;
}

void TFMTransecta::Savecsv1Click(TObject*)
{
    try {
        // The failures below are thrown as logic_error so that the one handler at the end shows
        // them all. The intensities of the last update are saved, also while the plot shows
        // spectra.
        if (Profiles.empty()) throw std::logic_error("Line is not defined");
        if (!SaveDialog1->Execute()) return;
        // Text mode, so on Windows each "\n" of the text is written as a carriage return and a
        // line feed.
        FILE* file = std::fopen(SaveDialog1->FileName().c_str(), "wt");
        if (!file) throw std::logic_error(std::strerror(errno));
        const std::string text = ProfilesCsvText(Profiles);
        std::fprintf(file, "%s", text.c_str());
        std::fclose(file);
    } catch (const std::logic_error& e) {
        ShowExceptionMessage(e);
    }
}

void TFMTransecta::ChangeLinewidth1Click(TObject*)
{
    try {
        VqPexaHost* host = GetTransectaHost();
        const int w = host->GetCurrentWindow();
        if (w < 0) throw std::logic_error("Please select image window");
        host->SelectWindow(w);
        const int object = host->GetSelectedObject();
        if (object < 0) throw std::logic_error("Please select line");
        host->SelectObject(object);
        // Only object type 3 is accepted as a line; any other type gets the same message as no
        // selection.
        if (host->GetObjectType() != 3) throw std::logic_error("Please select line");
        // Made on first use and kept for later calls. This form owns it and deletes it, and the
        // dialog's destructor then resets the pointer.
        if (!FMLineWidth) FMLineWidth = new TFMLineWidth(this);
        if (FMLineWidth->Execute()) {
            host->SetLineWidth(FMLineWidth->GetWidth());
            host->Refresh();
        }
    } catch (const std::logic_error& e) {
        ShowExceptionMessage(e);
    }
}

// Paints all lines with the value 1 into a copy of the window's image, then hands the copy back in
// one SetImage. The host's own image is not changed while the lines are being walked.
void TFMTransecta::FillLine1Click(TObject*)
{
    VqPexaHost* host = GetTransectaHost();
    host->SelectWindow(host->GetCurrentWindow());
    const int n = host->GetLineCount();
    if (n <= 0) return;
    const VqFloatMatrix* image = host->GetImage();
    VqFloatMatrix m = image ? *image : VqFloatMatrix();
    for (int i = 0; i < n; ++i) {
        host->SelectLine(i);
        float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        host->GetLineEnds(&x1, &y1, &x2, &y2);
        FillLine(m, x1, y1, x2, y2, host->GetLineWidth(), 1.0f);
    }
    host->SetImage(&m);
    host->Refresh();
}

// Computes the profiles afresh, so neither the limit of kCurves nor the FT setting applies here:
// every line becomes a series of intensity over sample index.
void TFMTransecta::ViewonGraph1Click(TObject*)
{
    VqPexaHost* host = GetTransectaHost();
    if (!FViewGraph) FViewGraph = new TFViewGraph(this);
    host->SelectWindow(host->GetCurrentWindow());
    const int n = host->GetLineCount();
    if (n <= 0) return;
    // Asked only when there are lines to add, so a window without lines leaves the graph as it
    // was. Only the answer No clears the earlier series.
    if (MessageDlg("Don't erase previous data?", mtWarning, mbYes | mbNo) == mrNo) FViewGraph->ClearData();
    for (int i = 0; i < n; ++i) {
        host->SelectLine(i);
        const VqFloatMatrix* image = host->GetImage();
        float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        host->GetLineEnds(&x1, &y1, &x2, &y2);
        const VqFloatMatrix profile = LineProfile(ImageOrEmpty(image), x1, y1, x2, y2, host->GetLineWidth());
        const int color = host->GetLineColor();
        TSData series;
        // The host's colour is a Windows colour value with red in the lowest byte: 0x0000FF gives
        // (255, 0, 0).
        series.Pen.Color.SetRGB(GetRValue(color), GetGValue(color), GetBValue(color));
        for (int j = 0; j < profile.GetCount(); ++j) {
            TSPoint p;
            p.X() = j;
            p.Y() = profile.GetData()[j];
            series.push_back(p);
        }
        FViewGraph->AddData(series);
    }
    FViewGraph->Show();
    FViewGraph->Redraw();
}

void TFMTransecta::FTxaxisdot1Click(TObject*)
{
    // Toggled before the update, because UpdateProfiles reads the check mark to choose between
    // profiles and spectra.
    FTxaxisdot1->SetChecked(!FTxaxisdot1->Checked());
    VqPexaHost* host = GetTransectaHost();
    UpdateProfiles(host->GetCurrentWindow(), host);
}

void TFMTransecta::Image1DblClick(TObject*)
{
    // Like the mouse handlers below, this redraws the curves the plot already holds and does not
    // read the host again.
    Plot->SetAutoAxis(true);
    Plot->Draw();
}

void TFMTransecta::Image1MouseDown(TObject*, TMouseButton, TShiftState, int X, int Y)
{
    Plot->MouseDown(X, Y);
    Plot->Draw();
}

void TFMTransecta::Image1MouseMove(TObject*, TShiftState, int X, int Y)
{
    Plot->MouseMove(X, Y);
    Plot->Draw();
}

void TFMTransecta::Image1MouseUp(TObject*, TMouseButton, TShiftState, int X, int Y)
{
    Plot->MouseUp(X, Y);
    Plot->Draw();
}
