// Graph window. The page draws straight on Image1's bitmap; size, panel, mark and colour changes
// only restart a short countdown of the settle timer, so a burst of them costs one rebuild.
#include "plot/ViewGraph.h"

#include "vq_lib/vq_lib_builder.h"
#include "vq_lib/vq_lib_string.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>

// Shows one graph page on a bitmap and lets the user zoom, flip axes, restyle series and export
// them. Other forms put series and axis titles into Paper, and the handlers here change that same
// model. Zooming, auto scaling and the check boxes call Redraw at once, while slower changes go
// through RestartSettle to Timer1Timer, which makes a bitmap of the current size before it draws.
// The side panel finds its series by the index in ComboBox1, which SelectedSeries turns into a
// pointer. Drag state and the redraw guard are file-wide, so a second window would share them.
TFViewGraph* FViewGraph = nullptr;

namespace {

// There is one graph window; these guard and track it for the whole program.
bool RedrawRunning = false;
// Corners of the rubber band in Image1 pixels: the press point, then the corner drawn last. They
// must match what is on the bitmap, because erasing means drawing the same rectangle again.
int ZoomX0 = 0, ZoomY0 = 0, ZoomX1 = 0, ZoomY1 = 0;
bool Dragging = false;

// With Timer1's 100 ms interval, the count runs 5, 4, 3, 2, 1, 0 and the rebuild comes on the
// fifth tick, about half a second after the last change.
constexpr int kSettleTicks = 5;
constexpr const char* kNotSelected = "Data index is not selected";

void Warn(const String& text) { MessageDlg(text, mtWarning, mbOK, 0); }

} // namespace

TFViewGraph::TFViewGraph(TComponent* AOwner) : TForm(AOwner)
{
    // The controls must exist before the events are connected: FormResize uses Timer1, and
    // FormCreate, run through DoCreate, uses the panels and the timer. Sizes set inside
    // BuildControls therefore do not reach FormResize.
    BuildControls();
    OnCreate = [this](TObject* s) { FormCreate(s); };
    OnShow = [this](TObject* s) { FormShow(s); };
    OnResize = [this](TObject* s) { FormResize(s); };
    DoCreate();
}

TFViewGraph::~TFViewGraph()
{
    // The global is cleared only if it still points at this window, so destroying an older
    // instance does not wipe the pointer to a newer one.
    if (FViewGraph == this) FViewGraph = nullptr;
}

// Creates the controls in code and connects their events. Each component gets the form as owner,
// which frees it, so the destructor deletes none of them. Some values are only starting ones: the
// panel width is replaced by ApplyPanelState and the mark list by UpdatePanel.
void TFViewGraph::BuildControls()
{
    SetCaption("Graph window");
    SetClientWidth(547);
    SetClientHeight(402);
    SetPosition(poMainFormCenter);
    Font()->SetName("Times New Roman");
    Font()->SetHeight(-12);
    Font()->SetCharset(0);   // ANSI

    StatusBar1 = new TStatusBar(this);
    StatusBar1->SetParent(this);
    for (int width : {128, 128, 50}) StatusBar1->Panels()->Add()->SetWidth(width);
    StatusBar1->Panels()->Items(0)->SetText("(xxxxxxx,xxxxxxxxx)");

    Panel1 = new TPanel(this);
    Panel1->SetParent(this);
    Panel1->SetAlign(alLeft);
    Panel1->SetWidth(225);
    Panel1->SetColor(clTeal);
    Panel1->SetCaption(">");

    Image2 = new TImage(this);
    Image2->SetParent(Panel1);
    Image2->SetWidth(8);
    Image2->SetAlign(alRight);
    Image2->OnClick = [this](TObject* s) { Image2Click(s); };

    Panel2 = new TPanel(this);
    Panel2->SetParent(Panel1);
    Panel2->SetAlign(alClient);

    auto check = [this](TWinControl* parent, const char* caption, int left, int top, int width) {
        auto* box = new TCheckBox(this);
        box->SetParent(parent);
        box->SetCaption(caption);
        box->SetBounds(left, top, width, 17);
        return box;
    };
    CheckBox5 = check(Panel2, "Flip axis X", 8, 6, 85);
    CheckBox6 = check(Panel2, "Flip axis Y", 96, 6, 85);
    CheckBox5->OnClick = [this](TObject* s) { CheckBox5Click(s); };
    // Both boxes share one handler, which reads the two states together whichever was clicked.
    CheckBox6->OnClick = [this](TObject* s) { CheckBox5Click(s); };

    ComboBox1 = new TComboBox(this);
    ComboBox1->SetParent(Panel2);
    ComboBox1->SetStyle(csDropDownList);
    ComboBox1->SetBounds(1, 28, 186, 20);
    ComboBox1->OnChange = [this](TObject* s) { ComboBox1Change(s); };

    CheckBox4 = check(Panel2, "Visible", 8, 54, 70);
    CheckBox4->Font()->SetStyle(fsBold);
    CheckBox4->OnClick = [this](TObject* s) { CheckBox4Click(s); };
    CheckBox1 = check(Panel2, "Line visible", 96, 54, 90);
    CheckBox1->OnClick = [this](TObject* s) { CheckBox1Click(s); };

    Label4 = new TLabel(this);
    Label4->SetParent(Panel2);
    Label4->SetCaption("Mark Style");
    Label4->SetBounds(8, 80, 60, 14);
    ComboBox2 = new TComboBox(this);
    ComboBox2->SetParent(Panel2);
    ComboBox2->SetStyle(csDropDownList);
    ComboBox2->SetBounds(72, 76, 114, 20);
    // The entry for no mark must stay first: the rest of the code takes list position as mark kind
    // plus one.
    ComboBox2->Items()->Add("なし");
    for (int k = 0; k <= 10; ++k) ComboBox2->Items()->Add(IntToStr(k));
    ComboBox2->OnChange = [this](TObject* s) { ComboBox2Change(s); };

    Label1 = new TLabel(this);
    Label1->SetParent(Panel2);
    Label1->SetCaption("Color");
    Label1->SetBounds(8, 106, 40, 14);
    Image3 = new TImage(this);
    Image3->SetParent(Panel2);
    Image3->SetBounds(72, 104, 17, 17);
    Image3->OnDblClick = [this](TObject* s) { Image3DblClick(s); };

    PageControl1 = new TPageControl(this);
    PageControl1->SetParent(Panel2);
    PageControl1->SetBounds(1, 128, 186, 240);
    TabSheet1 = new TTabSheet(this);
    TabSheet1->SetPageControl(PageControl1);
    TabSheet1->SetCaption("Data");
    TabSheet2 = new TTabSheet(this);
    TabSheet2->SetPageControl(PageControl1);
    TabSheet2->SetCaption("Graph");
    PageControl1->SetActivePage(TabSheet1);

    Button3 = new TButton(this);
    Button3->SetParent(TabSheet1);
    Button3->SetCaption("Save this data to csv");
    Button3->SetHeight(25);
    Button3->SetAlign(alBottom);
    Button3->OnClick = [this](TObject* s) { Button3Click(s); };
    StringGrid1 = new TStringGrid(this);
    StringGrid1->SetParent(TabSheet1);
    StringGrid1->SetAlign(alClient);
    StringGrid1->SetDefaultColWidth(48);
    StringGrid1->SetDefaultRowHeight(16);
    StringGrid1->Font()->SetName("Times New Roman");
    StringGrid1->Font()->SetHeight(-11);

    CheckBox2 = check(TabSheet2, "Flip X Axis", 8, 8, 100);
    CheckBox2->OnClick = [this](TObject* s) { CheckBox2Click(s); };
    CheckBox3 = check(TabSheet2, "Flip Y Axis", 8, 30, 100);
    CheckBox3->OnClick = [this](TObject* s) { CheckBox3Click(s); };

    Image1 = new TImage(this);
    Image1->SetParent(this);
    Image1->SetAlign(alClient);
    Image1->OnMouseDown = [this](TObject* s, TMouseButton b, TShiftState sh, int x, int y) {
        Image1MouseDown(s, b, sh, x, y);
    };
    Image1->OnMouseMove = [this](TObject* s, TShiftState sh, int x, int y) { Image1MouseMove(s, sh, x, y); };
    Image1->OnMouseUp = [this](TObject* s, TMouseButton b, TShiftState sh, int x, int y) {
        Image1MouseUp(s, b, sh, x, y);
    };
    Image1->OnDblClick = [this](TObject* s) { Image1DblClick(s); };

    Timer1 = new TTimer(this);
    // Stays off until RestartSettle enables it; Timer1Timer switches it off again after the
    // countdown.
    Timer1->SetEnabled(false);
    Timer1->SetInterval(100);
    Timer1->OnTimer = [this](TObject* s) { Timer1Timer(s); };

    PopupMenu1 = new TPopupMenu(this);
    // Makes a menu entry whose click calls the given member function; the pointer to it is
    // captured by value, as the lambda outlives this call.
    auto item = [this](const char* caption, void (TFViewGraph::*handler)(TObject*)) {
        auto* m = new TMenuItem(this);
        m->SetCaption(caption);
        m->OnClick = [this, handler](TObject* s) { (this->*handler)(s); };
        PopupMenu1->Items()->Add(m);
        return m;
    };
    AutoScale1 = item("Auto Scale", &TFViewGraph::AutoScale1Click);
    CopyToClipBord1 = item("Copy To Clip Bord", &TFViewGraph::CopyToClipBord1Click);
    Printout1 = item("Printout", &TFViewGraph::Printout1Click);
    vcl::SetPopupMenu(Image1, PopupMenu1);

    SaveDialog1 = new TSaveDialog(this);
    SaveDialog1->SetDefaultExt("csv");
    SaveDialog1->SetFileName("default");
    SaveDialog1->SetTitle("データの保存");
    PrintDialog1 = new TPrintDialog(this);
    ColorDialog1 = new TColorDialog(this);
}

// ---- Operations of other forms -----------------------------------------------------------

TSGraph& TFViewGraph::Graph0()
{
    // Makes sure a graph exists, so callers can use the reference without a check. Code that must
    // not create one tests Paper.Graphs.empty() first.
    if (Paper.Graphs.empty()) Paper.Graphs.push_back(TSGraph());
    return Paper.Graphs[0];
}

// Returns null when nothing is selected, when there is no graph, or when the list position is past
// the last series, as it can be while the folded panel leaves the list out of date. The pointer
// leads into the graph's own series, so fetch it again after the series may have changed.
TSData* TFViewGraph::SelectedSeries()
{
    const int i = ComboBox1->ItemIndex();
    if (i < 0 || Paper.Graphs.empty() || i >= Graph0().Series.Count()) return nullptr;
    return &Graph0().Series.At(i);
}

// Adds a series but does not itself ask for a drawing; call Redraw after the last one. The canvas
// is set here so that such a Redraw has a target even before the first timer rebuild.
void TFViewGraph::AddData(const TSData& series)
{
    Paper.SetCanvas(Image1->Canvas());
    Graph0().Series.push_back(series);
    UpdatePanel();
}

void TFViewGraph::ClearData()
{
    if (!Paper.Graphs.empty()) Paper.Graphs[0].Series.clear();
    UpdatePanel();
}

void TFViewGraph::SetXAxisTitle(int index, const std::string& title) { Graph0().MainAxis(index).Title.SetText(title); }

void TFViewGraph::SetYAxisTitle(int index, const std::string& title) { Graph0().SecondAxis(index).Title.SetText(title); }

void TFViewGraph::Redraw()
{
    // A call that arrives while the page is being drawn is dropped, not queued. The flag is also
    // reset when drawing throws, otherwise no later Redraw would do anything.
    if (RedrawRunning) return;
    RedrawRunning = true;
    try {
        Paper.Clear();
        Paper.DrawPage();
    } catch (...) {
        RedrawRunning = false;
        throw;
    }
    RedrawRunning = false;
}

void TFViewGraph::UpdatePanel()
{
    // Folded, the lists are left as they are; ApplyPanelState calls this again on unfolding, which
    // brings them up to date.
    if (FPanelCollapsed) return;
    ComboBox1->Items()->Clear();
    if (!Paper.Graphs.empty())
        for (const TSData& s : Paper.Graphs[0].Series) ComboBox1->Items()->Add(s.Name);
    // Refilling moves the selection back to the first series, whatever was chosen before.
    ComboBox1->SetItemIndex(0);
    ComboBox2->Items()->Clear();
    ComboBox2->Items()->Add("None");
    const TSMarks marks;
    // Mark names are read until the first empty one, so kinds must be numbered from 0 without
    // gaps. Kind 0 lands at position 1, after "None".
    for (int k = 0;; ++k) {
        const std::string name = marks.GetMarkName(k);
        if (name.empty()) break;
        ComboBox2->Items()->Add(name);
    }
    ComboBox1->SetWidth(Panel2->Width() - 2);
    ComboBox1Change(ComboBox1);
}

// ---- Form, timer and panel ---------------------------------------------------------------

void TFViewGraph::FormCreate(TObject*)
{
    FPanelCollapsed = true;
    ApplyPanelState();
    Paper.Graphs.clear();
    Paper.Graphs.push_back(TSGraph());
}

// Nothing to do here: FormCreate has already started the countdown that leads to the first
// drawing.
void TFViewGraph::FormShow(TObject*) {}

void TFViewGraph::RestartSettle()
{
    // Sets the count back to full even if the timer is already running, so the rebuild waits until
    // changes stop.
    FCount = kSettleTicks;
    Timer1->SetEnabled(true);
}

void TFViewGraph::FormResize(TObject*) { RestartSettle(); }

// The timer is stopped before the rebuild, so a rebuild that fails is reported once instead of
// at every tick.
void TFViewGraph::Timer1Timer(TObject*)
{
    --FCount;
    if (FCount >= 1) return;
    Timer1->SetEnabled(false);
    TBitmap fresh;
    fresh.SetSize(Image1->Width(), Image1->Height());
    // The new bitmap goes in before SetCanvas, so the page takes the canvas that belongs to the
    // new picture and not one of the replaced bitmap.
    Image1->Picture()->SetGraphic(&fresh);
    Paper.FitWidth(Image1->Width());
    Paper.SetCanvas(Image1->Canvas());
    Paper.Clear();
    Redraw();
    // Fills the swatch, boxes and point table again from the selected series, so they agree with
    // the page just drawn.
    ComboBox1Change(ComboBox1);
}

void TFViewGraph::ApplyPanelState()
{
    if (FPanelCollapsed) {
        Panel2->Hide();
        // Eight pixels is the width of Image2, the strip that stays in view and unfolds the panel
        // when clicked.
        Panel1->SetWidth(8);
    } else {
        Panel1->SetWidth(196);
        Panel2->SetAlign(alClient);
        Panel2->Show();
    }
    // Must follow the change of width and visibility, since UpdatePanel sizes ComboBox1 from
    // Panel2's width. The page area changes too, hence the countdown.
    UpdatePanel();
    RestartSettle();
}

void TFViewGraph::Image2Click(TObject*)
{
    FPanelCollapsed = !FPanelCollapsed;
    ApplyPanelState();
}

// ---- Mouse on the page -------------------------------------------------------------------

void TFViewGraph::DrawRubberBand()
{
    TCanvas* c = Image1->Canvas();
    c->Pen()->SetColor(clYellow);
    // In XOR mode, drawing the same rectangle twice restores the pixels beneath, so one routine
    // both shows and erases the band. Copy mode is put back afterwards because the page draws on
    // this same canvas.
    c->Pen()->SetMode(pmXor);
    c->Brush()->SetStyle(bsClear);
    c->Rectangle(ZoomX0, ZoomY0, ZoomX1, ZoomY1);
    c->Pen()->SetMode(pmCopy);
}

void TFViewGraph::Image1MouseDown(TObject*, TMouseButton Button, TShiftState, int X, int Y)
{
    if (Button != mbLeft) return;
    // The band starts with both corners at the press point, so the first mouse move has a matching
    // rectangle to erase.
    ZoomX0 = ZoomX1 = X;
    ZoomY0 = ZoomY1 = Y;
    DrawRubberBand();
    Dragging = true;
}

void TFViewGraph::Image1MouseMove(TObject*, TShiftState, int X, int Y)
{
    long double x = 0, y = 0;
    // The coordinates are shown on every move, dragging or not, so this comes before the Dragging
    // test.
    Graph0().PixelToValue(X, Y, 0, x, y, Paper);
    char text[128];
    std::snprintf(text, sizeof text, "(%Lg,  %Lg)", x, y);
    StatusBar1->Panels()->Items(0)->SetText(text);
    if (!Dragging) return;
    // Erase with the old corner, store the new one, then draw: changing the order would leave
    // traces of earlier bands on the bitmap.
    DrawRubberBand();
    ZoomX1 = X;
    ZoomY1 = Y;
    DrawRubberBand();
}

void TFViewGraph::Image1MouseUp(TObject*, TMouseButton Button, TShiftState, int X, int Y)
{
    if (Button != mbLeft) return;
    // Erases the last band while its corner is still stored; the release point may differ from it.
    DrawRubberBand();
    ZoomX1 = X;
    ZoomY1 = Y;
    Dragging = false;
    // Only a drag to the right and down zooms. From (100, 80) to (300, 200) it does; to (50, 200)
    // it does not, as 50 is left of 100. A click in place also leaves the ranges alone, and the
    // page is just redrawn.
    if (ZoomX1 > ZoomX0 && ZoomY1 > ZoomY0) Graph0().ZoomToRect(ZoomX0, ZoomY0, ZoomX1, ZoomY1, 0, Paper);
    Redraw();
}

void TFViewGraph::Image1DblClick(TObject* Sender) { AutoScale1Click(Sender); }

void TFViewGraph::AutoScale1Click(TObject*)
{
    TSGraph& g = Graph0();
    // Switching the automatic range back on ends a zoom, and also returns CheckBox5Click to
    // setting flip flags instead of swapping range ends.
    g.MainAxis(0).AutoRange = true;
    g.SecondAxis(0).AutoRange = true;
    g.ThirdAxis(0).AutoRange = true;
    Redraw();
}

// ---- Pop-up menu -------------------------------------------------------------------------

void TFViewGraph::CopyToClipBord1Click(TObject*) { Clipboard()->Assign(Image1->Picture()->Bitmap()); }

// The page keeps its millimetre size and zoom and takes the printer's resolution while it is
// printed. A failure aborts the job and is shown; canvas and resolution come back in every case.
void TFViewGraph::Printout1Click(TObject*)
{
    if (!PrintDialog1->Execute()) return;
    TPrinter* printer = Printer();
    const long double saved = Paper.GetResolution();
    try {
        Paper.SetCanvas(printer->Canvas());
        Paper.SetResolution(printer->Resolution());
        printer->BeginDoc();
        // DrawPage is called directly and not through Redraw, so Paper.Clear does not run on the
        // printer's canvas.
        Paper.DrawPage();
        printer->EndDoc();
    } catch (...) {
        const String text = vcl::CurrentExceptionText();
        // The failure may have come before the job began, and then there is nothing to abort.
        if (printer->Printing()) printer->Abort();
        Paper.SetCanvas(Image1->Canvas());
        Paper.SetResolution(saved);
        Warn(text);
        return;
    }
    Paper.SetCanvas(Image1->Canvas());
    Paper.SetResolution(saved);
}

// ---- Side panel --------------------------------------------------------------------------

void TFViewGraph::PaintSwatch(const TSData& series)
{
    TCanvas* c = Image3->Canvas();
    c->Brush()->SetColor(TColor(series.Pen.Color.GetWord()));
    c->Brush()->SetStyle(bsSolid);
    c->Rectangle(0, 0, Width() - 1, Height() - 1);
}

void TFViewGraph::ComboBox1Change(TObject*)
{
    TSData* series = SelectedSeries();
    if (!series) return;
    PaintSwatch(*series);
    // Setting the boxes fires their click handlers, which write the same values back.
    CheckBox4->SetChecked(series->Visible);
    CheckBox1->SetChecked(series->Pen.Visible);
    // Kind -1, no mark, selects position 0; kind 3 selects position 4. ComboBox2Change takes the
    // one off again.
    ComboBox2->SetItemIndex(series->MarkKind + 1);

    if (series->empty()) {
        // Two rows and two columns leave one cell beside the header row and column, which holds
        // the notice.
        StringGrid1->SetRowCount(2);
        StringGrid1->SetColCount(2);
        StringGrid1->SetCells(0, 0, "");
        StringGrid1->SetCells(1, 0, "");
        StringGrid1->SetCells(0, 1, "no data");
        StringGrid1->SetCells(1, 1, "");
    } else {
        const int n = int(series->size());
        // The first point decides the number of columns: 100 points with 2 coordinates give 101
        // rows and 3 columns. A later point with fewer coordinates gets blank cells, and extra
        // ones are not shown.
        const int m = int((*series)[0].Coordinates.size());
        StringGrid1->SetRowCount(n + 1);
        StringGrid1->SetColCount(m + 1);
        for (int j = 0; j < n; ++j) {
            const std::vector<long double>& p = (*series)[j].Coordinates;
            StringGrid1->SetCells(0, j + 1, IntToStr(j));
            for (int k = 0; k < m; ++k)
                StringGrid1->SetCells(k + 1, j + 1, k < int(p.size()) ? FloatToStr(double(p[k])) : String());
        }
    }
    AutoSizeGridColumns(StringGrid1);
}

void TFViewGraph::ComboBox2Change(TObject*)
{
    TSData* series = SelectedSeries();
    if (!series) {
        Warn(kNotSelected);
        return;
    }
    series->SetMarkKind(ComboBox2->ItemIndex() - 1);
    RestartSettle();
}

void TFViewGraph::Image3DblClick(TObject*)
{
    TSData* series = SelectedSeries();
    if (!series) {
        Warn(kNotSelected);
        return;
    }
    if (!ColorDialog1->Execute()) return;
    const TColor c = ColorDialog1->Color();
    // A TColor keeps red in its lowest byte, so yellow, 0x00FFFF, splits into red 255, green 255
    // and blue 0.
    series->Pen.Color.SetRGB(GetRValue(c), GetGValue(c), GetBValue(c));
    PaintSwatch(*series);
    series->SetMarkKind(ComboBox2->ItemIndex() - 1);
    RestartSettle();
}

void TFViewGraph::CheckBox4Click(TObject*)
{
    TSData* series = SelectedSeries();
    // Without a series the click is ignored silently, unlike in the mark and colour handlers,
    // which warn.
    if (!series) return;
    series->Visible = CheckBox4->Checked();
    Redraw();
}

void TFViewGraph::CheckBox1Click(TObject*)
{
    TSData* series = SelectedSeries();
    if (!series) return;
    series->Pen.Visible = CheckBox1->Checked();
    Redraw();
}

void TFViewGraph::CheckBox2Click(TObject*)
{
    // CheckBox5Click writes this same flag while the range is automatic, so the last click
    // decides.
    Graph0().MainAxis(0).Flip = CheckBox2->Checked();
    Redraw();
}

void TFViewGraph::CheckBox3Click(TObject*)
{
    Graph0().SecondAxis(0).Flip = CheckBox3->Checked();
    Redraw();
}

// With automatic ranges the boxes set the flip flags; with ranges set by hand (after a zoom) they
// order the ranges at once: a ticked box leaves its axis running from high to low.
void TFViewGraph::CheckBox5Click(TObject*)
{
    TSAxis& x = Graph0().MainAxis(0);
    TSAxis& y = Graph0().SecondAxis(0);
    // The main axis alone decides the mode for both axes.
    if (x.AutoRange) {
        x.Flip = CheckBox5->Checked();
        y.Flip = CheckBox6->Checked();
    } else {
        // Swaps the ends only when their order disagrees with the box, so repeated calls change
        // nothing. A range of 0 to 10 with a ticked box becomes 10 to 0 and stays so until
        // unticked; equal ends are left alone.
        auto order = [](TSAxis& axis, bool flipped) {
            if ((flipped && axis.Minimum < axis.Maximum) || (!flipped && axis.Minimum > axis.Maximum))
                std::swap(axis.Minimum, axis.Maximum);
        };
        order(x, CheckBox5->Checked());
        order(y, CheckBox6->Checked());
    }
    Redraw();
}

// ---- CSV export --------------------------------------------------------------------------

// One line per point: its coordinates in "%.8Lg", ", " between them, CR LF after. A file that
// cannot be written is reported with the system's reason.
bool TFViewGraph::WriteCsv(const TSData& series, const String& fileName)
{
    // Binary mode keeps the CR LF written below from being translated, and an existing file is
    // emptied first. A series without points gives an empty file and counts as success.
    std::ofstream out(fileName, std::ios::binary | std::ios::trunc);
    if (!out) {
        Warn("Cannot create file \"" + fileName + "\": " + std::strerror(errno));
        return false;
    }
    for (const TSPoint& p : series) {
        std::string line;
        for (size_t k = 0; k < p.Coordinates.size(); ++k) {
            if (k > 0) line += ", ";
            line += LongDoubleToString(p.Coordinates[k]);
        }
        line += "\r\n";
        out << line;
    }
    // Closing flushes what is still buffered, so a late failure such as a full disk shows in the
    // stream state tested next. The part already written stays on disk.
    out.close();
    if (!out) {
        Warn("Cannot write file \"" + fileName + "\": " + std::strerror(errno));
        return false;
    }
    return true;
}

void TFViewGraph::Button3Click(TObject*)
{
    if (!SelectedSeries()) {
        Warn(kNotSelected);
        return;
    }
    if (!SaveDialog1->Execute()) return;
    // The series is looked up again because the list may have changed while the dialog was open.
    TSData* series = SelectedSeries();
    if (!series) return;
    // The result can be ignored, as WriteCsv has already told the user about a failure.
    WriteCsv(*series, SaveDialog1->FileName());
}
