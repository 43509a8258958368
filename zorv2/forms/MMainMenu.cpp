/*
 * Shows the main window as a flow chart of the simulation steps and opens the window or file
 * dialog behind each of its buttons. Run creates the step forms once, sets the host and shows the
 * menu; the handlers use the forms' global pointers without a null check, so Run has to come
 * before any click. Loaded files go into the shared document from GetDoc, from which later steps
 * take their input. Scattering data is loaded by a thread, and a timer polls it to show progress
 * and announce the end. Hiding the menu hides the step forms, and destroying it deletes them.
 */
#include "zorv2/forms/MMainMenu.h"

#include "physics/vq_atom_cluster.h"
#include "plot/ViewGraph.h"
#include "vq_lib/vq_lib_builder.h"
#include "vq_lib/vq_lib_xml.h"
#include "zorv2/engine/ThreadLoadScatteringData.h"
#include "zorv2/engine/VqDoc.h"
#include "zorv2/engine/VqEmittedWaveData.h"
#include "zorv2/forms/FormServices.h"
#include "zorv2/engine/VqScatteringPhaseShift.h"
#include "zorv2/forms/MCalcPhaseShift.h"
#include "zorv2/forms/MCalcScatteringParameter.h"
#include "zorv2/forms/MCreatePotential.h"
#include "zorv2/forms/MCalculateEDPhaseShift.h"
#include "zorv2/forms/MCreateCluster.h"
#include "zorv2/forms/MEmittedWave.h"
#include "zorv2/forms/MProgressDlg.h"
#include "zorv2/forms/MScatteringPatternMatrix.h"
#include "zorv2/forms/MTestSphericalExpansion.h"
#include "zorv2/forms/MViewClusterStructure.h"
#include "zorv2/forms/MViewFinalState.h"
#include "zorv2/forms/MViewScatteringData.h"
#include "zorv2/forms/MViewScatteringPhaseShift.h"

#include <stdexcept>
#include <vector>

// Set at the end of the constructor, so code running during construction, FormCreate included,
// still sees null.
TFMMainMenu* FMMainMenu = nullptr;

namespace {

// The step forms the main menu created, in creation order; it deletes them with itself.
std::vector<TForm*> SubFormList;

using zorv2forms::kShiftJisCharset;
using zorv2forms::RunCommand;
// Backgrounds of the flow chart: the step groups and the pair of alternatives of step 5.
constexpr TColor kGroupColor = 14540287;
constexpr TColor kAlternativeColor = 16768477;

// Position and size, not two corners, in the pixels of the tab sheet.
struct Box {
    int left, top, width, height;
};

// Creates a step form once: owned by the main menu, kept in its global pointer, centred on the
// screen and listed for hiding and deleting with the menu.
template <class T>
void CreateStepForm(T*& global, TFMMainMenu* owner)
{
    // Makes repeated calls of Run harmless: a form that exists is neither created nor listed
    // twice, which would otherwise lead to a double delete. The pointer is assigned after the
    // constructor returns, so a constructor that throws leaves it null and the list unchanged.
    if (global != nullptr) return;
    global = new T(owner);
    CenterForm(global);
    SubFormList.push_back(global);
}

} // namespace

// CreateControls has to come before DoCreate, because FormCreate selects a page of PageControl1.
// The handlers are assigned before DoCreate for the same reason: it is what triggers FormCreate.
TFMMainMenu::TFMMainMenu(TComponent* Owner) : TForm(Owner)
{
    SetName("FMMainMenu");
    SetCaption("ZORV\u3000[ Simulation for  Photoelectron Hologram ]");
    SetBorderStyle(bsSingle);
    SetBorderIcons(biSystemMenu | biMinimize);
    Font()->SetName("ＭＳ Ｐゴシック");
    Font()->SetHeight(-12);
    Font()->SetCharset(kShiftJisCharset);
    CreateControls();
    // After the (hidden) menu bar exists, so the client area is exactly this size.
    SetClientWidth(486);
    SetClientHeight(504);
    // The owner's window is this window's owner window, so the menu stays above the host.
    if (auto* ownerControl = dynamic_cast<TWinControl*>(Owner)) vcl::SetOwnerWindow(this, ownerControl);
    // OnHide is wired here too, so that the step forms follow the menu whenever it is hidden.
    OnCreate = [this](TObject* Sender) { FormCreate(Sender); };
    OnHide = [this](TObject* Sender) { FormHide(Sender); };
    DoCreate();
    FMMainMenu = this;
}

// Builds everything in code with fixed positions. Creation order is also drawing order, so the
// boxes come first, then the bars, then the texts and buttons on top.
void TFMMainMenu::CreateControls()
{
    StatusBar1 = new TStatusBar(this);
    StatusBar1->SetName("StatusBar1");
    StatusBar1->SetParent(this);
    StatusBar1->SetSimplePanel(true);
    StatusBar1->SetSimpleText("Photoelectron and Auger electron hologram simulation");

    PageControl1 = new TPageControl(this);
    PageControl1->SetName("PageControl1");
    PageControl1->SetParent(this);
    PageControl1->SetAlign(alClient);
    TabSheet1 = new TTabSheet(this);
    TabSheet1->SetName("TabSheet1");
    TabSheet1->SetPageControl(PageControl1);
    TabSheet1->SetCaption("Photoelectron, Auger electron hologram calculation");

    // The flow chart, in tab sheet pixels: rounded boxes behind the groups, red bars joining a
    // group to the groups that need its result. Shapes first, so they stay behind the controls.
    auto shape = [this](const char* name, TShapeType type, TColor color, Box b) {
        TShape* s = new TShape(this);
        s->SetName(name);
        s->SetParent(TabSheet1);
        s->SetBounds(b.left, b.top, b.width, b.height);
        s->SetShape(type);
        s->Brush()->SetColor(color);
        s->Pen()->SetColor(color);
        return s;
    };
    // Created before all other shapes because it lies behind both boxes of step 5: it spans 4 to
    // 474 across and 254 to 380 down, they span 8 to 470 and 262 to 372.
    Shape1 = shape("Shape1", stRoundRect, kAlternativeColor, {4, 254, 470, 126});
    Shape2 = shape("Shape2", stRoundRect, kGroupColor, {8, 8, 180, 76});      // 1) cluster
    Shape3 = shape("Shape3", stRoundRect, kGroupColor, {198, 8, 272, 76});    // 2) emitter
    Shape4 = shape("Shape4", stRoundRect, kGroupColor, {8, 100, 180, 64});    // 3) potential
    Shape5 = shape("Shape5", stRoundRect, kGroupColor, {8, 180, 462, 64});    // 4) phase shift
    Shape6 = shape("Shape6", stRoundRect, kGroupColor, {8, 262, 228, 110});   // 5) scattered wave
    Shape7 = shape("Shape7", stRoundRect, kGroupColor, {242, 262, 228, 110}); // 5) pattern matrix
    Shape8 = shape("Shape8", stRoundRect, kGroupColor, {8, 390, 462, 58});    // 6) hologram
    // Each bar fills the gap between two boxes exactly, so moving a box means changing its bars.
    // Box 1 ends at 8 + 76 = 84, where this bar starts; 16 pixels further, at 100, box 3 begins.
    // The bar from 2 to 4 runs 96 pixels, from 84 to 180, past the row of box 3.
    Shape9 = shape("Shape9", stRectangle, clRed, {95, 84, 6, 16});            // 1 -> 3
    Shape10 = shape("Shape10", stRectangle, clRed, {331, 84, 6, 96});         // 2 -> 4
    Shape11 = shape("Shape11", stRectangle, clRed, {95, 164, 6, 16});         // 3 -> 4
    Shape12 = shape("Shape12", stRectangle, clRed, {119, 244, 6, 18});        // 4 -> 5
    Shape13 = shape("Shape13", stRectangle, clRed, {353, 244, 6, 18});        // 4 -> 5
    Shape14 = shape("Shape14", stRectangle, clRed, {119, 372, 6, 18});        // 5 -> 6
    Shape15 = shape("Shape15", stRectangle, clRed, {353, 372, 6, 18});        // 5 -> 6

    auto title = [this](const char* name, const char* caption, int left, int top) {
        TStaticText* t = new TStaticText(this);
        t->SetName(name);
        t->SetParent(TabSheet1);
        t->SetCaption(caption);
        t->SetColor(kGroupColor);
        // Only moves the text; the size the control already has with its caption is passed back
        // unchanged.
        t->SetBounds(left, top, t->Width(), t->Height());
        return t;
    };
    // The handler is a member function pointer kept in the closure with this, so one lambda wires
    // all the buttons of the chart.
    auto button = [this](const char* name, const char* caption, Box b, void (TFMMainMenu::*handler)(TObject*)) {
        TButton* c = new TButton(this);
        c->SetName(name);
        c->SetParent(TabSheet1);
        c->SetBounds(b.left, b.top, b.width, b.height);
        c->SetCaption(caption);
        c->OnClick = [this, handler](TObject* Sender) { (this->*handler)(Sender); };
        return c;
    };

    StaticText1 = title("StaticText1", "1) Cluster settings", 16, 16);
    Button2 = button("Button2", "Load Cluster", {16, 44, 80, 25}, &TFMMainMenu::Button2Click);
    Button11 = button("Button11", "ShowCluster", {100, 44, 80, 25}, &TFMMainMenu::Button11Click);

    StaticText2 = title("StaticText2", "2) Emitter settings", 206, 16);
    Button3 = button("Button3", "New Emitter", {206, 44, 84, 25}, &TFMMainMenu::Button3Click);
    Button4 = button("Button4", "Load Emitter", {294, 44, 84, 25}, &TFMMainMenu::Button4Click);
    Button13 = button("Button13", "ShowEmitter", {382, 44, 80, 25}, &TFMMainMenu::Button13Click);

    StaticText8 = title("StaticText8", "3) Potential calcuation", 16, 108);
    Button12 = button("Button12", "Calculate Potential", {16, 132, 164, 25}, &TFMMainMenu::Button12Click);

    StaticText3 = title("StaticText3", "4) Phase shift calculation", 16, 188);
    Button6 = button("Button6", "New Phase shift", {16, 212, 120, 25}, &TFMMainMenu::Button6Click);
    Button7 = button("Button7", "Load Phase shift", {140, 212, 120, 25}, &TFMMainMenu::Button7Click);
    Button14 = button("Button14", "Show Phase Shift", {264, 212, 120, 25}, &TFMMainMenu::Button14Click);

    StaticText4 = title("StaticText4", "5) Scattered wave calculation", 16, 270);
    Button5 = button("Button5", "New scattering calculation", {16, 294, 180, 25}, &TFMMainMenu::Button5Click);
    Button8 = button("Button8", "Load scattering", {16, 322, 180, 25}, &TFMMainMenu::Button8Click);
    Label1 = new TLabel(this);
    Label1->SetName("Label1");
    Label1->SetParent(TabSheet1);
    Label1->SetTransparent(true);
    // Placeholder text until Timer1Timer writes the loader's status over it; after a load the last
    // status stays.
    Label1->SetCaption("************************");
    Label1->SetLeft(16);
    Label1->SetTop(352);

    StaticText5 = title("StaticText5", "5) Scattering Pattern Matrix calc.", 250, 270);
    Button10 = button("Button10", "New Scattering pattern Matrix", {250, 294, 200, 25}, &TFMMainMenu::Button10Click);

    StaticText7 = title("StaticText7", "6) Hologram image calculation", 16, 398);
    Button9 = button("Button9", "Hologram image", {16, 418, 120, 25}, &TFMMainMenu::Button9Click);

    auto openDialog = [this](const char* name, const char* ext, const char* fileName, const char* filter) {
        TOpenDialog* d = new TOpenDialog(this);
        d->SetName(name);
        d->SetDefaultExt(ext);
        d->SetFileName(fileName);
        d->SetFilter(filter);
        return d;
    };
    // A filter is a list of pairs, shown text and pattern, split by "|"; a semicolon joins
    // patterns. The first entry offers both cluster formats at once, since Button2Click can read
    // either.
    OpenDialog1 = openDialog("OpenDialog1", "xml_cl", "cluster", "*.xml_cl,*.xyz|*.xml_cl;*.xyz|XML|*.xml|XYZ|*.xyz|*.*|*.*");
    OpenDialog2 = openDialog("OpenDialog2", "xml_emt", "emitter", "*.xml_emt|*.xml_emt|XML|*.xml|*.*|*.*");
    OpenDialog3 = openDialog("OpenDialog3", "xml_ph", "", "*.xml_ph|*.xml_ph|XML|*.xml|*.*|*.*");
    OpenDialog4 = openDialog("OpenDialog4", "xml_sf", "", "*.xml_sf|*.xml_sf|XML|*.xml|*.*|*.*");

    Timer1 = new TTimer(this);
    Timer1->SetName("Timer1");
    // Off until Button8Click starts a load; Timer1Timer turns it off again by itself. The interval
    // is one second.
    Timer1->SetEnabled(false);
    Timer1->SetInterval(1000);
    Timer1->OnTimer = [this](TObject* Sender) { Timer1Timer(Sender); };

    // Hidden commands: both top-level items are invisible, so the menu bar is hidden too.
    MainMenu1 = new TMainMenu(this);
    MainMenu1->SetName("MainMenu1");
    auto item = [this](const char* name, const char* caption) {
        TMenuItem* m = new TMenuItem(this);
        m->SetName(name);
        m->SetCaption(caption);
        return m;
    };
    HelpH1 = item("HelpH1", "Help(H)");
    HelpH1->SetVisible(false);
    HelpH1->OnClick = [this](TObject* Sender) { HelpH1Click(Sender); };
    est1 = item("est1", "Test");
    // Hides the two commands under it as well, though they are not hidden themselves; making this
    // one item visible brings both back.
    est1->SetVisible(false);
    estpanel1 = item("estpanel1", "Test panel");
    estpanel1->OnClick = [this](TObject* Sender) { estpanel1Click(Sender); };
    SphericalExpansion = item("SphericalExpansion", "Spherical Expansion For 1st Atom");
    SphericalExpansion->OnClick = [this](TObject* Sender) { SphericalExpansionClick(Sender); };
    est1->Add(estpanel1);
    est1->Add(SphericalExpansion);
    MainMenu1->Items()->Add(HelpH1);
    MainMenu1->Items()->Add(est1);
}

// Runs before the base class destructor, so the step forms go while the menu as their owner still
// exists. The list is swapped out first: SubFormList is already empty during the deletes, and a
// later menu starts with a clean one.
TFMMainMenu::~TFMMainMenu()
{
    if (FMMainMenu == this) FMMainMenu = nullptr;
    std::vector<TForm*> forms;
    forms.swap(SubFormList);
    for (TForm* f : forms) delete f;
}

// Can be called again: existing forms are kept and the menu just comes back to the front. All
// forms are created before the menu is shown, because a click may need any of them.
bool TFMMainMenu::Run(VqPexaHost* host)
{
    // In the workflow's order; the progress dialog is neither centred nor listed (the first
    // progress display replaces it).
    CreateStepForm(FViewGraph, this);
    CreateStepForm(FMViewClusterStructure, this);
    CreateStepForm(FMViewFinalState, this);
    CreateStepForm(FMViewScatteringPhaseShift, this);
    CreateStepForm(FMCalcScatteringParameter, this);
    CreateStepForm(FMCreateCluster, this);
    CreateStepForm(FMEmittedWave, this);
    CreateStepForm(FMCalcPhaseShift, this);
    CreateStepForm(FMViewScatteringData, this);
    CreateStepForm(FMScatteringPatternMatrix, this);
    CreateStepForm(FMCreatePotential, this);
    // Has its own null check because it bypasses CreateStepForm. Not being listed, it is neither
    // hidden by FormHide nor deleted by the loop in the destructor.
    if (FMProgressDlg == nullptr) FMProgressDlg = new TFMProgressDlg(this);
    CreateStepForm(FMTestSphericalExpansion, this);
    CreateStepForm(FMCalculateEDPhaseShift, this);
    // Set before Show, so the host is in place by the time the user can start a command.
    SetHost(host);
    Show();
    BringToFront();
    return true;
}

void TFMMainMenu::FormCreate(TObject*)
{
    PageControl1->SetActivePageIndex(0);
    CenterForm(this);
    // Happens once per menu object, not on each Run, so the data in the document survives hiding
    // and showing the menu.
    GetDoc()->Initialize();
}

void TFMMainMenu::FormHide(TObject*)
{
    // Only hides: the forms keep their contents, and showing the menu again does not reopen them.
    for (TForm* f : SubFormList) f->Hide();
}

// Polls the running loader. While the pointer is set, its status goes to Label1; the first tick
// that finds it null ends the polling and reports the result. A load shorter than a second goes
// straight to that report.
void TFMMainMenu::Timer1Timer(TObject*)
{
    if (TThreadLoadScatteringData* loader = RunningLoaderThread.load()) {
        Label1->SetCaption(GetLoadScatteringDataStatus(loader));
        return;
    }
    // Must come before the message box: its modal loop still delivers timer ticks, and each would
    // open another box.
    Timer1->SetEnabled(false);
    // After a failed load the loader has shown its own message; "Loaded." would contradict it.
    if (GetLoadScatteringOutcome().state == VqLoadScatteringOutcome::Loaded)
        MessageDlg("Loaded.", mtInformation, mbOK);
}

void TFMMainMenu::Button2Click(TObject*)
{
    RunCommand([this] {
        // Cancelling the dialog ends the command with the document untouched.
        if (!OpenDialog1->Execute()) return;
        const String name = OpenDialog1->FileName();
        VqDocCluster& clusters = *GetDoc()->GetCluster();
        bool read;
        {
            // The inner block ends the life of the file object before the XYZ reader opens the
            // same name again.
            VqBarnFile file(name, "r");
            read = ExchangeClusterList(clusters, file);
        }
        // Without the cluster root the file is tried as an XYZ structure file, by its content.
        if (!read && !LoadClusterListXyz(clusters, name)) throw std::logic_error("This is not Cluster data");
        // Reached only when one of the two readers succeeded, so the view opens on the data just
        // loaded.
        FMViewClusterStructure->Open();
    });
}

void TFMMainMenu::Button11Click(TObject*)
{
    RunCommand([] { FMViewClusterStructure->Open(); });
}

void TFMMainMenu::Button3Click(TObject*)
{
    RunCommand([] { FMEmittedWave->Open(); });
}

void TFMMainMenu::Button4Click(TObject*)
{
    RunCommand([this] {
        if (!OpenDialog2->Execute()) return;
        VqBarnFile file(OpenDialog2->FileName(), "r");
        // A false result means that the file is not of this kind; the error then keeps the final
        // state window from opening.
        if (!ExchangeEmittedWaveData(*GetDoc()->GetFinalState(), file))
            throw std::logic_error("This is not Emitter data");
        FMViewFinalState->ShowFinalStates();
    });
}

void TFMMainMenu::Button13Click(TObject*)
{
    RunCommand([] { FMViewFinalState->ShowFinalStates(); });
}

void TFMMainMenu::Button12Click(TObject*)
{
    RunCommand([] { FMCreatePotential->Open(); });
}
void TFMMainMenu::Button6Click(TObject*)
{
    RunCommand([] { FMCalcPhaseShift->Open(FMCalcPhaseShift); });
}

void TFMMainMenu::Button7Click(TObject*)
{
    RunCommand([this] {
        if (!OpenDialog3->Execute()) return;
        VqBarnFile file(OpenDialog3->FileName(), "r");
        // Same pattern as the emitter file: read straight into the document, throw on a false
        // result, otherwise show what was read.
        if (!ExchangePhaseShiftData(*GetDoc()->GetScatteringPhaseShift(), file))
            throw std::logic_error("This is not Phase shift data");
        FMViewScatteringPhaseShift->Open();
    });
}

void TFMMainMenu::Button14Click(TObject*)
{
    RunCommand([] { FMViewScatteringPhaseShift->Open(); });
}

void TFMMainMenu::Button5Click(TObject*)
{
    RunCommand([] { FMCalcScatteringParameter->Open(); });
}

void TFMMainMenu::Button8Click(TObject*)
{
    RunCommand([this] {
        // One load at a time: while a loader runs, the click is ignored without a message and no
        // dialog appears.
        if (RunningLoaderThread.load() != nullptr) return;
        if (!OpenDialog4->Execute()) return;
        new TThreadLoadScatteringData(OpenDialog4->FileName());   // frees itself when done
        // Enabled after the thread is created, so a constructor that throws leaves the timer off
        // and no "Loaded." can follow.
        Timer1->SetEnabled(true);
    });
}

void TFMMainMenu::Button10Click(TObject*)
{
    RunCommand([] { FMScatteringPatternMatrix->Open(); });
}
void TFMMainMenu::Button9Click(TObject*)
{
    RunCommand([] { FMViewScatteringData->Open(FMViewScatteringData); });
}

void TFMMainMenu::HelpH1Click(TObject*)
{
    RunCommand([] {
        // The help file is looked up beside the running program, not in the current directory: for
        // a program in C:/App/ it is C:/App/plugins/ZORV.chm.
        const String path = ExtractFilePath(Application->ExeName()) + "plugins/" + "ZORV.chm";
        if (!FileExists(path)) throw std::logic_error("Help file is not found: " + path);
        // The help file is a setting of the whole application, which this window shares with its
        // host, so it is set just for this call and reset afterwards.
        Application->SetHelpFile(path);
        Application->HelpShowTableOfContents();
        Application->SetHelpFile("");
    });
}

// Reachable only through the hidden test menu; like the chart's buttons it relies on Run having
// created the form.
void TFMMainMenu::estpanel1Click(TObject*)
{
    RunCommand([] { FMCalculateEDPhaseShift->Open(); });
}

void TFMMainMenu::SphericalExpansionClick(TObject*)
{
    RunCommand([] { FMTestSphericalExpansion->Open(); });
}
