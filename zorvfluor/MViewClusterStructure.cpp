#include "zorvfluor/MViewClusterStructure.h"

#include "vq_lib/vq_lib_builder.h"
#include "vq_lib/vq_lib_string.h"
#include "vq_lib/vq_lib_xml.h"
#include "zorv2/forms/FormServices.h"
#include "zorvfluor/VqDoc.h"

TFMViewClusterStructureX* FMViewClusterStructureX = nullptr;

namespace {

using zorv2forms::Make;

bool DrawBusy = false;
bool TimerBusy = false;

// Clears a busy flag on every way out of a scope.
struct BusyScope {
    explicit BusyScope(bool& f) : flag(f) { flag = true; }
    ~BusyScope() { flag = false; }
    bool& flag;
};

}  // namespace

TFMViewClusterStructureX::TFMViewClusterStructureX(TComponent* Owner) : TForm(Owner)
{
    SetName("FMViewClusterStructureX");
    SetCaption("View of atomic cluster");
    SetBorderIcons(biSystemMenu);

    MainMenu1 = new TMainMenu(this);
    MainMenu1->SetName("MainMenu1");
    FileF1 = new TMenuItem(this);
    FileF1->SetName("FileF1");
    FileF1->SetCaption("File(&F)");
    Saveclusterstructuredata1 = new TMenuItem(this);
    Saveclusterstructuredata1->SetName("Saveclusterstructuredata1");
    Saveclusterstructuredata1->SetCaption("Save cluster structure data");
    Saveclusterstructuredata1->OnClick = [this](TObject* s) { Saveclusterstructuredata1Click(s); };
    FileF1->Add(Saveclusterstructuredata1);
    MainMenu1->Items()->Add(FileF1);
    SetClientWidth(545);
    SetClientHeight(313);

    Panel6 = Make<TPanel>(this, this, "Panel6", 0, 278, 545, 35);
    Panel6->SetAlign(alBottom);
    Panel6->SetCaption("");
    BitBtn1 = Make<TBitBtn>(this, Panel6, "BitBtn1", 456, 5, 81, 25);
    BitBtn1->SetKind(bkCancel);
    BitBtn1->SetCaption("Close");
    BitBtn1->OnClick = [this](TObject* s) { BitBtn1Click(s); };

    Panel1 = Make<TPanel>(this, this, "Panel1", 0, 0, 185, 278);
    Panel1->SetAlign(alLeft);
    Panel1->SetCaption("");
    Panel2 = Make<TPanel>(this, Panel1, "Panel2", 0, 0, 185, 22);
    Panel2->SetAlign(alTop);
    Panel2->SetCaption("Cluster list");
    ListBox3 = Make<TListBox>(this, Panel1, "ListBox3", 0, 22, 185, 256);
    ListBox3->SetAlign(alClient);

    Panel3 = Make<TPanel>(this, this, "Panel3", 185, 0, 360, 278);
    Panel3->SetAlign(alClient);
    Panel3->SetCaption("");
    Panel4 = Make<TPanel>(this, Panel3, "Panel4", 0, 0, 360, 72);
    Panel4->SetAlign(alTop);
    Panel4->SetCaption("");
    CheckBox1 = Make<TCheckBox>(this, Panel4, "CheckBox1", 8, 6, 260, 17);
    CheckBox1->SetCaption("Rotation view  Azimuthal angle");
    CheckBox1->SetChecked(true);
    TrackBar2 = Make<TTrackBar>(this, Panel4, "TrackBar2", 8, 28, 340, 36);
    TrackBar2->SetMin(0);
    TrackBar2->SetMax(179);
    TrackBar2->SetPosition(0);
    Panel5 = Make<TPanel>(this, Panel3, "Panel5", 0, 72, 48, 206);
    Panel5->SetAlign(alLeft);
    Panel5->SetCaption("");
    Label1 = zorv2forms::MakeLabel(this, Panel5, "Label1", "Polar", 8, 4);
    TrackBar1 = Make<TTrackBar>(this, Panel5, "TrackBar1", 8, 20, 32, 180);
    TrackBar1->SetOrientation(trVertical);
    TrackBar1->SetMin(0);
    TrackBar1->SetMax(90);
    TrackBar1->SetPosition(15);
    Image1 = Make<TImage>(this, Panel3, "Image1", 48, 72, 312, 206);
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

    zorv2forms::TakeOwnersWindow(this, Owner);
    OnCreate = [this](TObject* s) { FormCreate(s); };
    OnShow = [this](TObject* s) { FormShow(s); };
    OnActivate = [this](TObject* s) { FormActivate(s); };
    OnHide = [this](TObject* s) { FormHide(s); };
    OnDeactivate = [this](TObject* s) { FormDeactivate(s); };
    DoCreate();
}

TFMViewClusterStructureX::~TFMViewClusterStructureX()
{
    if (FMViewClusterStructureX == this) FMViewClusterStructureX = nullptr;
}

void TFMViewClusterStructureX::ShowCluster()
{
    zorv2forms::FillClusterList(ListBox3, *zorvfluor::GetDoc().GetCluster());
    Show();
    BringToFront();
}

void TFMViewClusterStructureX::FormCreate(TObject*) { CenterForm(this); }

void TFMViewClusterStructureX::FormShow(TObject*) { Timer1->SetEnabled(true); }

void TFMViewClusterStructureX::FormActivate(TObject*) { Timer1->SetEnabled(true); }

void TFMViewClusterStructureX::FormHide(TObject*) { Timer1->SetEnabled(false); }

void TFMViewClusterStructureX::FormDeactivate(TObject*) { Timer1->SetEnabled(false); }

void TFMViewClusterStructureX::Timer1Timer(TObject*)
{
    if (!Visible() || TimerBusy) return;
    BusyScope busy(TimerBusy);
    if (CheckBox1->Checked())
        TrackBar2->SetPosition(TrackBar2->Position() >= 179 ? 0 : TrackBar2->Position() + 1);
    DrawClusterStructure();
}

void TFMViewClusterStructureX::Saveclusterstructuredata1Click(TObject*)
{
    if (!SaveDialog1->Execute()) return;
    VqBarnFile file(SaveDialog1->FileName(), "w");
    ExchangeClusterList(*zorvfluor::GetDoc().GetCluster(), file);
}

void TFMViewClusterStructureX::BitBtn1Click(TObject*) { Close(); }

void TFMViewClusterStructureX::DrawClusterStructure()
{
    if (DrawBusy) return;
    BusyScope busy(DrawBusy);
    try {
        const VqDocCluster& clusters = *zorvfluor::GetDoc().GetCluster();
        const int selected = ListBox3->ItemIndex();
        if (selected < 0 || selected >= static_cast<int>(clusters.size())) return;
        const VqAtomCluster& cluster = clusters[static_cast<size_t>(selected)];
        if (cluster.empty()) return;  // no emitter: the picture stays as it was
        zorv2forms::DrawClusterPicture(Image1, cluster, TrackBar2->Position(), TrackBar1->Position(), 180.0L);
    } catch (...) {
        // The picture stays as far as it was drawn.
    }
}
