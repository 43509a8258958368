/*
 * Runs the multiple-scattering calculation on a self-deleting worker thread. The thread registers
 * in a global pointer when constructed; the calculation polls the cancel callback, which reads the
 * stop flag through that pointer, and the pointer is cleared when the work ends.
 */
#include "zorv2/engine/ThreadCalculation.h"

#include <chrono>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "zorv2/engine/VqDoc.h"
#include "zorv2/engine/VqMultipleScattering.h"

std::atomic<VqThreadCalculation*> RunningScatteringThread{nullptr};

namespace {

// Orders a form's Terminate through the pointer, the callback's look at the flag and the
// clearing of the pointer; the object itself is deleted only after its pointer is cleared.
std::mutex& RunningLock()
{
    static std::mutex m;
    return m;
}

void ClearRunning(VqThreadCalculation* self)
{
    std::lock_guard lock(RunningLock());
    VqThreadCalculation* expected = self;
    RunningScatteringThread.compare_exchange_strong(expected, nullptr);
}

}  // namespace

VqThreadCalculation::VqThreadCalculation(bool createSuspended) : VqThread(createSuspended)
{
    SetFreeOnTerminate(true);
    SetPriority(tpNormal);
    std::lock_guard lock(RunningLock());
    RunningScatteringThread = this;
}

// Normally DoExecute has already cleared the pointer, and a new thread may have registered since;
// the comparison in ClearRunning then leaves the new entry alone. The call matters for a thread
// destroyed without having run.
VqThreadCalculation::~VqThreadCalculation() { ClearRunning(this); }

void VqThreadCalculation::DoExecute()
{
    struct Clear {
        VqThreadCalculation* self;
        ~Clear() { ClearRunning(self); }
    } clearOnExit{this};
    try {
        VqNotifyTerminateThreadCalculation cancel;
        VqDoc* doc = GetDoc();
        CalculateMultipleScattering(*doc->GetScattering(), cancel, *doc->GetCluster(),
                                    *doc->GetFinalState(), *doc->GetScatteringPhaseShift(),
                                    *doc->GetScattering());
    } catch (const std::logic_error& e) {
        ShowExceptionMessage(e);
    } catch (...) {
        // Exceptions not derived from std::logic_error, such as std::bad_alloc or
        // std::runtime_error, arrive here and lose their own text.
        ShowExceptionMessage(std::logic_error("Undefined err"));
    }
}

void TerminateRunningScatteringThread()
{
    std::lock_guard lock(RunningLock());
    if (VqThreadCalculation* t = RunningScatteringThread.load()) t->Terminate();
}

bool VqNotifyTerminateThreadCalculation::IsTerminated()
{
    // Sleeps before taking the lock, so a stop request is not held up. The pause adds up: 100
    // queries cost at least one second.
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::lock_guard lock(RunningLock());
    VqThreadCalculation* t = RunningScatteringThread.load();
    return t == nullptr || t->Terminated();
}
