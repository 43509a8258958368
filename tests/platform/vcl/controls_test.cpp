// Controls as forms use them: properties, events, item lists, layout, and the graphics services.
#include "platform/vcl/vcl.h"
#include "tests/common/vq_test_texts.h"

#include <gtest/gtest.h>
#include <QImage>
#include <QFontMetrics>
#include <QAction>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QMenuBar>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <thread>
#include <unistd.h>

using namespace vcl::testing;

namespace {

// A small form built the way the system's forms are: controls created in the constructor.
struct ProgressForm : TForm {
    TMemo* Memo1;
    TProgressBar* ProgressBar1;
    TPanel* Panel1;
    TButton* Button1;
    TButton* Button2;
    TTimer* Timer1;
    // Static, so it counts destructions across the tests of this program; a test that checks it
    // sets it to 0 first, because other tests destroy ProgressForms too.
    static inline int destroyed = 0;
    explicit ProgressForm(TComponent* owner) : TForm(owner)
    {
        SetCaption("Progress");
        SetBorderIcons(0);
        SetClientWidth(248);
        SetClientHeight(171);
        // The constructor argument makes the form the owner, which deletes the component;
        // SetParent separately decides where it is shown. The two can differ: both buttons are
        // owned by the form but sit on Panel1.
        Memo1 = new TMemo(this);
        Memo1->SetParent(this);
        Memo1->SetReadOnly(true);
        Memo1->SetBorderStyle(bsNone);
        ProgressBar1 = new TProgressBar(this);
        ProgressBar1->SetParent(this);
        ProgressBar1->SetHeight(16);
        // Aligned before the panel, so it gets the lowest strip: 171 - 16 = 155, and the panel
        // then ends at 155 and starts at 155 - 38 = 117.
        ProgressBar1->SetAlign(alBottom);
        Panel1 = new TPanel(this);
        Panel1->SetParent(this);
        Panel1->SetHeight(38);
        Panel1->SetAlign(alBottom);
        Button1 = new TButton(this);
        Button1->SetParent(Panel1);
        Button1->SetBounds(64, 8, 105, 25);
        Button1->SetCaption("中断(Terminate)");
        Button2 = new TButton(this);
        Button2->SetParent(Panel1);
        Button2->SetBounds(80, 8, 75, 25);
        Button2->SetCaption("OK");
        // With a modal result set, a click ends ShowModal with mrOk although the button has no
        // OnClick handler here.
        Button2->SetModalResult(mrOk);
        Timer1 = new TTimer(this);
        Timer1->SetEnabled(false);
        // Takes the space that the two bottom-aligned controls leave, rows 0 to 117.
        Memo1->SetAlign(alClient);
    }
    ~ProgressForm() override { ++destroyed; }
};

// Keeps the event queue running for at least ms milliseconds by polling, so timers can fire
// without a blocking event loop. The short sleep keeps the loop from using a whole processor core.
// The time is a lower bound; on a busy machine fewer ticks fit into it than the arithmetic
// suggests.
void Pump(int ms)
{
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < until) {
        Application->ProcessMessages();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

// Gives a test its own form with a client area of 400 by 300. Reset runs before and after, so
// scripted answers and logged questions do not pass from one test to the next. Components created
// with the form as owner go when TearDown deletes it; a test need not delete them.
struct ControlsTest : ::testing::Test {
    TForm* form = nullptr;
    void SetUp() override
    {
        Reset();
        form = new TForm(nullptr);
        form->SetClientWidth(400);
        form->SetClientHeight(300);
    }
    void TearDown() override
    {
        delete form;
        Reset();
    }
    // Creates a control that the form both owns and shows. Components without a parent, such as
    // timers and menus, are created directly with the form as owner instead.
    template <class T>
    T* Make()
    {
        auto* c = new T(form);
        c->SetParent(form);
        return c;
    }
};

} // namespace

TEST(FormBuild, ProgressFormLaysOutAndDeletesEverythingOnce)
{
    // Other tests may already have destroyed a ProgressForm in this process, so the count starts
    // afresh.
    ProgressForm::destroyed = 0;
    auto* f = new ProgressForm(Application);
    // The rectangles are left, top, right, bottom with the last two exclusive: the memo has 117
    // rows, the panel 155 - 117 = 38 and the bar 171 - 155 = 16.
    EXPECT_EQ(f->Memo1->BoundsRect(), TRect(0, 0, 248, 117));
    EXPECT_EQ(f->Panel1->BoundsRect(), TRect(0, 117, 248, 155));
    EXPECT_EQ(f->ProgressBar1->BoundsRect(), TRect(0, 155, 248, 171));
    EXPECT_EQ(f->Button1->Parent(), f->Panel1);
    f->Memo1->Lines()->Add("Running");
    // An empty string still counts as a line, which puts "37/120" at index 2.
    f->Memo1->Lines()->Add("");
    f->Memo1->Lines()->Add("37/120");
    EXPECT_EQ(f->Memo1->Lines()->Count(), 3);
    EXPECT_EQ(f->Memo1->Lines()->Strings(2), "37/120");
    delete f;
    EXPECT_EQ(ProgressForm::destroyed, 1);
}

TEST(FormBuild, ModalCallbackClicksAButtonWithAModalResult)
{
    Reset();
    // On the stack with no owner, so the end of the scope is the one place that destroys it.
    ProgressForm f(nullptr);
    // The callback plays the user while ShowModal runs. It returns mrNone, so the mrOk expected
    // below has to come from the button's click. The cast holds because f is the form being shown.
    answers().Modal([](TForm* form) {
        static_cast<ProgressForm*>(form)->Button2->Click();
        return mrNone;
    });
    EXPECT_EQ(f.ShowModal(), mrOk);
    Reset();
}

TEST(FormBuild, AButtonsOnClickMayTakeBackItsModalResult)
{
    Reset();
    ProgressForm f(nullptr);
    bool accept = false;
    // The click stores the button's modal result before it calls OnClick, so the handler has the
    // last word. Were the order reversed, mrOk would overwrite the refusal and the form would
    // close on bad input.
    f.Button2->OnClick = [&](TObject*) {
        if (!accept) f.SetModalResult(mrNone);   // input refused: the form stays open
    };
    // First click: accept is false, the handler puts back mrNone and the form stays open. Second
    // click: accept is true, mrOk stands and ShowModal returns it.
    answers().Modal([&](TForm*) {
        f.Button2->Click();
        EXPECT_EQ(f.ModalResult(), mrNone);
        accept = true;
        f.Button2->Click();
        return mrNone;
    });
    EXPECT_EQ(f.ShowModal(), mrOk);
    Reset();
}

TEST_F(ControlsTest, EditTextAndChangeEvent)
{
    auto* e = Make<TEdit>();
    int changes = 0;
    // Setting the text from the program raises OnChange as well, with the edit itself as the
    // sender. The handler stays attached, so the later SetText also passes through the sender
    // check.
    e->OnChange = [&](TObject* s) { EXPECT_EQ(s, e); ++changes; };
    e->SetText("1.5");
    EXPECT_EQ(e->Text(), "1.5");
    EXPECT_EQ(changes, 1);
    EXPECT_DOUBLE_EQ(StrToFloat(e->Text()), 1.5);
    e->SetText("日本語");
    EXPECT_EQ(e->Text(), "日本語");
}

TEST_F(ControlsTest, LabeledEditKeepsItsLabelAbove)
{
    auto* e = Make<TLabeledEdit>();
    e->EditLabel()->SetCaption("Energy (eV)");
    e->SetBounds(10, 50, 100, 21);
    EXPECT_EQ(e->EditLabel()->Parent(), form);
    EXPECT_EQ(e->EditLabel()->Left(), 10);
    // The label is a sibling of the edit on the same form, so their Top values can be compared
    // directly. Its bottom edge keeps a gap of 3 pixels to the edit, and moving the edit from 50
    // to 80 must take the label along.
    EXPECT_EQ(e->EditLabel()->Top() + e->EditLabel()->Height() + 3, 50);
    e->SetTop(80);
    EXPECT_EQ(e->EditLabel()->Top() + e->EditLabel()->Height() + 3, 80);
}

TEST_F(ControlsTest, ListBoxItemsSelectionAndClick)
{
    auto* l = Make<TListBox>();
    int clicks = 0;
    l->OnClick = [&](TObject*) { ++clicks; };
    for (auto s : {"a", "b", "c"}) l->Items()->Add(s);
    EXPECT_EQ(l->ItemIndex(), -1);
    l->SetItemIndex(1);
    EXPECT_EQ(l->ItemIndex(), 1);
    EXPECT_EQ(clicks, 0);   // set by the program: no click
    // Removes "a", so "b" moves up to index 0 and two items remain.
    l->Items()->Delete(0);
    EXPECT_EQ(l->Items()->Strings(0), "b");
    // Selecting an index past the end clears the selection, whereas reading a string past the end
    // throws.
    l->SetItemIndex(7);
    EXPECT_EQ(l->ItemIndex(), -1);
    EXPECT_THROW(l->Items()->Strings(5), Exception);
    l->Clear();
    EXPECT_EQ(l->Count(), 0);
}

TEST_F(ControlsTest, CheckListBoxChecks)
{
    auto* l = Make<TCheckListBox>();
    l->Items()->Add("Fe 100 eV");
    l->Items()->Add("O 100 eV");
    EXPECT_FALSE(l->Checked(0));
    l->SetChecked(1, true);
    EXPECT_TRUE(l->Checked(1));
    EXPECT_FALSE(l->Checked(0));
    // Two items have the indices 0 and 1, so 2 is the first invalid one.
    EXPECT_THROW(l->Checked(2), Exception);
}

TEST_F(ControlsTest, ComboBoxItemsIndexAndText)
{
    auto* c = Make<TComboBox>();
    c->SetStyle(csDropDownList);
    // The empty string is kept as an item of its own; that is why "window 5" has index 2.
    for (auto s : {"window 3", "", "window 5"}) c->Items()->Add(s);
    EXPECT_EQ(c->ItemIndex(), -1);   // adding selects nothing
    c->SetItemIndex(2);
    EXPECT_EQ(c->Text(), "window 5");
    c->Items()->Clear();
    EXPECT_EQ(c->ItemIndex(), -1);
    EXPECT_EQ(c->Items()->Count(), 0);

    auto* e = Make<TComboBox>();
    e->SetText("free text");
    EXPECT_EQ(e->Text(), "free text");
    // Filling the list must not disturb text that was typed or set in the edit part.
    e->Items()->Add("x");
    EXPECT_EQ(e->Text(), "free text");
}

TEST_F(ControlsTest, CheckBoxAndRadioGroupFireOnClickOnChange)
{
    auto* b = Make<TCheckBox>();
    int clicks = 0;
    // Unlike the list box, a check box raises OnClick when the program sets it, but only if the
    // state changes: two calls with true give one click.
    b->OnClick = [&](TObject*) { ++clicks; };
    b->SetChecked(true);
    EXPECT_TRUE(b->Checked());
    b->SetChecked(true);
    EXPECT_EQ(clicks, 1);

    auto* g = Make<TRadioGroup>();
    g->SetCaption("Data processing ");
    g->Items()->Add("Direct");
    g->Items()->Add("Rescale");
    int groupClicks = 0;
    g->OnClick = [&](TObject*) { ++groupClicks; };
    // The selection goes from none to 0, to 1, and to 1 again. The last call changes nothing, so
    // two clicks are counted.
    g->SetItemIndex(0);
    g->SetItemIndex(1);
    g->SetItemIndex(1);
    EXPECT_EQ(g->ItemIndex(), 1);
    EXPECT_EQ(groupClicks, 2);
    // Deleting the selected item leaves no selection; it does not pass to a neighbour.
    g->Items()->Delete(1);
    EXPECT_EQ(g->ItemIndex(), -1);
}

TEST_F(ControlsTest, PageControlPages)
{
    auto* pc = Make<TPageControl>();
    pc->SetAlign(alClient);
    auto* p1 = new TTabSheet(form);
    // A sheet can join through SetPageControl or, as p2 does, through SetParent; both ways must
    // count it as a page.
    p1->SetPageControl(pc);
    p1->SetCaption("Photoelectron, Auger electron hologram calculation");
    auto* p2 = new TTabSheet(form);
    p2->SetParent(pc);
    auto* onPage = new TButton(form);
    onPage->SetParent(p2);
    EXPECT_EQ(pc->PageCount(), 2);
    EXPECT_EQ(p2->PageIndex(), 1);
    pc->SetActivePageIndex(1);
    EXPECT_EQ(pc->ActivePage(), p2);
    pc->SetActivePage(p1);
    EXPECT_EQ(pc->ActivePageIndex(), 0);
    // The deleted sheet takes itself out of the page control, and p2 moves from index 1 to 0.
    delete p1;
    EXPECT_EQ(pc->PageCount(), 1);
    EXPECT_EQ(pc->Pages(0), p2);
    delete pc;   // deletes its page and the button on it
    // The form owned these components too. Each one deleted through its parent must also leave the
    // owner's list, or the form would delete it again in TearDown.
    EXPECT_EQ(form->ComponentCount(), 0);
}

TEST_F(ControlsTest, StatusProgressTrackAndUpDown)
{
    auto* sb = Make<TStatusBar>();
    sb->SetSimplePanel(true);
    sb->SetSimpleText("ready");
    EXPECT_EQ(sb->SimpleText(), "ready");
    EXPECT_EQ(sb->Top() + sb->Height(), form->ClientHeight());

    auto* pb = Make<TProgressBar>();
    pb->SetMin(0);
    pb->SetMax(120);
    pb->SetPosition(37);
    EXPECT_EQ(pb->Position(), 37);
    // Out-of-range positions are clamped, so 500 becomes 120. Lowering the maximum to 0 afterwards
    // pulls the stored position down with it.
    pb->SetPosition(500);
    EXPECT_EQ(pb->Position(), 120);
    pb->SetMax(0);
    EXPECT_EQ(pb->Position(), 0);

    auto* tb = Make<TTrackBar>();
    tb->SetMax(179);
    int changes = 0;
    tb->OnChange = [&](TObject*) { ++changes; };
    tb->SetPosition(179);
    EXPECT_EQ(tb->Position(), 179);
    // 400 is clamped to 179, the position already held, so OnChange does not fire again and the
    // count stays 1.
    tb->SetPosition(400);
    EXPECT_EQ(tb->Position(), 179);
    EXPECT_EQ(changes, 1);

    auto* ud = Make<TUpDown>();
    ud->SetMin(0);
    ud->SetMax(2);
    ud->SetPosition(1);
    std::vector<short> seen;
    // Asked before the position changes, with the proposed value; clearing allow keeps the old
    // position. Here only a move to 0 is refused.
    ud->OnChangingEx = [&](TObject*, bool& allow, short v, TUpDownDirection) {
        seen.push_back(v);
        allow = v != 0;
    };
    ud->Press(btNext);
    ud->Press(btNext);   // at the maximum: nothing to change
    EXPECT_EQ(ud->Position(), 2);
    ud->Press(btPrev);
    ud->Press(btPrev);   // refused by the handler
    EXPECT_EQ(ud->Position(), 1);
    // From 1, the presses propose 2, then nothing at the maximum, then 1, then 0. The refused 0 is
    // still recorded, because the handler saw it before the move was dropped.
    EXPECT_EQ(seen, (std::vector<short>{2, 1, 0}));
}

TEST_F(ControlsTest, StringGridCellsAndMeasuring)
{
    auto* g = Make<TStringGrid>();
    EXPECT_EQ(g->ColCount(), 5);
    EXPECT_EQ(g->FixedRows(), 1);
    g->SetColCount(4);
    g->SetRowCount(2);
    // The column comes first, then the row.
    g->SetCells(1, 0, "Energy");
    g->SetCells(3, 1, "0.5");
    EXPECT_EQ(g->Cells(1, 0), "Energy");
    EXPECT_EQ(g->Cells(3, 1), "0.5");
    EXPECT_EQ(g->Cells(2, 1), "");
    // Reading outside the 4 by 2 grid gives an empty text and does not throw.
    EXPECT_EQ(g->Cells(9, 9), "");
    g->SetColWidths(2, 33);
    EXPECT_EQ(g->ColWidths(2), 33);
    // A new default width replaces widths set for single columns, so column 2 goes from 33 to 48.
    g->SetDefaultColWidth(48);
    EXPECT_EQ(g->ColWidths(2), 48);
    // With two rows, two fixed ones would leave no row to scroll or select.
    EXPECT_THROW(g->SetFixedRows(2), Exception);
    g->Font()->SetName("Times New Roman");
    g->Font()->SetHeight(-11);
    int w = g->Canvas()->TextWidth("Intensity");
    EXPECT_GT(w, g->Canvas()->TextWidth("RW"));
    EXPECT_EQ(g->Canvas()->TextWidth(""), 0);
    // Row 0 is fixed, so the current row starts at 1, the first one that can be selected.
    EXPECT_EQ(g->Row(), 1);
    // The grid must grow before row 3 can be selected.
    g->SetRowCount(4);
    g->SetRow(3);
    EXPECT_EQ(g->Row(), 3);
}

TEST_F(ControlsTest, TimerFiresOnlyWhileEnabled)
{
    auto* t = new TTimer(form);
    int ticks = 0;
    t->OnTimer = [&](TObject*) { ++ticks; };
    t->SetEnabled(false);
    t->SetInterval(10);
    // Six intervals of 10 ms would fit in here, so a disabled timer that still ran would show up.
    Pump(60);
    EXPECT_EQ(ticks, 0);
    t->SetEnabled(true);
    Pump(100);
    // About ten ticks are due in 100 ms; asking for two leaves room for a slow machine.
    EXPECT_GE(ticks, 2);
    t->SetEnabled(false);
    int stopped = ticks;
    Pump(50);
    EXPECT_EQ(ticks, stopped);
}

TEST_F(ControlsTest, HiddenMainMenuLeavesTheClientArea)
{
    auto* menu = new TMainMenu(form);
    auto* help = new TMenuItem(form);
    help->SetCaption("Help(H)");
    menu->Items()->Add(help);
    auto* test = new TMenuItem(form);
    test->SetCaption("Test");
    menu->Items()->Add(test);
    auto* panel = new TMenuItem(form);
    panel->SetCaption("Test panel");
    int clicks = 0;
    panel->OnClick = [&](TObject*) { ++clicks; };
    test->Add(panel);
    EXPECT_FALSE(form->MenuBar()->isHidden());
    help->SetVisible(false);
    test->SetVisible(false);
    // The bar hides once none of its top-level items is visible, and the client height set in
    // SetUp stays as it was.
    EXPECT_TRUE(form->MenuBar()->isHidden());
    EXPECT_EQ(form->ClientHeight(), 300);
    // The item still works from code although the menu above it is hidden.
    panel->Click();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(test->Count(), 1);
    // Deleting an item also takes it out of the menu, which leaves Help alone. The panel pointer
    // is dangling from here on.
    delete test;   // its sub-item goes with it
    EXPECT_EQ(menu->Items()->Count(), 1);
}

TEST_F(ControlsTest, ImageCanvasMakesABitmapOfTheControlsSize)
{
    auto* img = Make<TImage>();
    img->SetBounds(0, 0, 40, 30);
    // Asking for the canvas of an image with no picture creates a bitmap of the control's current
    // size, so the bounds have to be set first.
    TCanvas* c = img->Canvas();
    EXPECT_EQ(img->Picture()->Width(), 40);
    EXPECT_EQ(img->Picture()->Height(), 30);
    c->Brush()->SetColor(clBlue);
    c->FillRect(Rect(0, 0, 40, 30));
    // The last pixel of a 40 by 30 bitmap, since the right and bottom edges of FillRect are
    // exclusive.
    EXPECT_EQ(img->Picture()->Bitmap()->Canvas()->Pixels(39, 29), clBlue);
    TBitmap b;
    b.SetSize(8, 6);
    img->Picture()->SetGraphic(&b);
    EXPECT_EQ(img->Picture()->Width(), 8);
    // Nothing is checked afterwards; the repaint just has to run through without an error.
    img->Repaint();

    auto* s = Make<TShape>();
    s->SetShape(stRoundRect);
    s->Brush()->SetColor(14540287);
    s->Repaint();
}

TEST(Graphics, JpegWritesAFileThatDecodersReadBack)
{
    TBitmap bmp;
    bmp.SetPixelFormat(pf24bit);
    bmp.SetSize(64, 32);
    bmp.Canvas()->Brush()->SetColor(clRed);
    bmp.Canvas()->FillRect(Rect(0, 0, 32, 32));
    bmp.Canvas()->Brush()->SetColor(clBlue);
    bmp.Canvas()->FillRect(Rect(32, 0, 64, 32));
    TJPEGImage jpg;
    jpg.Assign(&bmp);
    jpg.SetCompressionQuality(95);
    // The process id keeps test programs that run at the same time from using the same file.
    std::string path = "/tmp/vcl_test_" + std::to_string(getpid()) + ".jpg";
    jpg.SaveToFile(path);

    // Qt's decoder reads the file, so the writer is not judged by its own reader.
    QImage q(QString::fromStdString(path));
    ASSERT_FALSE(q.isNull());
    EXPECT_EQ(q.width(), 64);
    // Both points lie 24 pixels from the colour seam at x = 32. JPEG is lossy and blurs near
    // edges, so the channels are compared with limits, not exact values.
    QColor left = q.pixelColor(8, 16), right = q.pixelColor(56, 16);
    EXPECT_GT(left.red(), 200);
    EXPECT_LT(left.blue(), 60);
    EXPECT_GT(right.blue(), 200);
    EXPECT_LT(right.red(), 60);

    TJPEGImage back;
    back.LoadFromFile(path);
    EXPECT_EQ(back.Width(), 64);
    EXPECT_EQ(back.Height(), 32);
    std::remove(path.c_str());

    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // load below tries to decode it.
    std::ofstream(path) << "not a jpeg";
    EXPECT_THROW(back.LoadFromFile(path), Exception);
    std::remove(path.c_str());
    EXPECT_THROW(jpg.SaveToFile("/nonexistent/dir/x.jpg"), Exception);
    TJPEGImage empty;
    EXPECT_THROW(empty.SaveToFile(path), Exception);
}

TEST(Graphics, PrinterWritesAPdf)
{
    std::string path = "/tmp/vcl_test_" + std::to_string(getpid()) + ".pdf";
    TPrinter* p = Printer();
    p->SetFileName(path);
    p->SetTitle("Printout image");
    EXPECT_EQ(p->PageWidth(), 2480);
    p->BeginDoc();
    EXPECT_TRUE(p->Printing());
    p->Canvas()->Pen()->SetColor(clBlack);
    p->Canvas()->Rectangle(100, 100, 1000, 800);
    p->Canvas()->TextOut(120, 120, "ZORV　[ Simulation ]");
    // BeginDoc opens page 1, so the first NewPage makes it 2.
    p->NewPage();
    EXPECT_EQ(p->PageNumber(), 2);
    p->EndDoc();
    EXPECT_FALSE(p->Printing());
    // Read after EndDoc, which completes the file. A PDF starts with the characters %PDF.
    std::ifstream f(path, std::ios::binary);
    std::string head(4, '\0');
    f.read(head.data(), 4);
    EXPECT_EQ(head, "%PDF");
    std::remove(path.c_str());
    // No document is open any more, so a second EndDoc is an error.
    EXPECT_THROW(p->EndDoc(), Exception);
}

TEST(Graphics, ClipboardHoldsTextAndPictures)
{
    Clipboard()->SetAsText("0.5\t1.5");
    EXPECT_EQ(Clipboard()->AsText(), "0.5\t1.5");
    EXPECT_TRUE(Clipboard()->HasFormat(CF_TEXT));
    TBitmap b;
    b.SetSize(5, 4);
    // One marked pixel, which tells the copied picture from a blank one of the same size.
    b.Canvas()->SetPixels(2, 2, clGreen);
    Clipboard()->Assign(&b);
    EXPECT_TRUE(Clipboard()->HasFormat(CF_BITMAP));
    TBitmap out;
    Clipboard()->GetBitmap(&out);
    EXPECT_EQ(out.Width(), 5);
    EXPECT_EQ(out.Canvas()->Pixels(2, 2), clGreen);
}

TEST(Graphics, BitmapSavesAndLoads)
{
    TBitmap b;
    b.SetSize(3, 2);
    // Marks the lower of two rows. BMP files commonly store rows from the bottom up, so a reader
    // that mixed up the order would show red at (1, 0).
    b.Canvas()->SetPixels(1, 1, clRed);
    std::string path = "/tmp/vcl_test_" + std::to_string(getpid()) + ".bmp";
    b.SaveToFile(path);
    TBitmap c;
    c.LoadFromFile(path);
    EXPECT_EQ(c.Width(), 3);
    EXPECT_EQ(c.Canvas()->Pixels(1, 1), clRed);
    std::remove(path.c_str());
    // The file was removed just above, so the load has nothing to open.
    EXPECT_THROW(c.LoadFromFile(path), Exception);
    EXPECT_THROW(TBitmap().SaveToFile(path), Exception);   // empty bitmap
}

TEST_F(ControlsTest, ScrollBoxGrowsToHoldItsChildren)
{
    auto* box = Make<TScrollBox>();
    box->SetBounds(0, 0, 100, 80);
    auto* img = new TImage(form);
    img->SetParent(box);
    img->SetAutoSize(true);
    TBitmap big;
    big.SetSize(300, 200);
    // Auto-size makes the image 300 by 200, and the box's inner widget grows to hold it. The
    // visible client area stays within the box's own width of 100, which leaves the rest to
    // scrolling.
    img->Picture()->SetGraphic(&big);
    EXPECT_EQ(img->Width(), 300);
    EXPECT_GE(box->ClientWidget()->width(), 300);
    EXPECT_GE(box->ClientWidget()->height(), 200);
    EXPECT_LE(box->ClientWidth(), 100);
}

TEST_F(ControlsTest, ColourFontPrintDialogsAndHelpAreScripted)
{
    TColorDialog colour(form);
    colour.SetColor(clRed);
    // Queues one answer, which the next Execute uses up. An Execute with no answer waiting acts as
    // a cancel, as the second one does.
    answers().Color(RGB(1, 2, 3));
    EXPECT_TRUE(colour.Execute());
    EXPECT_EQ(colour.Color(), RGB(1, 2, 3));
    EXPECT_FALSE(colour.Execute());
    EXPECT_EQ(colour.Color(), RGB(1, 2, 3));   // cancel keeps the colour

    TFontDialog font(form);
    answers().Font({"Times New Roman", 14, fsBold, clBlue});
    EXPECT_TRUE(font.Execute());
    EXPECT_EQ(font.Font()->Name(), "Times New Roman");
    EXPECT_EQ(font.Font()->Size(), 14);
    EXPECT_EQ(font.Font()->Style(), unsigned(fsBold));

    TPrintDialog print(form);
    EXPECT_FALSE(print.Execute());
    answers().Button(mrOk);
    EXPECT_TRUE(print.Execute());

    Application->SetHelpFile("/host/plugins/ZORV.chm");
    Application->HelpShowTableOfContents();
    // Application outlives the test, so the help file is cleared for the tests that follow.
    Application->SetHelpFile("");
    ASSERT_FALSE(asked().empty());
    EXPECT_EQ(asked().back().kind, QuestionKind::Help);
    EXPECT_EQ(asked().back().text, "/host/plugins/ZORV.chm");
    // Cancelled dialogs are logged too: two colour, one font and two print dialogs plus the help
    // call make 6.
    EXPECT_EQ(asked().size(), 6u);
}

TEST_F(ControlsTest, PopupMenuItemsClick)
{
    auto* menu = new TPopupMenu(form);
    auto* copy = new TMenuItem(form);
    copy->SetCaption("Copy");
    int clicks = 0;
    copy->OnClick = [&](TObject*) { ++clicks; };
    menu->Items()->Add(copy);
    auto* img = Make<TImage>();
    vcl::SetPopupMenu(img, menu);
    int popups = 0;
    menu->OnPopup = [&](TObject*) { ++popups; };
    menu->Popup(10, 10);
    EXPECT_EQ(popups, 1);
    // Triggers the Qt action behind the item, the route a real menu choice takes, rather than
    // calling Click.
    copy->Action()->trigger();
    EXPECT_EQ(clicks, 1);
}

// A right click asks OnContextPopup first, with the client position: on a control without a menu,
// and before a control's pop-up menu opens, which a handled answer keeps closed.
TEST_F(ControlsTest, ContextPopupComesBeforeThePopupMenu)
{
    auto* shape = Make<TShape>();
    std::vector<TPoint> asks;
    // The handler captures this by reference, so the test can change its answer between requests.
    bool handle = false;
    shape->OnContextPopup = [&](TObject* sender, TPoint p, bool& handled) {
        EXPECT_EQ(sender, shape);
        asks.push_back(p);
        handled = handle;
    };
    QContextMenuEvent right(QContextMenuEvent::Mouse, QPoint(5, 7), QPoint(5, 7));
    QCoreApplication::sendEvent(shape->Widget(), &right);
    ASSERT_EQ(asks.size(), 1u);
    EXPECT_EQ(asks[0].x, 5);
    EXPECT_EQ(asks[0].y, 7);

    auto* menu = new TPopupMenu(form);
    int popups = 0;
    menu->OnPopup = [&](TObject*) { ++popups; };
    vcl::SetPopupMenu(shape, menu);
    // Emits Qt's signal for a custom context menu directly; the handler is asked first, leaves the
    // request unhandled, and the menu opens.
    emit shape->Widget()->customContextMenuRequested(QPoint(3, 4));
    EXPECT_EQ(popups, 1);
    handle = true;
    emit shape->Widget()->customContextMenuRequested(QPoint(3, 4));
    EXPECT_EQ(popups, 1);
    // One request came from the event and two from the signals. The last was asked as well, but
    // its handled answer kept the popup count at 1.
    ASSERT_EQ(asks.size(), 3u);
    EXPECT_EQ(asks[2].x, 3);
}

TEST_F(ControlsTest, ChildrenWithParentFontFollowALaterFontChange)
{
    auto* panel = Make<TPanel>();
    auto* grid = new TStringGrid(form);
    grid->SetParent(panel);
    auto* own = new TLabel(form);
    own->SetParent(panel);
    // Changing the label's own font cuts its tie to the parent's, so the form's later change
    // passes it by.
    own->Font()->SetName("Tahoma");
    own->Font()->SetSize(20);
    form->Font()->SetName("ＭＳ Ｐゴシック");
    form->Font()->SetHeight(-12);
    EXPECT_EQ(panel->Font()->Name(), "ＭＳ Ｐゴシック");
    // A negative height is the character height in pixels: 12 pixels at 96 dots per inch are 12 *
    // 72 / 96 = 9 points.
    EXPECT_EQ(grid->Font()->Size(), 9);
    EXPECT_EQ(grid->Canvas()->Font()->Name(), "ＭＳ Ｐゴシック");
    EXPECT_EQ(own->Font()->Size(), 20);   // a font of its own stays

    // Created after the form's font was set, so it has to pick the font up through its parent when
    // it is attached.
    auto* later = new TEdit(form);
    later->SetParent(panel);
    EXPECT_EQ(later->Font()->Height(), -12);
}

TEST_F(ControlsTest, AutoSizedLabelsFitTheirTextInTheirFont)
{
    auto* panel = Make<TPanel>();
    panel->SetBounds(0, 0, 1400, 400);
    panel->Font()->SetName("Times New Roman");
    panel->Font()->SetHeight(-24);
    const char* text = "Kinetic energy (eV) in solid (Inner potential is included)";

    auto* before = new TLabel(form);   // caption first, then the parent and its font
    before->SetCaption(text);
    before->SetParent(panel);
    EXPECT_EQ(vqtest::LabelTextCut(before), "") << "caption before parent";

    auto* after = new TLabel(form);
    after->SetParent(panel);
    after->SetCaption("Minimum of Phase shift value(Degree) [フェーズシフトの最小値(度)]");
    // Both labels must measure their captions again when an inherited font grows, whichever of
    // caption and parent was set first.
    panel->Font()->SetHeight(-30);   // a later font of the parent
    EXPECT_EQ(vqtest::LabelTextCut(after), "") << "parent's later font";
    EXPECT_EQ(vqtest::LabelTextCut(before), "") << "parent's later font, caption before parent";

    auto* own = new TLabel(form);
    own->SetParent(panel);
    own->SetCaption(text);
    // The font changes after the caption is in place, so each of these setters has to bring the
    // size up to date.
    own->Font()->SetName("ＭＳ Ｐゴシック");
    own->Font()->SetHeight(12);
    own->Font()->SetStyle(fsBold);
    EXPECT_EQ(vqtest::LabelTextCut(own), "") << "own font";

    auto* wrapped = new TLabel(form);
    wrapped->SetParent(panel);
    wrapped->SetCaption(text);
    wrapped->SetWordWrap(true);
    // With word wrap the width is the caller's and auto-size adjusts the height alone. Narrowing
    // to 130 later can need more lines, so the height must be worked out again.
    wrapped->SetWidth(150);
    EXPECT_EQ(vqtest::LabelTextCut(wrapped), "") << "word wrap";
    EXPECT_EQ(wrapped->Width(), 150);
    EXPECT_GT(wrapped->Height(), 2 * QFontMetrics(wrapped->Widget()->font()).height());   // three lines or more
    wrapped->SetWidth(130);
    EXPECT_EQ(vqtest::LabelTextCut(wrapped), "") << "word wrap, narrower";

    auto* fixed = new TLabel(form);
    fixed->SetParent(panel);
    // Turned off before the bounds and the caption are set, so the long text cannot widen the
    // label beyond 30.
    fixed->SetAutoSize(false);
    fixed->SetBounds(0, 0, 30, 13);
    fixed->SetCaption(text);
    EXPECT_EQ(fixed->Width(), 30);   // no auto-size: the given place
}

TEST_F(ControlsTest, OwnerDrawnListBoxPaintsThroughOnDrawItem)
{
    auto* l = Make<TListBox>();
    l->SetBounds(0, 0, 80, 60);
    l->SetStyle(lbOwnerDrawFixed);
    l->SetItemHeight(16);
    l->Items()->Add("Fe");
    l->Items()->Add("O");
    std::vector<int> drawn;
    l->OnDrawItem = [&](TWinControl* control, int index, TRect r, TOwnerDrawState) {
        EXPECT_EQ(control, l);
        drawn.push_back(index);
        // During painting the list box's canvas draws into the picture being produced, which is
        // how the fills reach the grabbed image.
        TCanvas* c = l->Canvas();
        c->Brush()->SetColor(index == 0 ? clRed : clBlue);
        c->FillRect(r);
    };
    form->Show();
    // grab renders the widget into a picture, which makes the list box call OnDrawItem for the
    // items in view. At 16 pixels each, both fit into the height of 60.
    QImage shot = l->Widget()->grab().toImage();
    // Looks for each index instead of comparing the whole list, because an item may be painted
    // more than once.
    EXPECT_NE(std::find(drawn.begin(), drawn.end(), 0), drawn.end());
    EXPECT_NE(std::find(drawn.begin(), drawn.end(), 1), drawn.end());
    bool red = false, blue = false;
    // Scans the whole picture, so the test does not depend on where the frame places the items.
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) {
            QColor px = shot.pixelColor(x, y);
            red = red || (px.red() > 200 && px.blue() < 50 && px.green() < 50);
            blue = blue || (px.blue() > 200 && px.red() < 50 && px.green() < 50);
        }
    EXPECT_TRUE(red);
    EXPECT_TRUE(blue);
}

TEST_F(ControlsTest, BitBtnKinds)
{
    auto* close = Make<TBitBtn>();
    close->SetKind(bkClose);
    close->SetCaption("Close(&C)");
    int clicks = 0;
    close->OnClick = [&](TObject*) { ++clicks; };
    // The form has to be visible first, or finding it hidden after the click would prove nothing.
    form->Show();
    close->Click();
    EXPECT_FALSE(form->Visible());
    // A close button closes the form in place of calling its OnClick handler.
    EXPECT_EQ(clicks, 0);

    auto* ok = Make<TBitBtn>();
    // The kind supplies both the caption and the modal result; neither is set by hand.
    ok->SetKind(bkOK);
    EXPECT_EQ(ok->Caption(), "OK");
    answers().Modal([&](TForm*) {
        ok->Click();
        return mrNone;
    });
    // Closing only hid the form, so it can be shown again. The callback returns mrNone, so mrOk
    // comes from the click.
    EXPECT_EQ(form->ShowModal(), mrOk);
}
