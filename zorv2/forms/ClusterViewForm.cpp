/*
 * Builds a window that lists atomic clusters and shows the selected one as a picture redrawn by a
 * timer. The constructor places the controls and wires the events; showing or activating the form
 * starts the timer, hiding or deactivating it stops the timer. A tick moves the azimuth bar and
 * then calls DrawOnTick, which the derived form supplies, while DrawSelected draws from the list
 * selection, both track bars and the settings. Clusters() is pure virtual here, so it must not be
 * called before the derived object exists; the list is therefore filled in FillAndShow.
 */
#include "zorv2/forms/ClusterViewForm.h"

#include "vq_lib/vq_lib_string.h"
#include "vq_lib/vq_lib_xml.h"
#include "zorv2/forms/FormServices.h"

namespace zorv2forms {

namespace {

// Clears a busy flag on every way out of a scope.
struct BusyScope {
    // Sets the flag without testing it, so the caller tests first; a nested scope on the same flag
    // would clear it while the outer one still runs.
    explicit BusyScope(bool& f) : flag(f) { flag = true; }
    ~BusyScope() { flag = false; }
    bool& flag;
};

}  // namespace

TClusterViewForm::TClusterViewForm(TComponent* Owner, const ClusterViewSettings& settings)
    : TForm(Owner), settings_(settings)
{
    const ClusterViewSettings& s = settings;
    SetName(s.formName);
    SetCaption("View of atomic cluster");
    SetBorderIcons(biSystemMenu);
    if (s.gothicFont) SetControlFont(this, kGothicP, 12, kShiftJisCharset);

    MainMenu1 = new TMainMenu(this);
    MainMenu1->SetName("MainMenu1");
    fileMenu_ = MakeMenuItem(this, s.fileMenuName, "File(&F)");
    Saveclusterstructuredata1 = MakeMenuItem(this, "Saveclusterstructuredata1", "Save cluster structure data",
                                             [this](TObject* o) { Saveclusterstructuredata1Click(o); });
    fileMenu_->Add(Saveclusterstructuredata1);
    MainMenu1->Items()->Add(fileMenu_);
    SetClientWidth(545);
    SetClientHeight(s.clientHeight);

    // With a clientHeight of 400, body is 365 and below is 293. The height must exceed 107, the
    // two panels together, for the picture to have any room.
    const int body = s.clientHeight - 35;  // above the bottom panel
    const int below = body - 72;           // below the angle panel
    Panel6 = Make<TPanel>(this, this, "Panel6", 0, body, 545, 35);
    Panel6->SetAlign(alBottom);
    Panel6->SetCaption("");
    BitBtn1 = Make<TBitBtn>(this, Panel6, "BitBtn1", 456, 5, 81, 25);
    BitBtn1->SetKind(s.closeKind);
    BitBtn1->SetCaption(s.closeCaption);
    BitBtn1->OnClick = [this](TObject* o) { BitBtn1Click(o); };

    Panel1 = Make<TPanel>(this, this, "Panel1", 0, 0, 185, body);
    Panel1->SetAlign(alLeft);
    Panel1->SetCaption("");
    Panel2 = Make<TPanel>(this, Panel1, "Panel2", 0, 0, 185, 22);
    Panel2->SetAlign(alTop);
    Panel2->SetCaption("Cluster list");
    ListBox3 = Make<TListBox>(this, Panel1, "ListBox3", 0, 22, 185, body - 22);
    ListBox3->SetAlign(alClient);

    Panel3 = Make<TPanel>(this, this, "Panel3", 185, 0, 360, body);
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
    // DrawSelected hands this position to DrawClusterPicture, which doubles it, so 0 to 179 covers
    // 0 to 358 degrees in steps of 2 and the wrap to 0 continues the turn evenly.
    TrackBar2->SetMax(179);
    TrackBar2->SetPosition(0);
    Panel5 = Make<TPanel>(this, Panel3, "Panel5", 0, 72, s.polarPanelWidth, below);
    Panel5->SetAlign(alLeft);
    Panel5->SetCaption("");
    Label1 = MakeLabel(this, Panel5, "Label1", "Polar", s.labelLeft, s.labelTop);
    TrackBar1 = Make<TTrackBar>(this, Panel5, "TrackBar1", s.polarLeft, s.polarTop, 32, s.polarHeight);
    TrackBar1->SetOrientation(trVertical);
    TrackBar1->SetMin(0);
    // Doubled in the same way, 0 to 90 covers 0 to 180 degrees; the starting 15 means 30 degrees.
    TrackBar1->SetMax(90);
    TrackBar1->SetPosition(15);
    Image1 = Make<TImage>(this, Panel3, "Image1", s.polarPanelWidth, 72, 360 - s.polarPanelWidth, below);
    Image1->SetAlign(alClient);

    Timer1 = new TTimer(this);
    Timer1->SetName("Timer1");
    // In milliseconds: the 180 azimuth positions take at least 9 seconds for a full turn.
    Timer1->SetInterval(50);
    Timer1->OnTimer = [this](TObject* o) { Timer1Timer(o); };
    SaveDialog1 = new TSaveDialog(this);
    SaveDialog1->SetName("SaveDialog1");
    SaveDialog1->SetDefaultExt("xml_cl");
    SaveDialog1->SetFileName("cluster");
    SaveDialog1->SetFilter("*.xml_cl|*.xml_cl|XML|*.xml|*.*|*.*");

    TakeOwnersWindow(this, Owner);
    // DoCreate raises OnCreate, so the handlers are assigned before it, and FormCreate centres a
    // form whose size is already set.
    OnCreate = [this](TObject* o) { FormCreate(o); };
    OnShow = [this](TObject* o) { FormShow(o); };
    OnActivate = [this](TObject* o) { FormActivate(o); };
    OnHide = [this](TObject* o) { FormHide(o); };
    OnDeactivate = [this](TObject* o) { FormDeactivate(o); };
    DoCreate();
}

void TClusterViewForm::FillAndShow()
{
    // Filled before the form is shown, so the first tick finds a selection if the document has a
    // cluster.
    FillClusterList(ListBox3, Clusters());
    Show();
    BringToFront();
}

void TClusterViewForm::FormCreate(TObject*) { CenterForm(this); }

void TClusterViewForm::FormShow(TObject*) { Timer1->SetEnabled(true); }

void TClusterViewForm::FormActivate(TObject*) { Timer1->SetEnabled(true); }

void TClusterViewForm::FormHide(TObject*) { Timer1->SetEnabled(false); }

void TClusterViewForm::FormDeactivate(TObject*) { Timer1->SetEnabled(false); }

void TClusterViewForm::Timer1Timer(TObject*)
{
    // A tick that comes while an earlier one is still at work is dropped, not queued, and the
    // azimuth does not advance for it.
    if (!Visible() || tickBusy_) return;
    BusyScope busy(tickBusy_);
    // With the box unchecked the bar stays where the user put it, but DrawOnTick is still called.
    if (CheckBox1->Checked())
        TrackBar2->SetPosition(TrackBar2->Position() >= 179 ? 0 : TrackBar2->Position() + 1);
    DrawOnTick();
}

void TClusterViewForm::Saveclusterstructuredata1Click(TObject*)
{
    // The file is opened only after the dialog is confirmed, so cancelling touches nothing on
    // disk.
    if (!SaveDialog1->Execute()) return;
    VqBarnFile file(SaveDialog1->FileName(), "w");
    ExchangeClusterList(Clusters(), file);
}

void TClusterViewForm::BitBtn1Click(TObject*) { Close(); }

void TClusterViewForm::DrawSelected()
{
    // This flag is separate from tickBusy_ because a derived form can call DrawSelected outside a
    // tick.
    if (drawBusy_) return;
    BusyScope busy(drawBusy_);
    try {
        const VqDocCluster& clusters = Clusters();
        const int selected = ListBox3->ItemIndex();
        // The index is negative when nothing is selected, and the list is a snapshot from
        // FillAndShow, so the document may hold fewer clusters by now.
        if (selected < 0 || selected >= static_cast<int>(clusters.size())) return;
        const VqAtomCluster& cluster = clusters[static_cast<size_t>(selected)];
        // With the setting off, an empty cluster goes on and leaves a blank white picture.
        if (settings_.keepPictureOfEmpty && cluster.empty()) return;
        DrawClusterPicture(Image1, cluster, TrackBar2->Position(), TrackBar1->Position(), settings_.thirdAngle);
    } catch (...) {
        // The picture stays as far as it was drawn; the next tick draws again.
    }
}

}  // namespace zorv2forms
