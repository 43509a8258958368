// The hologram image form's further commands: convolution, nano image, one-dimensional pattern,
// energy series and weight view, on the host model, with the form's pictures saved.
#include "tests/zorv2/forms/forms_test_support.h"
#include "tests/common/vq_test_images.h"

#include <QImage>
#include <QWidget>
#include <cmath>
#include <filesystem>
#include <mutex>

#include "plot/ViewGraph.h"
#include "zorv2/engine/ThreadCalcHologramPattern_Kelvo.h"
#include "zorv2/forms/MProgressDlg.h"
#include "zorv2/forms/MViewScatteringData.h"

using namespace formstest;
using vqtest::AnyNonZero;
using vqtest::SameImage;
using vcl::testing::answers;

namespace {

// Used for the expected phase angle, which is compared exactly, so it needs full long double
// precision.
constexpr long double kPiL = 3.141592653589793238462643383279502884L;

// Drives the hologram form as a user would: PrepareData computes small scattering data and opens
// the form on it, a button starts a worker thread, and Finish waits for the thread and fires the
// form's timer by hand. Results are then read from the host model's windows and from the layers of
// the document's patterns, where layer 0 is the image, layer 1 is I0 and layer 2 is the convolved
// image.
class HologramExtras : public FormsTest {
protected:
    void SetUp() override
    {
        FormsTest::SetUp();
        form = FMViewScatteringData;
        // The unit state as the library load leaves it.
        CurrentPattern = nullptr;
        // These window numbers are globals that outlive the form. A number left by an earlier test
        // would make the form take that window for an existing result and ask about it.
        PatternWindow = I0Window = ConvolWindow = -1;
        ProjectionName.clear();
        ProjectionConeAngle = 0;
    }
    // One structure of three atoms, one s wave per energy; the images are kept small.
    void PrepareData(const std::vector<long double>& energies = {100})
    {
        // The order is fixed: phase shifts need the potentials and emitted waves, and scattering
        // needs the phase shifts.
        PrepareSmallSimulation(3, energies);
        ComputePhaseShifts();
        ComputeScattering(dir.File("data.xml_sf"));
        // One structure gives one entry per energy. As in any helper, a failed assertion here
        // leaves PrepareData, not the test that called it.
        ASSERT_EQ(GetDoc()->GetScattering()->ListScatteringData.size(), energies.size());
        form->Edit3->SetText("10");
        form->EditDP->SetText("21");
        form->Edit9->SetText("10");
        form->Edit15->SetText("1");
        // The main menu's button brings the new scattering data into the form's lists, so the data
        // must exist by now.
        FMMainMenu->Button9->Click();
        form->Button1->Click();
    }
    // Lets the worker end and fires the timer until its last tick has switched it off.
    void Finish(TTimer* timer, bool convolution = false)
    {
        // The pointer to a running thread is null once the thread has ended. The two kinds of run
        // have separate pointers, so the caller has to say which one its timer belongs to.
        auto running = [convolution] {
            return convolution ? RunningConvolutionThread.load() != nullptr : RunningHologramThread.load() != nullptr;
        };
        // The timer is fired only after the thread has ended, since a tick during the run keeps it
        // on. The wait ends when the thread is gone and the last tick has stopped the timer, so
        // windows and buttons are then in their final state.
        ASSERT_TRUE(PumpUntil([&] {
            if (timer->Enabled() && !running()) timer->Fire();
            return !timer->Enabled() && !running();
        }, 120000));
    }
    void RunAzimuthal(const char* degrees)
    {
        // The box holds the degree step: 10 gives a coarse, quick image and 2 a finer one.
        form->Edit3->SetText(degrees);
        form->ButtonAzimuthal->Click();
        Finish(form->Timer3);
    }
    // New windows are added at the end, so tests take the latest one with back().
    std::vector<int> Windows() { return model.GetWindowList(); }
    // Unlike Messages, this keeps questions of all kinds, in the order asked, so it can show that
    // nothing else was asked.
    std::vector<std::string> Asked()
    {
        std::vector<std::string> texts;
        for (const auto& q : vcl::testing::asked()) texts.push_back(q.text);
        return texts;
    }
    TFMViewScatteringData* form = nullptr;
};

TEST_F(HologramExtras, ConvolutionOfTheLastPatternIsDeliveredUntilItsThreadEnds)
{
    // Before any pattern nothing happens.
    form->ButtonComvolution->Click();
    EXPECT_EQ(RunningConvolutionThread.load(), nullptr);
    EXPECT_FALSE(form->Timer1->Enabled());
    EXPECT_TRUE(Windows().empty());
    EXPECT_TRUE(vcl::testing::asked().empty());

    PrepareData();
    // Two degrees per pixel: a convolution long enough to be caught running.
    RunAzimuthal("2");
    VqDocPattern* pattern = GetDoc()->GetPatternAzimuthalEquidistant();
    ASSERT_EQ(CurrentPattern, pattern);
    // Counted after the azimuthal run, so that run's own windows are not taken for the
    // convolution's.
    const size_t before = Windows().size();
    form->Edit8->SetText("4");
    form->ButtonComvolution->Click();
    EXPECT_EQ(pattern->ConvolutionSigma, 4.0L);
    // Asserted straight after the click, because the next steps only mean something while the
    // thread is still running.
    ASSERT_NE(RunningConvolutionThread.load(), nullptr);
    EXPECT_TRUE(form->Timer1->Enabled());
    EXPECT_EQ(Lines(FMProgressDlg->Memo1->Lines()), (std::vector<std::string>{"Calculating"}));
    EXPECT_FALSE(form->ButtonAzimuthal->Enabled());

    // A tick while the thread runs makes the window and keeps the timer on.
    form->Timer1->Fire();
    ASSERT_EQ(Windows().size(), before + 1);
    const int w = Windows().back();
    EXPECT_EQ(ConvolWindow, w);
    EXPECT_EQ(model.GetTitle(w), "Convol");
    EXPECT_TRUE(form->Timer1->Enabled());

    Finish(form->Timer1, true);
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(Windows().size(), before + 1);   // the same window, updated
    // The convolved image goes to its own layer, so the pattern it was made from stays in layer 0
    // for the range check below.
    const VqFloatMatrix convolved = ToFloatMatrix(pattern->SphereMap.layers[2]);
    EXPECT_TRUE(SameImage(*model.GetImage(w), convolved));
    EXPECT_TRUE(AnyNonZero(convolved));
    // The convolution window carries neither axis nor projection keys.
    EXPECT_TRUE(model.ListStringKeys(w).empty());
    EXPECT_TRUE(model.ListNumberKeys(w).empty());
    EXPECT_EQ(Lines(FMProgressDlg->Memo1->Lines()), (std::vector<std::string>{"Calculation Finished."}));
    EXPECT_TRUE(form->ButtonAzimuthal->Enabled());

    // A weighted mean of the pattern: every convolved pixel lies within the pattern's range.
    const LDoubleMatrix& L0 = pattern->SphereMap.layers[0];
    const LDoubleMatrix& L2 = pattern->SphereMap.layers[2];
    const LDoubleMatrix& weight = pattern->SphereMap.weight;
    // Starting from the infinities, the first weighted pixel sets both bounds. Pixels of zero
    // weight are left out because they are no part of the pattern and would pull the lower bound
    // off.
    long double lo = INFINITY, hi = -INFINITY;
    for (int c = 0; c < L0.GetColSize(); ++c)
        for (int r = 0; r < L0.GetRowSize(); ++r)
            if (weight.At(L0.GetColBegin() + c, L0.GetRowBegin() + r) != 0) {
                lo = std::min(lo, L0.At(L0.GetColBegin() + c, L0.GetRowBegin() + r));
                hi = std::max(hi, L0.At(L0.GetColBegin() + c, L0.GetRowBegin() + r));
            }
    int outside = 0;
    for (int c = 0; c < L2.GetColSize(); ++c)
        for (int r = 0; r < L2.GetRowSize(); ++r) {
            const long double v = L2.At(L2.GetColBegin() + c, L2.GetRowBegin() + r);
            // Zero pixels are skipped as lying outside the image. The relative slack of 1e-12
            // allows for rounding in the weighted sum.
            if (v != 0 && (v < lo * (1 - 1e-12L) || v > hi * (1 + 1e-12L))) ++outside;
        }
    EXPECT_EQ(outside, 0);
    EXPECT_LT(hi - lo, hi);   // the pattern is not flat, so the test above means something
}

TEST_F(HologramExtras, TheConvolutionAndTheHologramThreadNeverWorkOnTogether)
{
    PrepareData({100, 100});
    RunAzimuthal("10");
    VqDocPattern* pattern = GetDoc()->GetPatternAzimuthalEquidistant();
    // A checked entry and a valid step give the energy series what it needs, so that the running
    // thread, and not missing input, is what turns Button4 away.
    form->CheckListBox2->SetChecked(0, true);
    form->Edit9->SetText("10");
    // Each of these would start a hologram run if no thread were working.
    const std::vector<TButton*> others = {form->ButtonGnomonic, form->ButtonCylindrical, form->ButtonAzimuthal,
                                          form->ButtonStereo,   form->ButtonOrthographic, form->ButtonNanowave,
                                          form->Button2,        form->Button4};
    const size_t windows = Windows().size();
    // The held layer lock keeps a started thread at its first write, so it is surely running.
    std::unique_lock hold(pattern->LayerLock.mutex);

    form->ButtonAzimuthal->Click();
    ASSERT_NE(RunningHologramThread.load(), nullptr);
    // Drops anything the starting click asked, so the empty list checked below speaks for the
    // refused clicks alone.
    vcl::testing::Reset();
    form->ButtonComvolution->Click();
    EXPECT_EQ(RunningConvolutionThread.load(), nullptr);
    EXPECT_FALSE(form->Timer1->Enabled());
    for (TButton* b : others) {
        b->Click();
        // A refused click must leave the current pattern alone too, since the running thread's
        // results are shown through it.
        EXPECT_EQ(CurrentPattern, pattern) << b->Name();
        EXPECT_FALSE(form->Timer2->Enabled()) << b->Name();
    }
    EXPECT_TRUE(vcl::testing::asked().empty());
    // The lock has to go before Finish; the worker is waiting for it and would otherwise never
    // end.
    hold.unlock();
    Finish(form->Timer3);

    // The same check with the roles swapped: now the convolution is held and the hologram buttons
    // must do nothing.
    hold.lock();
    form->ButtonComvolution->Click();
    ASSERT_NE(RunningConvolutionThread.load(), nullptr);
    vcl::testing::Reset();
    for (TButton* b : others) {
        b->Click();
        EXPECT_EQ(RunningHologramThread.load(), nullptr) << b->Name();
        EXPECT_EQ(CurrentPattern, pattern) << b->Name();
    }
    EXPECT_FALSE(form->Timer2->Enabled());
    EXPECT_TRUE(vcl::testing::asked().empty());
    hold.unlock();
    Finish(form->Timer1, true);
    // The second azimuthal run adds two windows and the convolution one. Any refused click that
    // still made a window would raise the count.
    EXPECT_EQ(Windows().size(), windows + 2 + 1);   // "Pattern", "I0" and "Convol"
    EXPECT_TRUE(Messages().empty());
}

TEST_F(HologramExtras, NanoImageWithTheDefaultsHasNanometreAxesAndNoI0Window)
{
    PrepareData();
    form->Edit15->SetText("0.1");   // the form's default
    VqDocPatternNano* nano = GetDoc()->GetPatternNano();
    form->ButtonNanowave->Click();
    ASSERT_NE(RunningHologramThread.load(), nullptr);
    EXPECT_TRUE(vcl::testing::asked().empty());   // no earlier result window: no question
    EXPECT_EQ(CurrentPattern, nano);
    EXPECT_EQ(Lines(FMProgressDlg->Memo1->Lines()), (std::vector<std::string>{"Calculating"}));
    // The window is made by the click itself, before the thread has delivered an image.
    ASSERT_EQ(Windows().size(), 1u);
    const int w = PatternWindow;
    EXPECT_EQ(w, Windows()[0]);
    // The region boxes are in angstrom and the axes in nanometres, so a bound of -5 appears as
    // -0.5.
    EXPECT_DOUBLE_EQ(model.GetNumber(w, "__Axis.X.Min", 0), -0.5);
    EXPECT_DOUBLE_EQ(model.GetNumber(w, "__Axis.X.Max", 0), 0.5);
    EXPECT_DOUBLE_EQ(model.GetNumber(w, "__Axis.Y.Min", 0), -0.5);
    EXPECT_DOUBLE_EQ(model.GetNumber(w, "__Axis.Y.Max", 0), 0.5);
    EXPECT_EQ(model.GetString(w, "__Axis.X.Unit", 0), "nm");
    EXPECT_EQ(model.GetString(w, "__Axis.Y.Unit", 0), "nm");
    // The key must be present although its text is empty; reading the text alone could not tell
    // the two apart.
    EXPECT_TRUE(model.HasString(w, "__Axis.X.Name"));
    EXPECT_EQ(model.GetString(w, "__Axis.X.Name", 0), "");
    EXPECT_EQ(model.GetString(w, "__Axis.Y.Name", 0), "");
    // The form's options as the pattern holds them: |psi|^2 with the radial correction, no plane.
    EXPECT_EQ(nano->OutputKind, 2);
    EXPECT_EQ(nano->Plane, -1);
    EXPECT_TRUE(nano->RadialCorrection);
    EXPECT_FALSE(nano->RemoveDirectWave);
    EXPECT_FALSE(nano->TestKernel);

    Finish(form->Timer3);
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(Windows().size(), 1u);   // no "I0"
    // A nano run leaves -2 here, distinct from the -1 set before any run, to mark that it has no
    // I0 window.
    EXPECT_EQ(I0Window, -2);
    EXPECT_EQ(model.GetTitle(w), "");
    EXPECT_FALSE(model.HasString(w, "__SphereProjection.Name"));
    // Read after Finish, when the worker no longer writes to the layer.
    const VqFloatMatrix image = ToFloatMatrix(nano->SphereMap.layers[0]);
    EXPECT_EQ(image.GetColSize(), nano->GetColCount());
    EXPECT_EQ(image.GetRowSize(), nano->GetRowCount());
    EXPECT_GE(image.GetColSize(), 100);
    EXPECT_TRUE(SameImage(*model.GetImage(w), image));
    EXPECT_TRUE(AnyNonZero(image));
    EXPECT_EQ(Lines(FMProgressDlg->Memo1->Lines()), (std::vector<std::string>{"Calculation Finished."}));
}

TEST_F(HologramExtras, NanoRegionPlanesAndTheNewWindowQuestion)
{
    PrepareData();
    VqDocPatternNano* nano = GetDoc()->GetPatternNano();
    // Four different numbers show which box is which bound.
    form->Edit11->SetText("-5");
    form->Edit12->SetText("4");
    form->Edit13->SetText("-3");
    form->Edit14->SetText("2");
    form->ComboBox2->SetText("90");
    form->Edit18->SetText("2");
    // The box works in reverse: checked, it turns the radial correction off, which was on in the
    // test with the defaults.
    form->CheckBox6->SetChecked(true);
    struct Case {
        int plane;
        const char* x;
        const char* y;
    };
    // The list index is the plane itself, with -1 for none and hence unnamed axes. The names run
    // cyclically, so plane 2 has z across and x up, not the other way round.
    const Case cases[] = {{-1, "", ""}, {0, "x", "y"}, {1, "y", "z"}, {2, "z", "x"}};
    for (const Case& c : cases) {
        vcl::testing::Reset();
        form->ComboBox3->SetItemIndex(c.plane);
        const size_t before = Windows().size();
        answers().Button(mrYes);
        form->ButtonNanowave->Click();
        Finish(form->Timer3);
        // The first pass has no earlier window to ask about, so an empty list is accepted as well
        // as the one question.
        EXPECT_TRUE(Messages().empty() || Messages() == std::vector<std::string>{"Draw on New Window?"});
        ASSERT_EQ(Windows().size(), before + 1) << c.plane;
        const int w = PatternWindow;
        EXPECT_EQ(model.GetString(w, "__Axis.X.Name", 0), c.x) << c.plane;
        EXPECT_EQ(model.GetString(w, "__Axis.Y.Name", 0), c.y) << c.plane;
        EXPECT_DOUBLE_EQ(model.GetNumber(w, "__Axis.X.Min", 0), -0.5);
        EXPECT_DOUBLE_EQ(model.GetNumber(w, "__Axis.X.Max", 0), 0.4);
        EXPECT_DOUBLE_EQ(model.GetNumber(w, "__Axis.Y.Min", 0), -0.3);
        EXPECT_DOUBLE_EQ(model.GetNumber(w, "__Axis.Y.Max", 0), 0.2);
        EXPECT_EQ(nano->Plane, c.plane);
    }
    // Exact comparison works because the expected value is the same long double product, angstrom
    // times 1e-10.
    EXPECT_EQ(nano->XMin, -5 * 1e-10L);
    EXPECT_EQ(nano->XMax, 4 * 1e-10L);
    EXPECT_EQ(nano->YMin, -3 * 1e-10L);
    EXPECT_EQ(nano->YMax, 2 * 1e-10L);
    EXPECT_EQ(nano->PhaseAngle, 90 * kPiL / 180);
    // The time box counts in units of 1e-18, so 2 is stored as 2e-18.
    EXPECT_EQ(nano->PhaseTime, 2 * 1e-18L);
    EXPECT_FALSE(nano->RadialCorrection);

    // "No" draws into the previous window; "Yes" into a new one.
    const int previous = PatternWindow;
    const size_t windows = Windows().size();
    vcl::testing::Reset();
    answers().Button(mrNo);
    form->ButtonNanowave->Click();
    Finish(form->Timer3);
    EXPECT_EQ(Asked(), std::vector<std::string>{"Draw on New Window?"});
    EXPECT_EQ(PatternWindow, previous);
    EXPECT_EQ(Windows().size(), windows);
    EXPECT_TRUE(SameImage(*model.GetImage(previous), ToFloatMatrix(nano->SphereMap.layers[0])));
    answers().Button(mrYes);
    form->ButtonNanowave->Click();
    Finish(form->Timer3);
    EXPECT_NE(PatternWindow, previous);
    EXPECT_EQ(Windows().size(), windows + 1);
    // "No" with the previous window closed by the user: a new window, with the axes.
    model.CloseWindow(PatternWindow);
    // The form still holds the number of the window just closed, so "No" would draw into a window
    // that is gone unless the form checks that it exists.
    const int closed = PatternWindow;
    answers().Button(mrNo);
    form->ButtonNanowave->Click();
    Finish(form->Timer3);
    EXPECT_NE(PatternWindow, closed);
    EXPECT_TRUE(model.IsWindow(PatternWindow));
    EXPECT_EQ(model.GetString(PatternWindow, "__Axis.X.Unit", 0), "nm");
    // Three runs since the last reset, answered "No", "Yes" and "No", and one question for each.
    EXPECT_EQ(Asked(), std::vector<std::string>(3, "Draw on New Window?"));   // and nothing else
}

TEST_F(HologramExtras, OneDimensionalCurvesJoinTheGraphWindowOrReplaceItsCurves)
{
    PrepareData();
    // The reference: the pole pixel of the azimuthal image (theta 0) is the curve's first point.
    RunAzimuthal("10");
    const LDoubleMatrix& L0 = GetDoc()->GetPatternAzimuthalEquidistant()->SphereMap.layers[0];
    const LDoubleMatrix& L1 = GetDoc()->GetPatternAzimuthalEquidistant()->SphereMap.layers[1];
    // At a step of 10 degrees the pole has 90 / 10 = 9 pixels on either side, so it sits at offset
    // 9 from the start in both directions. The values are copied out now, before later runs.
    const long double pole = L0.At(L0.GetColBegin() + 9, L0.GetRowBegin() + 9);
    const long double poleI0 = L1.At(L1.GetColBegin() + 9, L1.GetRowBegin() + 9);

    // A curve already in the graph, so that keeping and erasing give different counts from the
    // first case on.
    TSData earlier;
    earlier.resize(2);
    FViewGraph->AddData(earlier);
    // Hidden so that finding it visible after a run shows that the run brought it up.
    FViewGraph->Hide();
    // A reference, not a copy: the loop below watches this list grow and shrink.
    auto& series = FViewGraph->Paper.Graphs.at(0).Series;
    ASSERT_EQ(series.size(), 1u);
    struct Case {
        int answer;
        bool removeI0;
        size_t curves;
    };
    // Starting from one curve: "No" replaces it and leaves 1, "Yes" adds for 2 and then 3, and the
    // last "No" drops all three for a single new one.
    const Case cases[] = {{mrNo, false, 1}, {mrYes, true, 2}, {mrYes, false, 3}, {mrNo, false, 1}};
    form->Edit1->SetText("2");
    form->Edit2->SetText("60");
    for (const Case& c : cases) {
        vcl::testing::Reset();
        form->CheckBox3->SetChecked(c.removeI0);
        answers().Button(c.answer);
        const size_t windows = Windows().size();
        form->Button2->Click();
        EXPECT_EQ(Asked(), std::vector<std::string>{"Don't erase previous data?"});
        EXPECT_TRUE(form->ButtonAzimuthal->Enabled());   // no progress, buttons stay
        EXPECT_TRUE(form->Timer2->Enabled());
        Finish(form->Timer2);
        EXPECT_EQ(vcl::testing::asked().size(), 1u);
        EXPECT_EQ(Windows().size(), windows);
        EXPECT_TRUE(FViewGraph->Visible());
        ASSERT_EQ(series.size(), c.curves);
        const TSData& curve = series.back();
        // Step 2 up to 60 gives 60 / 2 + 1 = 31 points, from 0 to 60 inclusive.
        ASSERT_GE(curve.size(), 31u);
        for (size_t i = 0; i < curve.size(); ++i) EXPECT_EQ(curve[i].X(), 2.0L * i) << i;
        EXPECT_GE(curve.back().X(), 60.0L);
        // With the box checked the curve holds the pattern less I0, so the reference is reduced in
        // the same way.
        const long double first = c.removeI0 ? pole - poleI0 : pole;
        // The tolerance follows the full intensity, not the difference, which may be so small that
        // a relative bound on it would be too strict.
        EXPECT_NEAR(static_cast<double>(curve[0].Y()), static_cast<double>(first), 1e-9 * std::fabs(double(pole)));
        FViewGraph->Hide();
    }
    EXPECT_EQ(CurrentPattern, GetDoc()->GetPatternOneDimensional());
    EXPECT_EQ(GetDoc()->GetPatternOneDimensional()->MaxAngle, 60.0L);
}

// Three energies of two entries each.
class HologramEnergySeries : public HologramExtras {
protected:
    void SetUp() override
    {
        HologramExtras::SetUp();
        // Six entries in three pairs of equal energy: entries 0 and 1 at 400, 2 and 3 at 500, 4
        // and 5 at 600. Each pair should become one frame.
        PrepareData({400, 400, 500, 500, 600, 600});
    }
    // The azimuthal image of entries 2k and 2k + 1 with the series' step.
    VqFloatMatrix Reference(int k)
    {
        // Integer division picks the pair: for k = 1 entries 2 and 3 are checked and the others
        // cleared.
        for (int i = 0; i < form->CheckListBox1->Count(); ++i) form->CheckListBox1->SetChecked(i, i / 2 == k);
        RunAzimuthal("10");
        // Returned as a separate matrix, because the next run writes over the same layer.
        return ToFloatMatrix(GetDoc()->GetPatternAzimuthalEquidistant()->SphereMap.layers[0]);
    }
};

TEST_F(HologramEnergySeries, WritesOneFramePerEnergyIntoItsOwnSeriesWindow)
{
    ASSERT_EQ(Lines(form->CheckListBox2->Items()), (std::vector<std::string>{"Strcuture index=0 : Emitted wave index=0",
                                                                           "Strcuture index=0 : Emitted wave index=1"}));
    std::vector<VqFloatMatrix> references;
    // Stand-alone azimuthal images at the step PrepareData put into the series' own box, 10
    // degrees, so frames and references have equal size and can be compared pixel by pixel.
    for (int k = 0; k < 3; ++k) references.push_back(Reference(k));
    // A gnomonic run before: the series' I0 window still carries the azimuthal projection.
    form->ButtonGnomonic->Click();
    Finish(form->Timer3);
    form->CheckListBox2->SetChecked(0, true);
    form->CheckListBox2->SetChecked(1, true);
    struct Case {
        const char* base;
        const char* frames[3];
    };
    // A frame's name is the chosen name without its .xml ending, then an underscore, the energy
    // and .xml. Hence "series" and "run.xml" both give clean frame names, while the index file
    // keeps the name exactly as chosen.
    const Case cases[] = {{"series", {"series_400.xml", "series_500.xml", "series_600.xml"}},
                          {"run.xml", {"run_400.xml", "run_500.xml", "run_600.xml"}}};
    int first = -1;
    for (const Case& c : cases) {
        vcl::testing::Reset();
        answers().File(dir.File(c.base));
        const size_t before = Windows().size();
        form->Button4->Click();
        // The text after the check is evaluated only on failure, when there is a message to index.
        ASSERT_TRUE(Messages().empty()) << Messages()[0];
        // Only the series window exists at this point; the I0 window is counted after Finish.
        ASSERT_EQ(Windows().size(), before + 1) << c.base;
        const int w = Windows().back();
        EXPECT_EQ(PatternWindow, w);
        EXPECT_TRUE(model.IsSeriesWindow(w));
        EXPECT_TRUE(form->ButtonAzimuthal->Enabled());
        Finish(form->Timer3);
        EXPECT_TRUE(Messages().empty());
        EXPECT_EQ(model.GetIndexFile(w), dir.File(c.base));
        ASSERT_EQ(model.GetFrameCount(w), 3) << c.base;
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(model.GetFrameValue(w, k), 400 + 100 * k) << c.base;
            EXPECT_EQ(model.GetFileName(w, k), dir.File(c.frames[k])) << c.base;
            EXPECT_TRUE(model.IsFrameFinished(w, k));
            // Each frame must match the image computed separately for its energy, which shows that
            // no entry of another energy was mixed in.
            EXPECT_TRUE(SameImage(*model.GetImage(w, k), references[static_cast<size_t>(k)])) << c.base << k;
            EXPECT_TRUE(std::filesystem::exists(dir.File(c.frames[k]))) << c.frames[k];
        }
        EXPECT_TRUE(std::filesystem::exists(dir.File(c.base)));
        // One "I0" window, labelled as the azimuthal projection.
        ASSERT_EQ(Windows().size(), before + 2);
        EXPECT_EQ(I0Window, Windows().back());
        EXPECT_EQ(model.GetTitle(I0Window), "I0");
        EXPECT_EQ(model.GetString(I0Window, "__SphereProjection.Name", 0), "AzimuthalEquidistant");
        EXPECT_EQ(model.GetNumber(I0Window, "__SphereProjection.ConeAngle", 0), 90);
        // Remembers the first pass's window, to check after the second pass that it still points
        // to its own file.
        if (first < 0) first = w;
    }
    // The second series left the first one's index file alone.
    EXPECT_EQ(model.GetIndexFile(first), dir.File("series"));
}

TEST_F(HologramEnergySeries, RefusesBeforeItMakesAnything)
{
    // The dialog flag shows how far the click got: a missing selection or a bad step is refused
    // before a file name is asked for, while cancelling happens in the dialog itself.
    struct Case {
        const char* name;
        bool check;
        const char* step;
        bool cancel;
        std::vector<std::string> messages;
        bool dialog;
    };
    const Case cases[] = {
        {"nothing checked", false, "1", false, {"Item is not selected"}, false},
        {"step 0.5", true, "0.5", false, {"Degree step should be 1 or more"}, false},
        {"step -3", true, "-3", false, {"Degree step should be 1 or more"}, false},
        {"cancelled dialog", true, "10", true, {}, true},
    };
    for (const Case& c : cases) {
        vcl::testing::Reset();
        form->CheckListBox2->SetChecked(0, c.check);
        form->Edit9->SetText(c.step);
        if (c.cancel) answers().Cancel();
        form->Button4->Click();
        EXPECT_EQ(Messages(), c.messages) << c.name;
        // The save dialog is no message, so it has to be looked for among all the recorded
        // questions.
        bool dialog = false;
        for (const auto& q : vcl::testing::asked()) dialog = dialog || q.kind == vcl::testing::QuestionKind::SaveFile;
        EXPECT_EQ(dialog, c.dialog) << c.name;
        // Even the cancelled dialog must leave no empty series window behind.
        EXPECT_TRUE(Windows().empty()) << c.name;
        EXPECT_EQ(RunningHologramThread.load(), nullptr) << c.name;
        EXPECT_FALSE(form->Timer3->Enabled()) << c.name;
    }
    // 1.9 degrees truncate to 1.
    vcl::testing::Reset();
    form->Edit9->SetText("1.9");
    answers().File(dir.File("fine"));
    form->Button4->Click();
    // The sizes are set up by the click, so the long calculation can be cut short. The timer is
    // still on, and Finish below lets it tidy up.
    TerminateRunningHologramThread();   // the screen is what counts here
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(GetDoc()->GetPatternEnergyDependence()->Step_deg, 1.0L);
    // One degree per pixel over 90 degrees on both sides of the pole: 2 * 90 + 1 = 181. A step of
    // 1.9 that was kept or rounded to 2 would give a smaller image.
    EXPECT_EQ(GetDoc()->GetPatternEnergyDependence()->SphereMap.layers.at(0).GetColSize(), 181);
    Finish(form->Timer3);
    EXPECT_EQ(Windows().size(), 2u);   // the series and its "I0"
}

TEST_F(HologramExtras, WeightViewShowsTheCurrentPatternsPixelWeights)
{
    form->Button3->Click();
    EXPECT_TRUE(Windows().empty());   // no pattern yet
    PrepareData();
    // A step of 2 degrees is fine enough for the pixel sum to come within the one percent allowed
    // below.
    RunAzimuthal("2");
    const size_t before = Windows().size();
    form->Button3->Click();
    EXPECT_TRUE(Messages().empty());
    ASSERT_EQ(Windows().size(), before + 1);
    const int w = Windows().back();
    EXPECT_EQ(model.GetTitle(w), "Pix weight function");
    const auto image = model.GetImage(w);
    EXPECT_TRUE(SameImage(*image, ToFloatMatrix(CurrentPattern->SphereMap.weight)));
    // The weights are the pixels' solid angles: together the upper hemisphere, 2 pi.
    double sum = 0;
    // The image data is one block of columns times rows, so a single index covers it whatever its
    // orientation.
    for (int i = 0; i < image->GetColSize() * image->GetRowSize(); ++i) sum += image->GetData()[i];
    EXPECT_NEAR(sum, 2 * M_PI, 0.01 * 2 * M_PI);
}

// Counts the dark pixels of the picture inside the control's place.
int Ink(const QImage& shot, QWidget* form, TControl* control)
{
    QWidget* w = control->Widget();
    // The picture covers the whole form, so the control's corner has to be expressed in the form's
    // coordinates, not its parent's.
    const QPoint origin = w->mapTo(form, QPoint(0, 0));
    int ink = 0;
    for (int x = origin.x(); x < origin.x() + w->width(); ++x)
        for (int y = origin.y(); y < origin.y() + w->height(); ++y)
            if (shot.rect().contains(x, y) && qGray(shot.pixel(x, y)) < 100) ++ink;
    return ink;
}

TEST_F(HologramExtras, PagesWithTheNewControlsAsTheyAreShown)
{
    form->Show();
    // The function brings the right tabs to the front, which must happen before the picture is
    // taken.
    struct Page {
        const char* file;
        std::function<void()> show;
        std::vector<TControl*> controls;
    };
    const std::vector<Page> pages = {
        {"hologram_extras_nano.png",
         [&] {
             form->PageControl4->SetActivePageIndex(0);
             form->PageControl1->SetActivePageIndex(0);
             // The nano controls are on the last page, which is found from the page count rather
             // than a fixed number.
             form->PageControl2->SetActivePageIndex(form->PageControl2->PageCount() - 1);
         },
         {form->ComboBox3, form->Edit11, form->Edit12, form->Edit13, form->Edit14, form->Edit15, form->RadioGroup2,
          form->ComboBox2, form->Edit18, form->CheckBox1, form->CheckBox2, form->CheckBox6, form->ButtonNanowave,
          form->Edit8, form->ButtonComvolution}},
        {"hologram_extras_energy.png",
         [&] {
             form->PageControl4->SetActivePageIndex(0);
             form->PageControl1->SetActivePageIndex(1);
         },
         {form->Edit9, form->Button4}},
        {"hologram_extras_test_page.png", [&] { form->PageControl4->SetActivePageIndex(1); },
         {form->Button3, form->Edit1, form->Edit2, form->CheckBox3, form->Button2}},
    };
    for (const Page& page : pages) {
        page.show();
        // The condition is never true, so this just lets events run for a while and the newly
        // chosen page gets laid out and painted.
        PumpUntil([] { return false; }, 20);
        const QImage shot = form->Widget()->grab().toImage();
        ASSERT_FALSE(shot.isNull());
        EXPECT_TRUE(shot.save(page.file, "PNG"));
        for (TControl* c : page.controls) {
            // Shown whole inside the form, with its text or frame drawn.
            QWidget* w = c->Widget();
            EXPECT_TRUE(w->isVisibleTo(form->Widget())) << c->Name();
            const QRect place(w->mapTo(form->Widget(), QPoint(0, 0)), w->size());
            EXPECT_TRUE(shot.rect().contains(place)) << c->Name();
            QWidget* parent = w->parentWidget();
            // The form-wide check is not enough: a control can lie inside the form and still be
            // clipped by its own page.
            EXPECT_TRUE(parent->rect().contains(w->geometry())) << c->Name() << " sticks out of its page";
            // A few dark pixels could be stray, so more than three are asked for; a blank control
            // fails.
            EXPECT_GT(Ink(shot, form->Widget(), c), 3) << c->Name();
        }
    }
}

}  // namespace
