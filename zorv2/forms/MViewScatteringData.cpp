/*
 * Computes hologram patterns from the document's scattering records in one of several sphere
 * projections and shows them in host windows while they grow. A projection button calls
 * StartProjection, which copies the form's fields into the document's pattern object, builds the
 * screen and starts a calculation thread. Timer3 then sends the current layers to the host until
 * the thread is gone. The globals CurrentPattern, the window numbers and the projection attributes
 * link the start of a run to these ticks. A second route runs an outside program on a data file
 * and shows the files it writes.
 */
#include "zorv2/forms/MViewScatteringData.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

#include "vq_lib/Compluginfunc.h"
#include "vq_lib/vq_lib_matrix.h"
#include "vq_lib/vq_lib_pexa.h"
#include "vq_lib/vq_lib_string.h"
#include "vq_lib/vq_lib_xml.h"
#include "zorv2/engine/ThreadCalcHologramPattern_Kelvo.h"
#include "zorv2/engine/ThreadCalculation.h"
#include "zorv2/engine/ThreadLoadScatteringData.h"
#include "zorv2/engine/VqDoc.h"
#include "zorv2/engine/VqSThCalc.h"
#include "zorv2/engine/VqScatteringDataFile.h"
#include "zorv2/forms/FormServices.h"

TFMViewScatteringData* FMViewScatteringData = nullptr;
// The pattern of the latest projection run, null before the first. It belongs to the document; the
// Read functions write to it and the timer reads from it.
VqDocPattern* CurrentPattern = nullptr;
// A negative number means there is no window yet, and Deliver then makes one. For I0Window the
// value -2 also tells the timer not to send the I0 image at all.
int PatternWindow = -1;
int I0Window = -1;
int ConvolWindow = -1;
std::string ProjectionName;
// Written as a window attribute only when positive; the cylindrical projection passes -1 and so
// gets none.
double ProjectionConeAngle = 0;

using namespace zorv2forms;

namespace {

VqProgressDlgPattern ProgressDlgPattern;
constexpr int kPatternListWidth = 252;

TEdit* MakeEdit(TComponent* owner, TWinControl* parent, const char* name, const char* text, int left, int top,
                int width = 60)
{
    TEdit* e = Make<TEdit>(owner, parent, name, left, top, width, 20);
    e->SetText(text);
    return e;
}

// Sends image `layer` of the pattern to its window, making the window when there is none (or
// the user closed it) with its title and the projection attributes.
void Deliver(VqPexaHost* host, int layer, int& window, const char* title)
{
    // The image is built from a copy of the layer, because the calculation may still be running.
    // If no copy can be had, the window stays as it is until a later tick.
    LDoubleMatrix copy;
    if (!CurrentPattern->CopyLayer(layer, copy)) return;
    const VqFloatMatrix image = ToFloatMatrix(copy);
    // A negative number is never handed to SelectWindow. The new number goes back through the
    // reference, so the next tick refreshes the same window instead of opening another.
    if (window < 0 || !host->SelectWindow(window)) {
        window = host->NewWindow();
        host->SelectWindow(window);
        host->SetImage(&image);
        host->SetTitle(title);
        if (!ProjectionName.empty()) {
            host->SetString("__SphereProjection.Name", 0, ProjectionName.c_str());
            if (ProjectionConeAngle > 0) host->SetNumber("__SphereProjection.ConeAngle", 0, ProjectionConeAngle);
        }
    } else {
        host->SetImage(&image);
    }
    host->Refresh();
}

bool HasImage(VqDocPattern* pattern)
{
    // The test for an empty vector comes first because layers[0] exists only after it.
    const auto& layers = pattern->SphereMap.layers;
    return !layers.empty() && layers[0].GetColSize() > 0 && layers[0].GetRowSize() > 0;
}

}  // namespace

TFMViewScatteringData::TFMViewScatteringData(TComponent* Owner) : TForm(Owner)
{
    SetName("FMViewScatteringData");
    SetCaption("Hologram image: Interference calculation");
    SetBorderStyle(bsSizeable);
    SetControlFont(this, kGothicP, -12, kShiftJisCharset);
    SetClientWidth(616);
    SetClientHeight(451);

    PageControl4 = Make<TPageControl>(this, this, "PageControl4", 0, 0, 616, 451);
    PageControl4->SetAlign(alClient);
    TabSheet10 = MakePage(this, PageControl4, "TabSheet10", "Parameters");
    TabSheet11 = MakePage(this, PageControl4, "TabSheet11", "Test");

    PageControl5 = Make<TPageControl>(this, TabSheet10, "PageControl5", 0, 0, 608, 130);
    PageControl5->SetAlign(alTop);
    TabSheetNormal = MakePage(this, PageControl5, "TabSheet12", "Normal parameter");
    TabSheetTest = MakePage(this, PageControl5, "TabSheet13", "Test parameter");
    MakeLabel(this, TabSheetNormal, "Label17", "Temperature (K)", 4, 8);
    Edit17 = MakeEdit(this, TabSheetNormal, "Edit17", "0", 110, 4);
    CheckBox5 = Make<TCheckBox>(this, TabSheetNormal, "CheckBox5", 4, 32, 170, 17);
    CheckBox5->SetCaption("Use Cluster Size limit");
    Edit19 = MakeEdit(this, TabSheetNormal, "Edit19", "0", 180, 30);
    MakeLabel(this, TabSheetNormal, "Label4", "Screen Direction [Eular angle, alpha, beta, gamma(deg.)]", 4, 58);
    Edit4 = MakeEdit(this, TabSheetNormal, "Edit4", "0", 4, 74);
    Edit5 = MakeEdit(this, TabSheetNormal, "Edit5", "0", 70, 74);
    Edit6 = MakeEdit(this, TabSheetNormal, "Edit6", "0", 136, 74);
    CheckBox4 = Make<TCheckBox>(this, TabSheetTest, "CheckBox4", 4, 6, 300, 17);
    CheckBox4->SetCaption("Use mean free path [Distance from emitter] ");
    CheckBox7 = Make<TCheckBox>(this, TabSheetTest, "CheckBox7", 4, 28, 300, 17);
    CheckBox7->SetCaption("Use mean free path [Surface effect] ");
    Edit20 = MakeEdit(this, TabSheetTest, "Edit20", "10", 4, 52);
    MakeLabel(this, TabSheetTest, "Label20", "(Angstrom)", 70, 56);

    PageControl1 = Make<TPageControl>(this, TabSheet10, "PageControl1", 0, 130, 608, 290);
    PageControl1->SetAlign(alClient);
    TabSheet1 = MakePage(this, PageControl1, "TabSheet1", "Single image");
    TabSheet2 = MakePage(this, PageControl1, "TabSheet2", "Energy dependence");
    CheckListBox2 = Make<TCheckListBox>(this, TabSheet2, "CheckListBox2", 4, 4, 300, 200);

    Panel2 = Make<TPanel>(this, TabSheet1, "Panel2", 0, 220, 600, 40);
    Panel2->SetAlign(alBottom);
    Panel2->SetCaption("");
    ButtonComvolution = Make<TButton>(this, Panel2, "ButtonComvolution", 4, 8, 120, 25);
    ButtonComvolution->SetCaption("Convolution");
    Panel1 = Make<TPanel>(this, TabSheet1, "Panel1", 0, 0, 260, 220);
    Panel1->SetAlign(alLeft);
    Panel1->SetCaption("List of Pattern");
    Button1 = Make<TButton>(this, Panel1, "Button1", 4, 4, 100, 22);
    Button1->SetCaption("Select all");
    Button1->OnClick = [this](TObject* s) { Button1Click(s); };
    CheckListBox1 = Make<TCheckListBox>(this, Panel1, "CheckListBox1", 4, 30, kPatternListWidth, 186);

    PageControl2 = Make<TPageControl>(this, TabSheet1, "PageControl2", 260, 0, 340, 220);
    PageControl2->SetAlign(alClient);
    auto projectionPage = [this](const char* name, const char* caption, const char* label) {
        TTabSheet* page = MakePage(this, PageControl2, name, caption);
        MakeLabel(this, page, (std::string(name) + "Label").c_str(), label, 4, 4);
        return page;
    };
    // The handler is captured by value, since the button calls it long after this constructor has
    // returned.
    auto calculate = [this](TWinControl* page, const char* name, void (TFMViewScatteringData::*handler)(TObject*)) {
        TButton* b = Make<TButton>(this, page, name, 4, 110, 100, 25);
        b->SetCaption("Calculate");
        b->OnClick = [this, handler](TObject* s) { (this->*handler)(s); };
        return b;
    };
    TTabSheet* az = projectionPage("TabSheet3", "Azimuthal equidistant", "Azimuthal Equidistant Projection (正距方位図法)");
    MakeLabel(this, az, "Label3", "Degree/Pix = ", 4, 34);
    Edit3 = MakeEdit(this, az, "Edit3", "1", 90, 30);
    ButtonAzimuthal = calculate(az, "ButtonAzimuthal", &TFMViewScatteringData::ButtonAzimuthalClick);
    TTabSheet* gn = projectionPage("TabSheet4", "Gnomonic", "Genomonic projection  (心射図法)");
    MakeLabel(this, gn, "Label7", "Max Angle", 4, 34);
    Edit7 = MakeEdit(this, gn, "Edit7", "60", 90, 30);
    MakeLabel(this, gn, "LabelDP", "Image Pix size", 4, 62);
    EditDP = MakeEdit(this, gn, "EditDP", "100", 90, 58);
    ButtonGnomonic = calculate(gn, "ButtonGnomonic", &TFMViewScatteringData::ButtonGnomonicClick);
    TTabSheet* st = projectionPage("TabSheet5", "Stereographic", "Stereographic Projection (平射図法/ステレオ図法)");
    MakeLabel(this, st, "LabelSPMax", "Max Polar Angle", 4, 34);
    EditSPMaxAngle = MakeEdit(this, st, "EditSPMaxAngle", "90", 110, 30);
    MakeLabel(this, st, "LabelSPPix", "Image Pix size", 4, 62);
    EditSPPixSize = MakeEdit(this, st, "EditSPPixSize", "100", 110, 58);
    ButtonStereo = calculate(st, "ButtonStereo", &TFMViewScatteringData::ButtonStereoClick);
    TTabSheet* or_ = projectionPage("TabSheet6", "Orthographic", "Orthographic Projection (正射図法)");
    MakeLabel(this, or_, "Label16", "Image Pix size", 4, 34);
    Edit16 = MakeEdit(this, or_, "Edit16", "100", 90, 30);
    ButtonOrthographic = calculate(or_, "ButtonOrthographic", &TFMViewScatteringData::ButtonOrthographicClick);
    TTabSheet* cy = projectionPage("TabSheet7", "Equidistant cylindrical",
                                   "Equidistant cylindrical projection (4π steradian、正距円筒図法)");
    MakeLabel(this, cy, "Label10", "Degree/Pix =", 4, 34);
    Edit10 = MakeEdit(this, cy, "Edit10", "1", 90, 30);
    ButtonCylindrical = calculate(cy, "ButtonCylindrical", &TFMViewScatteringData::ButtonCylindricalClick);

    // Needs the azimuthal and cylindrical pages made above, because it puts one button and one
    // explanation on each.
    MakeOutsideRunControls(az, cy);

    TTabSheet* nano = MakePage(this, PageControl2, "TabSheet8", "NanoWave-Image");
    ButtonNanowave = Make<TButton>(this, nano, "ButtonNanowave", 4, 110, 100, 25);
    ButtonNanowave->SetCaption("Calculate");

    MakeLabel(this, TabSheet11, "Label1", "Type of Interference.", 4, 8);
    ComboBox1 = Make<TComboBox>(this, TabSheet11, "ComboBox1", 4, 24, 500, 20);
    ComboBox1->SetStyle(csDropDownList);
    ComboBox1->Items()->Add("[Default] Interfernce with scattered waves. 散乱波同士干渉あり。[推奨]");
    ComboBox1->Items()->Add("[Test]     Interference without scattered waves. 散乱波同士干渉無し。[テスト用]");
    MakeLabel(this, TabSheet11, "Label2", "Change phase of reference wave (Normal = 0 degree)", 4, 56);
    EPhase = MakeEdit(this, TabSheet11, "EPhase", "0", 4, 72);

    Timer3 = new TTimer(this);
    Timer3->SetName("Timer3");
    // The timer stays off until StartProjection has prepared a run; it then ticks every 3 seconds.
    Timer3->SetEnabled(false);
    Timer3->SetInterval(3000);
    Timer3->OnTimer = [this](TObject* s) { Timer3Timer(s); };
    BuildExtraControls(nano);
    TakeOwnersWindow(this, Owner);
    OnCreate = [this](TObject* s) { FormCreate(s); };
    DoCreate();
}

TFMViewScatteringData::~TFMViewScatteringData()
{
    if (FMViewScatteringData == this) FMViewScatteringData = nullptr;
}

void TFMViewScatteringData::FormCreate(TObject*)
{
    // A drop-down list starts with nothing selected, and ReadInterference would refuse that.
    ComboBox1->SetItemIndex(0);
    PageControl1->SetActivePageIndex(0);
    PageControl2->SetActivePageIndex(0);
    PageControl5->SetActivePageIndex(0);
}

bool TFMViewScatteringData::Open(TForm*)
{
    PageControl4->SetActivePageIndex(0);
    PageControl1->SetActivePageIndex(0);
    const std::vector<VqScatteringData>& list = GetDoc()->GetScattering()->ListScatteringData;
    auto head = [](const VqScatteringData& e) {
        return "Strcuture index=" + LongToString(e.StIndex) + " : " + "Emitted wave index=" + LongToString(e.EWIndex);
    };
    CheckListBox1->Clear();
    for (const VqScatteringData& e : list)
        CheckListBox1->Items()->Add(head(e) + ": Ek=" + NumberText(e.ListScatterer.GetKineticEnergy()));
    CheckListBox2->Clear();
    // Lists only the leading records that share the first one's energy, since the loop stops at
    // the first different value. Energies 100, 100, 200, 100 give two items. An empty list never
    // reaches front().
    for (const VqScatteringData& e : list) {
        if (e.ListScatterer.GetKineticEnergy() != list.front().ListScatterer.GetKineticEnergy()) break;
        CheckListBox2->Items()->Add(head(e));
    }
    FitPatternList();
    Show();
    BringToFront();
    return true;
}

void TFMViewScatteringData::FitPatternList()
{
    // The list is as wide as its longest item but at least 252, and the form and panel change by
    // the same amount. Items 300 wide add 48 to all three; if the next fill needs only 200, the
    // change is 252 - 300 = -48 and the old widths return.
    const int change = std::max(kPatternListWidth, CheckListBox1->ItemsWidth()) - CheckListBox1->Width();
    if (change == 0) return;
    SetClientWidth(ClientWidth() + change);
    Panel1->SetWidth(Panel1->Width() + change);
    CheckListBox1->SetWidth(CheckListBox1->Width() + change);
}

void TFMViewScatteringData::Button1Click(TObject*)
{
    for (int i = 0; i < CheckListBox1->Count(); ++i) CheckListBox1->SetChecked(i, true);
}

void ReadInterference()
{
    // Like the other Read functions, this one needs both the form and CurrentPattern to be set.
    // StartProjection assigns the pattern before it calls them.
    TFMViewScatteringData* f = FMViewScatteringData;
    if (f->ComboBox1->ItemIndex() < 0) throw std::logic_error("Interference method is not selected");
    // The item index itself is the interference type, so the order of the items in ComboBox1 must
    // not change: 0 includes interference among the scattered waves, 1 leaves it out.
    CurrentPattern->SetInterferenceType(f->ComboBox1->ItemIndex());
    CurrentPattern->SetReferencePhase(StrToFloat(f->EPhase->Text()));
}

void ReadScreenDirection()
{
    TFMViewScatteringData* f = FMViewScatteringData;
    CurrentPattern->SetScreenDirection(StrToFloat(f->Edit4->Text()), StrToFloat(f->Edit5->Text()),
                                       StrToFloat(f->Edit6->Text()));
}

void ReadClusterSizeLimit()
{
    TFMViewScatteringData* f = FMViewScatteringData;
    // The text is converted even when the box is clear, so it has to be a number in either case.
    // An input of 15 angstroms becomes 1.5e-9 m; a clear box passes 0 instead.
    const long double limit = StrToFloat(f->Edit19->Text()) * 1e-10L;
    CurrentPattern->SetClusterSizeLimit(f->CheckBox5->Checked() ? limit : 0.0L);
}

void ReadMeanFreePath()
{
    TFMViewScatteringData* f = FMViewScatteringData;
    const long double path = StrToFloat(f->Edit20->Text()) * 1e-10L;
    // The two switches are independent and share one length, which is passed on even when both are
    // off.
    CurrentPattern->SetUseMeanFreePathDistance(f->CheckBox4->Checked());
    CurrentPattern->SetUseMeanFreePathSurface(f->CheckBox7->Checked());
    CurrentPattern->SetMeanFreePath(path);
}

void ReadTemperature()
{
    CurrentPattern->SetTemperature(StrToFloat(FMViewScatteringData->Edit17->Text()));
}

void ReadPatternSelection()
{
    TFMViewScatteringData* f = FMViewScatteringData;
    std::vector<bool> flags;
    bool any = false;
    // One flag per list item, in list order. Open adds the items in the order of the document's
    // records, so flag i belongs to record i as long as the records have not changed since.
    for (int i = 0; i < f->CheckListBox1->Count(); ++i) {
        flags.push_back(f->CheckListBox1->Checked(i));
        any = any || flags.back();
    }
    if (!any) throw std::logic_error("List of Pattern is not selected");
    CurrentPattern->SetSelection(flags);
}

bool PatternThreadRunning()
{
    // The projection buttons ask this before touching the pattern, so a new run cannot change the
    // settings of one still at work.
    return RunningHologramThread.load() != nullptr || RunningConvolutionThread.load() != nullptr;
}

VqProgressDlgPattern* PatternProgressDlg()
{
    return &ProgressDlgPattern;
}

void SetPatternButtonsEnabled(bool enabled)
{
    TFMViewScatteringData* f = FMViewScatteringData;
    // The form may already be destroyed when a run ends or is stopped.
    if (f == nullptr) return;
    // The two buttons for the outside program are not in this list and stay usable during a run;
    // Button5Click makes its own check before it reloads data.
    for (TButton* b : {f->ButtonGnomonic, f->ButtonCylindrical, f->ButtonAzimuthal, f->ButtonNanowave,
                       f->ButtonComvolution, f->ButtonStereo, f->ButtonOrthographic})
        b->SetEnabled(enabled);
}

template <class Pattern, class ReadOwn>
void TFMViewScatteringData::StartProjection(Pattern* pattern, ReadOwn readOwn, double coneAngle, const char* name)
{
    // Has to come first, because the readers below write through this pointer. If one of them
    // throws, neither the thread nor the timer is started.
    CurrentPattern = pattern;
    ReadInterference();
    ReadScreenDirection();
    ReadPatternSelection();
    ReadMeanFreePath();
    ReadClusterSizeLimit();
    ReadTemperature();
    readOwn(pattern);
    // The screen is made after all settings are in, including the image size or angle that readOwn
    // supplies, and before the thread that works on it.
    pattern->MakeScreen();
    new TThreadCalcHologramPattern(pattern);   // registers itself, frees itself when done
    // Forgetting the old numbers gives this run its own windows and leaves the earlier images
    // alone. It happens before the timer is enabled, so no tick of this run can use an old number.
    PatternWindow = I0Window = ConvolWindow = -1;
    ProjectionConeAngle = coneAngle;
    ProjectionName = name;
    Timer3->SetEnabled(true);
    StartPatternProgress(&ProgressDlgPattern);
}

void TFMViewScatteringData::ButtonGnomonicClick(TObject*)
{
    RunCommand([this] {
        if (PatternThreadRunning()) return;
        // The angle is read inside the lambda, after the argument coneAngle has been evaluated. So
        // 0 is passed, and the real angle is stored once StartProjection has returned.
        double maxAngle = 0;
        StartProjection(
            GetDoc()->GetPatternKelvo(),
            [&](VqDocPattern_Kelvo* p) {
                p->SetImageSize(StrToInt(EditDP->Text()));
                maxAngle = StrToFloat(Edit7->Text());
                p->SetMaxAngle(maxAngle);
            },
            0, "Gnomonic");
        ProjectionConeAngle = maxAngle;
    });
}

void TFMViewScatteringData::ButtonCylindricalClick(TObject*)
{
    RunCommand([this] {
        if (PatternThreadRunning()) return;
        // Read before the common parameters, and kept in single precision.
        const float step = static_cast<float>(StrToFloat(Edit10->Text()));
        StartProjection(
            GetDoc()->GetPatternEquidistantCylindrical(),
            [&](VqDocPattern_EquidistantCylindrical* p) { p->SetDegreePerPixel(step); }, -1.0, "EquidistantCylindrical");
    });
}

void TFMViewScatteringData::ButtonAzimuthalClick(TObject*)
{
    RunCommand([this] {
        // A click during a run is dropped without a message.
        if (PatternThreadRunning()) return;
        StartProjection(
            GetDoc()->GetPatternAzimuthalEquidistant(),
            [&](VqDocPattern_AzimuthalEquidistant* p) { p->SetDegreePerPixel(StrToFloat(Edit3->Text())); }, 90.0,
            "AzimuthalEquidistant");
    });
}

void TFMViewScatteringData::ButtonStereoClick(TObject*)
{
    RunCommand([this] {
        if (PatternThreadRunning()) return;
        double maxAngle = 0;
        StartProjection(
            GetDoc()->GetPatternStereoProjection(),
            [&](VqDocPattern_StereoProjection* p) {
                // Kept in the outer variable as well, so that the window attribute and the pattern
                // get the same angle.
                maxAngle = StrToFloat(EditSPMaxAngle->Text());
                p->SetMaxAngle(maxAngle);
                p->SetImageSize(StrToInt(EditSPPixSize->Text()));
            },
            0, "Stereographic");
        ProjectionConeAngle = maxAngle;
    });
}

void TFMViewScatteringData::ButtonOrthographicClick(TObject*)
{
    RunCommand([this] {
        if (PatternThreadRunning()) return;
        StartProjection(
            GetDoc()->GetPatternOrthographic(),
            [&](VqDocPattern_Orthographic* p) { p->SetImageSize(StrToInt(Edit16->Text())); }, 90.0, "Orthographic");
    });
}

void TFMViewScatteringData::Timer3Timer(TObject*)
{
    RunCommand([this] {
        if (CurrentPattern == nullptr) return;
        // Read before the images are sent. If the thread ends during delivery, this tick still
        // counts as running and the next one sends the final image. Testing afterwards could stop
        // the timer with an unfinished image on show.
        const bool ended = RunningHologramThread.load() == nullptr;
        if (!HasImage(CurrentPattern)) return;
        VqPexaHost* host = GetHost();
        Deliver(host, 0, PatternWindow, "Pattern");
        // I0 is the second layer and is sent only when the pattern has one.
        if (I0Window != -2 && CurrentPattern->SphereMap.layers.size() >= 2) Deliver(host, 1, I0Window, "I0");
        if (ended) {
            Timer3->SetEnabled(false);
            FinishPatternProgress(&ProgressDlgPattern);
        }
    });
}

void StartPatternProgress(VqProgressDlgInterface* dlg)
{
    TFMViewScatteringData* f = FMViewScatteringData;
    ShowProgressDlg(dlg, f);
    SetProgressDlgLines(dlg, {"Calculating"});
    // The midpoint of the form: a left edge at 100 and a width of 616 give 100 + 308 = 408.
    MoveProgressDlg(dlg, f->Left() + f->Width() / 2, f->Top() + f->Height() / 2);
    SetPatternButtonsEnabled(false);
}

void FinishPatternProgress(VqProgressDlgInterface* dlg)
{
    SetProgressDlgLines(dlg, {"Calculation Finished."});
    SetProgressDlgFinished(dlg);
    SetPatternButtonsEnabled(true);
}

void VqProgressDlgPattern::Terminate()
{
    // The buttons come back at once. Should the thread still be registered, PatternThreadRunning
    // makes a projection click do nothing until it is gone.
    TerminateRunningHologramThread();
    SetPatternButtonsEnabled(true);
}

// The hologram run of the outside calculation program.

void TFMViewScatteringData::MakeOutsideRunControls(TWinControl* azimuthalPage, TWinControl* cylindricalPage)
{
    auto explanation = [this](TWinControl* page, const char* name) {
        TMemo* m = Make<TMemo>(this, page, name, 110, 52, 222, 84);
        m->SetReadOnly(true);
        m->SetScrollBars(ssVertical);
        for (const char* line : {"Faster and big calculation is possible by using commandline.",
                                 "After pushing the button, select the scattering data file.",
                                 "List of Pattern and Screen Direction are not applied."})
            m->Lines()->Add(line);
        return m;
    };
    auto button = [this](TWinControl* page, const char* name, const char* caption) {
        TButton* b = Make<TButton>(this, page, name, 4, 142, 230, 25);
        b->SetCaption(caption);
        // Both buttons share this handler, and the sender tells it which projection to ask for.
        b->OnClick = [this](TObject* s) { Button5Click(s); };
        return b;
    };
    Button5 = button(azimuthalPage, "Button5", "Calc all pattern using commandline");
    Memo1 = explanation(azimuthalPage, "Memo1");
    Button6 = button(cylindricalPage, "Button6", "Calc all pattern using Commandline");
    Memo2 = explanation(cylindricalPage, "Memo2");
    OpenDialog1 = new TOpenDialog(this);
    OpenDialog1->SetName("OpenDialog1");
    OpenDialog1->SetDefaultExt("xml_sf");
    OpenDialog1->SetFilter("*.xml_sf|*.xml_sf|*.*|*.*");
}

namespace {

String Lg(double value)
{
    char text[64];
    // Keeps eight significant digits and drops trailing zeros: 0.123456789 becomes 0.12345679 and
    // 10 stays 10.
    std::snprintf(text, sizeof text, "%.8lg", value);
    return text;
}

// A thread that reads or writes the document's scattering part.
bool ScatteringPartInUse()
{
    // Covers the hologram, scattering and loader threads and the single-calculation control; one
    // of them at work is enough to hold back a reload.
    return RunningHologramThread.load() != nullptr || RunningScatteringThread.load() != nullptr ||
           RunningLoaderThread.load() != nullptr || GetSThControl()->IsRunning();
}

}  // namespace

// Builds the command line from the form's fields. With a step of 1, temperature 0 and the three
// option boxes clear, the azimuthal button gives -W with the quoted file, then -I pattern.xml -I0
// i0.xml -M AE -R 1 -T 0.
std::string TFMViewScatteringData::OutsideRunArguments(TObject* Sender, const std::string& file)
{
    // The cylindrical button selects mode EC and the step in Edit10; any other sender gets AE and
    // Edit3.
    const bool cylindrical = Sender == Button6;
    const String mode = cylindrical ? " -M EC " : " -M AE ";
    const String r = " -R " + Lg(StrToFloat((cylindrical ? Edit10 : Edit3)->Text()));
    // Passed in angstroms as typed, without the conversion to metres that ReadMeanFreePath makes.
    const String path = Lg(StrToFloat(Edit20->Text()));
    String meanFreePath;
    // Both boxes need an option of their own, so they are tested together first. With a path of 10
    // the result is -MFPES 10 for both, -MFPE 10 for the distance alone, -MFPS 10 for the surface
    // alone, and nothing when both are clear.
    if (CheckBox4->Checked() && CheckBox7->Checked()) meanFreePath = " -MFPES " + path;
    else if (CheckBox4->Checked()) meanFreePath = " -MFPE " + path;
    else if (CheckBox7->Checked()) meanFreePath = " -MFPS " + path;
    const String limit = CheckBox5->Checked() ? " -L " + Lg(StrToFloat(Edit19->Text())) : String();
    const String temperature = " -T " + Lg(StrToFloat(Edit17->Text()));
    // The file goes in through the quoting that refuses a name holding a double quote, so no
    // file name can add a word to the command line.
    return " -W " + QuoteFileNameForCommandLine(file) + " -I " + "pattern.xml" + " -I0 " + "i0.xml" + mode + r +
           meanFreePath + limit + temperature;
}

void TFMViewScatteringData::Button5Click(TObject* Sender)
{
    RunCommand([this, Sender] {
        OutsideProgramRun run;
        VqComPluginFunc plugin(GetHost());
        VqDocScattering& part = *GetDoc()->GetScattering();
        // The dialog opens with the file the scattering data was last loaded from.
        OpenDialog1->SetFileName(part.FileName);
        if (!OpenDialog1->Execute()) return;
        const std::string file = OpenDialog1->FileName();
        const std::string folder = plugin.GetTmpFolder();
        // Built before the old results are deleted, so a field that is not a number or a refused
        // file name stops the command with those files still in place.
        const std::string arguments = OutsideRunArguments(Sender, file);
        static const char* const results[] = {"pattern.xml", "i0.xml"};
        // Old results must never pass for the new ones.
        for (const char* name : results) DeleteFile(folder + name);
        // The result files are looked for right after this call, so it must not return before the
        // program has ended.
        plugin.RunCommand("vczorv2.exe", arguments, true);
        for (const char* name : results)
            if (!FileExists(folder + name)) throw std::logic_error("vczorv2 wrote no result file " + folder + name);

        // The scattering data is re-read only when no calculation is working on it.
        const bool reload = !ScatteringPartInUse();
        // The check is made after the outside run, because a calculation may have started or ended
        // in the meantime.
        if (reload) {
            VqBarnFile xml(file, "r");
            if (!ExchangeScatteringData(part, xml)) throw std::logic_error("Data is not loaded");
            // The name is recorded only after a successful read, so it does not name a file that
            // failed to load.
            part.FileName = file;
        }
        // The windows are filled whether or not the data was reloaded; the message about a skipped
        // reload comes last so that it cannot hold back the results.
        for (const char* name : results) {
            const int window = plugin.NewWindow(-1);
            plugin.SetSourceFile(window, folder + name);
            plugin.SetFileName(window, "");
            plugin.SetFileFlag(window, false);
            plugin.RefreshWindow(window);
        }
        if (!reload)
            throw std::logic_error("A calculation is using the scattering data; it was not reloaded from " + file);
    });
}
