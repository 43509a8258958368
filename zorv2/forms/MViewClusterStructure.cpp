#include "zorv2/forms/MViewClusterStructure.h"


#include "vq_lib/vq_lib_string.h"
#include "vq_lib/vq_lib_xml.h"
#include "zorv2/engine/VqDoc.h"
#include "zorv2/forms/FormServices.h"

TFMViewClusterStructure* FMViewClusterStructure = nullptr;

namespace {

bool TickGuard = false;
bool DrawGuard = false;

}  // namespace

TFMViewClusterStructure::TFMViewClusterStructure(TComponent* Owner) : TForm(Owner)
{
    using namespace zorv2forms;
    SetName("FMViewClusterStructure");
    SetCaption("View of atomic cluster");
    SetBorderIcons(biSystemMenu);
    SetControlFont(this, kGothicP, 12, kShiftJisCharset);

    MainMenu1 = new TMainMenu(this);
    MainMenu1->SetName("MainMenu1");
    File1 = MakeMenuItem(this, "File1", "File(&F)");
    Saveclusterstructuredata1 = MakeMenuItem(this, "Saveclusterstructuredata1", "Save cluster structure data", [this](TObject* s) { Saveclusterstructuredata1Click(s); });
    File1->Add(Saveclusterstructuredata1);
    MainMenu1->Items()->Add(File1);
    SetClientWidth(545);
    SetClientHeight(301);

    Panel6 = Make<TPanel>(this, this, "Panel6", 0, 266, 545, 35);
    Panel6->SetAlign(alBottom);
    Panel6->SetCaption("");
    BitBtn1 = Make<TBitBtn>(this, Panel6, "BitBtn1", 456, 5, 81, 25);
    BitBtn1->SetKind(bkClose);
    BitBtn1->SetCaption("Close(&C)");
    BitBtn1->OnClick = [this](TObject* s) { BitBtn1Click(s); };

    Panel1 = Make<TPanel>(this, this, "Panel1", 0, 0, 185, 266);
    Panel1->SetAlign(alLeft);
    Panel1->SetCaption("");
    Panel2 = Make<TPanel>(this, Panel1, "Panel2", 0, 0, 185, 22);
    Panel2->SetAlign(alTop);
    Panel2->SetCaption("Cluster list");
    ListBox3 = Make<TListBox>(this, Panel1, "ListBox3", 0, 22, 185, 244);
    ListBox3->SetAlign(alClient);

    Panel3 = Make<TPanel>(this, this, "Panel3", 185, 0, 360, 266);
    Panel3->SetAlign(alClient);
    Panel3->SetCaption("");
    Panel4 = Make<TPanel>(this, Panel3, "Panel4", 0, 0, 360, 72);
    Panel4->SetAlign(alTop);
    Panel4->SetCaption("");
    CheckBox1 = Make<TCheckBox>(this, Panel4, "CheckBox1", 8, 6, 260, 17);
    CheckBox1->SetCaption("Rotation view  Azimuthal angle");
    CheckBox1->SetChecked(true);
    TrackBar2 = Make<TTrackBar>(this, Panel4, "TrackBar2", 8, 28, 340, 36);
    TrackBar2->SetMax(179);
    TrackBar2->SetMin(0);
    TrackBar2->SetPosition(0);
    Panel5 = Make<TPanel>(this, Panel3, "Panel5", 0, 72, 40, 194);
    Panel5->SetAlign(alLeft);
    Panel5->SetCaption("");
    Label1 = MakeLabel(this, Panel5, "Label1", "Polar", 44, 4);   // outside the panel's visible area
    TrackBar1 = Make<TTrackBar>(this, Panel5, "TrackBar1", 4, 4, 32, 186);
    TrackBar1->SetOrientation(trVertical);
    TrackBar1->SetMax(90);
    TrackBar1->SetMin(0);
    TrackBar1->SetPosition(15);
    Image1 = Make<TImage>(this, Panel3, "Image1", 40, 72, 320, 194);
    Image1->SetAlign(alClient);

    Timer1 = new TTimer(this);
    Timer1->SetName("Timer1");
    Timer1->SetInterval(50);
    Timer1->OnTimer = [this](TObject* s) { Timer1Timer(s); };
    SaveDialog1 = new TSaveDialog(this);
    SaveDialog1->SetName("SaveDialog1");
    SaveDialog1->SetDefaultExt("xml_cl");
    SaveDialog1->SetFileName("cluster");
    SaveDialog1->SetFilter("*.xml_cl|*.xml_cl|XML|*.xml|*.*|*.*");

    TakeOwnersWindow(this, Owner);
    OnCreate = [this](TObject* s) { FormCreate(s); };
    OnShow = [this](TObject* s) { FormShow(s); };
    OnActivate = [this](TObject* s) { FormActivate(s); };
    OnHide = [this](TObject* s) { FormHide(s); };
    OnDeactivate = [this](TObject* s) { FormDeactivate(s); };
    DoCreate();
}

TFMViewClusterStructure::~TFMViewClusterStructure()
{
    if (FMViewClusterStructure == this) FMViewClusterStructure = nullptr;
}

bool TFMViewClusterStructure::Open()
{
    zorv2forms::FillClusterList(ListBox3, *GetDoc()->GetCluster());
    Show();
    BringToFront();
    return true;
}

void TFMViewClusterStructure::FormCreate(TObject*)
{
    CenterForm(this);
}

void TFMViewClusterStructure::FormShow(TObject*)
{
    Timer1->SetEnabled(true);
}

void TFMViewClusterStructure::FormActivate(TObject*)
{
    Timer1->SetEnabled(true);
}

void TFMViewClusterStructure::FormHide(TObject*)
{
    Timer1->SetEnabled(false);
}

void TFMViewClusterStructure::FormDeactivate(TObject*)
{
    Timer1->SetEnabled(false);
}

void TFMViewClusterStructure::Timer1Timer(TObject*)
{
    if (!Visible() || TickGuard) return;
    TickGuard = true;
    if (CheckBox1->Checked())
        TrackBar2->SetPosition(TrackBar2->Position() >= 179 ? 0 : TrackBar2->Position() + 1);
    DrawClusterView();
    TickGuard = false;
}

void TFMViewClusterStructure::Saveclusterstructuredata1Click(TObject*)
{
    if (!SaveDialog1->Execute()) return;
    VqBarnFile file(SaveDialog1->FileName(), "w");
    ExchangeClusterList(*GetDoc()->GetCluster(), file);
}

void TFMViewClusterStructure::BitBtn1Click(TObject*)
{
    Close();
}

void DrawClusterView()
{
    if (DrawGuard) return;
    DrawGuard = true;
    struct Release {
        ~Release() { DrawGuard = false; }
    } release;
    TFMViewClusterStructure* view = FMViewClusterStructure;
    if (view == nullptr) return;
    try {
        const VqDocCluster& clusters = *GetDoc()->GetCluster();
        const int selected = view->ListBox3->ItemIndex();
        if (selected < 0 || selected >= static_cast<int>(clusters.size())) return;
        zorv2forms::DrawClusterPicture(view->Image1, clusters[static_cast<size_t>(selected)],
                                       view->TrackBar2->Position(), view->TrackBar1->Position(), 90.0L);
    } catch (...) {
        // A failed drawing is dropped; the next tick draws again.
    }
}
