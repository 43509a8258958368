/*
 * Builds ZorvFluor's main window in code and passes the buttons of the flow diagram on to the
 * sub-windows. Run has to come before those buttons are used, because their handlers reach the
 * sub-windows through global pointers that Run fills. Load Cluster reads a file into the shared
 * document, and the viewer, the hologram window and the pattern dialog then work on that same
 * document. The sub-windows register here, which ties their hiding and deletion to this window.
 * The test page stands apart and plots straight into Image1.
 */
#include "zorvfluor/MMainMenu.h"

#include <stdexcept>

#include "physics/vq_atom_cluster.h"
#include "vq_lib/vq_lib_builder.h"
#include "vq_lib/vq_lib_xml.h"
#include "zorv2/forms/FormServices.h"
#include "zorvfluor/MViewClusterStructure.h"
#include "zorvfluor/MViewXFHologram.h"
#include "zorvfluor/MXFHSPattern.h"
#include "zorvfluor/MXFHSetParameter.h"
#include "zorvfluor/VqAtomicScatteringFactor.h"
#include "zorvfluor/VqDoc.h"

TFMZorvFluor* FMZorvFluor = nullptr;

namespace {

using zorv2forms::Make;

// Light pink behind the groups of the flow diagram.
constexpr TColor kGroupColor = 14540287;

// Pixels relative to the parent control. The member order matters, since the tables below fill it
// by position, as in {8, 6, 346, 66}.
struct Box {
    int left, top, width, height;
};

// A sub-window made once, owned by the main window, kept in its global pointer.
template <class T>
void CreateSubWindow(T*& global, TFMZorvFluor* owner)
{
    // A window left from an earlier Run is kept together with what the user entered in it.
    // RegisterForm is called just once per window, so the destructor deletes it once.
    if (global != nullptr) return;
    global = new T(owner);
    owner->RegisterForm(global);
}

}  // namespace

TFMZorvFluor::TFMZorvFluor(TComponent* Owner) : TForm(Owner)
{
    SetName("FMZorvFluor");
    SetCaption("X-ray ZORV\u3000[ Simulation for X-ray Hologram ]");
    SetBorderStyle(bsSingle);
    SetBorderIcons(biSystemMenu | biMinimize);
    SetClientWidth(706);
    SetClientHeight(267);

    StatusBar1 = new TStatusBar(this);
    StatusBar1->SetName("StatusBar1");
    StatusBar1->SetParent(this);
    StatusBar1->SetSimplePanel(true);
    StatusBar1->SetSimpleText("X-ray fluorescence hologram simulation");

    PageControl1 = Make<TPageControl>(this, this, "PageControl1", 0, 0, 369, 248);
    PageControl1->SetAlign(alLeft);
    TabSheet2 = zorv2forms::MakePage(this, PageControl1, "TabSheet2", "X-ray hologram");
    TabSheet1 = zorv2forms::MakePage(this, PageControl1, "TabSheet1", "Test codes");

    // The flow diagram: shapes first, so they stay behind the buttons.
    auto shape = [this](const char* name, TShapeType type, TColor color, Box b) {
        TShape* s = Make<TShape>(this, TabSheet2, name, b.left, b.top, b.width, b.height);
        s->SetShape(type);
        s->Brush()->SetColor(color);
        s->Pen()->SetColor(color);
        return s;
    };
    // The shapes join without gaps: the first group ends at 6 + 66 = 72, where the red links of
    // height 14 begin, and these end at 86, the top of the next group. The same holds below, with
    // 86 + 60 = 146 and 146 + 14 = 160. Moving one shape means moving the rest, and the buttons on
    // it.
    Shape16 = shape("Shape16", stRoundRect, kGroupColor, {8, 6, 346, 66});     // cluster, emitter
    Shape17 = shape("Shape17", stRectangle, clRed, {90, 72, 6, 14});
    Shape18 = shape("Shape18", stRoundRect, kGroupColor, {8, 86, 346, 60});    // pattern matrix
    Shape19 = shape("Shape19", stRectangle, clRed, {90, 146, 6, 14});
    Shape20 = shape("Shape20", stRoundRect, kGroupColor, {8, 160, 346, 60});   // hologram
    Shape21 = shape("Shape21", stRectangle, clRed, {270, 72, 6, 14});
    Shape22 = shape("Shape22", stRectangle, clRed, {270, 146, 6, 14});

    auto title = [this](const char* name, const char* caption, int left, int top) {
        TStaticText* t = Make<TStaticText>(this, TabSheet2, name, left, top, 200, 17);
        t->SetCaption(caption);
        t->SetColor(kGroupColor);
        return t;
    };
    auto button = [this](TWinControl* parent, const char* name, const char* caption, Box b,
                         void (TFMZorvFluor::*handler)(TObject*)) {
        TButton* c = Make<TButton>(this, parent, name, b.left, b.top, b.width, b.height);
        c->SetCaption(caption);
        // The handler is captured by value because the click comes long after this lambda's
        // parameters are gone.
        c->OnClick = [this, handler](TObject* s) { (this->*handler)(s); };
        return c;
    };
    StaticText9 = title("StaticText9", "Cluster settings", 16, 12);
    Button16 = button(TabSheet2, "Button16", "Load Cluster", {16, 36, 100, 25}, &TFMZorvFluor::Button2Click);
    Button17 = button(TabSheet2, "Button17", "ShowCluster", {120, 36, 100, 25}, &TFMZorvFluor::Button11Click);
    Button20 = button(TabSheet2, "Button20", "Set Emitter", {240, 36, 100, 25}, &TFMZorvFluor::Button20Click);
    StaticText11 = title("StaticText11", "Scattering Pattern Matrix", 16, 92);
    Button19 = button(TabSheet2, "Button19", "New Scattering pattern matrix", {16, 114, 200, 25},
                      &TFMZorvFluor::Button19Click);
    StaticText10 = title("StaticText10", "Hologram image", 16, 166);
    Button18 = button(TabSheet2, "Button18", "Hologram image", {16, 188, 200, 25}, &TFMZorvFluor::Button18Click);

    LabeledEdit1 = Make<TLabeledEdit>(this, TabSheet1, "LabeledEdit1", 16, 32, 121, 21);
    LabeledEdit1->EditLabel()->SetCaption("Atomic Number");
    LabeledEdit1->SetText("8");
    Button1 = button(TabSheet1, "Button1", "Plog Atomic Structure Factor", {16, 64, 200, 25},
                     &TFMZorvFluor::Button1Click);

    Image1 = Make<TImage>(this, this, "Image1", 369, 0, 337, 248);

    OpenDialog1 = new TOpenDialog(this);
    OpenDialog1->SetName("OpenDialog1");
    OpenDialog1->SetDefaultExt("xml_cl");
    OpenDialog1->SetFileName("cluster");
    OpenDialog1->SetFilter("*.xml_cl|*.xml_cl|XML|*.xml|*.*|*.*");

    zorv2forms::TakeOwnersWindow(this, Owner);
    // The events are connected before DoCreate so that FormCreate is in place when the creation
    // event fires. By then PageControl1, which FormCreate uses, exists.
    OnCreate = [this](TObject* s) { FormCreate(s); };
    OnHide = [this](TObject* s) { FormHide(s); };
    DoCreate();
    FMZorvFluor = this;
}

TFMZorvFluor::~TFMZorvFluor()
{
    // The comparison keeps the pointer intact when it already refers to another main window.
    if (FMZorvFluor == this) FMZorvFluor = nullptr;
    std::vector<TForm*> owned;
    // The list is moved out first, so the member is already empty while the sub-windows are being
    // destroyed.
    owned.swap(forms);
    // Each sub-window clears its own pointer, so a later Run makes fresh ones.
    for (TForm* f : owned) delete f;
}

void TFMZorvFluor::FormCreate(TObject*)
{
    PageControl1->SetActivePageIndex(0);
    CenterForm(this);
    // The document is initialized as part of building the window, before Run can show it and
    // before a cluster can be loaded.
    zorvfluor::GetDoc().Initialize();
}

bool TFMZorvFluor::Run(VqPexaHost* host)
{
    // The order of creation is also the order of deletion, because each new window is appended to
    // the registered list. The host is stored before Show, so it is set by the time a button can
    // be pressed.
    CreateSubWindow(FMViewClusterStructureX, this);
    CreateSubWindow(FMXFHSPattern, this);
    CreateSubWindow(FMViewXFHologram, this);
    CreateSubWindow(FMXFHSetParameter, this);
    zorvfluor::SetHost(host);
    Show();
    BringToFront();
    return true;
}

void TFMZorvFluor::RegisterForm(TForm* form)
{
    CenterForm(form);
    forms.push_back(form);
}

void TFMZorvFluor::FormHide(TObject*)
{
    // Hiding leaves the sub-windows alive and registered, so the next Run finds their pointers set
    // and makes no new ones.
    for (TForm* f : forms) f->Hide();
}

void TFMZorvFluor::Button2Click(TObject*)
{
    // A cancelled dialog leaves the document and the viewer as they are.
    if (!OpenDialog1->Execute()) return;
    bool isCluster = false;
    {
        // The inner block ends the file object's life before the message or the viewer appears.
        VqBarnFile file(OpenDialog1->FileName(), "r");
        isCluster = ExchangeClusterList(*zorvfluor::GetDoc().GetCluster(), file);
    }
    if (!isCluster) {
        MessageDlg("This is not Cluster data", mtWarning, mbOK);
        return;
    }
    FMViewClusterStructureX->ShowCluster();
}

void TFMZorvFluor::Button11Click(TObject*) { FMViewClusterStructureX->ShowCluster(); }

void TFMZorvFluor::Button19Click(TObject*) { FMXFHSPattern->Open(); }

void TFMZorvFluor::Button18Click(TObject*) { FMViewXFHologram->Open(); }

void TFMZorvFluor::Button20Click(TObject*) { FMXFHSetParameter->Execute(); }

void TFMZorvFluor::Button1Click(TObject*)
{
    try {
        // The plotter gets its target image before any curve. A std::logic_error from any step in
        // this block is shown to the user instead of leaving the handler.
        Graph.SetImage(Image1);
        const VqListAtomicScatteringFactor list;
        const int Z = StrToInt(LabeledEdit1->Text());
        std::vector<long double> x, y;
        // The step is the double nearest 0.02 added into an extended sum: 250 samples to 4.98.
        for (long double s = 0; s <= 5.0L; s += 0.02) {
            // Both vectors grow together, so x[i] and y[i] belong to one sample.
            x.push_back(s);
            y.push_back(list.Value(Z, s));
        }
        Graph.SetWave(0, x, y);
        Graph.Draw();
    } catch (const std::logic_error& e) {
        ShowExceptionMessage(e);
    }
}
