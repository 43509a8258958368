// The single-calculation control and its progress form: counters, cancel, failure, one run at a
// time.
#include "zorv2/engine/VqSThCalc.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "tests/common/vq_test_errors.h"
#include <gtest/gtest.h>

#include <QWidget>

#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Testing.h"
#include "zorv2/engine/MDlgSThCalc.h"

namespace {

// Counts up to `steps`, holding at `holdAt` until released; may throw at the end.
class GatedCalc : public VqSThCalc {
public:
    // Runs on the worker thread. The stop test comes before the increment, so a run stopped while
    // held at 10 ends with a count of 10.
    void Calculate() override
    {
        for (int i = 0; i < steps; ++i) {
            if (IsStopped()) return;
            IncrementCount();
            // The count is compared after the increment, so the held count is holdAt itself. The
            // default of -1 is never reached and the run goes straight through.
            if (GetCount() == holdAt) {
                // Raised before the wait begins. A test that has seen it can rely on the count
                // until it releases or stops the run.
                held.store(true);
                // With stopWhileHeld set, a stop request also ends the wait. Without it only the
                // release does, which keeps a stopped run alive long enough to be observed.
                while (!release.load() && !(stopWhileHeld && IsStopped()))
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        }
        // Thrown after the last step, so a failed run still shows a full count. A stopped run has
        // returned earlier and does not get here.
        if (!failure.empty()) throw std::logic_error(failure);
    }
    // Independent of the number of steps; a test sets it to 0 for a calculation whose length is
    // not known in advance.
    int GetMaxCount() override { return maxCount; }

    // These plain fields are read by the worker, so they are to be set before Start. Only held and
    // release change hands during a run, which is why those two are atomic.
    int steps = 120;
    int maxCount = 120;
    int holdAt = -1;
    std::string failure;
    bool stopWhileHeld = true;
    std::atomic<bool> held{false};
    std::atomic<bool> release{false};
};

// Plain counters are enough because the tests drive both callbacks from the form's tick on their
// own thread.
class CountingCallBack : public VqSThCallBack {
public:
    void Update() override { ++updates; }
    void Finish() override
    {
        ++finishes;
        // Read inside the callback, so the test sees the outcome as a caller of Finish would, not
        // a value that settles later.
        outcome = GetSThControl()->GetOutcome();
    }
    int updates = 0;
    int finishes = 0;
    VqSThOutcome outcome;
};

// Polls with a limit of 20 seconds, so a run that hangs turns into a failed assertion. The
// condition is tested before the limit, so one that already holds succeeds at once.
bool WaitFor(const std::function<bool()>& done)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) return false;
        // Keeps the GUI alive during the wait. An enabled form timer could fire here and add ticks
        // of its own, which is why Run() switches it off.
        Application->ProcessMessages();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Reads through the global form pointer, so the form has to exist. The lines are the status, a
// blank one and the count.
std::vector<std::string> MemoLines()
{
    std::vector<std::string> lines;
    TStrings* memo = FMDlgSThCalc->Memo1->Lines();
    for (int i = 0; i < memo->Count(); ++i) lines.push_back(memo->Strings(i));
    return lines;
}

std::string Message(const std::function<void()>& f) { return vqtest::LogicErrorText(f, "(no exception)"); }

class SThControlTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        vcl::testing::Reset();
        owner = new TForm(Application);
        control = GetSThControl();
        // The control comes from a global accessor, so a run left over from an earlier test would
        // be met here.
        ASSERT_TRUE(control->IsNotRunning());
    }
    void TearDown() override
    {
        // A failed assertion may leave the worker held. It is released and waited for first,
        // because it works on the fixture's calc, which is about to be destroyed.
        calc.release.store(true);
        WaitFor([&] { return control->IsNotRunning(); });
        delete owner;  // takes the progress form with it
        // Deleting the form must also clear the global pointer, or the next test would start with
        // a dangling one.
        EXPECT_EQ(FMDlgSThCalc, nullptr);
        vcl::testing::Reset();
    }
    // The starting form's sequence of calls. The form's own 1 s timer is stopped; ticks are
    // given by hand.
    void Run()
    {
        // The setters and Clear refuse to work during a run, so everything is registered before
        // Start. Start needs the calculation, and afterwards the progress form exists.
        CheckCalcNotRunning(control);
        control->Clear();
        control->SetSThCalc(&calc);
        control->SetCallBack(&callback);
        control->SetOwner(owner);
        control->Start();
        ASSERT_NE(FMDlgSThCalc, nullptr);
        EXPECT_TRUE(FMDlgSThCalc->Timer1->Enabled());
        // The check above shows that Start switched the timer on. Off again, the number of updates
        // is exactly the number of Tick() calls.
        FMDlgSThCalc->Timer1->SetEnabled(false);
    }
    void Tick() { FMDlgSThCalc->Timer1Timer(nullptr); }

    TForm* owner = nullptr;
    VqSThControl* control = nullptr;
    GatedCalc calc;
    CountingCallBack callback;
};

}  // namespace

TEST_F(SThControlTest, ProgressCountersWhileRunningThenFinishedOnce)
{
    calc.holdAt = 37;
    Run();
    // Only once the worker is held does the count stay at 37; an earlier tick could show any
    // smaller value.
    ASSERT_TRUE(WaitFor([&] { return calc.held.load(); }));
    EXPECT_TRUE(control->IsRunning());
    EXPECT_EQ(control->GetOutcome().kind, VqSThOutcome::Running);
    Tick();
    EXPECT_EQ(MemoLines(), (std::vector<std::string>{"Running", "", "37/120"}));
    EXPECT_EQ(FMDlgSThCalc->ProgressBar1->Max(), 120);
    EXPECT_EQ(FMDlgSThCalc->ProgressBar1->Position(), 37);
    EXPECT_TRUE(FMDlgSThCalc->Button1->Visible());
    EXPECT_FALSE(FMDlgSThCalc->Button2->Visible());
    EXPECT_EQ(callback.updates, 1);
    EXPECT_EQ(callback.finishes, 0);

    calc.release.store(true);
    ASSERT_TRUE(WaitFor([&] { return control->IsFinished(); }));
    // Switched back on so that the finishing tick can be seen to switch it off, which is what
    // keeps Finish from being called again.
    FMDlgSThCalc->Timer1->SetEnabled(true);
    Tick();
    EXPECT_EQ(MemoLines(), (std::vector<std::string>{"Finished", "", "120/120"}));
    EXPECT_FALSE(FMDlgSThCalc->Timer1->Enabled());
    EXPECT_FALSE(FMDlgSThCalc->Button1->Visible());
    EXPECT_TRUE(FMDlgSThCalc->Button2->Visible());
    // The tick that shows the end calls Update once more and then Finish, hence two updates and
    // one finish.
    EXPECT_EQ(callback.updates, 2);
    EXPECT_EQ(callback.finishes, 1);
    EXPECT_EQ(callback.outcome.kind, VqSThOutcome::Finished);

    // OK only hides the form.
    FMDlgSThCalc->Show();
    FMDlgSThCalc->Button2Click(nullptr);
    ASSERT_NE(FMDlgSThCalc, nullptr);
    EXPECT_FALSE(FMDlgSThCalc->Visible());
}

TEST_F(SThControlTest, OpenEndedCalculationShowsTheCountAlone)
{
    calc.holdAt = 37;
    calc.maxCount = 0;
    Run();
    ASSERT_TRUE(WaitFor([&] { return calc.held.load(); }));
    Tick();
    // With a maximum of 0 the count stands alone, without a slash and a total.
    EXPECT_EQ(MemoLines(), (std::vector<std::string>{"Running", "", "37"}));
    EXPECT_EQ(FMDlgSThCalc->ProgressBar1->Max(), 0);
}

TEST_F(SThControlTest, ShortRunIsShownFinishedAtTheFirstTick)
{
    Run();
    // The wait pumps messages, but with the timer off nothing writes to the memo, so it is still
    // empty below.
    ASSERT_TRUE(WaitFor([&] { return control->IsFinished(); }));
    EXPECT_EQ(FMDlgSThCalc->Memo1->Lines()->Count(), 0);  // nothing shown before the tick
    Tick();
    EXPECT_EQ(MemoLines()[0], "Finished");
    EXPECT_EQ(callback.finishes, 1);
}

// A run that ends while a tick updates the form (here: during the callback's update) is called
// back only after a tick that showed its end.
TEST_F(SThControlTest, FinishFollowsAnUpdateThatShowedTheEnd)
{
    class EndingDuringUpdate : public VqSThCallBack {
    public:
        void Update() override
        {
            ++updates;
            // Only the first update ends the run. It then blocks until the control reports the
            // end, so the state changes between what the form has just shown and the rest of the
            // same tick.
            if (updates == 1) {
                calc->release.store(true);
                while (GetSThControl()->IsRunning()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        }
        void Finish() override
        {
            ++finishes;
            // Recorded inside Finish to prove the order: the form already shows "Finished" and its
            // OK button when the caller is told.
            firstLine = MemoLines()[0];
            okVisible = FMDlgSThCalc->Button2->Visible();
        }
        GatedCalc* calc = nullptr;
        int updates = 0, finishes = 0;
        std::string firstLine;
        bool okVisible = false;
    } ending;
    ending.calc = &calc;
    calc.holdAt = 4;
    // Only the release may end the hold, so the run ends inside the first update and nowhere else.
    calc.stopWhileHeld = false;
    // The sequence of Run() is repeated here because Run() registers the fixture's own callback.
    CheckCalcNotRunning(control);
    control->Clear();
    control->SetSThCalc(&calc);
    control->SetCallBack(&ending);
    control->SetOwner(owner);
    control->Start();
    FMDlgSThCalc->Timer1->SetEnabled(false);
    ASSERT_TRUE(WaitFor([&] { return calc.held.load(); }));

    Tick();  // shows "Running"; the run ends inside it
    // The run is over by now, but this tick displayed "Running", so the finish is left to the next
    // one.
    EXPECT_EQ(ending.finishes, 0);
    FMDlgSThCalc->Timer1->SetEnabled(true);
    Tick();
    EXPECT_EQ(ending.updates, 2);
    EXPECT_EQ(ending.finishes, 1);
    EXPECT_EQ(ending.firstLine, "Finished");
    EXPECT_TRUE(ending.okVisible);
    EXPECT_FALSE(FMDlgSThCalc->Timer1->Enabled());
}

// The forms name the two callback operations OnProgress and OnFinished.
TEST_F(SThControlTest, CallBackByTheFormsNames)
{
    // Overrides only the second pair of names, so the counts show that the tick reaches these
    // operations too.
    class FormCallBack : public VqSThCallBack {
    public:
        void OnProgress() override { ++progress; }
        void OnFinished() override { ++finished; }
        int progress = 0, finished = 0;
    } form;
    control->Clear();
    control->SetSThCalc(&calc);
    control->SetCallBack(&form);
    control->SetOwner(owner);
    control->Start();
    FMDlgSThCalc->Timer1->SetEnabled(false);
    ASSERT_TRUE(WaitFor([&] { return control->IsFinished(); }));
    Tick();
    EXPECT_EQ(form.progress, 1);
    EXPECT_EQ(form.finished, 1);
    // Called directly, the control passes the finish on again. That it normally happens once is
    // due to the tick, not to a guard in CallFinished.
    control->CallFinished();
    EXPECT_EQ(form.finished, 2);
}

TEST_F(SThControlTest, TerminateAsksAndStopsTheRun)
{
    calc.holdAt = 10;
    Run();
    ASSERT_TRUE(WaitFor([&] { return calc.held.load(); }));

    // The answer is queued before the click, because the click asks its question before it
    // returns.
    vcl::testing::answers().Button(mrNo);
    FMDlgSThCalc->Button1Click(nullptr);
    ASSERT_EQ(vcl::testing::asked().size(), 1u);
    EXPECT_EQ(vcl::testing::asked()[0].text, "Terminate calculation?");
    EXPECT_FALSE(control->IsTerminated());
    EXPECT_FALSE(calc.IsStopped());

    // Answered No while the thread waits with its own stop test: still running.
    Tick();
    EXPECT_EQ(MemoLines()[0], "Running");

    vcl::testing::answers().Button(mrYes);
    FMDlgSThCalc->Button1Click(nullptr);
    EXPECT_TRUE(control->IsTerminated());
    // The stop request ends the hold, and the test at the top of the next step returns before
    // another increment. The count therefore stays at 10.
    ASSERT_TRUE(WaitFor([&] { return control->IsFinished(); }));
    Tick();
    EXPECT_EQ(MemoLines(), (std::vector<std::string>{"Terminated", "", "10/120"}));
    EXPECT_EQ(callback.finishes, 1);
    EXPECT_EQ(callback.outcome.kind, VqSThOutcome::Cancelled);

    // After the run Terminate does nothing; "Terminated" stays until the next Clear.
    vcl::testing::answers().Button(mrYes);
    FMDlgSThCalc->Button1Click(nullptr);
    Tick();
    EXPECT_EQ(MemoLines()[0], "Terminated");
    // Clear resets both the termination flag and the outcome, so the next run does not start out
    // as terminated.
    control->Clear();
    EXPECT_FALSE(control->IsTerminated());
    EXPECT_EQ(control->GetOutcome().kind, VqSThOutcome::Idle);
}

TEST_F(SThControlTest, TerminatingIsShownWhileTheRunStillGoes)
{
    // The calculation reaches its next stop test only after the release.
    calc.holdAt = 5;
    calc.stopWhileHeld = false;
    Run();
    ASSERT_TRUE(WaitFor([&] { return calc.held.load(); }));
    // Terminate on the control asks no question; that belongs to the form's button. It only
    // requests the stop, and the held worker keeps running until it is released.
    control->Terminate();
    EXPECT_TRUE(control->IsTerminated());
    EXPECT_TRUE(calc.IsStopped());
    Tick();
    EXPECT_EQ(MemoLines(), (std::vector<std::string>{"Terminating....", "", "5/120"}));
    EXPECT_TRUE(FMDlgSThCalc->Button1->Visible());
    calc.release.store(true);
    ASSERT_TRUE(WaitFor([&] { return control->IsFinished(); }));
    Tick();
    // A run that ends after a stop request counts as cancelled, not as finished.
    EXPECT_EQ(MemoLines()[0], "Terminated");
    EXPECT_EQ(control->GetOutcome().kind, VqSThOutcome::Cancelled);
}

TEST_F(SThControlTest, FailureIsReportedAsFailure)
{
    calc.failure = "MUFFINTIN POTENTIAL IS TOO LARGE";
    Run();
    ASSERT_TRUE(WaitFor([&] { return control->IsFinished(); }));
    Tick();
    // The text of the exception takes the place of the status. The full count of 120/120 comes
    // from the failure being thrown after the last step.
    EXPECT_EQ(MemoLines(), (std::vector<std::string>{"MUFFINTIN POTENTIAL IS TOO LARGE", "", "120/120"}));
    EXPECT_EQ(callback.finishes, 1);
    EXPECT_EQ(callback.outcome.kind, VqSThOutcome::Failed);
    EXPECT_EQ(callback.outcome.message, "MUFFINTIN POTENTIAL IS TOO LARGE");
    EXPECT_TRUE(vcl::testing::asked().empty());  // no message box from the worker
}

TEST_F(SThControlTest, OneRunAtATime)
{
    calc.holdAt = 3;
    Run();
    ASSERT_TRUE(WaitFor([&] { return calc.held.load(); }));
    // Kept to show that the refused Start below neither replaces nor closes the form of the
    // running calculation.
    TFMDlgSThCalc* dialog = FMDlgSThCalc;
    GatedCalc other;
    CountingCallBack otherCallback;
    const std::string busy = "Calc thread is already running";
    EXPECT_EQ(Message([&] { CheckCalcNotRunning(control); }), busy);
    EXPECT_EQ(Message([&] { control->SetSThCalc(&other); }), busy);
    EXPECT_EQ(Message([&] { control->SetCallBack(&otherCallback); }), busy);
    EXPECT_EQ(Message([&] { control->SetOwner(nullptr); }), busy);
    EXPECT_EQ(Message([&] { control->Clear(); }), busy);
    // Start has a message of its own; the setters, Clear and the check share the other one.
    EXPECT_EQ(Message([&] { control->Start(); }), "Other calculation is running");
    EXPECT_EQ(FMDlgSThCalc, dialog);
    // The refused calls must leave the registration as it was, since the worker is still using
    // calc.
    EXPECT_EQ(control->GetSThCalc(), &calc);

    calc.release.store(true);
    ASSERT_TRUE(WaitFor([&] { return control->IsFinished(); }));
    // The end of the run alone lifts the refusal; no Clear is needed in between.
    EXPECT_NO_THROW(CheckCalcNotRunning(control));
}

TEST_F(SThControlTest, StartNeedsACalculationAndDialogServicesNeedTheDialog)
{
    control->Clear();
    // Clear has dropped the registered calculation, so Start refuses, and the counts below read 0
    // without one.
    EXPECT_EQ(Message([&] { control->Start(); }), "SThCalc is not registered");
    EXPECT_EQ(control->GetCount(), 0);
    EXPECT_EQ(control->GetMaxCount(), 0);
    // The pointer may already be null, which delete accepts. The services below must then report
    // an error and not reach through a missing form.
    delete FMDlgSThCalc;
    ASSERT_EQ(FMDlgSThCalc, nullptr);
    EXPECT_EQ(Message([] { SetDlgSThCalcRunning(); }), "Error");
    EXPECT_EQ(Message([] { SetDlgSThCalcFinished(); }), "Error");
    EXPECT_EQ(Message([] { SetDlgSThCalcStatus({"a"}, 1, 2); }), "Error");
    EXPECT_EQ(Message([] { CloseDlgSThCalc(); }), "Error");
}

TEST_F(SThControlTest, ProgressFormLayout)
{
    Run();
    ASSERT_TRUE(WaitFor([&] { return control->IsFinished(); }));
    TFMDlgSThCalc* f = FMDlgSThCalc;
    EXPECT_EQ(f->Caption(), "Progress");
    EXPECT_EQ(f->ClientWidth(), 248);
    EXPECT_EQ(f->ClientHeight(), 171);
    EXPECT_EQ(f->Button1->Caption(), "中断(Terminate)");
    EXPECT_EQ(f->Button2->Caption(), "OK");
    EXPECT_EQ(f->Memo1->Align(), alClient);
    EXPECT_TRUE(f->Memo1->ReadOnly());
    EXPECT_EQ(f->ProgressBar1->Height(), 16);
    EXPECT_EQ(f->Panel1->Height(), 38);
    EXPECT_EQ(f->Timer1->Interval(), 1000);
    EXPECT_EQ(f->Owner(), owner);
    // Without border icons the title bar offers no close button, which leaves the form's own
    // buttons to control it.
    EXPECT_EQ(f->BorderIcons(), 0u);
    EXPECT_EQ(f->Position(), poMainFormCenter);
    EXPECT_EQ(f->Memo1->BorderStyle(), bsNone);
    EXPECT_EQ(f->ProgressBar1->Align(), alBottom);
    EXPECT_EQ(f->Panel1->Align(), alBottom);
    // Panel at the very bottom, the bar above it, the memo over the rest.
    EXPECT_EQ(f->Panel1->Top(), 171 - 38);
    // 171 - 38 - 16 = 117: the bar starts where the memo, 117 high, ends, and the panel follows at
    // 133.
    EXPECT_EQ(f->ProgressBar1->Top(), 171 - 38 - 16);
    EXPECT_EQ(f->Memo1->Height(), 171 - 38 - 16);
    // The buttons overlap, one spanning 64 to 169 and the other 80 to 155. That works because one
    // is hidden while the other is shown.
    struct Bounds {
        TButton* button;
        int left, top, width, height;
    } buttons[] = {{f->Button1, 64, 8, 105, 25}, {f->Button2, 80, 8, 75, 25}};
    for (const Bounds& b : buttons) {
        EXPECT_EQ(b.button->Parent(), f->Panel1) << b.button->Caption();
        EXPECT_EQ(b.button->Left(), b.left) << b.button->Caption();
        EXPECT_EQ(b.button->Top(), b.top) << b.button->Caption();
        EXPECT_EQ(b.button->Width(), b.width) << b.button->Caption();
        EXPECT_EQ(b.button->Height(), b.height) << b.button->Caption();
    }
    // The owner form's window owns the progress form's window.
    ASSERT_NE(f->Widget(), nullptr);
    EXPECT_EQ(f->Widget()->parentWidget(), owner->Widget());

    // A new form's timer waits for ShowDlgSThCalc.
    TFMDlgSThCalc* fresh = new TFMDlgSThCalc(owner);
    EXPECT_FALSE(fresh->Timer1->Enabled());
    EXPECT_EQ(FMDlgSThCalc, fresh);
    delete fresh;
    EXPECT_EQ(FMDlgSThCalc, nullptr);
}

TEST_F(SThControlTest, TerminateQuestionIsAnInformationBoxWithYesAndNo)
{
    // The run has to be held, since the button asks nothing once the calculation is over. Answered
    // No, it stays held until TearDown releases it.
    calc.holdAt = 2;
    Run();
    ASSERT_TRUE(WaitFor([&] { return calc.held.load(); }));
    vcl::testing::answers().Button(mrNo);
    FMDlgSThCalc->Button1Click(nullptr);
    ASSERT_EQ(vcl::testing::asked().size(), 1u);
    EXPECT_EQ(vcl::testing::asked()[0].text, "Terminate calculation?");
    EXPECT_EQ(vcl::testing::asked()[0].dlgType, mtInformation);
    EXPECT_EQ(vcl::testing::asked()[0].buttons, static_cast<unsigned>(mbYes | mbNo));
}
