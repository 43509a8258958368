/*
 * Runs one registered calculation at a time on a self-freeing worker thread and reports its state
 * to a dialog. The owner registers the calculation and calls Start; the worker runs it, records
 * the outcome and then clears RunningCalcThread, the pointer that IsRunning tests. UpdateStatus
 * reads that state and passes it to the dialog and the callback. The setters refuse to work during
 * a run, because the worker uses the registered object without a lock.
 */
#include "zorv2/engine/VqSThCalc.h"

#include <stdexcept>
#include <vector>

#include "vq_lib/vq_lib_builder.h"
#include "zorv2/engine/MDlgSThCalc.h"

// The worker of the control: runs the registered calculation once and frees itself.
class VqThreadCalc : public VqThread {
public:
    explicit VqThreadCalc(bool createSuspended);
    ~VqThreadCalc() override;

protected:
    void DoExecute() override;

private:
    void ClearRunning();
};

namespace {
// The running worker, null when none. Set at construction, cleared when its work ends; a
// finishing worker clears it only while it still names that worker.
std::atomic<VqThreadCalc*> RunningCalcThread{nullptr};
}  // namespace

VqThreadCalc::VqThreadCalc(bool createSuspended) : VqThread(createSuspended)
{
    // Set already in the constructor, so IsRunning is true before the thread begins and a second
    // Start is refused.
    RunningCalcThread.store(this);
    SetPriority(tpIdle);
    // The thread deletes itself when it ends, so no one may keep a pointer to use afterwards;
    // Start keeps none.
    SetFreeOnTerminate(true);
}

VqThreadCalc::~VqThreadCalc() { ClearRunning(); }

void VqThreadCalc::ClearRunning()
{
    // A failed exchange overwrites its first argument, hence the local copy of this. DoExecute and
    // the destructor both come here; the second call changes nothing.
    VqThreadCalc* self = this;
    RunningCalcThread.compare_exchange_strong(self, nullptr);
}

void VqThreadCalc::DoExecute()
{
    VqThreadCalc* none = nullptr;
    // Takes the pointer only if it is empty; normally the constructor has set it and this has no
    // effect.
    RunningCalcThread.compare_exchange_strong(none, this);
    VqSThControl* control = GetSThControl();
    // The outcome is recorded before the running pointer is cleared, so whoever sees the run
    // ended also sees how it ended.
    try {
        VqSThCalc* calc = control->GetSThCalc();
        if (calc == nullptr) throw std::logic_error("SThCalc_ is NULL");
        calc->Calculate();
        control->SetOutcome(calc->IsStopped() ? VqSThOutcome::Cancelled : VqSThOutcome::Finished, "");
    } catch (const std::exception& e) {
        control->SetOutcome(VqSThOutcome::Failed, e.what());
    } catch (const char* text) {
        control->SetOutcome(VqSThOutcome::Failed, text ? text : "Error");
    } catch (...) {
        control->SetOutcome(VqSThOutcome::Failed, "Error");
    }
    ClearRunning();
}

void VqSThCalc::GetStatusText(std::string&) {}

void CheckCalcNotRunning(VqSThControlCustom* control)
{
    if (control->IsRunning()) throw std::logic_error("Calc thread is already running");
}

VqSThControl* GetSThControl()
{
    // Created at the first call and kept until the program ends, so the returned address stays
    // valid.
    static VqSThControl control;
    return &control;
}

void VqSThControl::SetSThCalc(VqSThCalc* calc)
{
    CheckCalcNotRunning(this);
    Calc = calc;
}

void VqSThControl::SetCallBack(VqSThCallBack* callback)
{
    CheckCalcNotRunning(this);
    CallBack = callback;
}

void VqSThControl::Clear()
{
    CheckCalcNotRunning(this);
    Calc = nullptr;
    CallBack = nullptr;
    Owner = nullptr;
    Terminated.store(false);
    SetOutcome(VqSThOutcome::Idle, "");
}

void VqSThControl::SetOwner(TForm* owner)
{
    CheckCalcNotRunning(this);
    Owner = owner;
}

void VqSThControl::Start()
{
    if (Calc == nullptr) throw std::logic_error("SThCalc is not registered");
    if (IsRunning()) throw std::logic_error("Other calculation is running");
    Calc->Reset();
    // Set before the worker starts; later it could overwrite the outcome of a very short
    // calculation.
    SetOutcome(VqSThOutcome::Running, "");
    // Construction is complete here, so the worker may start at once.
    (new VqThreadCalc(false))->Start();
    ShowDlgSThCalc(Owner);
    InitDlgSThCalc();
}

void VqSThControl::Terminate()
{
    if (RunningCalcThread.load() == nullptr) return;
    Terminated.store(true);
    if (Calc) Calc->Stop();
}

bool VqSThControl::IsRunning() { return RunningCalcThread.load() != nullptr; }

int VqSThControl::GetMaxCount() { return Calc ? Calc->GetMaxCount() : 0; }

int VqSThControl::GetCount() { return Calc ? Calc->GetCount() : 0; }

void VqSThControl::GetStatusText(std::string& text)
{
    if (Calc) Calc->GetStatusText(text);
}

void VqSThControl::UpdateStatus()
{
    if (Calc == nullptr) return;
    // Read once and before the outcome: if the run has ended here, GetOutcome below already
    // returns its final result.
    const bool running = IsRunning();
    if (!running) SetDlgSThCalcFinished();

    std::string first = running ? "Running" : "Finished";
    if (IsTerminated()) first = running ? "Terminating...." : "Terminated";
    if (!running) {
        const VqSThOutcome outcome = GetOutcome();
        // A failure takes precedence over Terminated, and its message becomes the first line.
        if (outcome.kind == VqSThOutcome::Failed) first = outcome.message.empty() ? "Failed" : outcome.message;
    }

    std::string second;
    GetStatusText(second);

    const int n = GetCount();
    const int m = GetMaxCount();
    std::string third = std::to_string(n);
    // Gives "3/10" for count 3 of 10, and just "3" when the maximum is 0.
    if (m > 0) third += "/" + std::to_string(m);

    SetDlgSThCalcStatus({first, second, third}, n, m);
    if (CallBack) CallBack->Update();
}

void VqSThControl::NotifyFinished()
{
    if (CallBack) CallBack->Finish();
}

VqSThOutcome VqSThControl::GetOutcome() const
{
    // Returns a copy made under the lock, since the worker may be replacing the message string
    // meanwhile.
    std::lock_guard lock(OutcomeMutex);
    return Outcome;
}

void VqSThControl::SetOutcome(VqSThOutcome::Kind kind, const std::string& message)
{
    std::lock_guard lock(OutcomeMutex);
    Outcome.kind = kind;
    Outcome.message = message;
}
