/*
 * Lets the user tick structures, choose a sphere projection and run the hologram calculation, with
 * the growing image shown in a host window. A projection button goes through StartProjection,
 * which picks the pattern, stores the selection, reads the parameters, makes the map and calls
 * RunCalculation. The calculation runs on the GUI thread, so timer ticks and button clicks are
 * handled inside it, and the file-level state tells them which pattern and host window belong to
 * the run. Stopping is by request: the Abort flag is raised and the calculation ends by itself.
 */
#include "zorvfluor/MViewXFHologram.h"

#include <functional>
#include <stdexcept>
#include <vector>

#include "vq_lib/vq_lib_builder.h"
#include "vq_lib/vq_lib_matrix.h"
#include "vq_lib/vq_lib_pexa.h"
#include "vq_lib/vq_lib_string.h"
#include "zorv2/forms/FormServices.h"
#include "zorvfluor/VqDoc.h"

TFMViewXFHologram* FMViewXFHologram = nullptr;

namespace {

using zorv2forms::Make;
using zorv2forms::MakeLabel;

// The pattern part of the last projection button, and the host window of the current run
// (-1 until its first tick makes it).
VqDocPattern* CurrentPattern = nullptr;
int ResultWindow = -1;
// A projection button pressed during a run's message-loop turn starts nothing.
bool Running = false;
// The plug-in was released during the current run.
bool Released = false;

// Raises the flag just while a run is in progress, so closing an idle window leaves Abort
// untouched.
void StopRun()
{
    if (Running) zorvfluor::GetDoc().GetXFH()->Abort = true;
}

}  // namespace

TFMViewXFHologram::TFMViewXFHologram(TComponent* Owner) : TForm(Owner)
{
    SetName("FMViewXFHologram");
    SetCaption("XFH Pattern");
    SetClientWidth(420);
    SetClientHeight(420);

    Panel1 = Make<TPanel>(this, this, "Panel1", 0, 0, 420, 33);
    Panel1->SetAlign(alTop);
    Panel1->SetCaption("");
    Button3 = Make<TButton>(this, Panel1, "Button3", 8, 4, 90, 25);
    Button3->SetCaption("Select all");
    Button3->OnClick = [this](TObject* s) { Button3Click(s); };

    PageControl1 = Make<TPageControl>(this, this, "PageControl1", 0, 220, 420, 200);
    PageControl1->SetAlign(alBottom);
    TabSheet1 = zorv2forms::MakePage(this, PageControl1, "TabSheet1", "Single image");
    Panel2 = Make<TPanel>(this, TabSheet1, "Panel2", 0, 132, 412, 40);
    Panel2->SetAlign(alBottom);
    Panel2->SetCaption("");
    Label1 = MakeLabel(this, Panel2, "Label1", "Progress:", 8, 12);
    Button1 = Make<TButton>(this, Panel2, "Button1", 246, 8, 75, 25);
    Button1->SetCaption("Terminate");
    Button1->OnClick = [this](TObject* s) { Button1Click(s); };
    BitBtn1 = Make<TBitBtn>(this, Panel2, "BitBtn1", 328, 8, 75, 25);
    BitBtn1->SetKind(bkCancel);
    BitBtn1->SetCaption("Close");
    BitBtn1->OnClick = [this](TObject* s) { BitBtn1Click(s); };
    PageControl2 = Make<TPageControl>(this, TabSheet1, "PageControl2", 0, 0, 412, 132);
    PageControl2->SetAlign(alClient);

    CheckListBox1 = Make<TCheckListBox>(this, this, "CheckListBox1", 0, 33, 420, 187);
    CheckListBox1->SetAlign(alClient);

    // One tab per projection: a title, its edits (label, default) and a Calculate button.
    struct EditSpec {
        // References to the form's own pointer members, so that creating the controls in the
        // lambda below fills Label3, Edit3 and the others directly.
        TLabel*& label;
        TEdit*& edit;
        const char* labelName;
        const char* editName;
        const char* caption;
        const char* text;
    };
    auto tab = [this](TTabSheet*& sheet, TLabel*& titleLabel, TButton*& button, const char* sheetName,
                      const char* caption, const char* titleName, const char* buttonName,
                      std::vector<EditSpec> edits, void (TFMViewXFHologram::*handler)(TObject*)) {
        sheet = zorv2forms::MakePage(this, PageControl2, sheetName, caption);
        titleLabel = MakeLabel(this, sheet, titleName, caption, 8, 6);
        // The rows start at 28 and are 28 pixels apart, so on the Gnomonic page "Max Angle" sits
        // at 28 and "Image Pix size" at 56. Each label is set 4 pixels lower than its edit to line
        // up with the text.
        int top = 28;
        for (EditSpec& e : edits) {
            e.label = MakeLabel(this, sheet, e.labelName, e.caption, 8, top + 4);
            e.edit = Make<TEdit>(this, sheet, e.editName, 120, top, 80, 21);
            e.edit->SetText(e.text);
            top += 28;
        }
        button = Make<TButton>(this, sheet, buttonName, 300, 28, 90, 25);
        button->SetCaption("Calculate");
        button->OnClick = [this, handler](TObject* s) { (this->*handler)(s); };
    };
    tab(TabAzimuthal, LabelAzimuthal, ButtonAzimuthal, "TabAzimuthal", "Azimuthal equidistant", "LabelAzimuthal",
        "ButtonAzimuthal", {{Label3, Edit3, "Label3", "Edit3", "Degree/Pix = ", "1"}},
        &TFMViewXFHologram::ButtonAzimuthalClick);
    tab(TabGnomonic, LabelGnomonic, ButtonGnomonic, "TabGnomonic", "Gnomonic", "LabelGnomonic", "ButtonGnomonic",
        {{Label7, Edit7, "Label7", "Edit7", "Max Angle", "60"}, {LabelDP, EditDP, "LabelDP", "EditDP", "Image Pix size", "100"}},
        &TFMViewXFHologram::ButtonGnomonicClick);
    tab(TabStereo, LabelStereo, ButtonStereo, "TabStereo", "Stereographic", "LabelStereo", "ButtonStereo",
        {{LabelSPMaxAngle, EditSPMaxAngle, "LabelSPMaxAngle", "EditSPMaxAngle", "Max Polar Angle", "90"},
         {LabelSPPixSize, EditSPPixSize, "LabelSPPixSize", "EditSPPixSize", "Image Pix size", "100"}},
        &TFMViewXFHologram::ButtonStereoClick);
    tab(TabOrthographic, LabelOrthographic, ButtonOrthographic, "TabOrthographic", "Orthographic",
        "LabelOrthographic", "ButtonOrthographic", {{Label16, Edit16, "Label16", "Edit16", "Image Pix size", "100"}},
        &TFMViewXFHologram::ButtonOrthographicClick);
    tab(TabCylindrical, LabelCylindrical, ButtonCylindrical, "TabCylindrical", "Equidistant cylindrical",
        "LabelCylindrical", "ButtonCylindrical", {{Label10, Edit10, "Label10", "Edit10", "Degree/Pix =", "1"}},
        &TFMViewXFHologram::ButtonCylindricalClick);

    Timer1 = new TTimer(this);
    Timer1->SetName("Timer1");
    // The timer stays off until RunCalculation turns it on, so there are no ticks outside a run.
    Timer1->SetEnabled(false);
    Timer1->SetInterval(2000);
    Timer1->OnTimer = [this](TObject* s) { Timer1Timer(s); };
    OnClose = [this](TObject* s, TCloseAction& action) { FormClose(s, action); };

    zorv2forms::TakeOwnersWindow(this, Owner);
    DoCreate();
}

TFMViewXFHologram::~TFMViewXFHologram()
{
    if (FMViewXFHologram == this) FMViewXFHologram = nullptr;
}

bool TFMViewXFHologram::Open()
{
    FillStructureList();
    Show();
    return true;
}

void TFMViewXFHologram::FillStructureList()
{
    // The list is rebuilt from the document at each Open, which drops earlier check marks. Row i
    // stands for cluster i, counted from 0: three clusters give Structure:0 to Structure:2.
    CheckListBox1->Items()->Clear();
    const size_t n = zorvfluor::GetDoc().GetCluster()->size();
    for (size_t i = 0; i < n; ++i) CheckListBox1->Items()->Add("Structure:" + LongToString(static_cast<int32_t>(i)));
}

void TFMViewXFHologram::ApplySelection()
{
    // One flag is kept for every row, not a list of chosen indices: rows 0 and 2 ticked out of
    // three give {true, false, true}. The position in the vector is what ties a flag to its
    // cluster.
    std::vector<bool> flags;
    bool any = false;
    for (int i = 0; i < CheckListBox1->Count(); ++i) {
        flags.push_back(CheckListBox1->Checked(i));
        any = any || flags.back();
    }
    // Thrown before the pattern is touched, so its previous flags survive. An empty list ends here
    // too.
    if (!any) throw std::logic_error("List of Structure is not selected");
    CurrentPattern->Selected = flags;
}

// Needs CurrentPattern set, its flags applied and its map made, which StartProjection does
// beforehand. The call returns after the whole calculation and, unless the plug-in was released,
// after the closing message.
void TFMViewXFHologram::RunCalculation(TButton* button)
{
    zorvfluor::VqDoc& doc = zorvfluor::GetDoc();
    // Forgetting the last window makes the first update of this run open a new one, so an earlier
    // result is not overwritten.
    ResultWindow = -1;
    Running = true;
    Released = false;
    button->SetEnabled(false);
    Timer1->SetEnabled(true);
    try {
        // Clicks and ticks handled during this call see Running as true. That is what makes the
        // other projection buttons do nothing and lets FormClose request a stop.
        doc.GetXFH()->CalculateHologram(*CurrentPattern, *doc.GetCluster());
    } catch (...) {
        // No more ticks after a failed run: its window may be gone and another one selected.
        Timer1->SetEnabled(false);
        Running = false;
        button->SetEnabled(true);
        // The state is restored before the exception goes on to StartProjection, which shows it if
        // it is a std::logic_error.
        throw;
    }
    Timer1->SetEnabled(false);
    Running = false;
    // A released plug-in calls its host no more and asks nothing.
    if (!Released) {
        // One last update by hand brings the image to its final state. It also opens the result
        // window for a run that ended before the first 2000 ms tick.
        Timer1Timer(Timer1);
        MessageDlg("Finished", mtInformation, mbOK);
    }
    button->SetEnabled(true);
}

bool TFMViewXFHologram::ReleaseDuringRun()
{
    // Running is not cleared here, because RunCalculation is still active further down the stack
    // and does that itself when the calculation returns.
    if (!Running) return false;
    Released = true;
    StopRun();
    return true;
}

namespace {

// The steps of every projection button: the part, the selection, its parameters, a fresh map,
// the run. Refused while a run is in progress.
void StartProjection(TFMViewXFHologram* form, VqDocPattern* part, TButton* button,
                     const std::function<void()>& readParameters)
{
    // The test comes before CurrentPattern is changed, since the ticks of an active run read that
    // pointer and would otherwise show another pattern.
    if (Running) return;
    try {
        // ApplySelection writes into CurrentPattern, so this must be set first. The parameters are
        // read before MakeScreen so that the new map is made with them, and a failure in any step
        // skips the run.
        CurrentPattern = part;
        form->ApplySelection();
        readParameters();
        part->MakeScreen();
        form->RunCalculation(button);
    } catch (const std::logic_error& e) {
        ShowExceptionMessage(e);
    }
}

}  // namespace

void TFMViewXFHologram::ButtonAzimuthalClick(TObject*)
{
    VqDocPattern_AzimuthalEquidistant* part = zorvfluor::GetDoc().GetPatternAzimuthalEquidistant();
    // The edit is read inside the lambda, so this happens after the Running test and within the
    // try block of StartProjection. Capturing by reference is sound because the lambda is called
    // before StartProjection returns.
    StartProjection(this, part, ButtonAzimuthal, [&] { part->SetStep(StrToFloat(Edit3->Text())); });
}

void TFMViewXFHologram::ButtonGnomonicClick(TObject*)
{
    VqDocPattern_Kelvo* part = zorvfluor::GetDoc().GetPatternKelvo();
    StartProjection(this, part, ButtonGnomonic, [&] {
        const double maxAngle = StrToFloat(Edit7->Text());
        part->SetMaxAngle(maxAngle);
        part->SetImageSize(StrToInt(EditDP->Text()));
    });
}

void TFMViewXFHologram::ButtonStereoClick(TObject*)
{
    VqDocPattern_StereoProjection* part = zorvfluor::GetDoc().GetPatternStereoProjection();
    StartProjection(this, part, ButtonStereo, [&] {
        part->SetMaxAngle(StrToFloat(EditSPMaxAngle->Text()));
        part->SetImageSize(StrToInt(EditSPPixSize->Text()));
    });
}

void TFMViewXFHologram::ButtonOrthographicClick(TObject*)
{
    VqDocPattern_Orthographic* part = zorvfluor::GetDoc().GetPatternOrthographic();
    StartProjection(this, part, ButtonOrthographic, [&] { part->SetImageSize(StrToInt(Edit16->Text())); });
}

void TFMViewXFHologram::ButtonCylindricalClick(TObject*)
{
    // Tested here as well, because the edit is read before StartProjection gets the chance to
    // refuse.
    if (Running) return;
    VqDocPattern_EquidistantCylindrical* part = zorvfluor::GetDoc().GetPatternEquidistantCylindrical();
    // The step is read before the selection is applied, through a single-precision float.
    const float step = static_cast<float>(StrToFloat(Edit10->Text()));
    StartProjection(this, part, ButtonCylindrical, [&] { part->SetStep(step); });
}

void TFMViewXFHologram::Timer1Timer(TObject*)
{
    // Does nothing until there is a pattern with at least one layer. Only layer 0 is sent to the
    // host, converted to a VqFloatMatrix.
    if (CurrentPattern == nullptr || CurrentPattern->SphereMap.layers.empty()) return;
    VqFloatMatrix image;
    AssignMatrix(image, CurrentPattern->SphereMap.layers[0]);
    const VqDocXFH& xfh = *zorvfluor::GetDoc().GetXFH();
    VqPexaHost* host = zorvfluor::GetHost();
    // A window the user closed during the run is made anew, so the image lands in no other one.
    if (ResultWindow != -1 && host->SelectWindow(ResultWindow)) {
        host->SetImage(&image);
    } else {
        ResultWindow = host->NewWindow();
        host->SelectWindow(ResultWindow);
        host->SetImage(&image);
        host->SetTitle("Pattern");
        // The title, energy, factors and projection name are written once, when the window is
        // made. Later ticks replace the image alone.
        host->SetNumber("__XFH.PhotonEnergy_eV", 0, static_cast<double>(xfh.PhotonEnergy_eV));
        host->SetNumber("__XFH.F1", 0, static_cast<double>(xfh.F1));
        host->SetNumber("__XFH.F2", 0, static_cast<double>(xfh.F2));
        host->SetString("__SphereProjection.Name", 0, CurrentPattern->SphereMap.GetName().c_str());
    }
    host->Refresh();
    // The indices are raised by one for display: index 0 with a count of 3 reads 1/3.
    Label1->SetCaption("Progress: Cluster=" + LongToString(xfh.ClusterIndex + 1) + "/" +
                       LongToString(xfh.ClusterCount) + "; Atoms=" + LongToString(xfh.AtomIndex + 1) + "/" +
                       LongToString(xfh.AtomCount));
}

void TFMViewXFHologram::Button1Click(TObject*) { zorvfluor::GetDoc().GetXFH()->Abort = true; }

void TFMViewXFHologram::Button3Click(TObject*)
{
    // Changes the check marks alone. The pattern's flags follow when a projection button is
    // pressed.
    for (int i = 0; i < CheckListBox1->Count(); ++i) CheckListBox1->SetChecked(i, true);
}

// Close fires OnClose, so this button also stops a run through FormClose.
void TFMViewXFHologram::BitBtn1Click(TObject*) { Close(); }

void TFMViewXFHologram::FormClose(TObject*, TCloseAction&) { StopRun(); }
