// The graph window offscreen, driven through its handlers as the user drives it: the settle
// timer, zoom, flips, the side panel, the status text, CSV export, printing and the clipboard.
#include "plot/ViewGraph.h"

#include "tests/common/vq_test_files.h"
#include "tests/common/vq_test_texts.h"

#include <gtest/gtest.h>
#include <QImage>
#include <QWidget>
#include <filesystem>
#include <cmath>

using namespace vcl::testing;

namespace {

// The tests build the graph window offscreen, feed it small series and call its event handlers
// directly, then read back axes, controls and pixels. Resizes and mark changes are not drawn at
// once: they start a countdown on Timer1, and a test runs that countdown out with Settle before it
// relies on the page geometry. Dialog answers are queued through answers() before the handler that
// needs them is called, and messages are read from asked() afterwards. Both belong to the test
// support rather than to the form, so the fixture calls Reset before and after each test.
TSData Series(const std::string& name, TColor colour, const std::vector<std::vector<long double>>& points)
{
    TSData s;
    s.Name = name;
    // The pen colour is set by channel, so the TColor is taken apart into its red, green and blue
    // bytes.
    s.Pen.Color.SetRGB(GetRValue(colour), GetGValue(colour), GetBValue(colour));
    // Points may differ in their number of coordinates, and an empty list gives a series without
    // points; the CSV and side panel tests use both.
    for (const auto& c : points) {
        TSPoint p;
        p.Coordinates = c;
        s.push_back(p);
    }
    return s;
}

class GraphWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        Reset();
        form = new TFViewGraph(Application);
        // The global is set by hand here; TearDown checks that deleting the form sets it back to
        // null.
        FViewGraph = form;
        form->Show();
    }
    void TearDown() override
    {
        delete form;
        EXPECT_EQ(FViewGraph, nullptr);
        Reset();
    }
    // Runs the settle countdown out, as the timer does.
    void Settle()
    {
        // The countdown starts at 5, so ten rounds are enough; the bound keeps a timer that never
        // switches itself off from hanging the test.
        for (int i = 0; i < 10 && form->Timer1->Enabled(); ++i) form->Timer1->Fire();
    }
    void Unfold()
    {
        // The click is sent only while the panel is folded, so a second call leaves an open panel
        // alone.
        if (form->FPanelCollapsed) form->Image2Click(form->Image2);
    }
    // Uses at(), so a paper without a graph throws instead of giving an invalid reference.
    TSGraph& Graph() { return form->Paper.Graphs.at(0); }
    void Press(int x, int y) { form->Image1MouseDown(form->Image1, mbLeft, 0, x, y); }
    void Move(int x, int y) { form->Image1MouseMove(form->Image1, 0, x, y); }
    void Release(int x, int y) { form->Image1MouseUp(form->Image1, mbLeft, 0, x, y); }
    void PageToPixel(long double x, long double y, int& px, int& py) { form->Paper.PageToPixel(x, y, px, py); }
    // A pixel of Image1 marked so that a redraw (which clears the page) can be seen.
    void Mark() { form->Image1->Canvas()->SetPixels(3, 3, clRed); }
    bool Marked() { return form->Image1->Canvas()->Pixels(3, 3) == clRed; }
    // Copies out the texts of plain messages, in the order they were shown; questions of other
    // kinds are left out.
    std::vector<String> Warnings()
    {
        std::vector<String> out;
        for (const Question& q : asked())
            if (q.kind == QuestionKind::Message) out.push_back(q.text);
        return out;
    }

    TFViewGraph* form = nullptr;
};

TEST_F(GraphWindow, FormDefaults)
{
    EXPECT_EQ(form->Caption(), "Graph window");
    EXPECT_EQ(form->ClientWidth(), 547);
    EXPECT_EQ(form->ClientHeight(), 402);
    EXPECT_TRUE(form->FPanelCollapsed);
    EXPECT_EQ(form->Panel1->Width(), 8);
    EXPECT_FALSE(form->Panel2->Visible());
    EXPECT_EQ(form->Paper.Graphs.size(), 1u);
    EXPECT_EQ(form->StatusBar1->Panels()->Count(), 3);
    EXPECT_EQ(form->StatusBar1->Panels()->Items(0)->Text(), "(xxxxxxx,xxxxxxxxx)");
    EXPECT_EQ(form->Timer1->Interval(), 100);
    EXPECT_EQ(form->SaveDialog1->DefaultExt(), "csv");
    EXPECT_EQ(form->SaveDialog1->FileName(), "default");
    ASSERT_EQ(form->PopupMenu1->Items()->Count(), 3);
    EXPECT_EQ(form->PopupMenu1->Items()->Items(1)->Caption(), "Copy To Clip Bord");
    EXPECT_EQ(form->ComboBox2->Items()->Count(), 12);   // design-time list until unfolded

    Unfold();
    EXPECT_EQ(form->Panel1->Width(), 196);
    EXPECT_TRUE(form->Panel2->Visible());
    EXPECT_EQ(form->ComboBox1->Width(), form->Panel2->Width() - 2);
}

// Each resize puts the countdown back to five, so a burst of changes costs a single rebuild of the
// picture, five ticks after the last one.
TEST_F(GraphWindow, BurstOfResizesRebuildsOnceFiveTicksAfterTheLast)
{
    Settle();
    const int widths[] = {500, 560, 620};
    for (int w : widths) {
        form->SetClientWidth(w);
        Application->ProcessMessages();
        form->Timer1->Fire();   // ticks between the changes only restart the countdown
    }
    ASSERT_TRUE(form->Timer1->Enabled());
    // The last resize set the count to 5 and the tick after it took one off. Had the countdown not
    // restarted, three ticks would have left 2.
    EXPECT_EQ(form->FCount, 4);
    const int w = form->Image1->Width();
    // The control already has its new width while its picture still has the old one, which shows
    // that no rebuild has happened yet.
    EXPECT_NE(form->Image1->Picture()->Width(), w);
    form->SetClientWidth(640);
    Application->ProcessMessages();
    const int wLast = form->Image1->Width();
    // Four ticks bring the count from 5 to 1 and must leave the old picture in place; the fifth,
    // after the loop, rebuilds it.
    for (int tick = 1; tick <= 4; ++tick) {
        form->Timer1->Fire();
        EXPECT_NE(form->Image1->Picture()->Width(), wLast) << "tick " << tick;
    }
    form->Timer1->Fire();
    EXPECT_EQ(form->Image1->Picture()->Width(), wLast);
    EXPECT_EQ(form->Image1->Picture()->Height(), form->Image1->Height());
    EXPECT_FALSE(form->Timer1->Enabled());
    // The page width is computed from the resolution in floating point, so a difference of one
    // pixel is allowed.
    EXPECT_NEAR(double(form->Paper.PageWidthPixels()), wLast, 1.0);
}

TEST_F(GraphWindow, FailingRebuildIsReportedOnce)
{
    Settle();
    // More series than the drawing can take: it throws its bare text.
    for (int i = 0; i < 225; ++i) Graph().Series.push_back(Series("S", clRed, {{0, 0}, {1, 1}}));
    // The series were pushed straight into the graph, past AddData, so the countdown is started
    // here by the resize handler.
    form->FormResize(form);
    for (int i = 0; i < 5; ++i) form->Timer1->Fire();
    // The timer must be off even though the rebuild threw; if it kept running, the same message
    // could come up again and again.
    EXPECT_FALSE(form->Timer1->Enabled());
    ASSERT_EQ(asked().size(), 1u);
    EXPECT_EQ(asked()[0].text, "SData Over flow");
}

// Only a drag from upper left to lower right that has both width and height zooms. Other drags and
// clicks leave the ranges automatic, but they still redraw the page.
TEST_F(GraphWindow, ZoomDragsClicksAndAutoScale)
{
    form->AddData(Series("A", clRed, {{0, 0}, {10, 10}}));
    Settle();
    int x0, y0, x1, y1;
    // The two corners lie evenly about page point (70, 50), the centre of the frame, so both are
    // well inside it.
    PageToPixel(40, 30, x0, y0);
    PageToPixel(100, 70, x1, y1);

    struct Case { int ax, ay, bx, by; const char* what; };
    const Case nothing[] = {
        {x1, y1, x0, y0, "lower right to upper left"},
        {x0, y0, x0, y0, "a click"},
        {x0, y0, x1, y0, "no height"},
    };
    for (const Case& c : nothing) {
        Mark();
        Press(c.ax, c.ay);
        // The move goes to the midpoint first, so the release is not the first event after the
        // press.
        Move((c.ax + c.bx) / 2, (c.ay + c.by) / 2);
        Release(c.bx, c.by);
        EXPECT_TRUE(Graph().MainAxis(0).AutoRange) << c.what;
        EXPECT_TRUE(Graph().SecondAxis(0).AutoRange) << c.what;
        EXPECT_FALSE(Marked()) << c.what << ": redrawn";
    }

    // The corner values are read before the drag, because the zoom changes the ranges that
    // PixelToValue works with.
    long double xa, ya, xb, yb;
    Graph().PixelToValue(x0, y0, 0, xa, ya, form->Paper);
    Graph().PixelToValue(x1, y1, 0, xb, yb, form->Paper);
    Mark();
    Press(x0, y0);
    Move(x1, y1);
    Release(x1, y1);
    EXPECT_FALSE(Marked());
    const TSAxis& x = Graph().MainAxis(0);
    const TSAxis& y = Graph().SecondAxis(0);
    EXPECT_FALSE(x.AutoRange);
    EXPECT_FALSE(y.AutoRange);
    EXPECT_NEAR(double(x.Minimum), double(xa), 1e-12);
    EXPECT_NEAR(double(x.Maximum), double(xb), 1e-12);
    // Pixel rows grow downwards while values grow upwards, so the lower corner (yb) gives the
    // minimum and the upper corner (ya) the maximum.
    EXPECT_NEAR(double(y.Minimum), double(yb), 1e-12);
    EXPECT_NEAR(double(y.Maximum), double(ya), 1e-12);
    EXPECT_LT(x.Minimum, x.Maximum);
    EXPECT_LT(y.Minimum, y.Maximum);

    form->Image1DblClick(form->Image1);
    EXPECT_TRUE(Graph().MainAxis(0).AutoRange);
    EXPECT_TRUE(Graph().SecondAxis(0).AutoRange);
    EXPECT_TRUE(Graph().ThirdAxis(0).AutoRange);
    // Back on automatic ranges, data from 0 to 10 gets a margin of 0.5 below its smallest value,
    // hence -0.5.
    EXPECT_NEAR(double(Graph().MainAxis(0).Minimum), -0.5, 1e-12);
}

// CheckBox6 works in two ways. On an automatic range it sets the Flip flag and the redraw reverses
// the range; on a range set by hand it exchanges Minimum and Maximum and leaves Flip unset.
TEST_F(GraphWindow, FlipBoxes)
{
    form->AddData(Series("A", clRed, {{0, 0}, {10, 10}}));
    Settle();
    // Automatic ranges: the flip flag, taking effect at the redraw.
    form->CheckBox6->SetChecked(true);
    EXPECT_TRUE(Graph().SecondAxis(0).Flip);
    EXPECT_FALSE(Graph().MainAxis(0).Flip);
    // A reversed axis is one whose Minimum is greater than its Maximum.
    EXPECT_GT(Graph().SecondAxis(0).Minimum, Graph().SecondAxis(0).Maximum);
    form->CheckBox6->SetChecked(false);
    EXPECT_LT(Graph().SecondAxis(0).Minimum, Graph().SecondAxis(0).Maximum);

    // Ranges by hand (after a zoom): the ranges are ordered at once.
    int x0, y0, x1, y1;
    PageToPixel(40, 30, x0, y0);
    PageToPixel(100, 70, x1, y1);
    Press(x0, y0);
    Release(x1, y1);
    const long double lo = Graph().SecondAxis(0).Minimum, hi = Graph().SecondAxis(0).Maximum;
    form->CheckBox6->SetChecked(true);
    // Exact equality holds because the two ends are exchanged, not computed anew.
    EXPECT_EQ(Graph().SecondAxis(0).Minimum, hi);
    EXPECT_EQ(Graph().SecondAxis(0).Maximum, lo);
    EXPECT_FALSE(Graph().SecondAxis(0).Flip);
    EXPECT_LT(Graph().MainAxis(0).Minimum, Graph().MainAxis(0).Maximum);
    form->CheckBox6->SetChecked(false);
    EXPECT_EQ(Graph().SecondAxis(0).Minimum, lo);

    // The page "Graph" boxes set the flags of the same axes.
    form->CheckBox2->SetChecked(true);
    // The ranges are still those of the zoom, yet this box sets Flip, where CheckBox6 exchanged
    // the ends.
    EXPECT_TRUE(Graph().MainAxis(0).Flip);
    form->CheckBox3->SetChecked(true);
    EXPECT_TRUE(Graph().SecondAxis(0).Flip);
}

// Walks through the side panel with one filled and one empty series. The panel shows the series
// selected in ComboBox1, and its controls write back to that series alone.
TEST_F(GraphWindow, SidePanelSeriesViewAndMarkList)
{
    form->AddData(Series("A", clRed, {{0, 1.5}, {1, 2.25}, {2, 1e-20}}));
    form->AddData(Series("B", clBlue, {}));
    Unfold();
    ASSERT_EQ(form->ComboBox1->Items()->Count(), 2);
    EXPECT_EQ(form->ComboBox1->Items()->Strings(1), "B");
    EXPECT_EQ(form->ComboBox1->ItemIndex(), 0);
    // Series A in the table: point numbers and coordinates.
    EXPECT_EQ(form->StringGrid1->RowCount(), 4);
    // One column for the point number and two for the coordinates. Cells takes the column first,
    // and row 0 is the header, so point 2 is in row 3.
    EXPECT_EQ(form->StringGrid1->ColCount(), 3);
    EXPECT_EQ(form->StringGrid1->Cells(0, 3), "2");
    EXPECT_EQ(form->StringGrid1->Cells(2, 2), "2.25");
    // A very small value must keep its exponent form and not be rounded to 0.
    EXPECT_EQ(form->StringGrid1->Cells(2, 3), "1E-20");
    EXPECT_EQ(form->Image3->Canvas()->Pixels(8, 8), clRed);
    EXPECT_TRUE(form->CheckBox4->Checked());
    EXPECT_TRUE(form->CheckBox1->Checked());

    // The unfolded list has "None" followed by 18 mark names. Entry p stands for MarkKind p - 1,
    // so "None" is -1 and entry 1 is mark 0.
    ASSERT_EQ(form->ComboBox2->Items()->Count(), 19);
    EXPECT_EQ(form->ComboBox2->Items()->Strings(0), "None");
    const TSMarks marks;
    for (int p = 0; p < 19; ++p) {
        if (p > 0) {
            EXPECT_EQ(form->ComboBox2->Items()->Strings(p), marks.GetMarkName(p - 1));
        }
        form->ComboBox2->SetItemIndex(p);
        form->ComboBox2Change(form->ComboBox2);
        EXPECT_EQ(Graph().Series.At(0).MarkKind, p - 1) << p;
    }
    // A change of mark does not redraw at once; it restarts the countdown, which is still at 5
    // because no tick has been fired since.
    EXPECT_TRUE(form->Timer1->Enabled());
    EXPECT_EQ(form->FCount, 5);

    // Series B without points: the "no data" table; its visibility boxes write back.
    form->ComboBox1->SetItemIndex(1);
    form->ComboBox1Change(form->ComboBox1);
    EXPECT_EQ(form->StringGrid1->RowCount(), 2);
    EXPECT_EQ(form->StringGrid1->Cells(0, 1), "no data");
    EXPECT_EQ(form->StringGrid1->Cells(1, 1), "");
    EXPECT_EQ(form->Image3->Canvas()->Pixels(8, 8), clBlue);
    form->CheckBox4->SetChecked(false);
    // CheckBox4 hides the whole series, while CheckBox1 below hides its pen.
    EXPECT_FALSE(Graph().Series.At(1).Visible);
    form->CheckBox1->SetChecked(false);
    EXPECT_FALSE(Graph().Series.At(1).Pen.Visible);
    // Series A keeps its state, so the boxes wrote to the selected series and not to the first
    // one.
    EXPECT_TRUE(Graph().Series.At(0).Visible);

    // The colour swatch with the colour dialog.
    answers().Color(clLime);
    form->Image3DblClick(form->Image3);
    EXPECT_EQ(Graph().Series.At(1).Pen.Color.GetWord(), uint32_t(clLime));
    EXPECT_EQ(form->Image3->Canvas()->Pixels(8, 8), clLime);

    // Clearing empties the graph and the series list of the panel together.
    form->ClearData();
    EXPECT_EQ(Graph().Series.Count(), 0);
    EXPECT_EQ(form->ComboBox1->Items()->Count(), 0);
}

// Export, mark choice and colour choice each need a selected series. Without one, each gives the
// same warning.
TEST_F(GraphWindow, CommandsWithoutSelectionWarn)
{
    Unfold();
    // No data was added, so the list is empty and nothing can be selected.
    ASSERT_EQ(form->ComboBox1->ItemIndex(), -1);
    form->Button3Click(form->Button3);
    form->ComboBox2Change(form->ComboBox2);
    form->Image3DblClick(form->Image3);
    const auto w = Warnings();
    ASSERT_EQ(w.size(), 3u);
    for (const String& text : w) EXPECT_EQ(text, "Data index is not selected");
    EXPECT_EQ(answers().Size(), 0u);
}

// Moving the mouse with no button pressed is enough to update the first status panel.
TEST_F(GraphWindow, StatusTextShowsTheValuesUnderTheCursor)
{
    Settle();
    TSAxis& x = Graph().MainAxis(0);
    TSAxis& y = Graph().SecondAxis(0);
    // The ranges are fixed by hand, so an automatic range cannot replace the values the test
    // relies on.
    x.AutoRange = y.AutoRange = false;
    x.Minimum = 0;
    x.Maximum = 2;
    y.Minimum = 0;
    y.Maximum = 1;
    int px, py;
    PageToPixel(70, 50, px, py);
    long double vx, vy;
    // A pixel seldom falls on a round value, so its reading is used to shift the ranges. If it
    // read 1.02, both ends of x would move by -0.02; the span stays the same and the pixel then
    // reads 1.
    Graph().PixelToValue(px, py, 0, vx, vy, form->Paper);
    // Shift the ranges so that this pixel reads exactly (1, 0.5).
    x.Minimum += 1 - vx;
    x.Maximum += 1 - vx;
    y.Minimum += 0.5L - vy;
    y.Maximum += 0.5L - vy;
    Move(px, py);
    EXPECT_EQ(form->StatusBar1->Panels()->Items(0)->Text(), "(1,  0.5)");
}

TEST_F(GraphWindow, CsvOfTheSelectedSeries)
{
    vqtest::ScratchDir dir("vq_viewgraph");
    // The points have two and three coordinates, so the rows must differ in length. The last point
    // tests the eight significant digits: 1/3 becomes 0.33333333 and 123456789 becomes
    // 1.2345679e+08.
    form->AddData(Series("A", clRed, {{1, 2}, {3.5, 1e-9L, -0.125}, {1.0L / 3, 123456789}}));
    form->AddData(Series("B", clBlue, {}));
    Unfold();

    const std::string a = dir.File("a.csv"), b = dir.File("b.csv");
    answers().File(a);
    form->Button3Click(form->Button3);
    EXPECT_EQ(vqtest::ReadBytes(a), "1, 2\r\n3.5, 1e-09, -0.125\r\n0.33333333, 1.2345679e+08\r\n");

    // The file starts with other contents, to show that exporting a series without points empties
    // it instead of leaving the old text.
    vqtest::WriteBytes(b, "old contents");
    form->ComboBox1->SetItemIndex(1);
    answers().File(b);
    form->Button3Click(form->Button3);
    EXPECT_TRUE(std::filesystem::exists(b));
    EXPECT_EQ(vqtest::ReadBytes(b), "");

    // Cancelled: nothing written; an unwritable place: a warning with the reason.
    form->Button3Click(form->Button3);
    // No file name was queued for this click, so the dialog counts as cancelled, and cancelling
    // gives no warning.
    EXPECT_TRUE(Warnings().empty());
    answers().File(dir.File("no/such/folder/c.csv"));
    form->Button3Click(form->Button3);
    const auto w = Warnings();
    ASSERT_EQ(w.size(), 1u);
    // The warning has to name the path as well as the system's reason.
    EXPECT_NE(w[0].find("no/such/folder/c.csv"), String::npos);
    EXPECT_NE(w[0].find("No such file or directory"), String::npos);
}

TEST_F(GraphWindow, PrintingUsesThePrintersResolutionAndRestores)
{
    vqtest::ScratchDir dir("vq_viewgraph");
    form->AddData(Series("A", clRed, {{0, 0}, {10, 10}}));
    Settle();
    TPrinter* printer = Printer();
    const std::string pdf = dir.File("page.pdf");
    printer->SetFileName(pdf);
    long double seen = 0;
    // The printer's resolution is in force only while the page is drawn, so it is sampled from
    // inside the drawing, when the printer's canvas changes. After the job the paper is back at
    // 72.
    printer->Canvas()->OnChange = [&] { seen = form->Paper.GetResolution(); };

    form->Printout1Click(form->Printout1);   // dialog cancelled: nothing printed
    EXPECT_FALSE(std::filesystem::exists(pdf));

    answers().Button(mrOk);
    form->Printout1Click(form->Printout1);
    EXPECT_EQ(seen, (long double)printer->Resolution());
    EXPECT_TRUE(std::filesystem::exists(pdf));
    EXPECT_GT(std::filesystem::file_size(pdf), 0u);
    EXPECT_EQ(form->Paper.GetResolution(), 72);
    EXPECT_EQ(form->Paper.GetCanvas(), form->Image1->Canvas());
    EXPECT_FALSE(printer->Printing());

    // A job that cannot begin: aborted, reported, and the page restored all the same.
    printer->BeginDoc();
    // The document opened just above is still open, so the handler cannot begin one of its own.
    answers().Button(mrOk);
    form->Printout1Click(form->Printout1);
    // The document that was already open is ended too, so the printer is free for the next job.
    EXPECT_FALSE(printer->Printing());
    EXPECT_EQ(Warnings().size(), 1u);
    EXPECT_EQ(form->Paper.GetResolution(), 72);
    EXPECT_EQ(form->Paper.GetCanvas(), form->Image1->Canvas());
    // The handler refers to a local variable of this test and the printer outlives the test, so it
    // must be removed before the test returns.
    printer->Canvas()->OnChange = nullptr;
}

TEST_F(GraphWindow, ClipboardHoldsTheImage)
{
    form->AddData(Series("A", clRed, {{0, 0}, {10, 10}}));
    Settle();
    // Emptied first, so that the bitmap found below must come from this copy.
    Clipboard()->Clear();
    form->CopyToClipBord1Click(form->CopyToClipBord1);
    ASSERT_TRUE(Clipboard()->HasFormat(CF_BITMAP));
    TBitmap copy;
    Clipboard()->GetBitmap(&copy);
    EXPECT_EQ(copy.Width(), form->Image1->Width());
    EXPECT_EQ(copy.Height(), form->Image1->Height());
    int px, py;
    PageToPixel(70, 50, px, py);   // the red line through the frame centre
    // Compares a 3 x 3 block around the centre, where the line from (0, 0) to (10, 10) passes
    // through (5, 5), so the block holds more than plain background.
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            EXPECT_EQ(copy.Canvas()->Pixels(px + dx, py + dy), form->Image1->Canvas()->Pixels(px + dx, py + dy));
    // A pixel near the corner lies outside the frame and shows the white page.
    EXPECT_EQ(copy.Canvas()->Pixels(2, 2), clWhite);
}

// The point table as the user sees it: every number whole, "no data" too.
TEST_F(GraphWindow, PointTableShowsItsNumbersWhole)
{
    std::vector<std::vector<long double>> points;
    // The first column runs from 0.5 to 6 in halves; the sines have many digits and the third
    // column has negative exponents, which gives long texts to fit.
    for (int i = 0; i < 12; ++i) points.push_back({i * 0.5L + 0.5L, std::sin(i * 0.5L + 0.5L), -1e-11L * i});
    form->AddData(Series("sin", clRed, points));
    form->AddData(Series("empty", clBlue, {}));
    Unfold();
    Settle();
    ASSERT_EQ(form->StringGrid1->Cells(1, 1), "0.5");
    // Row 3 holds point 2, and 2 * 0.5 + 0.5 is 1.5.
    ASSERT_EQ(form->StringGrid1->Cells(1, 3), "1.5");
    // The page with the table is brought to the front and laid out before its cells are measured.
    form->PageControl1->SetActivePageIndex(0);
    Application->ProcessMessages();
    EXPECT_TRUE(form->Widget()->grab().toImage().save("plot_graph_window_points.png"));
    // CutCells lists the cells whose text does not fit, so an empty list is the pass.
    EXPECT_EQ(vqtest::CutCells(form->StringGrid1), std::vector<std::string>{});
    form->ComboBox1->SetItemIndex(1);
    form->ComboBox1Change(form->ComboBox1);
    ASSERT_EQ(form->StringGrid1->Cells(0, 1), "no data");
    EXPECT_EQ(vqtest::CutCells(form->StringGrid1), std::vector<std::string>{});
}

// Saves a picture of the unfolded window with two curves and axis titles, to be looked at; the
// test itself checks just that the image exists and could be written.
TEST_F(GraphWindow, Picture)
{
    std::vector<std::vector<long double>> a, b;
    for (int i = 0; i <= 20; ++i) {
        a.push_back({i * 0.5L, std::sin(i * 0.5L)});
        b.push_back({i * 0.5L, 0.5L * std::cos(i * 0.5L)});
    }
    form->AddData(Series("sin", clRed, a));
    form->AddData(Series("cos", clBlue, b));
    form->SetXAxisTitle(0, "x (rad)");
    form->SetYAxisTitle(0, "y");
    Unfold();
    form->ComboBox1->SetItemIndex(1);
    form->ComboBox1Change(form->ComboBox1);
    // The countdown is run out and pending events are handled before the grab, so the picture
    // shows the finished drawing.
    Settle();
    Application->ProcessMessages();
    QImage shot = form->Widget()->grab().toImage();
    EXPECT_FALSE(shot.isNull());
    EXPECT_TRUE(shot.save("plot_graph_window.png"));
}

} // namespace
