// The pattern-matrix form: parameters and the output window, the run and its ticks, the reuse
// question, the refusals, the one-pattern plot and the reference maps.
#include "tests/zorv2/forms/forms_test_support.h"

#include <cmath>
#include <complex>
#include <mutex>

#include "physics/vq_apotential.h"
#include "plot/ViewGraph.h"
#include "tests/zorv2/engine/pattern_fixtures.h"
#include "zorv2/engine/MDlgSThCalc.h"
#include "zorv2/engine/VqDocScattering.h"
#include "zorv2/engine/VqDocScatteringPatternMatrix.h"
#include "zorv2/engine/VqScatteringPhaseShift.h"
#include "zorv2/engine/VqSThCalc.h"
#include "zorv2/forms/MScatteringPatternMatrix.h"

using namespace formstest;
using vcl::testing::answers;

namespace {

using Complex = std::complex<long double>;

// Records the attribute keys in the order they are written.
class RecordingHost : public HostProxy {
public:
    using HostProxy::HostProxy;
    // The key is noted before the value is passed on, so the model still receives everything and
    // the list keeps the order of the calls.
    void SetNumber(const char* key, int index, double value) override
    {
        Log(key);
        HostProxy::SetNumber(key, index, value);
    }
    void SetString(const char* key, int index, const char* value) override
    {
        Log(key);
        HostProxy::SetString(key, index, value);
    }
    // Returns a copy made under the lock, so a test can compare it while a run may still be
    // writing attributes.
    std::vector<std::string> Keys()
    {
        std::lock_guard lock(mutex);
        return keys;
    }
    void ClearKeys()
    {
        std::lock_guard lock(mutex);
        keys.clear();
    }

private:
    // Keeps the key alone. An attribute written for several indices appears once for each write.
    void Log(const char* key)
    {
        std::lock_guard lock(mutex);
        keys.push_back(key);
    }
    // Guards keys, which can be written and read from different threads.
    std::mutex mutex;
    std::vector<std::string> keys;
};

// The name and the energy are what the form's check list shows, as in "Cu : Ek(eV)=400".
VqScatteringPhaseShift Record(const std::string& name, long double ek)
{
    return pattern_test::HandMadePhaseShift(name, ek);
}
using pattern_test::SWave;

// The last entry of r is the one the form compares with the minimum distance: {1e-12, 2.5e-10} is
// reported as a radius of 2.5e-10.
VqAPotential Potential(const std::string& name, std::vector<long double> r)
{
    VqAPotential p;
    p.name = name;
    p.r = std::move(r);
    return p;
}

// Drives the form with a host that records attribute writes. Most tests choose settings, check one
// line and call Calculate, which ticks the progress form by hand until the run has called back.
// Tests that look at a run in progress click the button themselves.
class PatternMatrixForm : public FormsTest {
protected:
    void SetUp() override
    {
        FormsTest::SetUp();
        // From here on attribute writes go through the recorder, which forwards them to the model.
        SetHost(&recorder);
        // A graph form that already exists is used as it is. One made here is remembered in
        // ownGraph, so that TearDown deletes just that one.
        if (FViewGraph == nullptr) {
            ownGraph = new TFViewGraph(Application);
            FViewGraph = ownGraph;
        }
        VqDocScatteringPatternMatrix& part = Part();
        // Results and flags of an earlier run would make the form offer to reuse them, so each
        // test starts without any.
        part.PatternList.clear();
        part.PhaseShiftFlags.clear();
        part.DegreeFlag = false;
        // The settings a one-pattern run keeps start as a new part's.
        const VqDocScatteringPatternMatrix fresh;
        part.ReferenceWindow = fresh.ReferenceWindow;
        part.MaskBorder = fresh.MaskBorder;
        part.MaskType = fresh.MaskType;
        auto& records = GetDoc()->GetScatteringPhaseShift()->ListScatteringPhaseShift;
        // The records and the emitted waves below stand in the same order with the same energies,
        // 400 and 500.
        records = {Record("Cu", 400), Record("O", 500)};
        GetDoc()->GetFinalState()->assign({SWave(400), SWave(500)});
        // The radius of 1.2e-10 lies below both minimum distances used here, the default 1.5e-10
        // and the 2e-10 of SmallSettings, so the radius check passes unless a test changes it.
        GetDoc()->GetMapAPotential()->Add(Potential("Cu", {1e-12L, 1.2e-10L}));
        form = FMScatteringPatternMatrix;
        // Opened last, once the document holds the records that the check list shows.
        form->Open();
    }
    void TearDown() override
    {
        VqSThControl* control = GetSThControl();
        // A test may leave its run going. It has to be stopped and finished before the graph form
        // and the base fixture's objects go away.
        control->Terminate();
        PumpUntil([&] { return control->IsFinished(); });
        // Does nothing when the graph was not made by this fixture, because the pointer is then
        // null.
        delete ownGraph;
        FormsTest::TearDown();
    }
    static VqDocScatteringPatternMatrix& Part() { return *GetDoc()->GetScatteringPatternMatrix(); }

    // rn = 3 radii (2, 2.5, 3 angstrom), zn = 17 directions.
    void SmallSettings()
    {
        // The count of radii includes both ends: (3 - 2) / 0.5 + 1 = 3. In the same way 16
        // divisions have 17 limits.
        form->Edit1->SetText("2");
        form->Edit2->SetText("3");
        form->Edit3->SetText("0.5");
        form->Edit4->SetText("16");
    }
    // Leaves exactly the given lines checked, whatever was checked before; an empty list clears
    // them all.
    void Check(std::initializer_list<int> lines)
    {
        for (int i = 0; i < form->CheckListBox1->Count(); ++i) form->CheckListBox1->SetChecked(i, false);
        for (int i : lines) form->CheckListBox1->SetChecked(i, true);
    }
    // Ticks of the progress form, by hand, until the run has ended and been called back. The
    // form switches its timer off at the tick that calls back, so the timer stays enabled as
    // that mark; interval 0 keeps it from ticking by itself meanwhile. The run's end is not
    // the mark: it can fall between a check here and the tick's own, and one more tick would
    // call back twice.
    template <class F>
    void TickToEnd(F&& atTick)
    {
        ASSERT_NE(FMDlgSThCalc, nullptr);
        FMDlgSThCalc->Timer1->SetInterval(0);
        while (FMDlgSThCalc->Timer1->Enabled()) {
            FMDlgSThCalc->Timer1Timer(nullptr);
            // Called after the tick, the last one included, so the callback sees what that tick
            // has sent.
            atTick();
        }
    }
    void RunToEnd()
    {
        TickToEnd([] {});
    }
    // Clicks Calculate; when the run started, runs it to its end. False: refused.
    bool Calculate(TButton* button)
    {
        // The progress form of an earlier run may still exist. With its timer switched off first,
        // an enabled timer after the click can only mean that a new run has started.
        if (FMDlgSThCalc) FMDlgSThCalc->Timer1->SetEnabled(false);
        button->Click();
        // A started run has a fresh progress form with its timer running.
        if (!(FMDlgSThCalc && FMDlgSThCalc->Timer1->Enabled())) return false;
        RunToEnd();
        return true;
    }
    // Looks for the exact text anywhere among the messages, because other questions may come
    // before or after it.
    bool Asked(const std::string& text)
    {
        for (const std::string& m : Messages())
            if (m == text) return true;
        return false;
    }

    RecordingHost recorder{model};
    // Stays null when another owner's graph form is in use.
    TFViewGraph* ownGraph = nullptr;
    TFMScatteringPatternMatrix* form = nullptr;
};

TEST_F(PatternMatrixForm, DefaultsGiveTheOutputWindowItsAttributesInOrder)
{
    EXPECT_EQ(Lines(form->CheckListBox1->Items()),
              (std::vector<std::string>{"Cu : Ek(eV)=400", "O : Ek(eV)=500"}));
    // The main menu's "New Scattering pattern Matrix" opens the form.
    form->Hide();
    FMMainMenu->Button10->Click();
    EXPECT_TRUE(form->Visible());
    EXPECT_EQ(form->Caption(), "Calculation for Scattering Pattern Matrix.");
    EXPECT_EQ(form->ClientWidth(), 630);
    EXPECT_EQ(form->ClientHeight(), 365);
    EXPECT_EQ(form->PageControl1->ActivePageIndex(), 0);
    EXPECT_EQ(form->PageControl2->ActivePageIndex(), 0);
    EXPECT_EQ(form->RadioGroup2->ItemIndex(), 5);
    Check({1});
    // Leaves out whatever was written during set-up, so the list below starts with the click.
    recorder.ClearKeys();
    form->Button2->Click();
    // The attributes are written during the click itself, so the long default run can be stopped
    // right away.
    GetSThControl()->Terminate();
    ASSERT_TRUE(Messages().empty()) << Messages()[0];
    // The default distances run from 1.5e-10 to 1e-9 in steps of 2e-12: 8.5e-10 / 2e-12 = 425
    // steps, which makes 426 radii.
    EXPECT_EQ(Part().rn, 426);
    EXPECT_EQ(Part().zn, 1025);
    EXPECT_EQ(Part().PhaseShiftFlags, (std::vector<bool>{false, true}));
    EXPECT_EQ(Part().PatternType, 5);
    EXPECT_EQ(Part().DualPatternType, -1);
    EXPECT_EQ(Part().TriplePattern, 0);
    EXPECT_EQ(Part().ReferenceWindow, -1);
    EXPECT_EQ(GetDoc()->GetScattering()->EPS, 0.01L);
    // Comparing whole lists checks the order and also that nothing else was written.
    EXPECT_EQ(recorder.Keys(),
              (std::vector<std::string>{"_spattern_rmin", "_spattern_rn", "_spattern_rstep", "_spattern_zn",
                                        "_spattern_ek", "_spattern_element", "__Axis.X.Min", "__Axis.X.Max",
                                        "__Axis.Y.Min", "__Axis.Y.Max", "__Axis.X.Unit", "__Axis.X.Name",
                                        "__Axis.Y.Unit", "__Axis.Y.Name"}));
    const int w = SPatternWindow;
    ASSERT_TRUE(model.IsWindow(w));
    EXPECT_DOUBLE_EQ(model.GetNumber(w, "_spattern_rmin", 0), 1.5e-10);
    EXPECT_EQ(model.GetNumber(w, "_spattern_rn", 0), 426);
    EXPECT_DOUBLE_EQ(model.GetNumber(w, "_spattern_rstep", 0), 2e-12);
    EXPECT_EQ(model.GetNumber(w, "_spattern_zn", 0), 1025);
    EXPECT_EQ(model.GetNumber(w, "_spattern_ek", 0), 500);
    EXPECT_EQ(model.GetString(w, "_spattern_element", 0), "O");
    // The axis is in nm while the _spattern values are in metres: 1.5e-10 m is 0.15 nm, and 425
    // steps of 0.002 nm later the axis ends at 1.0.
    EXPECT_DOUBLE_EQ(model.GetNumber(w, "__Axis.X.Min", 0), 0.15);
    EXPECT_DOUBLE_EQ(model.GetNumber(w, "__Axis.X.Max", 0), 1.0);
    EXPECT_EQ(model.GetNumber(w, "__Axis.Y.Min", 0), -1.0);
    EXPECT_EQ(model.GetNumber(w, "__Axis.Y.Max", 0), 1.0);
    EXPECT_EQ(model.GetString(w, "__Axis.X.Unit", 0), "nm");
    EXPECT_EQ(model.GetString(w, "__Axis.X.Name", 0), "Atomic distance");
    EXPECT_EQ(model.GetString(w, "__Axis.Y.Unit", 0), "");
    EXPECT_EQ(model.GetString(w, "__Axis.Y.Name", 0), "z");
    // The stopped run still has to be ticked to its callback before its effects can be judged.
    RunToEnd();
    // Stopped: no radial correction, no message.
    EXPECT_FALSE(model.HasNumber(w, "_spattern_radial_correction"));
    EXPECT_TRUE(Messages().empty());
}

TEST_F(PatternMatrixForm, SmallRunSendsTheMatrixAtEveryTickAndTheEngineResultAtTheEnd)
{
    SmallSettings();
    Check({0});
    form->Button2->Click();
    const int w = SPatternWindow;
    int images = 0;
    TickToEnd([&] {
        // Before the worker's first stage the list is empty and nothing is sent.
        auto image = model.GetImage(w);
        if (image && image->GetColSize() * image->GetRowSize() > 0) {
            ++images;
            EXPECT_EQ(image->GetColSize(), 3);
            EXPECT_EQ(image->GetRowSize(), 17);
        }
    });
    // How many ticks fall within the run depends on timing, so only a lower limit can be asked
    // for.
    EXPECT_GE(images, 1);
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(SPatternWindow, w);

    // The engine, run directly with the same settings.
    VqDocScatteringPatternMatrix direct;
    // The direct object shares the document's scattering and phase-shift parts but has settings of
    // its own. They must repeat what the form passes on, since the images are compared for
    // equality.
    direct.SetParts(GetDoc()->GetScattering(), GetDoc()->GetScatteringPhaseShift());
    direct.SetCheckList({true, false});
    // The engine works in metres, so the form's 2 and 0.5 angstrom become 2e-10 and 0.5e-10.
    direct.rmin = 2e-10;
    direct.rstep = 0.5e-10;
    direct.rn = 3;
    direct.zn = 17;
    direct.RadialCorrectionType = 0;
    direct.SetPatternType(5);
    direct.SetDualPatternType(-1);
    direct.SetTriplePattern(0);
    direct.SetReferenceWindow(-1);
    direct.SetThreshold(10);
    direct.Calculate();
    long double ek = 0;
    LDoubleMatrix expected;
    ASSERT_TRUE(direct.GetResult(ek, expected));
    VqFloatMatrix expectedImage;
    // The window holds floats. The long double result is converted in the same way, so the
    // comparison can be exact.
    AssignMatrix(expectedImage, expected);
    auto image = model.GetImage(w);
    ASSERT_TRUE(image);
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 17; ++r) EXPECT_EQ(image->At(c, r), expectedImage.At(c, r)) << c << "," << r;
    // One radial-correction value per radius: the atomic distance in angstrom.
    const auto keys = model.ListNumberKeys(w);
    // The model lists one entry for each pair of key and index, so counting the entries with this
    // key gives the number of radii that were written.
    int corrections = 0;
    for (const auto& [key, index] : keys) corrections += key == "_spattern_radial_correction" ? 1 : 0;
    EXPECT_EQ(corrections, 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(model.GetNumber(w, "_spattern_radial_correction", i), 2.0 + 0.5 * i, 1e-12);
}

TEST_F(PatternMatrixForm, ClosedOutputWindowIsReplacedAtTheNextTickWithoutAttributes)
{
    SmallSettings();
    Check({0});
    form->Button2->Click();
    const int first = SPatternWindow;
    // Closed after the click has written the attributes and before the first tick by hand.
    ASSERT_TRUE(model.CloseWindow(first));
    RunToEnd();
    const int second = SPatternWindow;
    ASSERT_NE(second, first);
    ASSERT_TRUE(model.IsWindow(second));
    ASSERT_TRUE(model.GetImage(second));
    EXPECT_EQ(model.GetImage(second)->GetColSize(), 3);
    // The attributes belong to the click, so the replacement window does not get them. The radial
    // correction is written at the end of the run and goes to the window that is current by then.
    EXPECT_FALSE(model.HasNumber(second, "_spattern_rmin"));
    EXPECT_FALSE(model.HasString(second, "__Axis.X.Unit"));
    EXPECT_TRUE(model.HasNumber(second, "_spattern_radial_correction"));
}

TEST_F(PatternMatrixForm, ReuseQuestionFollowsCheckListDistancesAndDivision)
{
    const std::string question = "Use Previous calculated resuts?";
    struct Case {
        const char* change;
        std::function<void(TFMScatteringPatternMatrix*)> apply;
        bool asks;
    };
    // The first five cases change nothing or only what is applied to the finished sums, so the old
    // sums stay usable. The others change the radii, the directions or the atom. The one-pattern
    // run replaces the stored result with a single radius of its own.
    const std::vector<Case> cases = {
        {"nothing", [](auto*) {}, true},
        {"pattern type", [](auto* f) { f->RadioGroup2->SetItemIndex(1); }, true},
        {"mask", [](auto* f) { f->RadioGroup1->SetItemIndex(2); }, true},
        {"temperature", [](auto* f) { f->LabeledEdit1->SetText("300"); }, true},
        {"resolution", [](auto* f) { f->LabeledEdit2->SetText("2"); }, true},
        {"minimum distance", [](auto* f) { f->Edit1->SetText("2.5"); }, false},
        {"maximum distance", [](auto* f) { f->Edit2->SetText("3.5"); }, false},
        {"radial step", [](auto* f) { f->Edit3->SetText("0.25"); }, false},
        {"division", [](auto* f) { f->Edit4->SetText("8"); }, false},
        {"check list", [this](auto*) { Check({1}); }, false},
        {"one pattern in between",
         [this](auto* f) {
             answers().Button(mrNo);  // "Clear Graph?"
             ASSERT_TRUE(Calculate(f->Button4));
         },
         false},
    };
    // Each round makes a base run, applies one change and runs again; only the second run is
    // judged.
    for (const Case& c : cases) {
        SmallSettings();
        Check({0});
        form->RadioGroup2->SetItemIndex(5);
        form->RadioGroup1->SetItemIndex(0);
        form->LabeledEdit1->SetText("0");
        form->LabeledEdit2->SetText("0");
        // The base run may ask too, since the round before can have left a matching result. The No
        // makes it calculate afresh.
        answers().Button(mrNo);
        ASSERT_TRUE(Calculate(form->Button2)) << c.change;
        c.apply(form);
        // Forgets the base run's messages, where the same question may already stand.
        vcl::testing::Reset();
        answers().Button(mrNo);
        ASSERT_TRUE(Calculate(form->Button2)) << c.change;
        EXPECT_EQ(Asked(question), c.asks) << c.change;
        // Holds in both situations: the question was answered with No, or it was not asked.
        EXPECT_FALSE(Part().UsePrevious) << c.change;
        answers().Clear();
    }
    // Yes reuses the sums of the earlier run.
    vcl::testing::Reset();
    // Nothing has changed since the last round's second run, so the question must come without
    // another base run.
    answers().Button(mrYes);
    ASSERT_TRUE(Calculate(form->Button2));
    EXPECT_TRUE(Asked(question));
    EXPECT_TRUE(Part().UsePrevious);
}

TEST_F(PatternMatrixForm, RefusalsComeBeforeAnythingIsStoredOrShown)
{
    SmallSettings();
    struct Case {
        const char* name;
        std::function<void()> arrange;
        std::string message;
    };
    // The order matters, because changes carry over: the border choice is undone by the case after
    // it, and the enlarged Cu radius stays until the last case empties the map.
    const std::vector<Case> cases = {
        {"nothing checked", [this] { Check({}); }, "Atom is not selected"},
        {"two checked", [this] { Check({0, 1}); }, "Error: Please check one phase shift."},
        {"border without reference",
         [this] {
             Check({0});
             form->RadioGroup6->SetItemIndex(1);
         },
         "Mask border is selected, but refernce image is not selected."},
        {"muffin-tin radius",
         [this] {
             Check({0});
             // Takes back the border of the previous case, whose refusal would otherwise come
             // first. The radius of 2.5e-10 set next exceeds the minimum distance of 2e-10.
             form->RadioGroup6->SetItemIndex(0);
             (*GetDoc()->GetMapAPotential())["Cu"].r = {1e-12L, 2.5e-10L};
         },
         "Minimum distance should be larger than Muffintin Radius;2.5e-10"},
        {"no radial data",
         [this] {
             // Cu is checked, yet the message names Fe: a potential in the map is examined even
             // when it does not belong to the checked record.
             GetDoc()->GetMapAPotential()->clear();
             GetDoc()->GetMapAPotential()->Add(Potential("Fe", {}));
         },
         "Potential of Fe is not prepared: it has no muffin-tin radius"},
    };
    for (const Case& c : cases) {
        c.arrange();
        // Marks that no accepted run would leave: these settings give rn = 3, and two records give
        // two flags. If both survive, the refusal came before anything was stored.
        Part().rn = 77;
        Part().PhaseShiftFlags = {true, true, true};
        vcl::testing::Reset();
        const size_t windows = model.GetWindowList().size();
        EXPECT_FALSE(Calculate(form->Button2)) << c.name;
        EXPECT_EQ(Messages(), std::vector<std::string>{c.message}) << c.name;
        EXPECT_EQ(model.GetWindowList().size(), windows) << c.name;
        EXPECT_EQ(Part().rn, 77) << c.name;
        EXPECT_EQ(Part().PhaseShiftFlags.size(), 3u) << c.name;
    }
    // The one-pattern run refuses the same check lists.
    Check({});
    vcl::testing::Reset();
    EXPECT_FALSE(Calculate(form->Button4));
    EXPECT_EQ(Messages(), std::vector<std::string>{"Atom is not selected"});
    Check({0, 1});
    vcl::testing::Reset();
    EXPECT_FALSE(Calculate(form->Button4));
    EXPECT_EQ(Messages(), std::vector<std::string>{"Error: Please check one phase shift."});
}

TEST_F(PatternMatrixForm, MuffinTinCheckComesAfterTheQuestionAndPassesAtEquality)
{
    SmallSettings();
    Check({0});
    ASSERT_TRUE(Calculate(form->Button2));
    (*GetDoc()->GetMapAPotential())["Cu"].r = {1e-12L, 2.000001e-10L};
    vcl::testing::Reset();
    // Yes is answered here, but the refusal that follows must keep the answer from being stored.
    answers().Button(mrYes);
    EXPECT_FALSE(Calculate(form->Button2));
    ASSERT_EQ(Messages().size(), 2u);
    EXPECT_EQ(Messages()[0], "Use Previous calculated resuts?");
    EXPECT_EQ(Messages()[1], "Minimum distance should be larger than Muffintin Radius;2.000001e-10");
    EXPECT_FALSE(Part().UsePrevious);

    // A radius equal to the minimum distance passes.
    (*GetDoc()->GetMapAPotential())["Cu"].r = {1e-12L, static_cast<long double>(2.0 * 1e-10)};
    // The radius above is multiplied in double and then widened. A long double literal could
    // differ in the last digits, and the check would then no longer be made at equality.
    vcl::testing::Reset();
    answers().Button(mrNo);
    EXPECT_TRUE(Calculate(form->Button2));
    // The question comes again because the refused run did not discard the result of the first
    // one.
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0], "Use Previous calculated resuts?");
}

TEST_F(PatternMatrixForm, RunningCalculationRefusesBothCommands)
{
    // SmallSettings is left out on purpose: the default run of 426 by 1025 points lasts long
    // enough to be met in progress. TearDown stops it.
    Check({0});
    form->Button2->Click();  // the default run, long
    ASSERT_TRUE(GetSThControl()->IsRunning());
    const int w = SPatternWindow;
    const size_t windows = model.GetWindowList().size();
    // Drops earlier messages, so the two refusals have to be the whole list.
    vcl::testing::Reset();
    form->Button2->Click();
    form->Button4->Click();
    EXPECT_EQ(Messages(), (std::vector<std::string>{"Calc thread is already running", "Calc thread is already running"}));
    EXPECT_EQ(SPatternWindow, w);
    EXPECT_EQ(model.GetWindowList().size(), windows);
    EXPECT_EQ(Part().rn, 426);
}

TEST_F(PatternMatrixForm, OnePatternIsPlottedAgainstTheScatteringAngle)
{
    Check({0});
    const size_t windows = model.GetWindowList().size();
    // Starts from an empty graph, so the number of curves can be counted exactly.
    FViewGraph->ClearData();
    answers().Button(mrYes);
    ASSERT_TRUE(Calculate(form->Button4));
    EXPECT_EQ(Messages(), std::vector<std::string>{"Clear Graph?"});
    EXPECT_EQ(model.GetWindowList().size(), windows);
    // 182 directions lie 180 / 181 degrees apart, so that both 0 and 180 are included: index 0
    // gives 0 and index 181 gives 180.
    EXPECT_EQ(Part().zn, 182);
    EXPECT_EQ(Part().rn, 1);
    EXPECT_EQ(Part().RadialCorrectionType, 1);
    EXPECT_TRUE(Part().DegreeFlag);
    auto& series = FViewGraph->Paper.Graphs.at(0).Series;
    // Fatal, because the first curve is indexed in the next line.
    ASSERT_EQ(series.size(), 1u);
    ASSERT_EQ(series[0].size(), 182u);
    for (size_t j = 0; j < 182; ++j) EXPECT_NEAR(static_cast<double>(series[0][j].X()), j * 180.0 / 181.0, 1e-9) << j;
    EXPECT_TRUE(FViewGraph->Visible());
    // The pattern is that of one radius: the engine's one column.
    long double ek = 0;
    LDoubleMatrix m;
    ASSERT_TRUE(Part().GetResult(ek, m));
    // One point is enough to tie the curve to the engine's column; index 5 stands for about 4.97
    // degrees.
    EXPECT_EQ(static_cast<double>(series[0][5].Y()), static_cast<double>(m.At(0, 5)));

    // "No" keeps the earlier curve.
    vcl::testing::Reset();
    answers().Button(mrNo);
    ASSERT_TRUE(Calculate(form->Button4));
    EXPECT_EQ(FViewGraph->Paper.Graphs.at(0).Series.size(), 2u);
    // Yes removes both earlier curves before the new one is drawn, which leaves one.
    answers().Button(mrYes);
    ASSERT_TRUE(Calculate(form->Button4));
    EXPECT_EQ(FViewGraph->Paper.Graphs.at(0).Series.size(), 1u);
}

TEST_F(PatternMatrixForm, ReferenceWindowGivesTheReduceAndConjugateMapsInNewWindows)
{
    // A reference image of the output's size: rn = 3 columns, zn = 17 rows.
    const int reference = model.NewWindow();
    model.SetTitle(reference, "reference");
    VqFloatMatrix image;
    image.SetSize(3, 17);
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 17; ++r) image.At(c, r) = static_cast<float>(std::cos(0.3 * r) + 0.1 * c);
    model.SetImage(reference, image);
    // Exists only to be closed later, so that the window list differs between the two visits to
    // the box.
    const int other = model.NewWindow();
    model.SetTitle(other, "other");

    // Entering the box fills it with the titles of the present windows and selects nothing by
    // itself.
    form->ComboBox2Enter(nullptr);
    const int item = [&] {
        for (int i = 0; i < form->ComboBox2->Items()->Count(); ++i)
            if (form->ComboBox2->Items()->Strings(i) == "reference") return i;
        return -1;
    }();
    ASSERT_GE(item, 0);
    EXPECT_EQ(form->ComboBox2->ItemIndex(), -1);
    form->ComboBox2->SetItemIndex(item);
    // Entering again keeps the selection by its text, though the list changed.
    model.CloseWindow(other);
    form->ComboBox2Enter(nullptr);
    ASSERT_GE(form->ComboBox2->ItemIndex(), 0);
    EXPECT_EQ(form->ComboBox2->Text(), "reference");
    // WindowList runs parallel to the items of the box, so the selected index leads to the
    // window's number even after the list has been rebuilt.
    EXPECT_EQ(form->WindowList.VectorAt(form->ComboBox2->ItemIndex()), reference);

    SmallSettings();
    Check({0});
    // The mask border needs the reference window chosen above; without one the run would be
    // refused.
    form->RadioGroup6->SetItemIndex(1);
    form->RadioGroup1->SetItemIndex(2);
    ASSERT_TRUE(Calculate(form->Button2));
    ASSERT_TRUE(Messages().empty()) << Messages()[0];
    EXPECT_EQ(Part().ReferenceWindow, reference);
    const int output = SPatternWindow;
    // Counted after the run, so that the output window is not taken for one of the two maps.
    const size_t windows = model.GetWindowList().size();

    form->Button1->Click();
    form->Button3->Click();
    const std::vector<int> list = model.GetWindowList();
    ASSERT_EQ(list.size(), windows + 2);
    EXPECT_EQ(SPatternWindow, output);
    // New windows come last in the list, in the order of the clicks: Button1 gives the reduce map
    // and Button3 the conjugate one.
    const int reduceWindow = list[list.size() - 2], conjWindow = list.back();
    const LDoubleMatrix reduce = Part().GetReduceMap(), conj = Part().GetConjMap();
    ASSERT_EQ(reduce.GetColSize(), 3);
    ASSERT_EQ(reduce.GetRowSize(), 17);
    auto shownReduce = model.GetImage(reduceWindow);
    auto shownConj = model.GetImage(conjWindow);
    ASSERT_TRUE(shownReduce && shownConj);
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 17; ++r) {
            // The envelope: sqrt(reference^2 + conjugate^2), never below the reference.
            EXPECT_FLOAT_EQ(shownReduce->At(c, r), static_cast<float>(reduce.At(c, r)));
            EXPECT_FLOAT_EQ(shownConj->At(c, r), static_cast<float>(conj.At(c, r)));
            // The relation is checked in squares, which avoids the root. With a reference of 0.6
            // and a conjugate of 0.8 the envelope would be 1, since 0.36 + 0.64 = 1. The tolerance
            // allows for the reference being held in float.
            EXPECT_NEAR(static_cast<double>(reduce.At(c, r) * reduce.At(c, r)),
                        static_cast<double>(conj.At(c, r) * conj.At(c, r)) + image.At(c, r) * image.At(c, r), 1e-5);
        }
}

}  // namespace
