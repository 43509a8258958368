// Zorv2's entry object and main menu form linked into the test: the menu texts, the life of the
// main form through Run and Release, and the main menu's window.
#include "zorv2/Zorv2.h"

#include "host/host_model.h"
#include "host/host_proxy.h"
#include "platform/vcl/vcl.h"
#include "zorv2/engine/VqDoc.h"
#include "zorv2/forms/MMainMenu.h"

#include <gtest/gtest.h>

#include <QMenuBar>
#include <QPointer>
#include <QWidget>

#include <string>
#include <vector>

namespace {

// Exercises the menu entry object and the main form it manages. The first fixture goes through the
// entry alone: Run creates or reuses the form, shows it and stores the host, and Release deletes
// it. The second fixture constructs the form directly and inspects its controls, geometry, dialogs
// and menu. Both work on the global pointer FMMainMenu, so each TearDown must leave it null for
// the next test. The application object has to exist before any form is made.
const char* const kTitle = "ZORV (Simulation for holography)";
const char* const kCaption = "ZORV\u3000[ Simulation for  Photoelectron Hologram ]";

// Fixture for the entry object. TearDown releases whatever form a test left open; this also works
// when no form exists, so tests may call Release themselves.
class Zorv2Entry : public ::testing::Test {
protected:
    void SetUp() override
    {
        vcl::EnsureApplication();
        entry = GetPexaDLLFunc00();
    }
    void TearDown() override { entry->Release(); }

    // The model and both proxies are members, so they are destroyed only after TearDown has
    // deleted the form that was run with them.
    HostModel model;
    HostProxy host{model};
    // A second proxy, so that a test can tell a replaced host from one that was kept.
    HostProxy otherHost{model};
    // Not owned: every call of GetPexaDLLFunc00 returns this same object, so a test must not
    // delete it.
    VqPexaDLLFunc00* entry = nullptr;
};

TEST_F(Zorv2Entry, ReportsOneEntryWithItsTextsAndWantsNoEvents)
{
    EXPECT_EQ(entry, GetPexaDLLFunc00());
    EXPECT_EQ(entry->GetCount(), 1);
    struct Case { int index, kind; const char* expected; };
    // The entry index is not looked at; an unknown kind gives "", never null.
    const Case cases[] = {
        {0, 0, kTitle}, {0, 1, "Holography"}, {0, 2, ""}, {0, 7, ""}, {0, -1, ""},
        {5, 0, kTitle}, {5, 1, "Holography"}, {-3, 2, ""},
    };
    for (const Case& c : cases) {
        const char* name = entry->GetName(c.index, c.kind);
        ASSERT_NE(name, nullptr) << c.index << "," << c.kind;
        EXPECT_STREQ(name, c.expected) << c.index << "," << c.kind;
    }
    for (int type : {0, 1, 10, 11, 99}) EXPECT_EQ(entry->WantsEvent(type), 0) << type;
}

TEST_F(Zorv2Entry, RunMakesTheMainFormOwnedByTheOwnerShowsItAndStoresTheHost)
{
    // Also proves that the test before this one cleaned up, as the pointer is global.
    ASSERT_EQ(FMMainMenu, nullptr);
    entry->Run(0, &host, Application);
    ASSERT_NE(FMMainMenu, nullptr);
    EXPECT_EQ(FMMainMenu->Owner(), Application);
    EXPECT_TRUE(FMMainMenu->Visible());
    EXPECT_TRUE(FMMainMenu->Widget()->isVisible());
    // The owner's window is the form's owner window: the form stays above it.
    EXPECT_EQ(FMMainMenu->Widget()->parentWidget(), Application->Widget());
    EXPECT_TRUE(FMMainMenu->Widget()->isWindow());
    EXPECT_EQ(GetHost(), &host);
}

TEST_F(Zorv2Entry, SecondRunReusesTheFormShowsItAgainAndTakesTheNewHost)
{
    entry->Run(0, &host, Application);
    TFMMainMenu* first = FMMainMenu;
    // An unchanged form count shows that the second Run built neither another main menu nor any
    // further forms.
    const int forms = Screen->FormCount();
    // Hidden first, otherwise the later check of Visible would pass even if Run did nothing.
    first->Hide();
    entry->Run(0, &otherHost, Application);
    EXPECT_EQ(FMMainMenu, first);
    EXPECT_EQ(Screen->FormCount(), forms);
    EXPECT_TRUE(first->Visible());
    EXPECT_EQ(GetHost(), &otherHost);
}

TEST_F(Zorv2Entry, ReleaseDeletesTheFormAndRunAfterwardsMakesANewOne)
{
    entry->Release();   // without a main form: nothing
    EXPECT_EQ(FMMainMenu, nullptr);

    // Taken before Run, so that the count after Release can show whether anything was left behind.
    const int before = Screen->FormCount();
    entry->Run(0, &host, Application);
    // QPointer turns null when its widget is destroyed, so isNull below proves deletion and not
    // just hiding.
    QPointer<QWidget> window = FMMainMenu->Widget();
    const int forms = Screen->FormCount();
    entry->Release();
    EXPECT_EQ(FMMainMenu, nullptr);
    EXPECT_TRUE(window.isNull());
    // The main menu and every form it made are gone.
    EXPECT_EQ(Screen->FormCount(), before);
    entry->Release();
    EXPECT_EQ(FMMainMenu, nullptr);

    entry->Run(0, &host, Application);
    ASSERT_NE(FMMainMenu, nullptr);
    EXPECT_TRUE(FMMainMenu->Visible());
    // The new form must bring the same number of forms as the first one did.
    EXPECT_EQ(Screen->FormCount(), forms);
}

TEST_F(Zorv2Entry, OwnerDeletingTheFormFirstLeavesNothingForRelease)
{
    // An owner that the test can delete itself, unlike Application.
    TForm* owner = new TForm(nullptr);
    owner->Show();
    entry->Run(0, &host, owner);
    ASSERT_NE(FMMainMenu, nullptr);
    EXPECT_EQ(FMMainMenu->Widget()->parentWidget(), owner->Widget());
    QPointer<QWidget> window = FMMainMenu->Widget();
    // Deleting the owner takes the owned main form with it, and FMMainMenu must become null in the
    // process; a stale pointer would make the following Release delete the form twice.
    delete owner;
    EXPECT_EQ(FMMainMenu, nullptr);
    EXPECT_TRUE(window.isNull());
    entry->Release();
    EXPECT_EQ(FMMainMenu, nullptr);
    // The entry object must remain usable after its form was deleted from outside.
    entry->Run(0, &host, Application);
    EXPECT_NE(FMMainMenu, nullptr);
}

TEST_F(Zorv2Entry, RunWithoutOwnerStillWorks)
{
    // With no owner, only Release can delete the form; TearDown does so here.
    entry->Run(0, &host, nullptr);
    ASSERT_NE(FMMainMenu, nullptr);
    EXPECT_EQ(FMMainMenu->Owner(), nullptr);
    EXPECT_TRUE(FMMainMenu->Visible());
}

// ---- the main menu's window ---------------------------------------------------------------

class MainMenuWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        vcl::EnsureApplication();
        // The size must be set before the form is made, because the form centres itself during
        // construction.
        Screen->SetSize(1280, 1024);
        form = new TFMMainMenu(Application);
    }
    void TearDown() override
    {
        // The form goes first, while the screen still has its test size; then 1280 × 1024 is
        // dropped so that it does not carry over to other tests.
        delete form;
        Screen->SetSize(0, 0);
    }
    TFMMainMenu* form = nullptr;
};

TEST_F(MainMenuWindow, WindowAsGiven)
{
    // The constructor itself sets the global pointer, without help from the entry object.
    EXPECT_EQ(FMMainMenu, form);
    EXPECT_EQ(form->Caption(), kCaption);
    EXPECT_EQ(form->BorderStyle(), bsSingle);
    EXPECT_EQ(form->BorderIcons(), TBorderIcons(biSystemMenu | biMinimize));
    EXPECT_EQ(form->ClientWidth(), 486);
    EXPECT_EQ(form->ClientHeight(), 504);
    EXPECT_EQ(form->Font()->Name(), "ＭＳ Ｐゴシック");
    // A negative height gives the character height in pixels, without the internal leading.
    EXPECT_EQ(form->Font()->Height(), -12);
    EXPECT_EQ(form->Font()->Charset(), 128);   // Shift_JIS
    // Centred on the screen when created, not shown until Run.
    EXPECT_EQ(form->Left(), 1280 / 2 - form->Width() / 2);
    EXPECT_EQ(form->Top(), 1024 / 2 - form->Height() / 2);
    EXPECT_FALSE(form->Visible());
    EXPECT_EQ(form->Widget()->parentWidget(), Application->Widget());
    EXPECT_TRUE(form->Widget()->isWindow());
}

TEST_F(MainMenuWindow, DestructorClearsTheGlobalPointer)
{
    delete form;
    // TearDown deletes form again, which does nothing on a null pointer.
    form = nullptr;
    EXPECT_EQ(FMMainMenu, nullptr);
}

TEST_F(MainMenuWindow, PageControlFillsTheClientAreaAboveTheStatusBar)
{
    ASSERT_EQ(form->PageControl1->PageCount(), 1);
    EXPECT_EQ(form->PageControl1->Pages(0), form->TabSheet1);
    EXPECT_EQ(form->PageControl1->ActivePage(), form->TabSheet1);
    EXPECT_EQ(form->TabSheet1->Caption(), "Photoelectron, Auger electron hologram calculation");
    EXPECT_EQ(form->PageControl1->Align(), alClient);
    EXPECT_EQ(form->PageControl1->Left(), 0);
    EXPECT_EQ(form->PageControl1->Top(), 0);
    EXPECT_EQ(form->PageControl1->Width(), 486);
    // The status bar starts exactly where the page control ends, and together they fill the client
    // height of 504.
    EXPECT_EQ(form->StatusBar1->Top(), form->PageControl1->Height());
    EXPECT_EQ(form->StatusBar1->Top() + form->StatusBar1->Height(), 504);
    EXPECT_TRUE(form->StatusBar1->SimplePanel());
    EXPECT_FALSE(form->StatusBar1->SimpleText().empty());
}

TEST_F(MainMenuWindow, FlowChartControlsHaveTheirCaptionsAndDoNotOverlap)
{
    struct Case { TControl* control; const char* caption; };
    // The captions are compared letter for letter as they stand here, so a change of wording in
    // the form needs the same change in this list.
    const std::vector<Case> cases = {
        {form->StaticText1, "1) Cluster settings"},
        {form->Button2, "Load Cluster"},
        {form->Button11, "ShowCluster"},
        {form->StaticText2, "2) Emitter settings"},
        {form->Button3, "New Emitter"},
        {form->Button4, "Load Emitter"},
        {form->Button13, "ShowEmitter"},
        {form->StaticText8, "3) Potential calcuation"},
        {form->Button12, "Calculate Potential"},
        {form->StaticText3, "4) Phase shift calculation"},
        {form->Button6, "New Phase shift"},
        {form->Button7, "Load Phase shift"},
        {form->Button14, "Show Phase Shift"},
        {form->StaticText4, "5) Scattered wave calculation"},
        {form->Button5, "New scattering calculation"},
        {form->Button8, "Load scattering"},
        {form->Label1, "************************"},
        {form->StaticText5, "5) Scattering Pattern Matrix calc."},
        {form->Button10, "New Scattering pattern Matrix"},
        {form->StaticText7, "6) Hologram image calculation"},
        {form->Button9, "Hologram image"},
    };
    // BoundsRect is relative to the parent, so the limits are those of the tab sheet and not of
    // the form.
    const int sheetWidth = form->TabSheet1->ClientWidth();
    const int sheetHeight = form->TabSheet1->ClientHeight();
    for (size_t i = 0; i < cases.size(); ++i) {
        TControl* c = cases[i].control;
        // Fatal, because the next lines dereference the control.
        ASSERT_NE(c, nullptr) << cases[i].caption;
        EXPECT_EQ(c->Caption(), cases[i].caption);
        EXPECT_EQ(c->Parent(), form->TabSheet1) << cases[i].caption;
        EXPECT_TRUE(c->Visible()) << cases[i].caption;
        const TRect r = c->BoundsRect();
        EXPECT_GE(r.Left, 0) << cases[i].caption;
        EXPECT_GE(r.Top, 0) << cases[i].caption;
        EXPECT_LE(r.Right, sheetWidth) << cases[i].caption;
        EXPECT_LE(r.Bottom, sheetHeight) << cases[i].caption;
        // Looking only at earlier controls tests each pair once, 210 pairs for the 21 controls.
        for (size_t j = 0; j < i; ++j) {
            const TRect q = cases[j].control->BoundsRect();
            // The comparisons are strict, so controls that merely share an edge do not count as
            // overlapping.
            const bool overlap = r.Left < q.Right && q.Left < r.Right && r.Top < q.Bottom && q.Top < r.Bottom;
            EXPECT_FALSE(overlap) << cases[i].caption << " overlaps " << cases[j].caption;
        }
    }
}

TEST_F(MainMenuWindow, ButtonsAreWired)
{
    // What the commands do is shown by the forms' own tests, on a main menu that has run.
    for (TButton* b : {form->Button2, form->Button11, form->Button3, form->Button4, form->Button13,
                       form->Button12, form->Button6, form->Button7, form->Button14, form->Button5,
                       form->Button8, form->Button10, form->Button9}) {
        // Only the presence of a handler is checked; nothing is clicked here.
        EXPECT_TRUE(static_cast<bool>(b->OnClick)) << b->Caption();
        // Any other result would make the button close a form that is shown modally.
        EXPECT_EQ(b->ModalResult(), mrNone) << b->Caption();
    }
}

TEST_F(MainMenuWindow, ShapesDrawTheFlowChartBehindTheControls)
{
    const std::vector<TShape*> shapes = {form->Shape1, form->Shape2, form->Shape3, form->Shape4, form->Shape5,
                                         form->Shape6, form->Shape7, form->Shape8, form->Shape9, form->Shape10,
                                         form->Shape11, form->Shape12, form->Shape13, form->Shape14, form->Shape15};
    int boxes = 0, bars = 0;
    for (TShape* s : shapes) {
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->Parent(), form->TabSheet1);
        // The colour decides what a shape has to be: red ones are the bars between the steps, and
        // any other must have one of the two box colours and rounded corners.
        const TColor c = s->Brush()->Color();
        if (c == clRed) {
            EXPECT_EQ(s->Shape(), stRectangle);
            ++bars;
        } else {
            EXPECT_TRUE(c == 14540287 || c == 16768477) << c;
            EXPECT_EQ(s->Shape(), stRoundRect);
            ++boxes;
        }
        EXPECT_LE(s->Left() + s->Width(), form->TabSheet1->ClientWidth());
        EXPECT_LE(s->Top() + s->Height(), form->TabSheet1->ClientHeight());
    }
    // Together with the 7 bars this accounts for all 15 shapes.
    EXPECT_EQ(boxes, 8);
    EXPECT_EQ(bars, 7);
    // Every control of a group stands inside one of the boxes.
    for (TControl* c : std::vector<TControl*>{form->Button2, form->Button13, form->Button12, form->Button14,
                                              form->Button5, form->Label1, form->Button10, form->Button9}) {
        const TRect r = c->BoundsRect();
        bool inside = false;
        for (TShape* s : shapes) {
            const TRect b = s->BoundsRect();
            // Bars are left out, since standing on one does not count. The edges are inclusive,
            // and both rectangles are relative to the same tab sheet, so they can be compared
            // directly.
            if (s->Brush()->Color() != clRed && r.Left >= b.Left && r.Right <= b.Right && r.Top >= b.Top &&
                r.Bottom <= b.Bottom)
                inside = true;
        }
        EXPECT_TRUE(inside) << c->Caption();
    }
}

TEST_F(MainMenuWindow, OpenDialogsTimerAndHiddenMenu)
{
    struct Case { TOpenDialog* dialog; const char* ext; const char* file; const char* filter; };
    // A filter alternates between shown text and mask, separated by bars. Several masks in one
    // entry are joined by semicolons, while the comma in the first entry belongs to its shown
    // text. The default extensions carry no dot.
    const Case cases[] = {
        {form->OpenDialog1, "xml_cl", "cluster", "*.xml_cl,*.xyz|*.xml_cl;*.xyz|XML|*.xml|XYZ|*.xyz|*.*|*.*"},
        {form->OpenDialog2, "xml_emt", "emitter", "*.xml_emt|*.xml_emt|XML|*.xml|*.*|*.*"},
        {form->OpenDialog3, "xml_ph", "", "*.xml_ph|*.xml_ph|XML|*.xml|*.*|*.*"},
        {form->OpenDialog4, "xml_sf", "", "*.xml_sf|*.xml_sf|XML|*.xml|*.*|*.*"},
    };
    for (const Case& c : cases) {
        ASSERT_NE(c.dialog, nullptr) << c.ext;
        EXPECT_EQ(c.dialog->DefaultExt(), c.ext);
        EXPECT_EQ(c.dialog->FileName(), c.file);
        EXPECT_EQ(c.dialog->Filter(), c.filter);
    }

    // The timer starts switched off, although its interval and handler are already in place.
    EXPECT_FALSE(form->Timer1->Enabled());
    EXPECT_EQ(form->Timer1->Interval(), 1000);
    EXPECT_TRUE(static_cast<bool>(form->Timer1->OnTimer));

    ASSERT_NE(form->MenuBar(), nullptr);
    EXPECT_EQ(form->MenuBar(), form->MainMenu1->Bar());
    // The menu bar exists and is attached to the form but stays hidden, so the items below can
    // only be reached from code.
    EXPECT_TRUE(form->MenuBar()->isHidden());
    ASSERT_EQ(form->MainMenu1->Items()->Count(), 2);
    EXPECT_EQ(form->MainMenu1->Items()->Items(0), form->HelpH1);
    EXPECT_EQ(form->MainMenu1->Items()->Items(1), form->est1);
    EXPECT_EQ(form->HelpH1->Caption(), "Help(H)");
    EXPECT_EQ(form->est1->Caption(), "Test");
    EXPECT_FALSE(form->HelpH1->Visible());
    EXPECT_FALSE(form->est1->Visible());
    ASSERT_EQ(form->est1->Count(), 2);
    EXPECT_EQ(form->est1->Items(0), form->estpanel1);
    EXPECT_EQ(form->est1->Items(1), form->SphericalExpansion);
    EXPECT_EQ(form->estpanel1->Caption(), "Test panel");
    EXPECT_EQ(form->SphericalExpansion->Caption(), "Spherical Expansion For 1st Atom");
}

TEST_F(MainMenuWindow, RunShowsTheFormAndHidingItKeepsItAlive)
{
    HostModel model;
    HostProxy host(model);
    EXPECT_TRUE(form->Run(&host));
    EXPECT_TRUE(form->Visible());
    EXPECT_EQ(GetHost(), &host);
    // Closing only hides the form. It must not delete it, because FMMainMenu still points to it
    // and the next Run shows the same object again.
    form->Close();
    EXPECT_FALSE(form->Visible());
    EXPECT_EQ(FMMainMenu, form);
    EXPECT_TRUE(form->Run(&host));
    EXPECT_TRUE(form->Visible());
}

} // namespace
