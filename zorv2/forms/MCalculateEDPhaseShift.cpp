/*
 * Drives a test panel that reads energies, atomic numbers and distances from its edits, runs
 * scattering calculations on one shared VqDocCrossElement record and shows the results as curves
 * or maps. A study handler wraps its work in RunCommand, reads the edits, usually asks for a work
 * folder, fills the record, calls a calculation and draws. Settings stay in the record between
 * studies, so a handler must set what its calculation depends on before calling it. Long loops
 * redraw after each step and serve window messages while a scoped guard disables the study
 * buttons. Lengths are typed in angstroms, held in metres and plotted or saved in nanometres.
 */
#include "zorv2/forms/MCalculateEDPhaseShift.h"

#include <cmath>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "platform/vcl/Clipbrd.h"
#include "vq_lib/Vq_lib_csv.h"
#include "vq_lib/vq_lib_pexa.h"
#include "vq_lib/vq_lib_string.h"
#include "zorv2/engine/VqDoc.h"
#include "zorv2/forms/FormServices.h"

TFMCalculateEDPhaseShift* FMCalculateEDPhaseShift = nullptr;

namespace {

using zorv2forms::Make;
using zorv2forms::MakeLabel;
using zorv2forms::RunCommand;

constexpr long double kAngstrom = 1e-10L;
// Sets both the number of waves drawn in plot 1 and the number of columns collected per energy.
// Orders that a calculation does not deliver are filled with 0.
constexpr int kPhaseShiftOrders = 80;   // l = 0 .. 79 in the energy dependence
constexpr int kSavedWaves = 50;         // waves of plot 1 that "Save plotted 1D data" writes
constexpr int kLastElement = 83;        // the element loops end at bismuth
// A position found below this ends the position-shift loops.
constexpr long double kShortestPosition = 1.6e-10L;
constexpr float kShiftMapFill = -0.15f;

// Keeps the record in a function-local static, built on first use and destroyed at program exit.
// It returns the pointer itself by reference so that GetCrossElement can fill it.
std::unique_ptr<VqDocCrossElement>& CrossElementHolder()
{
    static std::unique_ptr<VqDocCrossElement> record;
    return record;
}

// Text that is not a number makes StrToFloat throw. The handlers call this inside their RunCommand
// lambda, so the exception ends the study there.
long double ReadFloat(const TEdit* edit)
{
    return StrToFloat(edit->Text());
}

int ReadInt(const TEdit* edit)
{
    return StrToInt(edit->Text());
}

// Converts an edit in angstroms to metres: "3" becomes 3e-10. Energies, temperature and angular
// resolution go through ReadFloat instead, because they must not be scaled.
long double ReadLength(const TEdit* edit)
{
    return ReadFloat(edit) * kAngstrom;
}

// Has to run before any loop of the form Z += step: a step of 0 would repeat the same element and
// a negative one would move away from the end value. Button9Click also divides by the step, so the
// check protects that division too.
void CheckElementStep(int step)
{
    if (step <= 0) throw std::logic_error("Step for element should be positive");
}

// The curve of plot 1 drawn afresh: wave 0 with point marks.
void DrawOneCurve(VqFGraph& plot, TImage* image, const std::vector<long double>& x,
                  const std::vector<long double>& y)
{
    // ClearData comes before the new wave because an earlier study may have left more waves
    // behind, up to 80 from the energy dependence. Button7Click reads the waves back from the plot
    // and would otherwise save old curves beside the new one.
    plot.SetImage(image);
    plot.ClearData();
    plot.SetWave(0, x, y);
    plot.SetWaveMarks(0);
    plot.Draw();
}

// Sends a matrix to the host as a new window, optionally titled.
void SendImage(const VqFloatMatrix& m, const char* title)
{
    // SetImage and SetTitle name no window, so the new window has to be selected first. The matrix
    // goes over by address; Button13Click passes a local one, which lives only until its lambda
    // ends.
    VqPexaHost* host = GetHost();
    const int window = host->NewWindow();
    host->SelectWindow(window);
    host->SetImage(&m);
    if (title) host->SetTitle(title);
    host->Refresh();
}

// The study buttons stay disabled while a loop serves window messages, so that no study starts
// inside another; "Stop" stays enabled.
class StudiesDisabled {
public:
    // Disables at construction and enables in the destructor, so the buttons come back after a
    // normal end, a break out of a loop or an exception such as the one Stop causes. Copying is
    // deleted because a second copy would enable the buttons as soon as it died.
    explicit StudiesDisabled(std::function<void(bool)> set) : set_(std::move(set)) { set_(false); }
    ~StudiesDisabled() { set_(true); }
    StudiesDisabled(const StudiesDisabled&) = delete;
    StudiesDisabled& operator=(const StudiesDisabled&) = delete;

private:
    std::function<void(bool)> set_;
};

}  // namespace

// Creates the record on the first call and returns the same object afterwards. Energy,
// temperature, folder prefix and the other settings written by one study are therefore still there
// when the next one starts.
VqDocCrossElement& GetCrossElement()
{
    std::unique_ptr<VqDocCrossElement>& record = CrossElementHolder();
    if (!record) record = std::make_unique<VqDocCrossElement>();
    return *record;
}

// CreateControls must run before the plots are attached, since it creates Image1 and Image2. The
// client height of 659 is the panel's 417 plus the images' 242.
TFMCalculateEDPhaseShift::TFMCalculateEDPhaseShift(TComponent* Owner) : TForm(Owner)
{
    SetName("FMCalculateEDPhaseShift");
    SetCaption("Test panel");
    SetPosition(poMainFormCenter);
    Font()->SetName("Tahoma");
    CreateControls();
    SetClientWidth(880);
    SetClientHeight(659);
    Plot1.SetImage(Image1);
    Plot2.SetImage(Image2);
    zorv2forms::TakeOwnersWindow(this, Owner);
    DoCreate();
}

TFMCalculateEDPhaseShift::~TFMCalculateEDPhaseShift()
{
    // The global pointer is cleared only when it refers to this instance, so destroying another
    // instance of the form leaves it valid.
    if (FMCalculateEDPhaseShift == this) FMCalculateEDPhaseShift = nullptr;
}

void TFMCalculateEDPhaseShift::CreateControls()
{
    Panel2 = Make<TPanel>(this, this, "Panel2", 0, 0, 880, 417);
    Panel2->SetAlign(alTop);
    Panel2->SetHeight(417);
    // The chart hard-codes the tops of the edits and the order of the buttons made below. Moving
    // an edit or inserting a button means changing the bus table in CreateFlowChart as well.
    CreateFlowChart();

    Label2 = MakeLabel(this, Panel2, "Label2", "Calculate CROSS TERM OF ELEMENT", 8, 4);
    auto labeled = [this](const char* name, const char* caption, const char* text, int top) {
        TLabeledEdit* e = Make<TLabeledEdit>(this, Panel2, name, 8, top, 180, 21);
        e->EditLabel()->SetCaption(caption);
        e->SetText(text);
        return e;
    };
    LabeledEdit1 = labeled("LabeledEdit1", "Kinetic Energy", "600", 36);
    LabeledEdit2 = labeled("LabeledEdit2", "Atomic Number for One hologram", "6", 76);
    LabeledEdit3 = labeled("LabeledEdit3", "Atomic distance(A)", "3", 116);
    LabeledEdit4 = labeled("LabeledEdit4", "Atomic Number for Analysis function", "14", 156);
    LabeledEdit6 = labeled("LabeledEdit6", "Atomic Distance Min(A)", "2", 196);
    LabeledEdit7 = labeled("LabeledEdit7", "Atomic Distance Max(A)", "5", 236);
    LabeledEdit8 = labeled("LabeledEdit8", "Atomic Distance Step(A)", "0.1", 276);
    LabeledEdit5 = labeled("LabeledEdit5", "Step for element", "8", 316);
    LabeledEdit9 = labeled("LabeledEdit9", "End Of Atomic Number", "60", 356);

    auto edit = [this](const char* name, const char* text, int left, int top) {
        TEdit* e = Make<TEdit>(this, Panel2, name, left, top, 120, 21);
        e->SetText(text);
        return e;
    };
    Label4 = MakeLabel(this, Panel2, "Label4", "Angular resolution (Sigma) degree", 208, 20);
    Edit1 = edit("Edit1", "0", 208, 36);
    Label5 = MakeLabel(this, Panel2, "Label5", "Temperature", 208, 60);
    Edit2 = edit("Edit2", "0", 208, 76);
    CheckBox1 = Make<TCheckBox>(this, Panel2, "CheckBox1", 208, 104, 160, 17);
    CheckBox1->SetCaption("Use degree scale");
    RadioGroup1 = Make<TRadioGroup>(this, Panel2, "RadioGroup1", 208, 126, 250, 84);
    RadioGroup1->SetCaption("Type of analysis function");
    RadioGroup1->Items()->Add("Original function");
    RadioGroup1->Items()->Add("Remove Gaussian type");
    RadioGroup1->Items()->Add("Add Window function and Remove Gaussian");
    RadioGroup1->Rebuild();
    // Index 2 needs the third item to exist already. The handlers store this index unchanged as
    // the record's AnalysisType, so the order in which the items are added carries meaning and is
    // not just layout.
    RadioGroup1->SetItemIndex(2);
    Label3 = MakeLabel(this, Panel2, "Label3", "Position shift value", 208, 218);
    Label1 = MakeLabel(this, Panel2, "Label1", "Begin energy(eV)", 208, 240);
    Edit3 = edit("Edit3", "100", 208, 256);
    Label6 = MakeLabel(this, Panel2, "Label6", "End energy(eV)", 208, 280);
    Edit4 = edit("Edit4", "1000", 208, 296);
    Label7 = MakeLabel(this, Panel2, "Label7", "Step (LOG)", 208, 320);
    Edit5 = edit("Edit5", "0.1", 208, 336);
    Label8 = MakeLabel(this, Panel2, "Label8", "EPS", 208, 360);
    Edit6 = edit("Edit6", "1.0E-6", 208, 376);

    int row = 0;
    // Each call takes the next row, 28 pixels below the last, so the order of the calls fixes both
    // the position and the index used by the flow chart: Button6 is the fifth call, index 4, at
    // top 8 + 28 * 4 = 120. The click closure captures the handler by value and leaves out row,
    // which is gone once CreateControls returns.
    auto button = [this, &row](const char* name, const char* caption,
                               void (TFMCalculateEDPhaseShift::*handler)(TObject*)) {
        TButton* b = Make<TButton>(this, Panel2, name, 560, 8 + 28 * row++, 312, 25);
        b->SetCaption(caption);
        b->OnClick = [this, handler](TObject* Sender) { (this->*handler)(Sender); };
        return b;
    };
    Button3 = button("Button3", "Create potentials for all elements", &TFMCalculateEDPhaseShift::Button3Click);
    Button4 = button("Button4", "Calculate phase shifts", &TFMCalculateEDPhaseShift::Button4Click);
    Calculate = button("Calculate", "Calc Energy dependence of phaseshifts", &TFMCalculateEDPhaseShift::CalculateClick);
    Button1 = button("Button1", "Stop", &TFMCalculateEDPhaseShift::Button1Click);
    Button6 = button("Button6", "Calculste SPattern(COS theta)", &TFMCalculateEDPhaseShift::Button6Click);
    Button12 = button("Button12", "Daw Temperature", &TFMCalculateEDPhaseShift::Button12Click);
    Button2 = button("Button2", "Calc SPattern changing element", &TFMCalculateEDPhaseShift::Button2Click);
    Button11 = button("Button11", "Calc Atomic image line shape", &TFMCalculateEDPhaseShift::Button11Click);
    Button5 = button("Button5", "Calculate VS Atomic image line shape with Position shift",
                     &TFMCalculateEDPhaseShift::Button5Click);
    Button8 = button("Button8", "Calculate Position Shifts for a element", &TFMCalculateEDPhaseShift::Button8Click);
    Button9 = button("Button9", "Calculate 2D map of Shifts", &TFMCalculateEDPhaseShift::Button9Click);
    Button10 = button("Button10", "VS map position dependence", &TFMCalculateEDPhaseShift::Button10Click);
    Button7 = button("Button7", "Save plotted 1D data", &TFMCalculateEDPhaseShift::Button7Click);
    Button13 = button("Button13", "Create image", &TFMCalculateEDPhaseShift::Button13Click);

    Image1 = Make<TImage>(this, this, "Image1", 0, 417, 400, 242);
    Image2 = Make<TImage>(this, this, "Image2", 400, 417, 400, 242);
    Image1->OnMouseDown = [this](TObject* s, TMouseButton b, TShiftState st, int x, int y) {
        Image1MouseDown(s, b, st, x, y);
    };
    Image1->OnMouseMove = [this](TObject* s, TShiftState st, int x, int y) { Image1MouseMove(s, st, x, y); };
    Image1->OnMouseUp = [this](TObject* s, TMouseButton b, TShiftState st, int x, int y) {
        Image1MouseUp(s, b, st, x, y);
    };
    Image1->OnDblClick = [this](TObject* s) { Image1DblClick(s); };
    Image2->OnMouseDown = [this](TObject* s, TMouseButton b, TShiftState st, int x, int y) {
        Image2MouseDown(s, b, st, x, y);
    };
    Image2->OnMouseMove = [this](TObject* s, TShiftState st, int x, int y) { Image2MouseMove(s, st, x, y); };
    Image2->OnMouseUp = [this](TObject* s, TMouseButton b, TShiftState st, int x, int y) {
        Image2MouseUp(s, b, st, x, y);
    };
    Image2->OnDblClick = [this](TObject* s) { Image2DblClick(s); };

    // Builds a one-item menu for an image. The item is returned through the reference parameter so
    // that the form's field is set, while the menu is the return value; both are owned by the
    // form.
    auto popup = [this](const char* menuName, const char* itemName, const char* caption, TImage* image,
                        void (TFMCalculateEDPhaseShift::*handler)(TObject*), TMenuItem*& item) {
        TPopupMenu* menu = new TPopupMenu(this);
        menu->SetName(menuName);
        item = new TMenuItem(this);
        item->SetName(itemName);
        item->SetCaption(caption);
        item->OnClick = [this, handler](TObject* Sender) { (this->*handler)(Sender); };
        menu->Items()->Add(item);
        vcl::SetPopupMenu(image, menu);
        return menu;
    };
    PopupMenu1 = popup("PopupMenu1", "CopytoClipbord1", "Copy to Clipbord", Image1,
                       &TFMCalculateEDPhaseShift::CopytoClipbord1Click, CopytoClipbord1);
    PopupMenu2 = popup("PopupMenu2", "CopytoClipbord2", "Copy to Clip bord", Image2,
                       &TFMCalculateEDPhaseShift::CopytoClipbord2Click, CopytoClipbord2);

    SaveDialog1 = new TSaveDialog(this);
    SaveDialog1->SetName("SaveDialog1");
    SaveDialog1->SetTitle("Please select work folder");
    SaveDialog1->SetFileName("default");
    SaveDialog1->SetOptions(ofOverwritePrompt | ofHideReadOnly | ofEnableSizing);
    SaveDialog2 = new TSaveDialog(this);
    SaveDialog2->SetName("SaveDialog2");
    SaveDialog2->SetFileName("profile");
    SaveDialog2->SetDefaultExt("txt");
}

// The flow chart: one vertical bus per colour between the inputs and the buttons, a stub from
// each input to its bus and from the bus to each button that reads it. Made before the
// controls, so it lies behind them.
void TFMCalculateEDPhaseShift::CreateFlowChart()
{
    struct Bus {
        TColor color;
        std::vector<int> inputRows;    // centre lines of the inputs
        std::vector<int> buttonRows;   // button indices in the button column
    };
    // These two give the line on which a stub meets a control, near its middle: 9 pixels below the
    // top of an edit and 11 below the top of a button. The button formula repeats the 8 + 28 *
    // index layout of CreateControls.
    auto at = [](int top) { return top + 9; };
    auto button = [](int index) { return 8 + 28 * index + 11; };
    const Bus buses[] = {
        {clRed, {at(36)}, {1, 4, 5, 6, 7, 8, 9, 10, 11}},   // kinetic energy
        {clLime, {at(76), at(116), at(156)}, {2, 4, 8, 9}},  // elements and distance
        {clNavy, {at(196), at(236), at(276)}, {7, 11}},      // distance range
        {clOlive, {at(316), at(356)}, {6, 10}},              // element step and end
        {clTeal, {at(36), at(76), at(104), at(160)}, {4}},   // resolution, temperature, scale, type
        {clMaroon, {at(256), at(296), at(336), at(376)}, {2}},   // energy range and EPS
    };
    // Holds the right edge of the inputs for each bus, matched by index: 188 is 8 + 180 for the
    // left column and 328 is 208 + 120 for the second. A new bus needs its own entry here.
    const int inputRight[] = {188, 188, 188, 188, 328, 328};
    int count = 0;
    // The form owns each shape and Shapes only lists them. The running count gives every bar its
    // own name, because component names must be unique within one owner.
    auto bar = [this, &count](TColor color, int left, int top, int width, int height) {
        TShape* s = new TShape(this);
        s->SetName("Shape" + std::to_string(++count));
        s->SetParent(Panel2);
        s->SetBounds(left, top, width, height);
        s->Brush()->SetColor(color);
        s->Pen()->SetStyle(psClear);
        Shapes.push_back(s);
        return s;
    };
    for (size_t b = 0; b < std::size(buses); ++b) {
        const Bus& bus = buses[b];
        // Buses stand 14 pixels apart, from 470 to 540 for the six, left of the buttons at 560. A
        // seventh would still fit at 554, but an eighth at 568 would give its button stubs a
        // negative width.
        const int x = 470 + 14 * static_cast<int>(b);
        // The extremes start outside any real position so that the first stub replaces both.
        // Inputs and buttons both widen the range, since a bus may have to reach above or below
        // its inputs.
        int top = 1 << 30, bottom = 0;
        for (int y : bus.inputRows) {
            bar(bus.color, inputRight[b], y - 1, x - inputRight[b], 3);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
        for (int i : bus.buttonRows) {
            bar(bus.color, x, button(i) - 1, 560 - x, 3);
            top = std::min(top, button(i));
            bottom = std::max(bottom, button(i));
        }
        // Starting one pixel above the top line and adding 3 to the height makes the bus cover the
        // full thickness of its outermost stubs. For the olive bus the lines run from 187 (button
        // 6) to 365 (the edit at 356), so the bar starts at 186 and is 181 high, ending level with
        // the lowest stub at 367.
        TShape* busBar = bar(bus.color, x - 1, top - 1, 4, bottom - top + 3);
        // The energy bus carries the one outline of the chart.
        if (b == 0) {
            busBar->Pen()->SetStyle(psSolid);
            busBar->Pen()->SetColor(clBlack);
        }
    }
}

bool TFMCalculateEDPhaseShift::Open()
{
    Show();
    BringToFront();
    return true;
}

// Uses a save dialog to pick a folder: only the path of the chosen name is kept, with its trailing
// separator, so file names can be appended directly to Prefix. On cancel it returns false and
// leaves the previous Prefix alone; callers then return before calculating.
bool TFMCalculateEDPhaseShift::ChooseWorkFolder()
{
    if (!SaveDialog1->Execute()) return false;
    GetCrossElement().Prefix = ExtractFilePath(SaveDialog1->FileName());
    return true;
}

// Copies the settings shared by the line-shape and position studies from the edits into the
// record. The energy is a parameter because callers read it before the folder dialog, so a bad
// number is reported before the user picks a folder. Prefix is not touched here; ChooseWorkFolder
// sets it.
void TFMCalculateEDPhaseShift::SetRecordSettings(long double Ek)
{
    VqDocCrossElement& record = GetCrossElement();
    record.Ek = Ek;
    record.Temperature = ReadFloat(Edit2);
    record.AnalysisType = RadioGroup1->ItemIndex();
    record.AngularResolution = ReadFloat(Edit1);
}

// Button1, the Stop button, is left out of the list on purpose, since it has to work during a
// loop. A new study button must be added here, or it could start a study inside a running one.
void TFMCalculateEDPhaseShift::SetStudiesEnabled(bool enabled)
{
    for (TButton* b : {Button3, Button4, Calculate, Button6, Button12, Button2, Button11, Button5, Button8,
                       Button9, Button10, Button7, Button13})
        b->SetEnabled(enabled);
}

// Lets pending clicks and repaints through in the middle of a loop. Handlers can run inside this
// call, so the loops that use it hold a StudiesDisabled guard.
void TFMCalculateEDPhaseShift::ProcessMessages()
{
    Application->ProcessMessages();
}

// Shows the position itself in metres, not its difference from the set distance.
void TFMCalculateEDPhaseShift::ShowPosition(long double p)
{
    Label3->SetCaption(zorv2forms::NumberText(p));
}

void TFMCalculateEDPhaseShift::Button3Click(TObject*)
{
    RunCommand([this] {
        if (!ChooseWorkFolder()) return;
        // The potential of each element in a pair 2.5 A apart, whatever the distance edit says.
        for (int Z = 1; Z <= kLastElement; ++Z) CreateElementPotential(GetCrossElement(), Z, 2.5e-10L);
    });
}

void TFMCalculateEDPhaseShift::Button4Click(TObject*)
{
    RunCommand([this] {
        const long double Ek = ReadFloat(LabeledEdit1);
        // The element count is read before the dialog opens, so unusable text ends the command
        // without asking for a folder.
        const int N = ReadInt(LabeledEdit9);
        if (!ChooseWorkFolder()) return;
        CalculatePhaseShiftsForAllElements(GetCrossElement(), Ek, N);
    });
}

void TFMCalculateEDPhaseShift::CalculateClick(TObject*)
{
    RunCommand([this] {
        Plot1.SetImage(Image1);
        Plot1.ClearData();
        // Reset before the run, because a Stop pressed earlier, even with no loop running, leaves
        // the flag set and would end this run at its first energy.
        StopFlag = false;
        if (!ChooseWorkFolder()) return;
        const int N = ReadInt(LabeledEdit2);
        const long double Eb = ReadFloat(Edit3);
        const long double Ee = ReadFloat(Edit4);
        const long double step = ReadFloat(Edit5);
        const long double eps = ReadFloat(Edit6);
        // Without an element the phase-shift list has no first record to follow.
        if (N < 1) throw std::logic_error("Number of elements should be at least 1");

        StudiesDisabled guard([this](bool on) { SetStudiesEnabled(on); });
        // One column per order, all growing by one value per energy, so each column always has the
        // same length as energies and can be drawn against it.
        std::vector<std::vector<long double>> columns(kPhaseShiftOrders);
        std::vector<long double> energies;
        VqDocScatteringPhaseShift* part = GetDoc()->GetScatteringPhaseShift();
        // A step of 0 or less repeats energies until Stop ends the run.
        for (long double x = std::log10(Eb); x <= std::log10(Ee); x += step) {
            // Throwing leaves the loop and the lambda in one go, and the guard's destructor
            // enables the buttons on the way. The curves drawn so far stay on the plot.
            if (StopFlag) throw std::logic_error("User terminated");
            const long double E = std::pow(10.0L, x);
            part->SetMinPhaseShift(0);
            part->SetEps(eps);
            CalculatePhaseShiftsForAllElements(GetCrossElement(), E, N);
            // Only the first record of the list is followed, whatever N is. The reference is taken
            // again after each calculation, and at(0) throws if the list came back empty.
            const VqScatteringPhaseShift& first = part->ListScatteringPhaseShift.at(0);
            const int n = first.PhaseShiftValue.GetVectorSize();
            energies.push_back(E);
            for (int l = 0; l < kPhaseShiftOrders; ++l)
                columns[static_cast<size_t>(l)].push_back(l < n ? first.PhaseShiftValue.VectorAt(l) : 0.0L);
            // All orders are set again with the whole history on every pass, so the plot shows
            // complete curves up to the current energy while the run goes on.
            for (int l = 0; l < kPhaseShiftOrders; ++l) {
                Plot1.SetWave(l, energies, columns[static_cast<size_t>(l)]);
                Plot1.SetWaveMarks(l);
            }
            Plot1.Draw();
            ProcessMessages();
        }
    });
}

// Only sets a flag; the click arrives through ProcessMessages inside the energy loop, which tests
// the flag at the start of its next pass. An energy already being calculated is therefore finished
// and plotted first.
void TFMCalculateEDPhaseShift::Button1Click(TObject*)
{
    StopFlag = true;
}

void TFMCalculateEDPhaseShift::Button6Click(TObject*)
{
    RunCommand([this] {
        const bool degree = CheckBox1->Checked();
        const long double Ek = ReadFloat(LabeledEdit1);
        if (!ChooseWorkFolder()) return;
        VqDocCrossElement& record = GetCrossElement();
        // The count must be saved before the degree branch overwrites it. The record is shared, so
        // a point count of 360 left behind would carry over into the next study.
        const int pointCount = record.PointCount;
        // The record goes back to the cos(theta) scale and its point count on every way out.
        struct Restore {
            VqDocCrossElement& record;
            int pointCount;
            ~Restore()
            {
                record.AngleScale = VqDocCrossElement::ScaleCosTheta();
                record.PointCount = pointCount;
            }
        } restore{record, pointCount};
        if (degree) {
            record.AngleScale = VqDocCrossElement::ScaleDegree();
            record.PointCount = 360;
        }
        record.Ek = Ek;
        record.Temperature = ReadFloat(Edit2);
        const int Z = ReadInt(LabeledEdit2);
        const long double d = ReadLength(LabeledEdit3);
        record.AnalysisType = RadioGroup1->ItemIndex();
        record.AngularResolution = ReadFloat(Edit1);
        std::vector<long double> x, pattern, analysis;
        // Both curves are drawn against the one x passed to both calls, so the two calculations
        // must agree on the angle points. The pattern goes to plot 1 and the analysis function to
        // plot 2.
        CalculateBlurredSPattern(record, Z, d, x, pattern);
        CalculateSPatternAnalysis(record, Z, d, x, analysis);
        DrawOneCurve(Plot1, Image1, x, pattern);
        Plot2.SetImage(Image2);
        Plot2.ClearData();
        // Plot 2 is shared with the map studies, which switch it to matrix mode, so a curve study
        // has to switch it back before drawing.
        Plot2.SetWaveMode();
        Plot2.SetWave(0, x, analysis);
        Plot2.SetWaveMarks(0);
        Plot2.Draw();
    });
}

void TFMCalculateEDPhaseShift::Button12Click(TObject*)
{
    RunCommand([this] {
        const long double Ek = ReadFloat(LabeledEdit1);
        VqDocCrossElement& record = GetCrossElement();
        // Shows no dialog here: the folder is taken from whatever name SaveDialog1 holds, the last
        // one chosen or the preset "default", which has no path.
        record.Prefix = ExtractFilePath(SaveDialog1->FileName());
        record.Ek = Ek;
        record.Temperature = ReadFloat(Edit2);
        std::vector<long double> x, factors;
        const long double hundredth = 1.0L / 100;
        // Gives 201 points from -1 to 1 in steps of 0.01. Each is computed from an integer index,
        // so no rounding error builds up along the axis.
        for (int i = -100; i <= 100; ++i) x.push_back(i * hundredth);
        record.CalcThermalFactor(x, factors);
        DrawOneCurve(Plot1, Image1, x, factors);
    });
}

void TFMCalculateEDPhaseShift::Button2Click(TObject*)
{
    RunCommand([this] {
        const long double Ek = ReadFloat(LabeledEdit1);
        if (!ChooseWorkFolder()) return;
        VqDocCrossElement& record = GetCrossElement();
        record.Ek = Ek;
        record.Temperature = ReadFloat(Edit2);
        const int Zend = ReadInt(LabeledEdit9);
        const int step = ReadInt(LabeledEdit5);
        const long double d = ReadLength(LabeledEdit3);
        record.AnalysisType = RadioGroup1->ItemIndex();
        record.AngularResolution = ReadFloat(Edit1);
        CheckElementStep(step);
        std::vector<std::vector<long double>> table;
        std::vector<long double> x, pattern;
        // Each pass adds one pattern as a table row. With the presets, end 60 and step 8, the
        // elements are 1, 9, 17 up to 57, which makes 8 rows.
        for (int Z = 1; Z <= Zend; Z += step) {
            CalculateBlurredSPattern(record, Z, d, x, pattern);
            table.push_back(pattern);
        }
        // The first row sets the matrix width. An end value below 1 leaves the table empty, and
        // at(0) then throws instead of building a matrix from nothing.
        const int columns = static_cast<int>(table.at(0).size());
        VqFloatMatrix m(columns, static_cast<int>(table.size()));
        m.Clear();
        // Rows may differ in length: a longer one is cut at the matrix width, and a shorter one
        // leaves its remaining cells as Clear set them.
        for (size_t r = 0; r < table.size(); ++r)
            for (int c = 0; c < columns && c < static_cast<int>(table[r].size()); ++c)
                m.At(c, static_cast<int>(r)) = static_cast<float>(table[r][static_cast<size_t>(c)]);
        Plot2.SetImage(Image2);
        Plot2.SetMatrixMode();
        Plot2.SetMatrix(m);
        Plot2.SetMatrixRange(-1, 1, 1, static_cast<long double>(Zend));
        Plot2.Draw();
    });
}

void TFMCalculateEDPhaseShift::Button11Click(TObject*)
{
    RunCommand([this] {
        const long double Ek = ReadFloat(LabeledEdit1);
        if (!ChooseWorkFolder()) return;
        SetRecordSettings(Ek);
        const int Z1 = ReadInt(LabeledEdit2);
        const int Z2 = ReadInt(LabeledEdit4);
        const long double d = ReadLength(LabeledEdit3);
        const long double rmin = ReadLength(LabeledEdit6);
        const long double rmax = ReadLength(LabeledEdit7);
        const long double rstep = ReadLength(LabeledEdit8);
        VqLineShape line;
        CalculateAtomicImageLineShape(GetCrossElement(), Z1, Z2, d, rmin, rmax, rstep, line);
        std::vector<long double> x, y;
        // The line shape is a sequence of distance and value pairs in metres; the factor 1e9 puts
        // the axis in nanometres, so 3 A is drawn at 0.3.
        for (const auto& [r, v] : line) {
            x.push_back(r * 1e9L);
            y.push_back(v);
        }
        DrawOneCurve(Plot1, Image1, x, y);
    });
}

void TFMCalculateEDPhaseShift::Button5Click(TObject*)
{
    RunCommand([this] {
        const long double Ek = ReadFloat(LabeledEdit1);
        if (!ChooseWorkFolder()) return;
        SetRecordSettings(Ek);
        const int Z1 = ReadInt(LabeledEdit2);
        const int Z2 = ReadInt(LabeledEdit4);
        const long double d = ReadLength(LabeledEdit3);
        // The calculation returns the found position through p and the curve through x and y. The
        // curve is drawn as it comes, without the conversion to nanometres used for the line
        // shape.
        long double p = 0;
        std::vector<long double> x, y;
        CalculatePositionShifts(GetCrossElement(), Z1, Z2, d, x, y, p);
        ShowPosition(p);
        DrawOneCurve(Plot1, Image1, x, y);
    });
}

void TFMCalculateEDPhaseShift::Button8Click(TObject*)
{
    RunCommand([this] {
        const long double Ek = ReadFloat(LabeledEdit1);
        const long double d = ReadLength(LabeledEdit3);
        if (!ChooseWorkFolder()) return;
        SetRecordSettings(Ek);
        const int Z1 = ReadInt(LabeledEdit2);
        const int step = ReadInt(LabeledEdit5);
        CheckElementStep(step);
        // Created only after the inputs have been read and checked, and needed from here on
        // because the loop serves window messages after each element.
        StudiesDisabled guard([this](bool on) { SetStudiesEnabled(on); });
        std::vector<long double> elements, shifts, x, y;
        // With the preset step of 8 the second element runs through 1, 9, 17 up to 81, at most 11
        // points. Plot 1 shows the curve of the current element, and plot 2 the shifts collected
        // so far.
        for (int Z2 = 1; Z2 <= kLastElement; Z2 += step) {
            long double p = 0;
            CalculatePositionShifts(GetCrossElement(), Z1, Z2, d, x, y, p);
            ShowPosition(p);
            DrawOneCurve(Plot1, Image1, x, y);
            elements.push_back(Z2);
            // The shift is negative when the found position is shorter than the set distance: 2.8
            // A found for 3 A gives -0.02 nm.
            shifts.push_back((p - d) * 1e9L);
            Plot2.SetWaveMode();
            Plot2.ClearData();
            Plot2.SetImage(Image2);
            Plot2.SetWave(0, elements, shifts);
            Plot2.SetWaveMarks(0);
            Plot2.Draw();
            ProcessMessages();
            // Tested after the point has been stored and drawn, so the element that falls below
            // the limit is still the last point of the curve.
            if (p < kShortestPosition) break;
        }
    });
}

void TFMCalculateEDPhaseShift::Button9Click(TObject*)
{
    RunCommand([this] {
        const long double Ek = ReadFloat(LabeledEdit1);
        const long double d = ReadLength(LabeledEdit3);
        if (!ChooseWorkFolder()) return;
        SetRecordSettings(Ek);
        const int Zend = ReadInt(LabeledEdit9);
        const int step = ReadInt(LabeledEdit5);
        CheckElementStep(step);
        VqDocCrossElement& record = GetCrossElement();
        // Fixes the map size before the loops by whole division, and max keeps a negative end
        // value from giving a negative size. For 60 and 8 this is 7, while the loops visit 8
        // elements, 1 to 57; the bounds test inside skips the eighth row and column so that no
        // write falls outside the map.
        const int n = std::max(Zend / step, 0);
        VqFloatMatrix map(n, n);
        map.Fill(kShiftMapFill);
        const std::string file =
            record.Prefix + "shiftmapEk=" + LongDoubleToString(record.Ek) + "stp=" + LongToString(step) + ".itx";
        StudiesDisabled guard([this](bool on) { SetStudiesEnabled(on); });
        std::vector<long double> x, y;
        int r = 0;
        for (int Z1 = 1; Z1 <= Zend; Z1 += step, ++r) {
            int c = 0;
            for (int Z2 = 1; Z2 <= Zend; Z2 += step, ++c) {
                if (r >= n || c >= n) continue;
                long double p = 0;
                CalculatePositionShifts(record, Z1, Z2, d, x, y, p);
                ShowPosition(p);
                DrawOneCurve(Plot1, Image1, x, y);
                // Rows follow Z1 and columns Z2: with a step of 8, column 2 of row 1 holds the
                // shift for Z1 = 9 and Z2 = 17.
                map.At(c, r) = static_cast<float>((p - d) * 1e9L);
                Plot2.SetImage(Image2);
                Plot2.SetMatrixMode();
                Plot2.SetMatrix(map);
                Plot2.SetMatrixRange(1, 40, 1, 40);
                Plot2.Draw();
                ProcessMessages();
                // Ends only the current row. Its remaining cells keep the fill value, and the next
                // Z1 starts again at Z2 = 1.
                if (p < kShortestPosition) break;
            }
            // Rewritten after every row: the file holds the rows done so far.
            VqIgorTextMatrix wave;
            // Start 1 and delta step turn a cell index back into an atomic number: index 2 with a
            // step of 8 is 1 + 2 * 8 = 17.
            wave.SetXStart(1);
            wave.SetYStart(1);
            wave.SetXDelta(step);
            wave.SetYDelta(step);
            wave.SetXUnit("Z1");
            wave.SetYUnit("Z2");
            wave.WriteIgorTextFile(file, &map);
        }
    });
}

void TFMCalculateEDPhaseShift::Button10Click(TObject*)
{
    RunCommand([this] {
        const long double Ek = ReadFloat(LabeledEdit1);
        if (!ChooseWorkFolder()) return;
        SetRecordSettings(Ek);
        const int Z1 = ReadInt(LabeledEdit2);
        const int Z2 = ReadInt(LabeledEdit4);
        const long double rmin = ReadLength(LabeledEdit6);
        const long double rmax = ReadLength(LabeledEdit7);
        const long double rstep = ReadLength(LabeledEdit8);
        VqDocCrossElement& record = GetCrossElement();
        VqFloatMatrix m;
        CalculatePositionDependenceMap(record, Z1, Z2, rmin, rmax, rstep, m);
        {
            // The guard covers just the block that serves window messages, and the inner braces
            // end it before the file is written.
            StudiesDisabled guard([this](bool on) { SetStudiesEnabled(on); });
            Plot2.SetMatrixMode();
            Plot2.SetMatrixRange(rmin * 1e9L, rmax * 1e9L, rmin * 1e9L, rmax * 1e9L);
            Plot2.SetImage(Image2);
            Plot2.SetMatrix(m);
            Plot2.Draw();
            ProcessMessages();
        }
        VqIgorTextMatrix wave;
        // The file gets its axes in nanometres, like the plot: the presets of 2 A and 0.1 A become
        // a start of 0.2 and a step of 0.01. Both axes use the same values because the map sets
        // the same distance range against itself.
        wave.SetXStart(static_cast<double>(rmin * 1e9L));
        wave.SetYStart(static_cast<double>(rmin * 1e9L));
        wave.SetXDelta(static_cast<double>(rstep * 1e9L));
        wave.SetYDelta(static_cast<double>(rstep * 1e9L));
        wave.SetXUnit("nm");
        wave.SetYUnit("nm");
        wave.WriteIgorTextFile(record.Prefix + "vsmap" + LongToString(Z1) + "vs" + LongToString(Z2) + ".itx", &m);
    });
}

void TFMCalculateEDPhaseShift::Button7Click(TObject*)
{
    RunCommand([this] {
        if (!SaveDialog2->Execute()) return;
        // The extension is removed so that the wave number can go in front of a new one:
        // "profile.txt" becomes "profile00.txt" for wave 0.
        const String base = ChangeFileExt(SaveDialog2->FileName(), "");
        struct Profile {
            String name;
            std::vector<long double> x, y;
        };
        std::vector<Profile> profiles;
        // Asks for a fixed number of waves and skips the empty ones, so a study with a single
        // curve gives one file. The suffix is the wave's index, not a running count, so gaps
        // between waves stay visible in the names. After an energy run, orders 50 to 79 are not
        // written.
        for (int i = 0; i < kSavedWaves; ++i) {
            Profile p;
            Plot1.GetWave(i, p.x, p.y);
            if (p.x.empty()) continue;
            char suffix[8];
            std::snprintf(suffix, sizeof suffix, "%02d", i);
            p.name = base + suffix + ".txt";
            profiles.push_back(std::move(p));
        }
        // Every file is created before any is written, so a name that cannot be created is
        // reported before anything changes on the disk.
        std::vector<FILE*> files;
        // Each profile adds exactly one file in the same order, so files[k] belongs to
        // profiles[k]. The cleanup relies on this to close and remove what was opened before the
        // failure, and so does the writing loop.
        for (const Profile& p : profiles) {
            FILE* f = std::fopen(p.name.c_str(), "w");
            if (!f) {
                for (size_t k = 0; k < files.size(); ++k) {
                    std::fclose(files[k]);
                    std::remove(profiles[k].name.c_str());
                }
                throw std::logic_error("Cannot create file: " + p.name);
            }
            files.push_back(f);
        }
        for (size_t k = 0; k < profiles.size(); ++k) {
            const Profile& p = profiles[k];
            // Writes one "x, y" pair per line and stops at the shorter of the two vectors. The g
            // format keeps six significant digits, so 1234567 is written as 1.23457e+06.
            for (size_t i = 0; i < p.x.size() && i < p.y.size(); ++i)
                std::fprintf(files[k], "%lg, %lg\n", static_cast<double>(p.x[i]), static_cast<double>(p.y[i]));
            std::fclose(files[k]);
        }
    });
}

void TFMCalculateEDPhaseShift::Button13Click(TObject*)
{
    RunCommand([this] {
        std::vector<long double> x, y;
        Plot1.GetWave(0, x, y);
        if (y.empty()) throw std::logic_error("There is no curve on the plot");
        const int n = static_cast<int>(y.size());
        // Turns the curve into a picture: each sample of wave 0 becomes a row of 16 equal pixels,
        // so a curve of 200 points gives an image 16 wide and 200 high. The x values are not used.
        VqFloatMatrix m(16, n);
        for (int r = 0; r < n; ++r)
            for (int c = 0; c < 16; ++c) m.At(c, r) = static_cast<float>(y[static_cast<size_t>(r)]);
        SendImage(m, nullptr);
    });
}

// The image handlers pass the mouse position to their plot and redraw at once, so the effect of a
// drag is visible while it goes on. Button and shift state are ignored, so any mouse button acts
// the same.
void TFMCalculateEDPhaseShift::Image1MouseDown(TObject*, TMouseButton, TShiftState, int X, int Y)
{
    Plot1.MouseDown(X, Y);
    Plot1.Draw();
}

void TFMCalculateEDPhaseShift::Image1MouseMove(TObject*, TShiftState, int X, int Y)
{
    Plot1.MouseMove(X, Y);
    Plot1.Draw();
}

void TFMCalculateEDPhaseShift::Image1MouseUp(TObject*, TMouseButton, TShiftState, int X, int Y)
{
    Plot1.MouseUp(X, Y);
    Plot1.Draw();
}

// A double click returns the plot to automatic axes, which undoes a range set with the mouse.
void TFMCalculateEDPhaseShift::Image1DblClick(TObject*)
{
    Plot1.SetAutoAxis(true);
    Plot1.Draw();
}

void TFMCalculateEDPhaseShift::Image2MouseDown(TObject*, TMouseButton, TShiftState, int X, int Y)
{
    Plot2.MouseDown(X, Y);
    Plot2.Draw();
}

void TFMCalculateEDPhaseShift::Image2MouseMove(TObject*, TShiftState, int X, int Y)
{
    Plot2.MouseMove(X, Y);
    Plot2.Draw();
}

void TFMCalculateEDPhaseShift::Image2MouseUp(TObject*, TMouseButton, TShiftState, int X, int Y)
{
    Plot2.MouseUp(X, Y);
    Plot2.Draw();
}

void TFMCalculateEDPhaseShift::Image2DblClick(TObject*)
{
    Plot2.SetAutoAxis(true);
    Plot2.Draw();
}

// Copies the bitmap as it is drawn on screen, at the size of the image control, not the data
// behind it; Button7Click is the way to get the numbers.
void TFMCalculateEDPhaseShift::CopytoClipbord1Click(TObject*)
{
    Clipboard()->Assign(Image1->Picture()->Bitmap());
}

void TFMCalculateEDPhaseShift::CopytoClipbord2Click(TObject*)
{
    Clipboard()->Assign(Image2->Picture()->Bitmap());
}
