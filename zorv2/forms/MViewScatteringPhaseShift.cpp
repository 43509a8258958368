/*
 * Lists the document's scatterer records by energy and atom, shows the phase shifts of the
 * selected one and plots the radial functions of its ticked partial waves. A click in the record
 * list fills the check list, whose row number is the quantum number l; ticking a row or pressing a
 * button then rebuilds the graph. One plot shows the inside functions alone, the other joins them
 * to the scattered wave outside the muffin-tin sphere. The records stay in the document and are
 * looked up again for each command, so the form itself keeps only the controls and the graph.
 * Inside functions must have been calculated before either plot can use them.
 */
#include "zorv2/forms/MViewScatteringPhaseShift.h"

#include <cmath>
#include <stdexcept>

#include "vq_lib/vq_lib_string.h"
#include "vq_lib/vq_lib_xml.h"
#include "zorv2/engine/VqDoc.h"
#include "zorv2/engine/VqMultipleScattering.h"
#include "zorv2/forms/FormServices.h"

TFMViewScatteringPhaseShift* FMViewScatteringPhaseShift = nullptr;

using namespace zorv2forms;

namespace {

// Returns the document's own list, not a copy. References to its elements hold only as long as the
// list is not resized, so the commands fetch them anew and do not store them.
std::vector<VqScatteringPhaseShift>& Records()
{
    return GetDoc()->GetScatteringPhaseShift()->ListScatteringPhaseShift;
}

// One phase shift is stored per partial wave, so valid values of l run from 0 to this count minus
// 1.
int PartialWaveCount(const VqScatteringPhaseShift& record)
{
    return record.PhaseShiftValue.GetVectorSize();
}

// The vector's first index need not be 0, so l is counted from its beginning: with a beginning of
// 1, l=0 reads element 1.
long double PhaseShiftOf(const VqScatteringPhaseShift& record, int l)
{
    return record.PhaseShiftValue.VectorAt(record.PhaseShiftValue.GetVectorBegin() + l);
}

// The inside function of l must cover the whole grid; the plots would read past it otherwise.
void CheckInsideFunction(const VqCalculateScattering& solver, int l)
{
    // P is indexed first by l and then by grid point. With three functions stored, l=3 is refused
    // by the first test; a function of 90 values on a grid of 100 is refused by the second.
    if (l >= static_cast<int>(solver.P.size()) ||
        static_cast<int>(solver.P[static_cast<size_t>(l)].size()) < solver.GetGridSize())
        throw std::logic_error("Inside function is not calculated for l=" + LongToString(l));
}

}  // namespace

// Builds the controls in code and connects their events; DoCreate comes last, when all the
// controls exist.
TFMViewScatteringPhaseShift::TFMViewScatteringPhaseShift(TComponent* Owner) : TForm(Owner)
{
    SetName("FMViewScatteringPhaseShift");
    SetCaption("Phase shifts of scatteres.");
    SetControlFont(this, kGothicP, 12, kShiftJisCharset);
    MainMenu1 = new TMainMenu(this);
    MainMenu1->SetName("MainMenu1");
    File1 = MakeMenuItem(this, "File1", "File");
    SavePhaseshiftdata1 = MakeMenuItem(this, "SavePhaseshiftdata1", "Save Phase shift data", [this](TObject* s) { SavePhaseshiftdata1Click(s); });
    File1->Add(SavePhaseshiftdata1);
    MainMenu1->Items()->Add(File1);
    SetClientWidth(663);
    SetClientHeight(337);

    Panel3 = Make<TPanel>(this, this, "Panel3", 0, 302, 663, 35);
    Panel3->SetAlign(alBottom);
    Panel3->SetCaption("");
    BitBtn1 = Make<TBitBtn>(this, Panel3, "BitBtn1", 574, 5, 81, 25);
    BitBtn1->SetKind(bkClose);
    BitBtn1->SetCaption("Close(&C)");
    Panel1 = Make<TPanel>(this, this, "Panel1", 0, 0, 170, 302);
    Panel1->SetAlign(alLeft);
    Panel1->SetCaption("");
    TPanel* title1 = Make<TPanel>(this, Panel1, "Panel4", 0, 0, 170, 20);
    title1->SetAlign(alTop);
    title1->SetCaption("List of scatterers");
    ListBox3 = Make<TListBox>(this, Panel1, "ListBox3", 0, 20, 170, 282);
    ListBox3->SetAlign(alClient);
    ListBox3->OnClick = [this](TObject* s) { ListBox3Click(s); };
    Panel2 = Make<TPanel>(this, this, "Panel2", 170, 0, 190, 302);
    Panel2->SetAlign(alLeft);
    Panel2->SetCaption("");
    TPanel* title2 = Make<TPanel>(this, Panel2, "Panel5", 0, 0, 190, 20);
    title2->SetAlign(alTop);
    title2->SetCaption("Phase shifts (Degree)");
    // Both buttons are aligned to the bottom, this one lowest and Button1 above it, and the check
    // list takes the space that remains.
    Button2 = Make<TButton>(this, Panel2, "Button2", 0, 277, 190, 25);
    Button2->SetAlign(alBottom);
    Button2->SetCaption("View connection Inside/Outside");
    Button2->OnClick = [this](TObject* s) { Button2Click(s); };
    Button1 = Make<TButton>(this, Panel2, "Button1", 0, 252, 190, 25);
    Button1->SetAlign(alBottom);
    Button1->SetCaption("View Inside function [P(r) *r]");
    Button1->OnClick = [this](TObject* s) { Button1Click(s); };
    CheckListBox1 = Make<TCheckListBox>(this, Panel2, "CheckListBox1", 0, 20, 190, 232);
    CheckListBox1->SetAlign(alClient);
    CheckListBox1->OnClickCheck = [this](TObject* s) { CheckListBox1ClickCheck(s); };
    PopupMenu1 = new TPopupMenu(this);
    PopupMenu1->SetName("PopupMenu1");
    CopyListofphaseshift1 = MakeMenuItem(this, "CopyListofphaseshift1", "Copy List of phase shift", [this](TObject* s) { CopyListofphaseshift1Click(s); });
    PopupMenu1->Items()->Add(CopyListofphaseshift1);
    vcl::SetPopupMenu(CheckListBox1, PopupMenu1);
    Image1 = Make<TImage>(this, this, "Image1", 360, 0, 303, 302);
    Image1->SetAlign(alClient);
    Image1->OnDblClick = [this](TObject* s) { Image1DblClick(s); };
    Image1->OnMouseDown = [this](TObject* s, TMouseButton b, TShiftState sh, int x, int y) {
        Image1MouseDown(s, b, sh, x, y);
    };
    Image1->OnMouseMove = [this](TObject* s, TShiftState sh, int x, int y) { Image1MouseMove(s, sh, x, y); };
    Image1->OnMouseUp = [this](TObject* s, TMouseButton b, TShiftState sh, int x, int y) {
        Image1MouseUp(s, b, sh, x, y);
    };
    SaveDialog1 = new TSaveDialog(this);
    SaveDialog1->SetName("SaveDialog1");
    SaveDialog1->SetDefaultExt("xml_ph");
    SaveDialog1->SetFileName("phaseshift");
    SaveDialog1->SetFilter("*.xml_ph|*.xml_ph|XML|*.xml|*.*|*.*");
    SaveDialog1->SetOptions(SaveDialog1->Options() & ~ofOverwritePrompt);
    TakeOwnersWindow(this, Owner);
    DoCreate();
}

// The global pointer is cleared only if it refers to this form, so destroying one form does not
// lose another that has taken its place.
TFMViewScatteringPhaseShift::~TFMViewScatteringPhaseShift()
{
    if (FMViewScatteringPhaseShift == this) FMViewScatteringPhaseShift = nullptr;
}

// Rows are added in record order without sorting or skipping, because SelectedRecord uses the row
// number as the record index.
void TFMViewScatteringPhaseShift::ShowList()
{
    ListBox3->Clear();
    for (const VqScatteringPhaseShift& r : Records())
        ListBox3->Items()->Add("Ek=" + NumberText(r.Ek_eV) + ";" + "Atom=" + r.AtomName);
}

bool TFMViewScatteringPhaseShift::Open()
{
    ShowList();
    Show();
    BringToFront();
    return true;
}

// Returns -1 when no row is selected, and also when the document's list has become shorter than
// the list on screen, so callers need only test for a negative value.
int TFMViewScatteringPhaseShift::SelectedRecord() const
{
    const int i = ListBox3->ItemIndex();
    return i >= 0 && i < static_cast<int>(Records().size()) ? i : -1;
}

// Refills the check list for the selected record, one row per l starting at 0. All ticks are lost
// by this, and the graph stays as it was until the next tick or button.
void TFMViewScatteringPhaseShift::ListBox3Click(TObject*)
{
    RunCommand([this] {
        const int i = SelectedRecord();
        if (i < 0) return;
        const VqScatteringPhaseShift& r = Records()[static_cast<size_t>(i)];
        CheckListBox1->Clear();
        for (int l = 0; l < PartialWaveCount(r); ++l)
            CheckListBox1->Items()->Add("l=" + LongToString(l) + ":" + NumberText(PhaseShiftOf(r, l)));
    });
}

void TFMViewScatteringPhaseShift::SavePhaseshiftdata1Click(TObject*)
{
    RunCommand([this] {
        if (!SaveDialog1->Execute()) return;
        VqBarnFile file(SaveDialog1->FileName(), "w");
        // The document's whole phase-shift collection is handed over, whatever record is selected.
        ExchangePhaseShiftData(*GetDoc()->GetScatteringPhaseShift(), file);
    });
}

// Copies all partial waves of the selected record, ticked or not, as tab-separated lines under a
// heading, which a spreadsheet can take as two columns.
void TFMViewScatteringPhaseShift::CopyListofphaseshift1Click(TObject*)
{
    RunCommand([this] {
        const int i = SelectedRecord();
        if (i < 0) return;
        const VqScatteringPhaseShift& r = Records()[static_cast<size_t>(i)];
        String text = "l\tphase(degree)\n";
        for (int l = 0; l < PartialWaveCount(r); ++l)
            text += LongToString(l) + "\t" + NumberText(PhaseShiftOf(r, l)) + "\n";
        Clipboard()->SetAsText(text);
    });
}

void TFMViewScatteringPhaseShift::BitBtn1Click(TObject*)
{
    Close();
}

// Each change of a tick redraws the inside functions, even if the connection plot was on screen
// before.
void TFMViewScatteringPhaseShift::CheckListBox1ClickCheck(TObject*)
{
    RunCommand([this] { PlotInside(); });
}

void TFMViewScatteringPhaseShift::Button1Click(TObject*)
{
    RunCommand([this] { PlotInside(); });
}

void TFMViewScatteringPhaseShift::Button2Click(TObject*)
{
    RunCommand([this] { PlotConnection(); });
}

// Plots P(r)*r over the radial grid for each ticked l of the selected record. With nothing ticked,
// the graph is cleared and drawn empty.
void TFMViewScatteringPhaseShift::PlotInside()
{
    const int i = SelectedRecord();
    if (i < 0) return;
    const VqScatteringPhaseShift& r = Records()[static_cast<size_t>(i)];
    const VqCalculateScattering& solver = r.CalculateScattering;
    Graph.SetImage(Image1);
    Graph.ClearData();
    // Counts the curves, not l: with l=0 and l=2 ticked, they become waves 0 and 1 without a gap.
    int w = 0;
    // Both limits are needed, since the check list may still hold the rows of another record with
    // more or fewer partial waves.
    for (int l = 0; l < PartialWaveCount(r) && l < CheckListBox1->Count(); ++l) {
        if (!CheckListBox1->Checked(l)) continue;
        CheckInsideFunction(solver, l);
        std::vector<long double> x, y;
        for (int j = 0; j < solver.GetGridSize(); ++j) {
            x.push_back(solver.GetR(j));
            y.push_back(solver.GetP(l, j) * solver.GetR(j));
        }
        Graph.SetWave(w, x, y);
        Graph.SetWaveMarks(w);
        ++w;
    }
    Graph.Draw();
}

// Shows for each ticked l how the inside function meets the wave outside. It sends a test wave
// onto the scatterer, applies the phase shifts, plots the outside wave, then scales the inside
// function to agree with it at the last grid point. Real and imaginary parts are separate curves.
void TFMViewScatteringPhaseShift::PlotConnection()
{
    const int i = SelectedRecord();
    if (i < 0) return;
    const VqScatteringPhaseShift& r = Records()[static_cast<size_t>(i)];
    const VqCalculateScattering& solver = r.CalculateScattering;
    Graph.SetImage(Image1);
    Graph.ClearData();
    std::vector<int> ticked;
    for (int l = 0; l < PartialWaveCount(r) && l < CheckListBox1->Count(); ++l)
        if (CheckListBox1->Checked(l)) ticked.push_back(l);
    // CheckInsideFunction can accept an empty grid, as zero values cover zero points. It is
    // refused here because the last grid index below would be -1.
    if (!ticked.empty() && solver.GetGridSize() == 0)
        throw std::logic_error("Inside function is not calculated for l=" + LongToString(ticked.front()));
    // All the ticked functions are checked before the scattering calculation, so a missing one
    // stops the command before any curve is added.
    for (int l : ticked) CheckInsideFunction(solver, l);

    VqDocScattering run;
    VqVectorFreeElectron emitted;
    VqFreeElectron s;
    s.CoeffPlus.Resize(1);
    // The test wave has a single coefficient of 1 and is placed 3 angstrom along z. Its absolute
    // size does not matter for the match, because the inside function is scaled to the resulting
    // outside wave.
    s.CoeffPlus.At(0, 0) = 1.0L;
    s.Position = LDoubleMatrix(3);
    s.Position.Clear();
    s.Position.Z() = 3e-10L;
    emitted.waves.push_back(s);
    // The test wave takes the record's own energy, for which these phase shifts were listed.
    emitted.SetKineticEnergy(r.Ek_eV);
    VqFreeElectron incoming, outside;
    // The order is fixed: the first call fills the incoming wave from the emitted one, and the
    // second turns it into the outside wave.
    PrepareScatterer(run, incoming, emitted, r);
    ApplyPhaseShiftToScatterer(run, outside, incoming, r);

    int w = 0;
    // The outside curve begins about 20 pm inside the muffin-tin radius so that the two curves
    // overlap, rounded down to a whole picometre: a radius of 1.234e-10 m gives 1.034e-10 and then
    // 1.03e-10.
    const long double start = std::floor((solver.GetMuffinTinRadius() - 2e-11L) / 1e-12L) * 1e-12L;
    for (int l : ticked) {
        std::vector<long double> x, re, im;
        for (int k = 0;; ++k) {
            // Each radius is calculated from k rather than by adding up steps, so rounding errors
            // do not build up. The curve ends at 3 angstrom.
            const long double radius = start + k * 1e-12L;
            if (radius > 3e-10L) break;
            const auto v = outside.PartialWaveValue(l, 0, radius, 0, 0);
            x.push_back(radius);
            re.push_back(v.real() * radius);
            im.push_back(v.imag() * radius);
        }
        Graph.SetWave(w, x, re);
        Graph.SetWaveMarks(w);
        // Every l takes two wave numbers, and the inside curves continue the count: with two
        // ticks, the outside curves are 0 to 3 and the inside ones 4 to 7.
        Graph.SetWave(w + 1, x, im);
        Graph.SetWaveMarks(w + 1);
        w += 2;
    }
    Graph.Draw();
    for (int l : ticked) {
        const int N = solver.GetGridSize() - 1;
        const std::complex<long double> p(solver.GetP(l, N), 0.0L);
        const auto v = outside.PartialWaveValue(l, 0, solver.GetR(N), 0, 0);
        // This complex factor joins the curves at the last grid point N: for an inside value of 2
        // and an outside value of 1+1i it is 0.5+0.5i, and 2 times that gives 1+1i again. The same
        // factor is used at all radii, so the shape of the inside function is kept.
        const auto ratio = v / p;
        std::vector<long double> x, re, im;
        for (int j = 0; j <= N; ++j) {
            const auto c = solver.GetP(l, j) * ratio;
            x.push_back(solver.GetR(j));
            re.push_back(c.real() * solver.GetR(j));
            im.push_back(c.imag() * solver.GetR(j));
        }
        Graph.SetWave(w, x, re);
        Graph.SetWaveMarks(w);
        Graph.SetWave(w + 1, x, im);
        Graph.SetWaveMarks(w + 1);
        w += 2;
    }
    Graph.Draw();
}

// A double click returns to automatic axes after a range has been changed by mouse.
void TFMViewScatteringPhaseShift::Image1DblClick(TObject*)
{
    Graph.SetAutoAxis(true);
    Graph.Draw();
}

// The three mouse handlers pass image coordinates to the graph, which keeps the state of the drag
// itself; the redraw after each one makes the change visible at once.
void TFMViewScatteringPhaseShift::Image1MouseDown(TObject*, TMouseButton, TShiftState, int X, int Y)
{
    Graph.MouseDown(X, Y);
    Graph.Draw();
}

void TFMViewScatteringPhaseShift::Image1MouseMove(TObject*, TShiftState, int X, int Y)
{
    Graph.MouseMove(X, Y);
    Graph.Draw();
}

void TFMViewScatteringPhaseShift::Image1MouseUp(TObject*, TMouseButton, TShiftState, int X, int Y)
{
    Graph.MouseUp(X, Y);
    Graph.Draw();
}
