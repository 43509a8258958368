// The phase-shift view and the phase-shift calculation form.
#include "tests/zorv2/forms/forms_test_support.h"

#include <cmath>

#include "zorv2/engine/ThreadCalcPhaseShift.h"
#include "zorv2/engine/VqOrderedTasks.h"
#include "zorv2/forms/MCalcPhaseShift.h"
#include "zorv2/forms/MProgressDlg.h"
#include "zorv2/forms/MViewScatteringPhaseShift.h"

using namespace formstest;
using vcl::testing::answers;

namespace {

// Fixture whose SetUp computes phase shifts for a single energy, so each test starts with one
// finished record in the document. SelectFirst then opens the view and picks that record. The
// tests press the view's controls and compare texts and curves with values read straight from the
// record.
class PhaseShiftView : public FormsTest {
protected:
    void SetUp() override
    {
        FormsTest::SetUp();
        view = FMViewScatteringPhaseShift;
        // A low energy keeps the partial-wave expansion of the connection plot short.
        PrepareSmallSimulation(2, {100});
        ComputePhaseShifts();
        // The tests index record 0 and use l up to 2 without further checks. A fatal failure here
        // makes the test framework skip the test body, so those accesses never run on missing
        // data.
        ASSERT_EQ(Records().size(), 1u);
        ASSERT_GE(Records()[0].PhaseShiftValue.GetVectorSize(), 3);
    }
    // A reference to the document's own list, so clearing it in a test changes what the view works
    // on.
    static std::vector<VqScatteringPhaseShift>& Records()
    {
        return GetDoc()->GetScatteringPhaseShift()->ListScatteringPhaseShift;
    }
    static long double Delta(int l)
    {
        const LDoubleMatrix& v = Records()[0].PhaseShiftValue;
        // The vector's first index comes from GetVectorBegin and is not assumed to be 0, so l is
        // an offset from it.
        return v.VectorAt(v.GetVectorBegin() + l);
    }
    void SelectFirst()
    {
        view->Open();
        view->ListBox3->SetItemIndex(0);
        // The handler is called directly, so the test does not rely on setting the index to raise
        // a click.
        view->ListBox3Click(nullptr);
    }
    TFMViewScatteringPhaseShift* view = nullptr;
};

TEST_F(PhaseShiftView, ListLineAndClipboardTexts)
{
    SelectFirst();
    EXPECT_EQ(Lines(view->ListBox3->Items()), (std::vector<std::string>{"Ek=100;Atom=Cu"}));
    const int n = Records()[0].PhaseShiftValue.GetVectorSize();
    ASSERT_EQ(view->CheckListBox1->Count(), n);
    // The expected clipboard text grows in the same loop that checks the list: a header line, then
    // one tab-separated row per l, with a line break after the last row too.
    std::string copied = "l\tphase(degree)\n";
    for (int l = 0; l < n; ++l) {
        EXPECT_EQ(view->CheckListBox1->Items()->Strings(l), "l=" + std::to_string(l) + ":" + FloatToStr(static_cast<double>(Delta(l))));
        EXPECT_FALSE(view->CheckListBox1->Checked(l));
        copied += std::to_string(l) + "\t" + FloatToStr(static_cast<double>(Delta(l))) + "\n";
    }
    view->CopyListofphaseshift1->Click();
    EXPECT_EQ(Clipboard()->AsText(), copied);
    // A stale selection does nothing.
    Records().clear();
    // A marker text: if the copy still ran with item 0 selected and no record behind it, the
    // marker would be overwritten.
    Clipboard()->SetAsText("kept");
    view->CopyListofphaseshift1->Click();
    EXPECT_EQ(Clipboard()->AsText(), "kept");
    EXPECT_TRUE(Messages().empty());
}

TEST_F(PhaseShiftView, InsideAndConnectionCurvesMatchTheOutsideWave)
{
    SelectFirst();
    // l=1 stays unchecked between the two, so curve 1 must be l=2. A view that numbered its curves
    // by l would fail.
    view->CheckListBox1->SetChecked(0, true);
    view->CheckListBox1->SetChecked(2, true);
    view->Button1->Click();
    const VqCalculateScattering& solver = Records()[0].CalculateScattering;
    const int N = solver.GetGridSize();
    std::vector<long double> x, y;
    view->Graph.GetWave(0, x, y);
    ASSERT_EQ(static_cast<int>(x.size()), N);
    EXPECT_EQ(x[N / 2], solver.GetR(N / 2));
    // The inside curve is P times r. Exact equality holds only while the view forms the product
    // from the same long double values.
    EXPECT_EQ(y[N / 2], solver.GetP(0, N / 2) * solver.GetR(N / 2));
    view->Graph.GetWave(1, x, y);
    EXPECT_EQ(y[N - 1], solver.GetP(2, N - 1) * solver.GetR(N - 1));
    // x still holds the previous curve, so this also needs GetWave to empty its output for an
    // index without a curve.
    view->Graph.GetWave(2, x, y);
    EXPECT_TRUE(x.empty());

    view->Button2->Click();
    EXPECT_TRUE(Messages().empty());
    // Outside l=0 re, im, outside l=2 re, im, then the matched inside curves in the same order.
    const long double rN = solver.GetR(N - 1);
    // Outside curve k pairs with inside curve k + 4; for example k=2 is the real part for l=2 and
    // is matched by curve 6.
    for (int k = 0; k < 4; ++k) {
        std::vector<long double> ox, oy, ix, iy;
        view->Graph.GetWave(k, ox, oy);
        view->Graph.GetWave(k + 4, ix, iy);
        ASSERT_FALSE(ox.empty()) << k;
        ASSERT_EQ(static_cast<int>(ix.size()), N) << k;
        // The outside curve starts on a multiple of 1e-12, at or below the muffin-tin radius less
        // 2e-11. A radius of 1.275e-10 gives 1.075e-10, which rounds down to 1.07e-10. This start
        // below the radius gives the two curves an overlap to compare in.
        EXPECT_NEAR(static_cast<double>(ox.front()),
                    static_cast<double>(std::floor((solver.GetMuffinTinRadius() - 2e-11L) / 1e-12L) * 1e-12L), 1e-22);
        EXPECT_LE(ox.back(), 3e-10L);
        // Together with the line before, this pins the end: the last point is within 3e-10, and
        // one more step of 1e-12 would pass it.
        EXPECT_GT(ox.back() + 1e-12L, 3e-10L);
        // The outside curve interpolated at the last grid point meets the inside curve's end.
        size_t j = 0;
        while (j + 1 < ox.size() && ox[j + 1] < rN) ++j;
        // The loop stops at the interval whose upper point is not below rN. If the outside curve
        // ended before rN there would be no such point, and the next lines would read past the
        // end.
        ASSERT_LT(j + 1, ox.size());
        // t is the fraction of the interval covered; with points at 1.27e-10 and 1.28e-10 and rN
        // at 1.275e-10 it is 0.5, so the result is the mean of both values.
        const long double t = (rN - ox[j]) / (ox[j + 1] - ox[j]);
        const long double outside = oy[j] + t * (oy[j + 1] - oy[j]);
        long double scale = 0;
        // The tolerance is one percent of the curve's largest magnitude, because the value at the
        // joint may be close to zero and a tolerance relative to it would be too tight.
        for (long double v : oy) scale = std::max(scale, std::fabs(v));
        EXPECT_NEAR(static_cast<double>(iy.back()), static_cast<double>(outside), static_cast<double>(0.01L * scale))
            << "curve " << k;
    }
    std::vector<long double> none, noneY;
    // Two checked l, real and imaginary parts, outside and inside make 8 curves, so index 8 must
    // be empty.
    view->Graph.GetWave(8, none, noneY);
    EXPECT_TRUE(none.empty());
}

TEST_F(PhaseShiftView, AMissingInsideFunctionIsRefusedNamingL)
{
    SelectFirst();
    view->CheckListBox1->SetChecked(1, true);
    // Three points are fewer than the grid needs, and the view must treat such a function as not
    // calculated.
    Records()[0].CalculateScattering.P[1].resize(3);
    view->Button2->Click();
    view->Button1->Click();
    // One message from each button, so both the joined plot and the inside plot make the check.
    EXPECT_EQ(Messages(), (std::vector<std::string>(2, "Inside function is not calculated for l=1")));
}

TEST_F(PhaseShiftView, SavingWritesTheWholeList)
{
    SelectFirst();
    const std::string file = dir.File("ps.xml_ph");
    answers().File(file);
    view->SavePhaseshiftdata1->Click();
    // With the list emptied, the record found after loading can only have come from the file.
    Records().clear();
    answers().File(file);
    FMMainMenu->Button7->Click();
    EXPECT_TRUE(Messages().empty());
    ASSERT_EQ(Records().size(), 1u);
    EXPECT_EQ(Lines(view->ListBox3->Items()), (std::vector<std::string>{"Ek=100;Atom=Cu"}));
    EXPECT_TRUE(view->Visible());
    // Well-formed XML with another root element, so the refusal comes from the content and not
    // from a parse error.
    answers().File(dir.Write("other.xml_ph", "<?xml version=\"1.0\"?><other/>"));
    FMMainMenu->Button7->Click();
    EXPECT_EQ(Messages(), (std::vector<std::string>{"This is not Phase shift data"}));
}

// ---- phase-shift calculation form --------------------------------------------------------

class PhaseShiftForm : public FormsTest {
protected:
    // Pumps events and fires the form's timer by hand until the form switches it off, which marks
    // the end of the run. A failure here returns only from this helper; the calling test goes on.
    void FinishRun()
    {
        ASSERT_TRUE(PumpUntil([] {
            if (FMCalcPhaseShift->Timer1->Enabled()) FMCalcPhaseShift->Timer1->Fire();
            return !FMCalcPhaseShift->Timer1->Enabled();
        }, 120000));
    }
};

TEST_F(PhaseShiftForm, OpenRefusesWithoutEnergiesOrPotentialsAndListsEachEnergyOnce)
{
    FMMainMenu->Button6->Click();
    EXPECT_EQ(Messages(), (std::vector<std::string>{"Emitted wave is not prepered."}));
    EXPECT_FALSE(FMCalcPhaseShift->Visible());
    // Drops the first message, so the next check sees only what the second press produced.
    vcl::testing::Reset();
    GetDoc()->GetGenFinalState()->GenFinalStateLWave(*GetDoc()->GetFinalState(), {500, 500, 300.5L}, {1, 1, 1}, 0);
    FMMainMenu->Button6->Click();
    EXPECT_EQ(Messages(), (std::vector<std::string>{"Potential is not prepared."}));
    EXPECT_FALSE(FMCalcPhaseShift->Visible());
    // 500 was given twice and is listed once, in ascending order. The list is filled even though
    // the form was refused.
    EXPECT_EQ(Lines(FMCalcPhaseShift->ListBox2->Items()), (std::vector<std::string>{"300.5", "500"}));
}

TEST_F(PhaseShiftForm, ProgressLinesReadTheCounters)
{
    VqDocScatteringPhaseShift& part = *GetDoc()->GetScatteringPhaseShift();
    // The counters are set by hand with no run started, so the lines depend on these fields alone.
    part.EnergyIndex = 0;
    part.EnergyCount = 3;
    part.AtomIndex = 1;
    part.AtomCount = 2;
    part.SetErrorText("Calculating O");
    EXPECT_EQ(PhaseShiftProgressLines(), (std::vector<std::string>{"Ek(0/3)", "Atom(1/2)", "Calculating O"}));
    part.SetErrorText("");
}

TEST_F(PhaseShiftForm, ARunEndsWithTheViewOpenAndTheFormHidden)
{
    PrepareSmallSimulation(2, {400, 500});
    FMCalcPhaseShift->Open();
    FMCalcPhaseShift->Edit1->SetText("0.25");
    FMCalcPhaseShift->Button2->Click();
    ASSERT_NE(RunningPhaseShiftThread.load(), nullptr);
    ASSERT_NE(FMProgressDlg, nullptr);
    EXPECT_EQ(FMProgressDlg->Owner(), FMCalcPhaseShift);
    EXPECT_TRUE(FMProgressDlg->Visible());
    // The edit text is taken over when the button is pressed. 0.25 has an exact binary form, so
    // plain equality works.
    EXPECT_EQ(GetDoc()->GetScatteringPhaseShift()->MinPhaseShift, 0.25L);
    // A second press while it runs does nothing.
    TFMProgressDlg* dialog = FMProgressDlg;
    // The same dialog pointer afterwards shows that the second press did not create a new dialog.
    FMCalcPhaseShift->Button2->Click();
    EXPECT_EQ(FMProgressDlg, dialog);
    FinishRun();
    EXPECT_TRUE(Messages().empty());
    EXPECT_FALSE(FMProgressDlg->Visible());
    EXPECT_TRUE(FMViewScatteringPhaseShift->Visible());
    EXPECT_FALSE(FMCalcPhaseShift->Visible());
    EXPECT_EQ(Lines(FMViewScatteringPhaseShift->ListBox3->Items()),
              (std::vector<std::string>{"Ek=400;Atom=Cu", "Ek=500;Atom=Cu"}));
}

TEST_F(PhaseShiftForm, AFailedRunShowsTheStatusTextAndTheFormStays)
{
    PrepareSmallSimulation(2, {500});
    GetDoc()->GetMapAPotential()->clear();
    // This replacement for the Cu potential makes the run end with an error text, which the form
    // shows as a message once the run is over.
    GetDoc()->GetMapAPotential()->Add(MakeSlaterAtom("Cu", 29, 4.5e-10L, 100));
    FMCalcPhaseShift->Open();
    FMCalcPhaseShift->Button2->Click();
    FinishRun();
    EXPECT_EQ(Messages(), (std::vector<std::string>{"MUFFINTIN SIZE IS TOO LARGE"}));
    EXPECT_TRUE(FMCalcPhaseShift->Visible());
    EXPECT_FALSE(FMViewScatteringPhaseShift->Visible());
}

TEST_F(PhaseShiftForm, ATerminatedRunOpensTheViewWithWhatWasComputed)
{
    // Every record computed in place: with records computed ahead on all cores the run may have
    // them all by the time the stop arrives, and the count below would depend on the timing.
    struct InPlace {
        InPlace() { SetEngineTaskThreadCount(1); }
        // Being a destructor, this also runs when a fatal assertion leaves the test early, so the
        // single-thread setting does not reach later tests.
        ~InPlace() { SetEngineTaskThreadCount(0); }
    } inPlace;
    std::vector<long double> energies;
    // Forty energies from 300 to 690, enough that a stop after the first record leaves work
    // undone.
    for (int i = 0; i < 40; ++i) energies.push_back(300 + 10 * i);
    PrepareSmallSimulation(2, energies);
    FMCalcPhaseShift->Open();
    FMCalcPhaseShift->Button2->Click();
    // Stopping before the first record could leave the list empty, and the lower bound below would
    // fail.
    ASSERT_TRUE(PumpUntil([] { return GetDoc()->GetScatteringPhaseShift()->ListScatteringPhaseShift.size() >= 1; }));
    FMProgressDlg->Button1->Click();
    // The dialog hides at once, while the run itself still has to wind down in FinishRun.
    EXPECT_FALSE(FMProgressDlg->Visible());
    FinishRun();
    EXPECT_TRUE(Messages().empty());
    EXPECT_TRUE(FMViewScatteringPhaseShift->Visible());
    EXPECT_FALSE(FMCalcPhaseShift->Visible());
    const int listed = FMViewScatteringPhaseShift->ListBox3->Count();
    EXPECT_GE(listed, 1);
    // Fewer than 40 records proves that the stop cut the run short.
    EXPECT_LT(listed, 40);
}

}  // namespace
