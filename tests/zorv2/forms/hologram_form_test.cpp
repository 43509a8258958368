// The hologram image form: its lists, the projection commands on the pattern thread and the
// delivery of "Pattern" and "I0" to the host.
#include "tests/zorv2/forms/forms_test_support.h"

#include "zorv2/engine/ThreadCalcHologramPattern_Kelvo.h"
#include "zorv2/forms/MProgressDlg.h"
#include "zorv2/forms/MViewScatteringData.h"

using namespace formstest;

namespace {

// Drives the hologram image form through its own edits and buttons and compares what arrives in
// the host model with the patterns in the document. PrepareData computes a small simulation and
// ticks its entry in the form; a projection button then starts a worker, held in
// RunningHologramThread, and enables Timer3. FinishRun fires that timer once the worker is gone,
// and the tick delivers the images and ends the run. PatternWindow and I0Window then name the
// windows of the latest delivery, so a test reads them only after FinishRun.
class HologramForm : public FormsTest {
protected:
    void SetUp() override
    {
        FormsTest::SetUp();
        form = FMViewScatteringData;
    }
    void PrepareData()
    {
        // The order matters: each call works on what the one before left in the document, and the
        // form can list scattering data only once it has been computed.
        PrepareSmallSimulation(3, {100});
        ComputePhaseShifts();
        ComputeScattering(dir.File("data.xml_sf"));
        ASSERT_EQ(GetDoc()->GetScattering()->ListScatteringData.size(), 1u);
        // Small images keep the runs short.
        form->Edit3->SetText("10");
        form->EditDP->SetText("21");
        form->EditSPPixSize->SetText("21");
        form->Edit16->SetText("21");
        form->Edit10->SetText("10");
        // Button9 opens the form and fills its lists from the document, and Button1 ticks the
        // entries. Without the ticks a projection button only reports that no pattern is selected.
        FMMainMenu->Button9->Click();
        form->Button1->Click();
    }
    void FinishRun()
    {
        ASSERT_TRUE(PumpUntil([&] {
            // The tick is fired by hand only after the worker has cleared its pointer, so the wait
            // does not depend on the timer's interval. The timer switching itself off marks the
            // end of the run.
            if (form->Timer3->Enabled() && RunningHologramThread.load() == nullptr) form->Timer3->Fire();
            return !form->Timer3->Enabled();
        }, 120000));
    }
    std::vector<int> Windows() { return model.GetWindowList(); }
    TFMViewScatteringData* form = nullptr;
};

TEST_F(HologramForm, ListLines)
{
    // The records go straight into the document, so no calculation is needed. One energy is whole
    // and one has a fraction: they must appear as 500 and 612.5, without padding zeros.
    VqScatteringData a, b;
    a.StIndex = 0;
    a.EWIndex = 1;
    a.ListScatterer.SetKineticEnergy(500);
    b.StIndex = 2;
    b.EWIndex = 0;
    b.ListScatterer.SetKineticEnergy(612.5L);
    GetDoc()->GetScattering()->ListScatteringData = {a, b};
    FMMainMenu->Button9->Click();
    EXPECT_TRUE(form->Visible());
    EXPECT_EQ(Lines(form->CheckListBox1->Items()),
              (std::vector<std::string>{"Strcuture index=0 : Emitted wave index=1: Ek=500",
                                        "Strcuture index=2 : Emitted wave index=0: Ek=612.5"}));
    // Only the first record has a line in the second list, and that line leaves out the energy.
    EXPECT_EQ(Lines(form->CheckListBox2->Items()), (std::vector<std::string>{"Strcuture index=0 : Emitted wave index=1"}));
    EXPECT_FALSE(form->CheckListBox1->Checked(0));
    form->Button1->Click();
    EXPECT_TRUE(form->CheckListBox1->Checked(0) && form->CheckListBox1->Checked(1));
}

TEST_F(HologramForm, NothingCheckedStartsNothing)
{
    // Button1 is not pressed here, so no entry is ticked when the projection buttons are tried.
    FMMainMenu->Button9->Click();
    for (TButton* b : {form->ButtonGnomonic, form->ButtonCylindrical, form->ButtonAzimuthal, form->ButtonStereo,
                       form->ButtonOrthographic}) {
        // Clears the messages of the previous button, so the single expected message belongs to
        // this one.
        vcl::testing::Reset();
        b->Click();
        EXPECT_EQ(Messages(), (std::vector<std::string>{"List of Pattern is not selected"})) << b->Name();
        EXPECT_EQ(RunningHologramThread.load(), nullptr);
        EXPECT_FALSE(form->Timer3->Enabled());
    }
}

TEST_F(HologramForm, EachProjectionDeliversPatternAndI0WithItsAttributes)
{
    PrepareData();
    struct Case {
        TButton* button;
        VqDocPattern* pattern;
        const char* name;   // nullptr: no name
        double cone;        // <= 0: no cone angle
    };
    VqDoc* doc = GetDoc();
    // A cone of -1 stands for a projection that must carry no ConeAngle attribute at all, which is
    // checked with HasNumber below.
    const std::vector<Case> cases = {
        {form->ButtonGnomonic, doc->GetPatternKelvo(), "Gnomonic", 60},
        {form->ButtonCylindrical, doc->GetPatternEquidistantCylindrical(), "EquidistantCylindrical", -1},
        {form->ButtonAzimuthal, doc->GetPatternAzimuthalEquidistant(), "AzimuthalEquidistant", 90},
        {form->ButtonStereo, doc->GetPatternStereoProjection(), "Stereographic", 90},
        {form->ButtonOrthographic, doc->GetPatternOrthographic(), "Orthographic", 90},
    };
    for (const Case& c : cases) {
        // Windows of earlier cases stay open, so each case is measured by its increase: the third
        // starts with 4 and must end with 6.
        const size_t before = Windows().size();
        c.button->Click();
        // Nothing has pumped messages since the click, so the checks up to FinishRun see the form
        // as it is during a run.
        ASSERT_NE(RunningHologramThread.load(), nullptr) << c.name;
        EXPECT_EQ(CurrentPattern, c.pattern);
        for (TButton* b : {form->ButtonGnomonic, form->ButtonAzimuthal, form->ButtonComvolution})
            EXPECT_FALSE(b->Enabled()) << c.name;
        EXPECT_EQ(Lines(FMProgressDlg->Memo1->Lines()), (std::vector<std::string>{"Calculating"}));
        FinishRun();
        EXPECT_TRUE(Messages().empty()) << c.name;
        EXPECT_TRUE(form->ButtonGnomonic->Enabled()) << c.name;
        EXPECT_EQ(Lines(FMProgressDlg->Memo1->Lines()), (std::vector<std::string>{"Calculation Finished."}));
        ASSERT_EQ(Windows().size(), before + 2) << c.name;
        // The index k ties window, title and layer together: 0 is the pattern with layer 0 of the
        // sphere map, 1 is I0 with layer 1.
        const int windows[] = {PatternWindow, I0Window};
        const char* titles[] = {"Pattern", "I0"};
        for (int k = 0; k < 2; ++k) {
            const int w = windows[k];
            EXPECT_EQ(model.GetTitle(w), titles[k]) << c.name;
            EXPECT_EQ(model.GetString(w, "__SphereProjection.Name", 0), c.name);
            EXPECT_EQ(model.HasNumber(w, "__SphereProjection.ConeAngle"), c.cone > 0) << c.name;
            if (c.cone > 0) {
                EXPECT_EQ(model.GetNumber(w, "__SphereProjection.ConeAngle", 0), c.cone) << c.name;
            }
            // The final image, in single precision.
            const VqFloatMatrix expected = ToFloatMatrix(c.pattern->SphereMap.layers[static_cast<size_t>(k)]);
            const auto image = model.GetImage(w);
            // The sizes are fatal checks because the loop below walks both images with one flat
            // index taken from the expected size.
            ASSERT_EQ(image->GetColSize(), expected.GetColSize());
            ASSERT_EQ(image->GetRowSize(), expected.GetRowSize());
            // The nonzero flag keeps two blank images from passing as equal. Collecting flags
            // gives one failure per image instead of one per pixel.
            bool equal = true, nonzero = false;
            for (int i = 0; i < expected.GetColSize() * expected.GetRowSize(); ++i) {
                equal = equal && image->GetData()[i] == expected.GetData()[i];
                nonzero = nonzero || expected.GetData()[i] != 0;
            }
            EXPECT_TRUE(equal) << c.name;
            EXPECT_TRUE(nonzero) << c.name;
        }
    }
    // Five runs, each with its own two windows.
    EXPECT_EQ(Windows().size(), 10u);
}

TEST_F(HologramForm, DegreesPerPixelReachThePatternInTheirPrecision)
{
    PrepareData();
    // 7.3 has no exact binary form, so the type it passes through shows: as float it becomes about
    // 7.30000019. The cylindrical step from Edit10 must keep that float value, while the azimuthal
    // step from Edit3 must keep the closer double value.
    form->Edit10->SetText("7.3");
    form->ButtonCylindrical->Click();
    FinishRun();
    EXPECT_EQ(GetDoc()->GetPatternEquidistantCylindrical()->Step_deg, static_cast<long double>(7.3f));
    form->Edit3->SetText("7.3");
    form->ButtonAzimuthal->Click();
    FinishRun();
    EXPECT_EQ(GetDoc()->GetPatternAzimuthalEquidistant()->Step_deg, static_cast<long double>(7.3));
}

TEST_F(HologramForm, AClosedResultWindowIsReplacedAndTwoRunsLeaveFourWindows)
{
    PrepareData();
    form->ButtonGnomonic->Click();
    FinishRun();
    // Copied first, because the next delivery overwrites PatternWindow with the number of the new
    // window.
    const int first = PatternWindow;
    model.CloseWindow(first);
    // The next delivery finds the window gone and makes a new one with its title and attributes.
    form->Timer3->Fire();
    EXPECT_NE(PatternWindow, first);
    EXPECT_EQ(model.GetTitle(PatternWindow), "Pattern");
    EXPECT_EQ(model.GetString(PatternWindow, "__SphereProjection.Name", 0), "Gnomonic");
    EXPECT_EQ(model.GetNumber(PatternWindow, "__SphereProjection.ConeAngle", 0), 60);
    // Only the closed window is made anew and the I0 window is used again, so the count returns to
    // 2. The second run then adds its own pair, which gives 4.
    EXPECT_EQ(Windows().size(), 2u);
    form->ButtonGnomonic->Click();
    FinishRun();
    EXPECT_EQ(Windows().size(), 4u);
}

}  // namespace
