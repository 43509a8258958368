// The image switcher on the host model: which window each scripted tick shows, the plain and
// mirrored pictures, and the start, stop and close rules of its two timers.
#include "tools/flipdeck/Flipdeck_M.h"

#include <QThread>
#include <cmath>
#include <vector>

#include "host/host_proxy.h"
#include "tests/tools/tool_test_support.h"

using tooltest::MakeImage;
using vcl::testing::asked;

namespace {

// The form runs on a host model with four windows of different widths, and most tests call its
// timer handlers directly, so that each call is one tick. Execute must come first, since it fills
// the boxes from which the windows are chosen. A tick is judged by the picture in Image1, whose
// width tells which window it came from. The cycle position and the mirror phase carry over from
// one form to the next, so a test that depends on them first brings them to a known state.
struct FlipdeckForm : ::testing::Test {
    HostModel model;
    // Declared after the model because it is built from it, and members are initialised in the
    // order of declaration.
    HostProxy host{model};
    TFMFlipdeck* form = nullptr;
    std::vector<int> windows;   // window k is 3 + k columns wide, so a picture's width names it
    void SetUp() override
    {
        vcl::testing::Reset();
        // Created without an owner, so TearDown has to delete it.
        form = new TFMFlipdeck(nullptr);
        for (int k = 0; k < 4; ++k) {
            const int w = model.NewWindow();
            // In the 3 x 2 picture of window 0 this gives the values 0 to 5, each once, so a
            // mirrored pixel can be told from a plain one.
            model.SetImage(w, MakeImage(3 + k, 2, [](int c, int r) { return float(c + 3 * r); }));
            model.SetTitle(w, "image " + std::to_string(k));
            windows.push_back(w);
        }
        model.PumpEvents();
    }
    void TearDown() override
    {
        delete form;
        vcl::testing::Reset();
    }
    // The window whose picture Image1 shows after one tick of Timer1 (-1: none shown).
    int Tick()
    {
        // The picture is emptied first; otherwise a tick that shows nothing would leave the
        // previous picture and be taken for that window.
        form->Image1->Picture()->Bitmap()->SetSize(0, 0);
        form->Timer1Timer(form->Timer1);
        const int width = form->Image1->Picture()->Width();
        // A width of 5 is window 2, and an empty picture is -1.
        return width == 0 ? -1 : width - 3;
    }
    // The cycle position and the mirror phase are the unit's own and outlive a form: a tick that
    // shows only box 4 leaves the cycle at box 1.
    void RestartCycle()
    {
        TComboBox* boxes[] = {form->ComboBox1, form->ComboBox2, form->ComboBox3, form->ComboBox4};
        for (TComboBox* b : boxes) b->SetItemIndex(-1);
        boxes[3]->SetItemIndex(0);
        // Needs the boxes filled by Execute and window 0 still open as the first entry, or the
        // tick would show nothing and the cycle would stay where it was.
        ASSERT_EQ(Tick(), 0);
        boxes[3]->SetItemIndex(-1);
    }
    std::vector<int> Ticks(int n)
    {
        std::vector<int> shown;
        for (int i = 0; i < n; ++i) shown.push_back(Tick());
        return shown;
    }
};

TEST_F(FlipdeckForm, TextsAndDefaults)
{
    EXPECT_EQ(form->Caption(), "Switch images");
    EXPECT_EQ(form->BorderIcons(), 0u);
    EXPECT_EQ(form->FormStyle(), fsStayOnTop);
    EXPECT_EQ(form->TabSheet1->Caption(), "Switch Images");
    EXPECT_EQ(form->TabSheet2->Caption(), "Switch Vertical");
    EXPECT_EQ(form->Label1->Caption(), "Swtiching speed (ms)");
    EXPECT_EQ(form->Edit1->Text(), "500");
    EXPECT_EQ(form->Edit2->Text(), "500");
    EXPECT_EQ(form->Button1->Caption(), "Switch image");
    EXPECT_EQ(form->Button3->Caption(), "Stop");
    EXPECT_EQ(form->Button6->Caption(), "Close");
    EXPECT_EQ(form->RadioGroup1->Caption(), "Direction");
    EXPECT_EQ(form->RadioGroup1->ItemIndex(), 0);
    EXPECT_EQ(form->RadioGroup1->Items()->Strings(2), "Both");
    EXPECT_FALSE(form->Timer1->Enabled());
    EXPECT_FALSE(form->Timer2->Enabled());
    // On screen the boxes stand in the order 1, 4, 3, 2.
    EXPECT_LT(form->ComboBox1->Top(), form->ComboBox4->Top());
    EXPECT_LT(form->ComboBox4->Top(), form->ComboBox3->Top());
    EXPECT_LT(form->ComboBox3->Top(), form->ComboBox2->Top());
}

TEST_F(FlipdeckForm, ExecuteFillsTheBoxesAndLeavesTheLastWindowSelected)
{
    // Another window is selected beforehand, so the check below shows that Execute itself moves
    // the selection to the last one.
    host.SelectWindow(windows[1]);
    form->Execute(&host);
    EXPECT_TRUE(form->Visible());
    for (TComboBox* box : {form->ComboBox1, form->ComboBox2, form->ComboBox3, form->ComboBox4, form->ComboBoxV}) {
        ASSERT_EQ(box->Items()->Count(), 4);
        EXPECT_EQ(box->Items()->Strings(2), "image 2");
        EXPECT_EQ(box->ItemIndex(), -1);
    }
    EXPECT_EQ(host.GetSelectedWindow(), windows[3]);
    // A later run re-reads the list and the previous choices are gone.
    form->ComboBox2->SetItemIndex(1);
    // With window 0 gone the entries move up, and index 1 would now mean "image 2" instead of
    // "image 1"; this is why an old choice must not survive.
    model.CloseWindow(windows[0]);
    form->Execute(&host);
    EXPECT_EQ(form->ComboBox2->ItemIndex(), -1);
    ASSERT_EQ(form->ComboBox2->Items()->Count(), 3);
    EXPECT_EQ(form->ComboBox2->Items()->Strings(0), "image 1");
}

TEST_F(FlipdeckForm, TickSequencesOfTheCycle)
{
    form->Execute(&host);
    struct Case {
        const char* name;
        std::vector<int> items;   // item chosen in ComboBox1 … ComboBox4, -1 none
        std::vector<int> shown;   // windows of six ticks
    };
    // A box without a choice is skipped within the same tick, so it causes no blank picture: with
    // boxes 1 and 3 set, the ticks go 0, 3, 0, 3. With all four set, the fifth tick is back at box
    // 1.
    const Case cases[] = {
        {"nothing chosen", {-1, -1, -1, -1}, {-1, -1, -1, -1, -1, -1}},
        {"one box", {-1, -1, 2, -1}, {2, 2, 2, 2, 2, 2}},
        {"boxes 1 and 3", {0, -1, 3, -1}, {0, 3, 0, 3, 0, 3}},
        {"boxes 2 and 4", {-1, 1, -1, 2}, {1, 2, 1, 2, 1, 2}},
        {"all four, in the list's order", {3, 2, 1, 0}, {3, 2, 1, 0, 3, 2}},
    };
    TComboBox* boxes[] = {form->ComboBox1, form->ComboBox2, form->ComboBox3, form->ComboBox4};
    for (const Case& c : cases) {
        // Without this, a case would begin at the box where the previous one stopped.
        RestartCycle();
        for (int b = 0; b < 4; ++b) boxes[b]->SetItemIndex(c.items[b]);
        EXPECT_EQ(Ticks(6), c.shown) << c.name;
    }
}

// The boxes keep their choices after a window closes, since Execute is not run again; it is the
// tick that has to notice that the window is gone.
TEST_F(FlipdeckForm, AChosenWindowThatWasClosedIsPassedOver)
{
    form->Execute(&host);
    RestartCycle();
    form->ComboBox1->SetItemIndex(0);
    form->ComboBox2->SetItemIndex(1);
    form->ComboBox3->SetItemIndex(2);
    EXPECT_EQ(Ticks(3), (std::vector<int>{0, 1, 2}));
    model.CloseWindow(windows[1]);
    // Box 2 still names the closed window and is passed over like an empty box, so windows 0 and 2
    // alternate.
    EXPECT_EQ(Ticks(4), (std::vector<int>{0, 2, 0, 2}));
    model.CloseWindow(windows[0]);
    model.CloseWindow(windows[2]);
    // With every chosen window closed, the search for the next one must end after a round and show
    // nothing.
    EXPECT_EQ(Ticks(2), (std::vector<int>{-1, -1}));
}

TEST_F(FlipdeckForm, Timer2AlternatesThePictureAndItsMirrorImage)
{
    form->Execute(&host);
    form->ComboBoxV->SetItemIndex(0);   // the 3 x 2 picture
    const TBitmap* plain = model.GetBitmap(windows[0]);
    ASSERT_EQ(plain->Width(), 3);
    ASSERT_EQ(plain->Height(), 2);
    struct Case {
        const char* direction;
        bool mirrorX, mirrorY;
    };
    const Case cases[] = {{"Vertical", false, true}, {"Horizontal", true, false}, {"Both", true, true}};
    // Start at the plain phase: after a plain tick the next one is mirrored.
    form->Timer2Timer(form->Timer2);
    // Equal corner pixels mean that this tick was plain, so one more is run to make the next tick
    // plain. The comparison works because the default direction puts source pixel (0, 1), with
    // value 3, at (0, 0) in place of 0.
    if (form->Image1->Picture()->Bitmap()->Canvas()->Pixels(0, 0) == plain->Canvas()->Pixels(0, 0))
        form->Timer2Timer(form->Timer2);
    for (int d = 0; d < 3; ++d) {
        const Case& c = cases[d];
        form->RadioGroup1->SetItemIndex(d);
        EXPECT_EQ(form->RadioGroup1->Items()->Strings(d), c.direction);
        // Four ticks are two full plain and mirrored pairs, so the next direction starts at the
        // plain phase again.
        for (int tick = 0; tick < 4; ++tick) {
            form->Timer2Timer(form->Timer2);
            const bool mirrored = tick % 2 == 1;
            TBitmap* shown = form->Image1->Picture()->Bitmap();
            ASSERT_EQ(form->Image1->Width(), 3);
            ASSERT_EQ(shown->Width(), 3);
            ASSERT_EQ(shown->Height(), 2);
            for (int y = 0; y < 2; ++y)
                for (int x = 0; x < 3; ++x) {
                    // Finds the source pixel for each shown pixel: in a width of 3, column x comes
                    // from 2 - x, and in a height of 2, row y comes from 1 - y.
                    const int sx = mirrored && c.mirrorX ? 2 - x : x;
                    const int sy = mirrored && c.mirrorY ? 1 - y : y;
                    EXPECT_EQ(shown->Canvas()->Pixels(x, y), plain->Canvas()->Pixels(sx, sy))
                        << c.direction << " tick " << tick << " at " << x << "," << y;
                }
        }
    }
    // "Both": the picture's pixel (0, 0) is shown at (2, 1).
    form->RadioGroup1->SetItemIndex(2);
    form->Timer2Timer(form->Timer2);
    // The first of the two ticks is plain and the second mirrored, so the mirrored picture is left
    // on show for the checks below.
    form->Timer2Timer(form->Timer2);
    EXPECT_EQ(form->Image1->Picture()->Bitmap()->Canvas()->Pixels(2, 1), plain->Canvas()->Pixels(0, 0));
    // Makes sure that the two pixels differ, as the check above would otherwise pass for a plain
    // picture too.
    EXPECT_NE(plain->Canvas()->Pixels(0, 0), plain->Canvas()->Pixels(2, 1));
    // No window chosen, or one that was closed: nothing changes, the phase included.
    form->ComboBoxV->SetItemIndex(-1);
    form->Timer2Timer(form->Timer2);
    form->ComboBoxV->SetItemIndex(0);
    model.CloseWindow(windows[0]);
    form->Timer2Timer(form->Timer2);
    // The mirrored picture is still there; had either tick counted, the plain one would have
    // replaced it.
    EXPECT_EQ(form->Image1->Picture()->Bitmap()->Canvas()->Pixels(2, 1), plain->Canvas()->Pixels(0, 0));
}

// The two timers never run together, as starting one stops the other. A Stop button acts on the
// timer of its own page and leaves the other running.
TEST_F(FlipdeckForm, StartingEitherTimerStopsTheOtherAndEachStopIsItsOwn)
{
    form->Execute(&host);
    form->Edit1->SetText("250");
    form->Button1->Click();
    EXPECT_TRUE(form->Timer1->Enabled());
    EXPECT_EQ(form->Timer1->Interval(), 250);
    form->Edit2->SetText("120");
    form->Button4->Click();
    EXPECT_FALSE(form->Timer1->Enabled());
    EXPECT_TRUE(form->Timer2->Enabled());
    EXPECT_EQ(form->Timer2->Interval(), 120);
    form->Button3->Click();   // Stop of the first page
    EXPECT_TRUE(form->Timer2->Enabled());
    form->Button1->Click();
    EXPECT_TRUE(form->Timer1->Enabled());
    EXPECT_FALSE(form->Timer2->Enabled());
    form->Button5->Click();   // Stop of the second page
    EXPECT_TRUE(form->Timer1->Enabled());
    form->Button3->Click();
    EXPECT_FALSE(form->Timer1->Enabled());

    // A speed that is not an integer: the conversion error, the timer not started.
    form->Edit2->SetText("fast");
    // Timer2 is already off here, so the check below shows that the failed conversion kept it from
    // starting.
    form->Button4->Click();
    EXPECT_FALSE(form->Timer2->Enabled());
    ASSERT_EQ(asked().size(), 1u);
    EXPECT_EQ(asked()[0].text, "'fast' is not a valid integer value");

    // Both Close buttons must stop the timers as well as hide the form.
    for (TButton* close : {form->Button2, form->Button6}) {
        form->Execute(&host);
        form->Button1->Click();
        // Replaces the invalid text left from above, so that Button4 can start its timer.
        form->Edit2->SetText("100");
        form->Button4->Click();
        form->Button1->Click();
        close->Click();
        EXPECT_FALSE(form->Timer1->Enabled());
        EXPECT_FALSE(form->Timer2->Enabled());
        EXPECT_FALSE(form->Visible());
    }
}

TEST_F(FlipdeckForm, TheRunningTimerShowsTheChosenWindows)
{
    form->Execute(&host);
    form->ComboBox1->SetItemIndex(1);
    form->Edit1->SetText("5");
    form->Button1->Click();
    // The timer's events arrive in ProcessMessages, so the loop alternates short sleeps with it.
    // It ends at the first picture and gives up after 100 rounds, about half a second of sleep.
    for (int i = 0; i < 100 && form->Image1->Picture()->Width() == 0; ++i) {
        QThread::msleep(5);
        Application->ProcessMessages();
    }
    // Window 1 is 3 + 1 = 4 columns wide.
    EXPECT_EQ(form->Image1->Picture()->Width(), 4);
    form->Button2->Click();
}

TEST_F(FlipdeckForm, PictureOfTheWindowShowingAnImage)
{
    const int big = model.NewWindow();
    model.SetImage(big, MakeImage(240, 160, [](int c, int r) {
        return float(std::sin(c / 12.0) * std::cos(r / 9.0) + r / 160.0);
    }));
    model.SetTitle(big, "pattern");
    model.PumpEvents();
    form->Execute(&host);
    // The new window comes after the four of the fixture, so its index is 4.
    form->ComboBox1->SetItemIndex(4);
    form->Timer1Timer(form->Timer1);
    ASSERT_EQ(form->Image1->Width(), 240);
    tooltest::SaveWindow(form, "flipdeck_window.png");
}

}  // namespace
