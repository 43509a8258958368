/*
 * Manages one potential record per element of the document's clusters and offers two ways to
 * calculate. Open matches the records to the clusters and lists them; the button on the main page
 * then loads or calculates each record directly and draws them all. The test panel instead sets up
 * the document's own calculation, hands a plug-in calculation to the shared control and returns,
 * and the result is plotted when the control reports the end. List rows, curve numbers and record
 * indexes all follow the order of the potential map, which is what lets a selected row identify
 * its record.
 */
#include "zorv2/forms/MCreatePotential.h"

#include <cmath>
#include <set>
#include <stdexcept>

#include "plot/ViewGraph.h"
#include "vq_lib/vq_lib_string.h"
#include "vq_lib/vq_lib_xml.h"
#include "zorv2/engine/VqDoc.h"
#include "zorv2/engine/VqDocCalcPotential.h"
#include "zorv2/forms/FormServices.h"

TFMCreatePotential* FMCreatePotential = nullptr;

using namespace zorv2forms;

namespace {

// The control is given the address of this object, so it has static lifetime and does not depend
// on the form.
VqSThCallBackC CallBackC;
// The plug-in's one potential calculation of the test page, made on first use.
VqSThCalcPot& CalcPot()
{
    // Static because the control keeps working with its address after Button1Click has returned.
    static VqSThCalcPot calc;
    return calc;
}

// Cuts after the last backslash, colon or slash: "C:\data\cu.xml_pot" gives "cu.xml_pot". A name
// without any of them comes back unchanged.
String WithoutFolder(const std::string& path)
{
    const size_t cut = path.find_last_of("\\:/");
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

}  // namespace

// Builds the three pages, the popup menus and the dialogs. The handler for OnCreate is attached
// last and fired by DoCreate, since FormCreate needs the pages.
TFMCreatePotential::TFMCreatePotential(TComponent* Owner) : TForm(Owner)
{
    SetName("FMCreatePotential");
    SetCaption("Calculate potential");
    SetPosition(poMainFormCenter);
    SetControlFont(this, "Tahoma", 11);
    SetClientWidth(468);
    SetClientHeight(355);

    BitBtn1 = Make<TBitBtn>(this, this, "BitBtn1", 380, 326, 81, 25);
    BitBtn1->SetCaption("Close(&C)");
    BitBtn1->OnClick = [this](TObject* s) { BitBtn1Click(s); };
    PageControl1 = Make<TPageControl>(this, this, "PageControl1", 0, 0, 468, 320);
    TabSheet1 = MakePage(this, PageControl1, "TabSheet1", "Main");
    TabSheet2 = MakePage(this, PageControl1, "TabSheet2", "Test panel");
    TabSheet3 = MakePage(this, PageControl1, "TabSheet3", "View potential");

    MakeLabel(this, TabSheet1, "Label1", "Required potentials", 8, 6);
    ListBox1 = Make<TListBox>(this, TabSheet1, "ListBox1", 8, 22, 300, 260);
    PopupMenu1 = new TPopupMenu(this);
    PopupMenu1->SetName("PopupMenu1");
    S1 = MakeMenuItem(this, "S1", "Set Other Potential[ Load From File]", [this](TObject* s) { S1Click(s); });
    SetAuto1 = MakeMenuItem(this, "SetAuto1", "Set Auto Potential Calculation", [this](TObject* s) { SetAuto1Click(s); });
    PopupMenu1->Items()->Add(S1);
    PopupMenu1->Items()->Add(SetAuto1);
    vcl::SetPopupMenu(ListBox1, PopupMenu1);
    MakeLabel(this, TabSheet1, "Label2", "Commands", 316, 6);
    Button2 = Make<TButton>(this, TabSheet1, "Button2", 316, 22, 140, 25);
    Button2->SetCaption("Calculate or Load Potential");
    Button2->OnClick = [this](TObject* s) { Button2Click(s); };

    MakeLabel(this, TabSheet2, "Label3", "Calc potential for the loaded cluster", 8, 4);
    Memo1 = Make<TMemo>(this, TabSheet2, "Memo1", 8, 20, 448, 80);
    Memo1->SetReadOnly(true);
    for (const char* line : {"ポテンシャルの計算。クラスターの中心の原子(元素)に対して計算する。",
                             "クラスターサイズは2ndNB程度の小さなものでよい。",
                             "計算した元素のポテンシャルは、使いまわせるので、何度も計算しなくて良い。",
                             "Ek>1000eVは、計算ステップを細かくする必要がある。",
                             "Xe原子までは、Xaポテンシャルを使用する。",
                             "それ以上、原子番号に対しては Thomas-Fermiのポテンシャルを使用する。"})
        Memo1->Lines()->Add(line);
    MakeLabel(this, TabSheet2, "Label4", "Target cluster for potential calculation", 8, 106);
    MakeLabel(this, TabSheet2, "Label5", "[計算の対象にするクラスター]", 8, 120);
    ComboBox1 = Make<TComboBox>(this, TabSheet2, "ComboBox1", 220, 110, 150, 20);
    ComboBox1->SetStyle(csDropDownList);
    ComboBox2 = Make<TComboBox>(this, TabSheet2, "ComboBox2", 8, 140, 448, 20);
    ComboBox2->SetStyle(csDropDownList);
    // The row number is passed to Setup as the kind of potential, so the order of these entries
    // must not change. The preselected row 2 is also the kind that PreparePotential uses.
    for (const char* item : {"Xa using parametered Slater Type Orbit (STO) [range <= Xe(54)].",
                             "Thomas Ferimi Function (ALL ELEMENT)", "Xa using numerical solution [range <= Bi(83)]"})
        ComboBox2->Items()->Add(item);
    ComboBox2->SetItemIndex(2);
    Panel1 = Make<TPanel>(this, TabSheet2, "Panel1", 8, 168, 448, 110);
    Panel1->SetCaption("");
    MakeLabel(this, Panel1, "Label6", "Calculate one-dimensional Muffin-tin potential for scattering calculation", 4, 4);
    MakeLabel(this, Panel1, "Label7", "Begin(Angstrom)", 4, 28);
    Edit1 = Make<TEdit>(this, Panel1, "Edit1", 110, 24, 100, 20);
    // In Å; Button1Click turns it into 1e-16 m. This start and the step of 0.01 equal the fixed
    // values in PreparePotential.
    Edit1->SetText("1.0e-6");
    MakeLabel(this, Panel1, "Label8", "Step", 4, 54);
    Edit2 = Make<TEdit>(this, Panel1, "Edit2", 110, 50, 100, 20);
    Edit2->SetText("0.01");
    Button1 = Make<TButton>(this, Panel1, "Button1", 230, 24, 200, 25);
    Button1->SetCaption("Calculate and Save to file");
    Button1->OnClick = [this](TObject* s) { Button1Click(s); };

    MakeLabel(this, TabSheet3, "Label9", "Axis x: (log10(r)m). y:(potential(eV)*r(m)) ", 4, 4);
    Image1 = Make<TImage>(this, TabSheet3, "Image1", 4, 20, 340, 270);
    Image1->OnMouseDown = [this](TObject* s, TMouseButton b, TShiftState sh, int x, int y) {
        Image1MouseDown(s, b, sh, x, y);
    };
    Image1->OnMouseMove = [this](TObject* s, TShiftState sh, int x, int y) { Image1MouseMove(s, sh, x, y); };
    Image1->OnMouseUp = [this](TObject* s, TMouseButton b, TShiftState sh, int x, int y) {
        Image1MouseUp(s, b, sh, x, y);
    };
    Image1->OnDblClick = [this](TObject* s) { Image1DblClick(s); };
    PopupMenu2 = new TPopupMenu(this);
    PopupMenu2->SetName("PopupMenu2");
    Autoaxis1 = MakeMenuItem(this, "Autoaxis1", "Auto Scale", [this](TObject* s) { Autoaxis1Click(s); });
    CopytoClipboard1 = MakeMenuItem(this, "CopytoClipboard1", "Copy to Clipboard", [this](TObject* s) { CopytoClipboard1Click(s); });
    PopupMenu2->Items()->Add(Autoaxis1);
    PopupMenu2->Items()->Add(CopytoClipboard1);
    vcl::SetPopupMenu(Image1, PopupMenu2);
    ListBox2 = Make<TListBox>(this, TabSheet3, "ListBox2", 350, 20, 106, 240);
    // Owner drawing is what makes the list call ListBox2DrawItem, which gives each name the colour
    // of its curve.
    ListBox2->SetStyle(lbOwnerDrawFixed);
    ListBox2->OnDrawItem = [this](TWinControl* c, int i, TRect r, TOwnerDrawState s) { ListBox2DrawItem(c, i, r, s); };
    Button3 = Make<TButton>(this, TabSheet3, "Button3", 350, 264, 106, 25);
    Button3->SetCaption("Save");
    Button3->OnClick = [this](TObject* s) { Button3Click(s); };

    SaveDialog1 = new TSaveDialog(this);
    SaveDialog1->SetName("SaveDialog1");
    SaveDialog1->SetDefaultExt("xml_pot");
    SaveDialog1->SetFileName("potential");
    SaveDialog1->SetFilter("*.xml_pot|*.xml_pot|XML|*.xml|*.*|*.*");
    SaveDialog1->SetOptions(SaveDialog1->Options() | ofOverwritePrompt);
    OpenDialog1 = new TOpenDialog(this);
    OpenDialog1->SetName("OpenDialog1");
    OpenDialog1->SetDefaultExt("xml_pot");
    OpenDialog1->SetFilter("*.xml_pot|*.xml_pot|XML|*.xml|*.*|*.*");

    TakeOwnersWindow(this, Owner);
    OnCreate = [this](TObject* s) { FormCreate(s); };
    DoCreate();
}

TFMCreatePotential::~TFMCreatePotential()
{
    // Leaves the global pointer alone if it already refers to another instance.
    if (FMCreatePotential == this) FMCreatePotential = nullptr;
}

void TFMCreatePotential::FormCreate(TObject*)
{
    PageControl1->SetActivePageIndex(0);
}

// Prepares the lists and shows the dialog modally. It needs at least one cluster; otherwise the
// message appears and the dialog does not. The result is true on every path, so a caller cannot
// tell from it whether the dialog was shown.
bool TFMCreatePotential::Open()
{
    try {
        PageControl1->SetActivePageIndex(0);
        VqDoc* doc = GetDoc();
        const VqDocCluster& clusters = *doc->GetCluster();
        if (clusters.empty()) throw std::logic_error("Cluster is not prepared.");
        ComboBox1->Clear();
        // Row i stands for cluster i; Button1Click uses the row number directly as the index into
        // the clusters.
        for (size_t i = 0; i < clusters.size(); ++i)
            ComboBox1->Items()->Add("Structure " + LongToString(static_cast<int32_t>(i)));
        ComboBox1->SetItemIndex(0);
        // Has to come before the list is filled, so that it shows exactly the elements of the
        // current clusters.
        SyncRequiredPotentials(*doc->GetMapAPotential(), clusters);
        ShowPotentialList();
    } catch (const std::logic_error& e) {
        ShowExceptionMessage(e);
        return true;
    } catch (...) {
        ShowExceptionMessage(std::logic_error("Undefined err"));
        return true;
    }
    ShowModal();
    return true;
}

// Brings the map in line with the elements in use while keeping what the user has set. With Cu and
// O in the map and Cu and Ni in the clusters, Ni gets a new record, O is removed, and Cu keeps its
// file and its curve.
void SyncRequiredPotentials(VqMapAPotential& map, const VqDocCluster& clusters)
{
    std::vector<std::string> names;
    CollectElementNames(clusters, names);
    // A set, because the second loop looks up every record of the map in it.
    const std::set<std::string> wanted(names.begin(), names.end());
    for (const std::string& name : names)
        if (map.find(name) == map.end()) {
            VqAPotential record;
            record.name = name;
            map.Add(record);
        }
    // The loop header has no increment: erase already returns the following element, and
    // incrementing an erased iterator would be undefined.
    for (auto it = map.begin(); it != map.end();)
        it = wanted.count(it->first) ? std::next(it) : map.erase(it);
}

// One row per record in map order, none left out, because the menu commands pass the selected row
// to GetByIndex. An empty file name marks a record that is calculated from the clusters.
void TFMCreatePotential::ShowPotentialList()
{
    ListBox1->Clear();
    for (const auto& [name, record] : *GetDoc()->GetMapAPotential())
        ListBox1->Items()->Add(name + ": " +
                               (record.fileName.empty() ? String("Auto [Calculate using dimer in cluster]")
                                                        : WithoutFolder(record.fileName)));
}

// Turns a missing selection into an exception, so callers can use the result as an index without
// testing it.
int TFMCreatePotential::SelectedSite() const
{
    const int index = ListBox1->ItemIndex();
    if (index < 0) throw std::logic_error("Please select an atomic site");
    return index;
}

// The selection is checked before the dialog opens, so the user does not choose a file in vain.
// Only the name is stored here; the file is read later by PreparePotential.
void TFMCreatePotential::S1Click(TObject*)
{
    RunCommand([this] {
        const int index = SelectedSite();
        if (!OpenDialog1->Execute()) return;
        GetDoc()->GetMapAPotential()->GetByIndex(index).fileName = OpenDialog1->FileName();
        ShowPotentialList();
    });
}

void TFMCreatePotential::SetAuto1Click(TObject*)
{
    RunCommand([this] {
        const int index = SelectedSite();
        // The empty name switches the record back to calculation. Curve data already in it stays
        // until PreparePotential runs again.
        GetDoc()->GetMapAPotential()->GetByIndex(index).fileName = "";
        ShowPotentialList();
    });
}

// Fills one record, either from its file or by calculation. The calculation takes the smallest
// dimer found for the element, starts at 1e-16 m with step 0.01 and uses kind 2, and it returns
// only after converging. The ready mark is set after the data, so an exception on the way leaves
// the mark as it was.
void PreparePotential(VqAPotential& potential, VqDocCluster& clusters)
{
    if (!potential.fileName.empty()) {
        LoadPotentialFile(potential, potential.fileName);
        potential.ready = true;
        return;
    }
    const VqAtomCluster dimer = FindSmallestDimer(clusters, potential.name);
    VqDocCalcPotential calculation;
    // The position of the dimer's second atom gives the direction, as in Button1Click.
    calculation.Setup(1.0e-16L, 0.01L, dimer.at(1).position, dimer, 2);
    calculation.IterateUntilConverged();
    potential.r = calculation.GetR();
    potential.lnR = calculation.GetLnR();
    potential.V = calculation.GetV();
    potential.ready = true;
}

void TFMCreatePotential::Button2Click(TObject*)
{
    RunCommand([this] {
        VqDoc* doc = GetDoc();
        // Every record is prepared anew on each click, whether or not it is ready. An exception
        // ends the loop: records before it keep their new data, and the page is not switched.
        for (auto& [name, record] : *doc->GetMapAPotential()) PreparePotential(record, *doc->GetCluster());
        PageControl1->SetActivePageIndex(2);
        DrawPotentials();
    });
}

// Draws one curve per record and lists the names beside them. Curve k, row k and record k belong
// together, and both the row colour and the save button rely on this. A record without data still
// gets an empty curve and a row, so the numbering does not shift.
void TFMCreatePotential::DrawPotentials()
{
    Graph.SetImage(Image1);
    Graph.ClearData();
    ListBox2->Clear();
    int k = 0;
    for (const auto& [name, record] : *GetDoc()->GetMapAPotential()) {
        std::vector<long double> x, y;
        // Stops at the shortest of the three arrays, so no index runs past an end if their lengths
        // differ.
        for (size_t i = 0; i < record.lnR.size() && i < record.r.size() && i < record.V.size(); ++i) {
            // The logarithm spreads out the region near the nucleus: 1e-10 m is drawn at -10. The
            // potential is multiplied by r because it grows like 1/r towards the nucleus, and the
            // product stays finite there.
            x.push_back(std::log10(record.r[i]));
            y.push_back(record.V[i] * record.r[i]);
        }
        Graph.SetWave(k, x, y);
        ListBox2->Items()->Add(name);
        ++k;
    }
    Graph.Draw();
}

// Paints the background first, then writes the name in the colour of the curve with the same
// number.
void TFMCreatePotential::ListBox2DrawItem(TWinControl*, int Index, TRect Rect, TOwnerDrawState)
{
    TCanvas* c = ListBox2->Canvas();
    c->Brush()->SetColor(clWhite);
    c->FillRect(Rect);
    c->Font()->SetColor(static_cast<TColor>(Graph.GetWaveColor(Index)));
    c->TextOut(Rect.Left, Rect.Top, ListBox2->Items()->Strings(Index));
}

void TFMCreatePotential::Button3Click(TObject*)
{
    RunCommand([this] {
        // The row number in this list equals the record's index in the map, as DrawPotentials
        // filled both in the same order.
        const int index = ListBox2->ItemIndex();
        if (index < 0) throw std::logic_error("Please select potential");
        if (!SaveDialog1->Execute()) return;
        SavePotentialFile(GetDoc()->GetMapAPotential()->GetByIndex(index), SaveDialog1->FileName());
    });
}

void SavePotentialFile(VqAPotential& potential, std::string fileName)
{
    VqBarnFile file(fileName, "w");
    potential.ExchangeLogPotential(file, "zorv_potential_file");
}

// Starts a calculation for the chosen cluster under the shared control. All checks come before the
// file dialog, and nothing is changed until the user has confirmed a file name.
void TFMCreatePotential::Button1Click(TObject*)
{
    RunCommand([this] {
        VqSThControl* control = GetSThControl();
        // Comes first because the steps below reset the control and the document's calculation,
        // which a run in progress may be using.
        CheckCalcNotRunning(control);
        const VqDocCluster& clusters = *GetDoc()->GetCluster();
        const int index = ComboBox1->ItemIndex();
        if (index < 0 || index >= static_cast<int>(clusters.size())) throw std::logic_error("Cluster is not prepared.");
        // The direction comes from the second atom; a smaller cluster has none.
        if (clusters[static_cast<size_t>(index)].size() < 2)
            throw std::logic_error("The cluster needs at least two atoms for the potential calculation");
        if (!SaveDialog1->Execute()) return;
        const VqAtomCluster& cluster = clusters[static_cast<size_t>(index)];
        // Only the start radius is converted from Å to metres; the step is passed as typed.
        const long double r0 = StrToFloat(Edit1->Text()) * 1.0e-10L;
        const long double step = StrToFloat(Edit2->Text());
        GetDoc()->GetCalcPotential()->Setup(r0, step, cluster[1].position, cluster, ComboBox2->ItemIndex());
        CalcPot().SetFileName(SaveDialog1->FileName());
        // Clear comes before the three setters so that it cannot undo them, and Start comes last,
        // when the calculation, callback and owner are all known.
        control->Clear();
        control->SetSThCalc(&CalcPot());
        control->SetCallBack(&CallBackC);
        control->SetOwner(this);
        control->Start();
    });
}

// Called through the callback given to the control in Button1Click. Every outcome other than
// Failed is plotted from the document's calculation, the object that Button1Click set up.
void VqSThCallBackC::OnFinished()
{
    // A failed run's points are no result: its text is shown instead of a broken curve.
    const VqSThOutcome outcome = GetSThControl()->GetOutcome();
    if (outcome.kind == VqSThOutcome::Failed) {
        ShowExceptionMessage(std::logic_error(outcome.message));
        return;
    }
    PlotCalculatedPotential(*GetDoc()->GetCalcPotential());
}

// Adds the calculated curve to the separate graph window with the same axes as DrawPotentials:
// log10 of r, and potential times r.
void PlotCalculatedPotential(VqDocCalcPotential& calculation)
{
    FViewGraph->Show();
    TSData series;
    for (int k = 0; k < calculation.GetPointCount(); ++k) {
        TSPoint p;
        p.X() = std::log10(calculation.GetPoint(k).r);
        p.Y() = calculation.GetPoint(k).V * calculation.GetPoint(k).r;
        series.push_back(p);
    }
    // Any answer other than Yes keeps the earlier curves, so the new one is laid over them for
    // comparison.
    if (MessageDlg("Clear Graph (Y/N)", mtConfirmation, mbYes | mbNo) == mrYes) FViewGraph->ClearData();
    FViewGraph->SetXAxisTitle(0, "log10 r (m)");
    FViewGraph->SetYAxisTitle(0, "Potential*r(eV*m)");
    FViewGraph->AddData(series);
    FViewGraph->Redraw();
}

void TFMCreatePotential::BitBtn1Click(TObject*)
{
    Close();
}

// The three mouse handlers pass the position to the plotter, which keeps the state of the drag,
// and redraw after each event so the picture follows the mouse.
void TFMCreatePotential::Image1MouseDown(TObject*, TMouseButton, TShiftState, int X, int Y)
{
    Graph.MouseDown(X, Y);
    Graph.Draw();
}

void TFMCreatePotential::Image1MouseMove(TObject*, TShiftState, int X, int Y)
{
    Graph.MouseMove(X, Y);
    Graph.Draw();
}

void TFMCreatePotential::Image1MouseUp(TObject*, TMouseButton, TShiftState, int X, int Y)
{
    Graph.MouseUp(X, Y);
    Graph.Draw();
}

// Does the same as the "Auto Scale" menu entry: the axes return to automatic ranges after the user
// has changed them.
void TFMCreatePotential::Image1DblClick(TObject*)
{
    Graph.SetAutoAxis(true);
    Graph.Draw();
}

void TFMCreatePotential::Autoaxis1Click(TObject*)
{
    Graph.SetAutoAxis(true);
    Graph.Draw();
}

void TFMCreatePotential::CopytoClipboard1Click(TObject*)
{
    // Copies the picture as it was last drawn, with the current axis ranges.
    Clipboard()->Assign(Image1->Picture()->Graphic());
}
