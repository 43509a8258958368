// The hologram image form's further commands on the same unit state: the convolution of the
// last pattern into a "Convol" window, the nano-scale image with its axes in nanometres, the
// one-dimensional pattern in the graph window, the energy series written frame by frame into a
// host series window, and the view of the current pattern's pixel weights.
#include <cmath>
#include <stdexcept>

#include "plot/ViewGraph.h"
#include "vq_lib/vq_lib_matrix.h"
#include "vq_lib/vq_lib_pexa.h"
#include "zorv2/engine/ThreadCalcHologramPattern_Kelvo.h"
#include "zorv2/engine/VqDoc.h"
#include "zorv2/forms/FormServices.h"
#include "zorv2/forms/MViewScatteringData.h"

using namespace zorv2forms;

namespace {

// The pattern the running (or last) convolution works on; Timer1 delivers its layer 2 even
// when a later command has moved CurrentPattern on.
VqDocPattern* ConvolPattern = nullptr;

// The owner is the form, the parent only the panel or page that shows the edit; the height is
// fixed at 20 so that rows of edits line up.
TEdit* MakeEdit(TComponent* owner, TWinControl* parent, const char* name, const char* text, int left, int top,
                int width = 50)
{
    TEdit* e = Make<TEdit>(owner, parent, name, left, top, width, 20);
    e->SetText(text);
    return e;
}

TCheckBox* MakeCheck(TComponent* owner, TWinControl* parent, const char* name, const char* caption, int left,
                     int top, int width)
{
    TCheckBox* c = Make<TCheckBox>(owner, parent, name, left, top, width, 17);
    c->SetCaption(caption);
    return c;
}

}  // namespace

// Only part of the controls used here are made here: ButtonComvolution, ButtonNanowave,
// CheckListBox2, Panel2, TabSheet2 and TabSheet11 must exist already, since they are dereferenced
// at once to be placed, wired or used as parents. Call it once, after those have been built.
void TFMViewScatteringData::BuildExtraControls(TTabSheet* nano)
{
    // Convolution panel under the pattern list.
    ButtonComvolution->OnClick = [this](TObject* s) { ButtonComvolutionClick(s); };
    MakeLabel(this, Panel2, "Label8", "Calculate convoluted image: Angular resolution (deg)", 130, 12);
    Edit8 = MakeEdit(this, Panel2, "Edit8", "3", 450, 8);

    // Nano-scale image.
    MakeLabel(this, nano, "Label21", "Plane", 4, 6);
    ComboBox3 = Make<TComboBox>(this, nano, "ComboBox3", 88, 2, 92, 20);
    ComboBox3->SetStyle(csDropDownList);
    for (const char* item : {"xy-plane", "yz-plane", "zx-plane"}) ComboBox3->Items()->Add(item);
    // No plane is chosen at the start; ButtonNanowaveClick then passes -1 on to SetPlane and
    // leaves both axis names empty.
    ComboBox3->SetItemIndex(-1);
    MakeLabel(this, nano, "Label11", "X min, X max", 4, 32);
    Edit11 = MakeEdit(this, nano, "Edit11", "-5", 88, 28, 44);
    Edit12 = MakeEdit(this, nano, "Edit12", "5", 136, 28, 44);
    MakeLabel(this, nano, "Label13", "Y min, Y max", 4, 56);
    Edit13 = MakeEdit(this, nano, "Edit13", "-5", 88, 52, 44);
    Edit14 = MakeEdit(this, nano, "Edit14", "5", 136, 52, 44);
    MakeLabel(this, nano, "Label15", "Resolution (A)", 4, 80);
    Edit15 = MakeEdit(this, nano, "Edit15", "0.1", 88, 76, 44);
    MakeLabel(this, nano, "Label22", "Phase (deg)", 4, 104);
    ComboBox2 = Make<TComboBox>(this, nano, "ComboBox2", 88, 100, 60, 20);
    for (const char* item : {"0", "45", "90", "135", "180", "225", "270", "315", ""}) ComboBox2->Items()->Add(item);
    ComboBox2->SetText("0");
    MakeLabel(this, nano, "Label18", "Phase time(as)", 4, 128);
    Edit18 = MakeEdit(this, nano, "Edit18", "0", 88, 124, 44);
    // The order of the items matters: ButtonNanowaveClick hands the index itself to SetDisplay, so
    // 0 is the real part, 1 the imaginary part and 2 the intensity.
    RadioGroup2 = MakeRadioGroup(this, nano, "RadioGroup2", "Display", {"Real part", "Imag part", "I^2"}, 2,
                                 {186, 0, 146, 76});
    MakeLabel(this, nano, "Label23", "Additional Options (TEST)", 186, 80);
    CheckBox1 = MakeCheck(this, nano, "CheckBox1", "Remove I0", 186, 96, 146);
    CheckBox2 = MakeCheck(this, nano, "CheckBox2", "Test E^(ika-ika)", 186, 114, 146);
    CheckBox6 = MakeCheck(this, nano, "CheckBox6", "No Radial correction", 186, 132, 146);
    ButtonNanowave->SetBounds(4, 150, 100, 25);
    ButtonNanowave->OnClick = [this](TObject* s) { ButtonNanowaveClick(s); };

    // Energy series: its projection tab next to the list of the first energy's entries.
    MakeLabel(this, TabSheet2, "Label24", "List of Patterns", 4, 4);
    CheckListBox2->SetBounds(4, 20, 300, 200);
    PageControl3 = Make<TPageControl>(this, TabSheet2, "PageControl3", 310, 20, 290, 120);
    TTabSheet* series = MakePage(this, PageControl3, "TabSheet9", "Azimuthal equidistant");
    MakeLabel(this, series, "Label9", "Degree step", 4, 8);
    Edit9 = MakeEdit(this, series, "Edit9", "1", 90, 4);
    Button4 = Make<TButton>(this, series, "Button4", 4, 40, 100, 25);
    Button4->SetCaption("Calculate");
    Button4->OnClick = [this](TObject* s) { Button4Click(s); };
    PageControl3->SetActivePageIndex(0);

    // Test page: weight view and one-dimensional pattern.
    Button3 = Make<TButton>(this, TabSheet11, "Button3", 4, 108, 150, 25);
    Button3->SetCaption("View weight function");
    Button3->OnClick = [this](TObject* s) { Button3Click(s); };
    MakeLabel(this, TabSheet11, "Label25", "One-dimensinal data ", 4, 148);
    MakeLabel(this, TabSheet11, "Label26", "Step", 4, 172);
    Edit1 = MakeEdit(this, TabSheet11, "Edit1", "0.5", 40, 168);
    MakeLabel(this, TabSheet11, "Label27", "φ", 104, 172);
    Edit2 = MakeEdit(this, TabSheet11, "Edit2", "180", 120, 168);
    CheckBox3 = MakeCheck(this, TabSheet11, "CheckBox3", "Remove I0", 184, 170, 90);
    Button2 = Make<TButton>(this, TabSheet11, "Button2", 280, 166, 100, 25);
    Button2->SetCaption("Calculate");
    Button2->OnClick = [this](TObject* s) { Button2Click(s); };

    SaveDialog1 = new TSaveDialog(this);
    SaveDialog1->SetName("SaveDialog1");
    SaveDialog1->SetOptions(SaveDialog1->Options() | ofOverwritePrompt);
    // Both timers are made alike: switched off, ticking once a second when on, and bound to a
    // handler through a member pointer. The command that starts a thread enables its timer, and
    // the handler disables it once the thread has gone.
    auto timer = [this](const char* name, void (TFMViewScatteringData::*handler)(TObject*)) {
        TTimer* t = new TTimer(this);
        t->SetName(name);
        t->SetEnabled(false);
        t->SetInterval(1000);
        t->OnTimer = [this, handler](TObject* s) { (this->*handler)(s); };
        return t;
    };
    Timer1 = timer("Timer1", &TFMViewScatteringData::Timer1Timer);
    Timer2 = timer("Timer2", &TFMViewScatteringData::Timer2Timer);
}

// Starts a convolution of the current pattern and leaves the drawing to Timer1Timer. Without a
// pattern, or while a calculation thread runs, the click does nothing.
void TFMViewScatteringData::ButtonComvolutionClick(TObject*)
{
    RunCommand([this] {
        if (CurrentPattern == nullptr || PatternThreadRunning()) return;
        // The resolution is set before the thread is made, because the thread may start reading
        // the pattern immediately.
        CurrentPattern->SetConvolutionResolution(StrToFloat(Edit8->Text()));
        ConvolPattern = CurrentPattern;
        new TThreadCalcConvolution(ConvolPattern);   // registers itself, frees itself when done
        // Forgetting the old window makes the first delivery open a new one, so the image of an
        // earlier convolution stays on screen.
        ConvolWindow = -1;
        Timer1->SetEnabled(true);
        StartPatternProgress(PatternProgressDlg());
    });
}

// Polls the convolution once a second and shows whatever layer 2 holds so far. The same window is
// updated from tick to tick until the thread has ended.
void TFMViewScatteringData::Timer1Timer(TObject*)
{
    RunCommand([this] {
        if (ConvolPattern == nullptr) return;
        // Read this before copying the layer. If the thread ends after the test, the timer stays
        // on and the next tick fetches the final image; testing after the copy could stop the
        // timer with an unfinished image on screen.
        const bool ended = RunningConvolutionThread.load() == nullptr;
        LDoubleMatrix layer;
        // When no layer can be copied yet, this tick draws nothing, but the end of the thread is
        // still handled below.
        if (ConvolPattern->CopyLayer(2, layer)) {
            const VqFloatMatrix image = ToFloatMatrix(layer);
            VqPexaHost* host = GetHost();
            // A negative number or a window the host can no longer select leads to a new window.
            // The title is set only then, while later ticks just replace the image.
            if (ConvolWindow < 0 || !host->SelectWindow(ConvolWindow)) {
                ConvolWindow = host->NewWindow();
                host->SelectWindow(ConvolWindow);
                host->SetTitle("Convol");
            }
            host->SelectWindow(ConvolWindow);
            host->SetImage(&image);
            host->Refresh();
        }
        if (ended) {
            Timer1->SetEnabled(false);
            FinishPatternProgress(PatternProgressDlg());
        }
    });
}

// Takes the settings from the nano tab, starts the hologram thread on the document's nano pattern,
// then prepares the image window and its axis attributes. Lengths are typed in angstrom, held in
// metres and shown in nanometres.
void TFMViewScatteringData::ButtonNanowaveClick(TObject*)
{
    RunCommand([this] {
        if (PatternThreadRunning()) return;
        VqDocPatternNano* nano = GetDoc()->GetPatternNano();
        CurrentPattern = nano;
        // The edit is in attoseconds and the pattern gets seconds: 250 becomes 2.5e-16.
        const long double phaseTime = StrToFloat(Edit18->Text()) * 1e-18L;
        ReadInterference();
        ReadPatternSelection();
        ReadScreenDirection();
        ReadClusterSizeLimit();
        nano->SetDisplay(RadioGroup2->ItemIndex());
        const int plane = ComboBox3->ItemIndex();
        nano->SetPlane(plane);
        // Angstrom to metres: the preset -5 becomes -5e-10.
        const long double xmin = StrToFloat(Edit11->Text()) * 1e-10L;
        const long double xmax = StrToFloat(Edit12->Text()) * 1e-10L;
        const long double ymin = StrToFloat(Edit13->Text()) * 1e-10L;
        const long double ymax = StrToFloat(Edit14->Text()) * 1e-10L;
        nano->SetRegion(xmin, ymin, xmax, ymax);   // both minima first
        nano->SetResolution(StrToFloat(Edit15->Text()) * 1e-10L);
        nano->SetPhase(StrToFloat(ComboBox2->Text()));
        nano->SetRemoveI0(CheckBox1->Checked());
        nano->SetTestPhaseFactor(CheckBox2->Checked());
        nano->SetPhaseTime(phaseTime);
        // The check box is worded as a negative, so its state is inverted: ticked means that the
        // correction is off.
        nano->SetRadialCorrection(!CheckBox6->Checked());
        // The screen is made after all the setters above and before the thread exists, so the
        // thread finds a pattern that is fully set up.
        nano->MakeScreen();
        new TThreadCalcHologramPattern(nano);
        // This command has no I0 image, and the numbers and projection name left by an earlier
        // command must not be applied to the nano image.
        I0Window = -2;
        ConvolWindow = -2;
        ProjectionConeAngle = -1.0;
        ProjectionName = "";
        // The question comes up only when an earlier window is known. The answer just selects the
        // window and does not cancel the calculation, whose thread has already been made.
        if (PatternWindow != -1 && MessageDlg("Draw on New Window?", mtInformation, mbYes | mbNo, 0) == mrYes)
            PatternWindow = -1;
        VqPexaHost* host = GetHost();
        // Even after a "No" a new window is made if the host cannot select the old one any more.
        if (PatternWindow < 0 || !host->SelectWindow(PatternWindow)) PatternWindow = host->NewWindow();
        host->SelectWindow(PatternWindow);
        const char* keys[] = {"__Axis.X.Min", "__Axis.X.Max", "__Axis.Y.Min", "__Axis.Y.Max"};
        const long double values[] = {xmin, xmax, ymin, ymax};
        // Metres to nanometres for the axis labels: -5 angstrom is -5e-10 m here and is written as
        // -0.5.
        for (int i = 0; i < 4; ++i) host->SetNumber(keys[i], 0, static_cast<double>(values[i] * 1e9L));
        host->SetString("__Axis.X.Unit", 0, "nm");
        host->SetString("__Axis.Y.Unit", 0, "nm");
        // Indexed by the plane's position in ComboBox3, so the two lists must keep the same order.
        // The third pair puts z on the horizontal axis, as "zx-plane" says.
        static const char* const names[3][2] = {{"x", "y"}, {"y", "z"}, {"z", "x"}};
        const bool known = plane >= 0 && plane < 3;
        host->SetString("__Axis.X.Name", 0, known ? names[plane][0] : "");
        host->SetString("__Axis.Y.Name", 0, known ? names[plane][1] : "");
        Timer3->SetEnabled(true);
        StartPatternProgress(PatternProgressDlg());
    });
}

// Starts the one-dimensional pattern on the hologram thread; Timer2Timer plots the result when
// that thread is done. The progress dialog is not used here.
void TFMViewScatteringData::Button2Click(TObject*)
{
    RunCommand([this] {
        if (PatternThreadRunning()) return;
        const bool keep = MessageDlg("Don't erase previous data?", mtInformation, mbYes | mbNo, 0) == mrYes;
        VqDocPattern_OneDimensional* pattern = GetDoc()->GetPatternOneDimensional();
        CurrentPattern = pattern;
        const long double step = StrToFloat(Edit1->Text());
        const long double phi = StrToFloat(Edit2->Text());
        ReadInterference();
        ReadScreenDirection();
        ReadPatternSelection();
        pattern->SetStep(step);
        pattern->SetPhi(phi);   // the largest angle of the arc
        pattern->SetRemoveI0(CheckBox3->Checked());
        pattern->MakeScreen();
        new TThreadCalcHologramPattern(pattern);
        Timer2->SetEnabled(true);
        // The old curves go only now, so an edit that cannot be read as a number, which leaves the
        // command earlier by an exception, does not cost the user the previous plot.
        if (!keep) FViewGraph->ClearData();
    });
}

// Unlike the image timers, this one waits for the end of the thread and plots once, since partial
// curves are not shown.
void TFMViewScatteringData::Timer2Timer(TObject*)
{
    RunCommand([this] {
        if (CurrentPattern == nullptr || RunningHologramThread.load() != nullptr) return;
        Timer2->SetEnabled(false);   // a plotting error is shown once
        FViewGraph->Show();
        FViewGraph->AddData(PlotOneDimensionalPattern(*GetDoc()->GetPatternOneDimensional()));
        FViewGraph->Redraw();
    });
}

// Checks the ticked energies and the step, asks for a file, and only then makes the series window
// and the thread. Leaving at any check or at the dialog therefore opens no window and starts
// nothing.
void TFMViewScatteringData::Button4Click(TObject*)
{
    RunCommand([this] {
        if (PatternThreadRunning()) return;
        VqDocPattern_AzimuthalEquidistant_EnergyDependence* pattern = GetDoc()->GetPatternEnergyDependence();
        CurrentPattern = pattern;
        ReadInterference();
        ReadScreenDirection();
        std::vector<bool> flags;
        bool any = false;
        for (int i = 0; i < CheckListBox2->Count(); ++i) {
            // Unticked rows are stored too, so a flag's position equals the row's position in the
            // list.
            flags.push_back(CheckListBox2->Checked(i));
            any = any || flags.back();
        }
        if (!any) throw std::logic_error("Item is not selected");
        pattern->SetSelection(flags);
        // Fractions are cut off: 2.7 counts as 2, while 0.9 becomes 0 and is refused. The negated
        // comparison also refuses a NaN, which would pass a plain "step < 1".
        const double step = std::trunc(StrToFloat(Edit9->Text()));
        if (!(step >= 1)) throw std::logic_error("Degree step should be 1 or more");
        pattern->SetDegreePerPixel(step);
        // The file name comes first: the series window is made with it, and a cancel makes none.
        if (!SaveDialog1->Execute()) return;
        pattern->SetBaseFileName(SaveDialog1->FileName());
        pattern->MakeScreen();
        VqPexaHost* host = GetHost();
        const int window = host->NewSeriesWindow(SaveDialog1->FileName().c_str());
        host->SelectWindow(window);
        // The pattern must know its window before the thread starts, because the frames are
        // written there during the run.
        pattern->SetSeriesWindow(host, window);
        new TThreadCalcHologramPattern(pattern);
        I0Window = -1;
        ConvolWindow = -1;
        // The series window also becomes the form's pattern window, while a separate I0 image will
        // get a window of its own.
        PatternWindow = window;
        ProjectionName = "AzimuthalEquidistant";
        ProjectionConeAngle = 90.0;
        Timer3->SetEnabled(true);
    });
}

// Shows the pixel weights of the current pattern's sphere map. The window number is not kept, so
// each click opens another window and no later delivery overwrites it.
void TFMViewScatteringData::Button3Click(TObject*)
{
    RunCommand([] {
        if (CurrentPattern == nullptr) return;
        const VqFloatMatrix weights = ToFloatMatrix(CurrentPattern->SphereMap.weight);
        VqPexaHost* host = GetHost();
        const int window = host->NewWindow();
        host->SelectWindow(window);
        host->SetImage(&weights);
        host->SetTitle("Pix weight function");
        host->Refresh();
    });
}
