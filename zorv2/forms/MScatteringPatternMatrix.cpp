/*
 * Collects the settings of a scattering pattern run from a form, starts the calculation in the
 * background and delivers its results. Two kinds of run share the same document part and the same
 * run control: a matrix over many distances, drawn as an image in a host window, and a single
 * pattern at one distance, drawn as a curve in FViewGraph. Each run checks its input, writes its
 * settings into the part and calls StartRun; the callback objects later fetch the result from that
 * part. Because the part keeps its settings between runs, each kind of run must set again what the
 * other changed. Open has to fill the phase shift list before a run can find a checked row.
 */
#include "zorv2/forms/MScatteringPatternMatrix.h"

#include <cmath>
#include <stdexcept>

#include "physics/vq_apotential.h"
#include "plot/TSData.h"
#include "plot/ViewGraph.h"
#include "vq_lib/Setcaptionstocombobox.h"
#include "vq_lib/vq_lib_pexa.h"
#include "vq_lib/vq_lib_string.h"
#include "zorv2/engine/VqDoc.h"
#include "zorv2/engine/VqDocScattering.h"
#include "zorv2/engine/VqDocScatteringPatternMatrix.h"
#include "zorv2/engine/VqScatteringPhaseShift.h"
#include "zorv2/forms/FormServices.h"

TFMScatteringPatternMatrix* FMScatteringPatternMatrix = nullptr;
// Host window that receives the matrix image. CalculateMatrix sets it for each run, and
// VqSThCallBack1::OnProgress replaces it when the window can no longer be selected; -1 until the
// first run.
int SPatternWindow = -1;

using namespace zorv2forms;

namespace {

// These live at file scope because the run control is handed their addresses and calls them after
// the click handler that started the run has returned.
VqSThCallBack1 MatrixCallBack;
VqSThCallBack2 OnePatternCallBack;

constexpr long double kPi = 3.141592653589793238462643383279502884L;

VqDocScatteringPatternMatrix& Part() { return *GetDoc()->GetScatteringPatternMatrix(); }

// The pattern type lists allow one checked record only: the calculation takes exactly one, and
// a run refused there would end without a result.
void RequireOneChecked(const std::vector<bool>& flags)
{
    // A count of zero passes here; ReadCheckedList has already thrown in that case, so after both
    // calls exactly one flag is set.
    int count = 0;
    for (bool f : flags) count += f ? 1 : 0;
    if (count > 1) throw std::logic_error("Error: Please check one phase shift.");
}

// Hands the part to the run control and starts it. Start comes last, so the part must hold all its
// settings, and the control its owner, calculation and callback, before this returns.
void StartRun(TForm* owner, VqSThCallBack* callback)
{
    VqSThControl* control = GetSThControl();
    control->Clear();
    control->SetOwner(owner);
    control->SetSThCalc(&Part());
    control->SetCallBack(callback);
    control->Start();
}

// After the end of a run: true when it finished; a failure shows its text.
bool RunFinished()
{
    // An outcome that is neither Finished nor Failed returns false without a message, so the
    // callers simply drop the result.
    const VqSThOutcome outcome = GetSThControl()->GetOutcome();
    if (outcome.kind == VqSThOutcome::Failed)
        ShowExceptionMessage(std::logic_error(outcome.message.empty() ? "Failed" : outcome.message));
    return outcome.kind == VqSThOutcome::Finished;
}

// A map into a new host window; the output window is left as it is.
void SendToNewWindow(const LDoubleMatrix& map)
{
    // The host takes its image as a VqFloatMatrix, so the long double map is converted first.
    // SPatternWindow is not changed, so the progress of a matrix run still goes to its own window.
    VqFloatMatrix image;
    AssignMatrix(image, map);
    VqPexaHost* host = GetHost();
    host->SelectWindow(host->NewWindow());
    host->SetImage(&image);
    host->Refresh();
}

}  // namespace

TFMScatteringPatternMatrix::TFMScatteringPatternMatrix(TComponent* Owner) : TForm(Owner)
{
    SetName("FMScatteringPatternMatrix");
    SetCaption("Calculation for Scattering Pattern Matrix.");
    SetControlFont(this, kGothicP, 12, kShiftJisCharset);
    SetClientWidth(630);
    SetClientHeight(365);
    // The controls must exist before DoCreate, which fires OnCreate: FormCreate selects the first
    // page of both page controls.
    CreateControls();
    TakeOwnersWindow(this, Owner);
    OnCreate = [this](TObject* s) { FormCreate(s); };
    DoCreate();
}

TFMScatteringPatternMatrix::~TFMScatteringPatternMatrix()
{
    if (FMScatteringPatternMatrix == this) FMScatteringPatternMatrix = nullptr;
}

void TFMScatteringPatternMatrix::CreateControls()
{
    // Builds a label and its edit field as one row. The label sits 3 pixels lower than the field
    // to line up with the text inside it, and its component name is derived from the field's name.
    auto edit = [this](TWinControl* parent, const char* name, const char* label, const char* text, int top) {
        MakeLabel(this, parent, (String("Label_") + name).c_str(), label, 8, top + 3);
        TEdit* e = Make<TEdit>(this, parent, name, 150, top, 90, 20);
        e->SetText(text);
        return e;
    };
    auto radio = [this](TWinControl* parent, const char* name, const char* caption,
                        std::initializer_list<const char*> items, int index, int left, int top, int width,
                        int height) {
        return MakeRadioGroup(this, parent, name, caption, items, index, {left, top, width, height});
    };
    // The handler is passed as a member pointer and bound to this form, so one helper serves all
    // the buttons.
    auto button = [this](TWinControl* parent, const char* name, const char* caption, int left, int top, int width,
                         void (TFMScatteringPatternMatrix::*handler)(TObject*)) {
        TButton* b = Make<TButton>(this, parent, name, left, top, width, 25);
        b->SetCaption(caption);
        b->OnClick = [this, handler](TObject* s) { (this->*handler)(s); };
        return b;
    };

    Panel1 = Make<TPanel>(this, this, "Panel1", 0, 0, 630, 20);
    Panel1->SetAlign(alTop);
    Panel1->SetCaption("Available Phase shift data");
    PageControl2 = Make<TPageControl>(this, this, "PageControl2", 0, 155, 630, 210);
    PageControl2->SetAlign(alBottom);
    CheckListBox1 = Make<TCheckListBox>(this, this, "CheckListBox1", 0, 20, 630, 135);
    CheckListBox1->SetAlign(alClient);

    TabSheet6 = MakePage(this, PageControl2, "TabSheet6", "Scattering Pattern Matrix");
    PageControl1 = Make<TPageControl>(this, TabSheet6, "PageControl1", 0, 0, 622, 150);
    TabSheet1 = MakePage(this, PageControl1, "TabSheet1", "Main Parameters");
    Edit1 = edit(TabSheet1, "Edit1", "Minimum distance (A)", "1.5", 6);
    Edit2 = edit(TabSheet1, "Edit2", "Maximum distane(A)", "10", 30);
    Edit3 = edit(TabSheet1, "Edit3", "Radial Step(A)", "0.02", 54);
    Edit4 = edit(TabSheet1, "Edit4", "Division along kz", "1024", 78);
    MakeLabel(this, TabSheet1, "Label_Edit4b", "分割数(1024)以上", 246, 81);

    TabSheet2 = MakePage(this, PageControl1, "TabSheet2", "Radial correction");
    // The item order is part of the logic: CalculateMatrix stores the item index directly as
    // RadialCorrectionType, so 0 is "Atomic distance" and 1 is "None", the value
    // CalculateOnePattern sets by itself.
    RadioGroup5 = radio(TabSheet2, "RadioGroup5", "Rdial correction using :",
                        {"Atomic distance", "None", "Integral", "First ring", "Gauss4"}, 0, 4, 4, 300, 116);

    TabSheet3 = MakePage(this, PageControl1, "TabSheet3", "Pattern Type");
    // The index goes through TypeFromIndex, so adding or moving items means changing that mapping
    // too. Index 5 preselects item 6). Both kinds of run read this group.
    RadioGroup2 = radio(TabSheet3, "RadioGroup2", "Scattering Pattern Type",
                        {"1) Normal ( Remove reference wave intensity |F0+FS|^2-|F0|^2)",
                         "2) Raw: (Not remove reference wave |F0+FS|^2)",
                         "3) Scattered wave only: (Not interference pattern. |FS|^2)",
                         "4) Corrected by Scattered wave ( (|F0+FS|^2-|F0|^2 - |FS|^2) / |FS|)",
                         "5) F.F. Mask Image( 1-Normalized(|FS|)", "6) Normal Masked F.F.",
                         "7) Corrected by Scattered wave and F.F. Mask."},
                        5, 4, 2, 370, 120);
    RadioGroup3 = radio(TabSheet3, "RadioGroup3", "Dual Pattern",
                        {"None", "Type 1)", "Type 2)", "Type 3)", "Type 4)", "Type 5)", "Type 6)", "Type 7)"}, 0,
                        378, 2, 150, 120);
    RadioGroup3->SetColumns(2);
    RadioGroup7 = radio(TabSheet3, "RadioGroup7", "Tripple Pattern", {"None", "Use"}, 0, 532, 2, 84, 60);

    TabSheet4 = MakePage(this, PageControl1, "TabSheet4", "Pattern Mask");
    // The item indexes of this group and of RadioGroup4 are passed unchanged to SetPatternMask and
    // SetPatternMaskDual, so their order must match what the part expects.
    RadioGroup1 = radio(TabSheet4, "RadioGroup1", "Pattern Mask (Window function)",
                        {"A) None", "B) Back scattering mas:k:max(COS(Z*3.14159),0) at theta=90",
                         "C) hann window (0.5+0.5 cos z) at z>0, 0, at z<0",
                         "D) hamming window(0.54+0.56 cos z) at z>0, 0, at z<0"},
                        0, 4, 2, 330, 90);
    RadioGroup4 = radio(TabSheet4, "RadioGroup4", "Pattern mask dual", {"A)", "B)", "C)", "D)"}, 0, 4, 94, 330,
                        30);
    RadioGroup4->SetColumns(4);
    // Choosing index 1 makes a window selected in ComboBox2 mandatory; with index 0 the combo box
    // is ignored.
    RadioGroup6 = radio(TabSheet4, "RadioGroup6", "Window function border",
                        {"z=0", "Use refernece blured scattering pattern function"}, 0, 338, 2, 278, 56);
    ComboBox2 = Make<TComboBox>(this, TabSheet4, "ComboBox2", 338, 62, 278, 20);
    ComboBox2->SetStyle(csDropDownList);
    // The list is refilled each time the box gets the focus, since host windows may have been
    // opened or closed in the meantime.
    ComboBox2->OnEnter = [this](TObject* s) { ComboBox2Enter(s); };
    MakeLabel(this, TabSheet4, "Label_Edit7", "Threshold(%)", 338, 91);
    Edit7 = Make<TEdit>(this, TabSheet4, "Edit7", 420, 88, 60, 20);
    Edit7->SetText("10");
    Button1 = button(TabSheet4, "Button1", "Show Reduce map", 338, 112, 136, &TFMScatteringPatternMatrix::Button1Click);
    Button3 = button(TabSheet4, "Button3", "Show conj map", 480, 112, 136, &TFMScatteringPatternMatrix::Button3Click);

    TabSheet5 = MakePage(this, PageControl1, "TabSheet5", "Temperature");
    auto labeled = [this](const char* name, const char* label, int top) {
        TLabeledEdit* e = new TLabeledEdit(this);
        e->SetName(name);
        e->SetParent(TabSheet5);
        e->SetBounds(8, top, 120, 20);
        e->EditLabel()->SetCaption(label);
        e->SetText("0");
        return e;
    };
    LabeledEdit1 = labeled("LabeledEdit1", "Temperature (K)", 20);
    LabeledEdit2 = labeled("LabeledEdit2", "Angular Resolution of Detector (Sigma deg)", 70);

    Button2 = button(TabSheet6, "Button2", "Calculate", 8, 154, 120, &TFMScatteringPatternMatrix::Button2Click);

    TabSheet7 = MakePage(this, PageControl2, "TabSheet7", "One scattering pattern");
    CBNormalizeI0 = Make<TCheckBox>(this, TabSheet7, "CBNormalizeI0", 8, 8, 200, 17);
    CBNormalizeI0->SetCaption("Normalized by I0");
    CBNormalizeI0->SetChecked(true);
    Edit5 = edit(TabSheet7, "Edit5", "Distance(A)", "2.35", 32);
    MakeLabel(this, TabSheet7, "Label_ComboBox1", "x-axis", 8, 59);
    ComboBox1 = Make<TComboBox>(this, TabSheet7, "ComboBox1", 150, 56, 140, 20);
    ComboBox1->SetStyle(csDropDownList);
    ComboBox1->Items()->Add("x-axis (degree)");
    ComboBox1->SetItemIndex(0);
    Edit6 = edit(TabSheet7, "Edit6", "N POINTS [分割数]", "180", 80);
    Button4 = button(TabSheet7, "Button4", "Calculate", 8, 112, 120, &TFMScatteringPatternMatrix::Button4Click);
}

// Rebuilds the list from the document, which also drops earlier check marks. Rows are added in the
// order of ListScatteringPhaseShift, so a row number is also a record index; CalculateMatrix
// relies on this to find the checked record.
bool TFMScatteringPatternMatrix::Open()
{
    CheckListBox1->Clear();
    for (const VqScatteringPhaseShift& r : GetDoc()->GetScatteringPhaseShift()->ListScatteringPhaseShift)
        CheckListBox1->Items()->Add(r.AtomName + " : Ek(eV)=" + NumberText(r.Ek_eV));
    Show();
    BringToFront();
    return true;
}

void TFMScatteringPatternMatrix::FormCreate(TObject*)
{
    PageControl1->SetActivePageIndex(0);
    PageControl2->SetActivePageIndex(0);
}

void TFMScatteringPatternMatrix::ComboBox2Enter(TObject*)
{
    // Refilling the list loses the selection, so it is restored by caption. If the window is gone
    // the selection stays at -1, and if two windows share a caption the first one is taken.
    const String remembered = ComboBox2->Text();
    VqPexaHost* host = GetHost();
    // WindowList and the combo box items are refreshed together, because CalculateMatrix uses the
    // selected item's index to look up the window in WindowList.
    WindowList = *host->GetWindowList();
    SetCaptionsToComboBox(ComboBox2, WindowList, host);
    ComboBox2->SetItemIndex(-1);
    for (int i = 0; i < ComboBox2->Items()->Count(); ++i)
        if (ComboBox2->Items()->Strings(i) == remembered) {
            ComboBox2->SetItemIndex(i);
            break;
        }
}

void TFMScatteringPatternMatrix::Button2Click(TObject*)
{
    RunCommand([this] { CalculateMatrix(); });
}

// Reads and checks all input before it writes to the part, so a malformed number, a missing
// selection or too small a distance throws and leaves the previous settings and results untouched.
// Only then are the settings stored, the run started and the output window prepared.
void TFMScatteringPatternMatrix::CalculateMatrix()
{
    VqSThControl* control = GetSThControl();
    CheckCalcNotRunning(control);
    std::vector<bool> flags;
    const int first = ReadCheckedList(flags, CheckListBox1);
    RequireOneChecked(flags);

    // The fields are in angstroms and the part works in metres: 1.5 becomes 1.5e-10.
    const double rmin = StrToFloat(Edit1->Text()) * 1e-10;
    const double rmax = StrToFloat(Edit2->Text()) * 1e-10;
    const double rstep = StrToFloat(Edit3->Text()) * 1e-10;
    // Counts grid points with both ends included, and the extra 0.5 rounds to the nearest step.
    // For 1.5 to 10 with step 0.02, 8.5 / 0.02 = 425 steps; 426.5 truncates to 426 points, and a
    // quotient of 424.9999 still gives 426.
    const int rn = static_cast<int>((rmax - rmin) / rstep + 1.5);
    // The field holds divisions, the part wants points: 1024 divisions need 1025 points.
    const int zn = StrToInt(Edit4->Text()) + 1;
    const int type = VqDocScatteringPatternMatrix::TypeFromIndex(RadioGroup2->ItemIndex());
    const int dualType = VqDocScatteringPatternMatrix::DualTypeFromIndex(RadioGroup3->ItemIndex());
    const int triple = RadioGroup7->ItemIndex();
    const int mask = RadioGroup1->ItemIndex();
    const int dualMask = RadioGroup4->ItemIndex();
    const int border = RadioGroup6->ItemIndex();
    int referenceWindow = -1;
    const double threshold = StrToFloat(Edit7->Text());
    const double temperature = StrToFloat(LabeledEdit1->Text());
    const double sigma = StrToFloat(LabeledEdit2->Text());
    // The reference window matters only for this border type; otherwise it stays -1. An index of
    // -1 means nothing is selected in the combo box.
    if (border == 1) {
        const int i = ComboBox2->ItemIndex();
        if (i < 0 || i >= WindowList.GetVectorSize())
            throw std::logic_error("Mask border is selected, but refernce image is not selected.");
        referenceWindow = WindowList.VectorAt(i);
    }

    VqDocScatteringPatternMatrix& part = Part();
    // Old results are offered only if the checked record and the whole grid are unchanged and the
    // last run was a matrix, not a pattern in degrees. Exact comparison works because the same
    // text converts to the same double, which is what was stored. Pattern type and mask are not
    // compared, so they may change while the results are reused.
    bool reuse = part.PhaseShiftFlags == flags && part.rmin == static_cast<long double>(rmin) && part.rn == rn &&
                 part.rstep == static_cast<long double>(rstep) && part.zn == zn && !part.DegreeFlag;
    if (reuse)
        reuse = MessageDlg("Use Previous calculated resuts?", mtInformation, mbYes | mbNo, 0) == mrYes;
    // Comes after the question but before the part is modified, so a distance inside a muffin-tin
    // sphere stops the run with nothing changed.
    CheckMuffinTinRadius(*GetDoc()->GetMapAPotential(), rmin);

    VqDoc* doc = GetDoc();
    doc->GetScattering()->EPS = 0.01L;
    part.SetUsePrevious(reuse);
    part.SetCheckList(flags);
    part.rmin = rmin;
    part.rn = rn;
    part.rstep = rstep;
    part.zn = zn;
    // CalculateOnePattern leaves this flag true, so it has to be reset for a matrix.
    part.DegreeFlag = false;
    part.SetPatternType(type);
    part.SetDualPatternType(dualType);
    part.SetTriplePattern(triple);
    part.SetPatternMask(mask);
    part.SetPatternMaskDual(dualMask);
    part.SetMaskBorder(border);
    part.SetReferenceWindow(referenceWindow);
    part.SetThreshold(threshold);
    part.SetParts(doc->GetScattering(), doc->GetScatteringPhaseShift());
    part.SetTemperature(temperature);
    part.SetAngularResolution(sigma);
    const int correction = RadioGroup5->ItemIndex();
    // With no item selected the index is -1, and the part keeps its former correction type.
    if (correction >= 0 && correction <= 4) part.RadialCorrectionType = correction;

    StartRun(this, &MatrixCallBack);

    // RequireOneChecked has refused more than one mark, so the first checked row is the only one,
    // and its number is the record's index.
    const VqScatteringPhaseShift& record =
        doc->GetScatteringPhaseShift()->ListScatteringPhaseShift.at(static_cast<size_t>(first));
    VqPexaHost* host = GetHost();
    // Each matrix run gets a window of its own, so the images of earlier runs stay on screen. The
    // numbers and strings below record the run's settings with the image.
    SPatternWindow = host->NewWindow();
    host->SelectWindow(SPatternWindow);
    host->SetNumber("_spattern_rmin", 0, rmin);
    host->SetNumber("_spattern_rn", 0, rn);
    host->SetNumber("_spattern_rstep", 0, rstep);
    host->SetNumber("_spattern_zn", 0, zn);
    host->SetNumber("_spattern_ek", 0, static_cast<double>(record.Ek_eV));
    host->SetString("_spattern_element", 0, record.AtomName.c_str());
    // Metres to nanometres for the axis: 1.5 angstroms, stored as 1.5e-10, is shown as 0.15.
    host->SetNumber("__Axis.X.Min", 0, rmin * 1e9);
    host->SetNumber("__Axis.X.Max", 0, rmax * 1e9);
    host->SetNumber("__Axis.Y.Min", 0, -1.0);
    host->SetNumber("__Axis.Y.Max", 0, 1.0);
    host->SetString("__Axis.X.Unit", 0, "nm");
    host->SetString("__Axis.X.Name", 0, "Atomic distance");
    host->SetString("__Axis.Y.Unit", 0, "");
    host->SetString("__Axis.Y.Name", 0, "z");
}

void TFMScatteringPatternMatrix::Button4Click(TObject*)
{
    RunCommand([this] { CalculateOnePattern(); });
}

// Uses the same part as the matrix run, reduced to a single distance: rn is 1, so the result has
// one column, which VqSThCallBack2 plots against the angle.
void TFMScatteringPatternMatrix::CalculateOnePattern()
{
    CheckCalcNotRunning(GetSThControl());
    std::vector<bool> flags;
    ReadCheckedList(flags, CheckListBox1);
    RequireOneChecked(flags);
    const long double d = static_cast<long double>(StrToFloat(Edit5->Text())) * 1e-10L;
    const int n = StrToInt(Edit6->Text()) + 1;
    const int type = VqDocScatteringPatternMatrix::TypeFromIndex(RadioGroup2->ItemIndex());

    VqDoc* doc = GetDoc();
    doc->GetScattering()->EPS = 0.01L;
    VqDocScatteringPatternMatrix& part = Part();
    // The grid differs from that of a matrix run, so older results must not be reused.
    part.SetUsePrevious(false);
    part.SetCheckList(flags);
    part.rmin = d;
    part.rn = 1;
    part.rstep = 0.1L;
    part.zn = n + 1;
    part.RadialCorrectionType = 1;
    part.DegreeFlag = true;
    part.SetPatternType(type);
    // Clears a dual pattern type that an earlier matrix run may have left in the part.
    part.SetDualPatternType(VqDocScatteringPatternMatrix::TypeNone());
    part.SetParts(doc->GetScattering(), doc->GetScatteringPhaseShift());
    StartRun(this, &OnePatternCallBack);
}

void TFMScatteringPatternMatrix::Button1Click(TObject*)
{
    RunCommand([] { SendToNewWindow(Part().GetReduceMap()); });
}

void TFMScatteringPatternMatrix::Button3Click(TObject*)
{
    RunCommand([] { SendToNewWindow(Part().GetConjMap()); });
}

void VqSThCallBack1::OnProgress()
{
    long double ek = 0;
    LDoubleMatrix matrix;
    // Without a result to show, the window keeps its present image. The energy is returned as well
    // but is not used here.
    if (!Part().GetResult(ek, matrix)) return;
    VqFloatMatrix image;
    AssignMatrix(image, matrix);
    VqPexaHost* host = GetHost();
    // Selecting fails when the window no longer exists, for example because the user closed it.
    // The new window then becomes the target for later progress too.
    if (!host->SelectWindow(SPatternWindow)) {
        SPatternWindow = host->NewWindow();
        host->SelectWindow(SPatternWindow);
    }
    host->SetImage(&image);
    host->Refresh();
}

void VqSThCallBack1::OnFinished()
{
    // A failed or stopped run has no correction factors worth storing; RunFinished has already
    // shown the text of a failure.
    if (!RunFinished()) return;
    const std::vector<long double> factors = Part().GetRadialCorrectionFactors();
    VqPexaHost* host = GetHost();
    // Factor i is stored under index i of the same name, so the window's data carries one number
    // per factor.
    for (size_t i = 0; i < factors.size(); ++i)
        host->SetNumber("_spattern_radial_correction", static_cast<int>(i), static_cast<double>(factors[i]));
    host->Refresh();
}

void VqSThCallBack2::OnFinished()
{
    RunCommand([] {
        if (!RunFinished()) return;
        long double ek = 0;
        LDoubleMatrix matrix;
        if (!Part().GetResult(ek, matrix)) return;
        // Answering no keeps the curves already in the graph, so the new pattern can be compared
        // with them.
        if (MessageDlg("Clear Graph?", mtInformation, mbYes | mbNo, 0) == mrYes) FViewGraph->ClearData();
        const LDoubleMatrix& z = Part().ZValues;
        TSData series;
        // Row j of the matrix belongs to ZValues entry j; the loop stops at the shorter of the
        // two, so neither is read past its end.
        for (int j = 0; j < matrix.GetRowSize() && j < z.GetVectorSize(); ++j) {
            TSPoint p;
            long double c = z.VectorAt(j);
            // Rounding can push a cosine slightly beyond 1 or -1, where acos would return NaN and
            // spoil the point.
            if (c > 1.0L) c = 1.0L;
            if (c < -1.0L) c = -1.0L;
            // Turns the cosine into degrees: 1 gives 0, 0 gives 90 and -1 gives 180.
            p.X() = std::acos(c) * 180.0L / kPi;
            // Columns are distances and rows are z values; with one distance only the first column
            // is read. Both indexes count from the matrix's own begin values, which need not be
            // zero.
            p.Y() = matrix.At(matrix.GetColBegin(), matrix.GetRowBegin() + j);
            series.push_back(p);
        }
        FViewGraph->AddData(series);
        FViewGraph->Show();
        FViewGraph->Redraw();
    });
}

// Appends one flag per row and returns the first checked row: marks of no, yes, no give {false,
// true, false} and 1. The flags are appended, not replaced, so callers must pass an empty vector.
// An empty list throws just like one without marks.
int ReadCheckedList(std::vector<bool>& flags, TCheckListBox* box)
{
    int first = -1;
    for (int i = 0; i < box->Count(); ++i) {
        const bool checked = box->Checked(i);
        flags.push_back(checked);
        if (checked && first < 0) first = i;
    }
    if (first < 0) throw std::logic_error("Atom is not selected");
    return first;
}

// Checks each potential in the map, not just that of the checked atom, so one unprepared entry is
// enough to refuse the run. The radius and rmin must be in the same unit, here metres. A radius
// equal to rmin passes: with rmin 1.5e-10, a radius of 1.5e-10 is accepted and 1.6e-10 throws. An
// empty map passes.
void CheckMuffinTinRadius(const VqMapAPotential& potentials, long double rmin)
{
    for (const auto& [name, potential] : potentials) {
        if (potential.r.empty())
            throw std::logic_error("Potential of " + name + " is not prepared: it has no muffin-tin radius");
        const long double radius = potential.GetMuffinTinRadius();
        if (radius > rmin)
            throw std::logic_error("Minimum distance should be larger than Muffintin Radius;" +
                                   LongDoubleToString(radius));
    }
}
