/*
 * Computes the document's phase shifts on a self-deleting worker thread that can be stopped
 * through a global pointer. The constructor registers the thread and the destructor removes it, so
 * the pointer stays set for the whole life of the object, beyond the end of DoExecute. Stop
 * requests and the cancel callback use the pointer under the same mutex.
 */
#include "zorv2/engine/ThreadCalcPhaseShift.h"

#include <mutex>

#include "zorv2/engine/VqDoc.h"
#include "zorv2/engine/VqScatteringPhaseShift.h"

std::atomic<VqThreadCalcPhaseShift*> RunningPhaseShiftThread{nullptr};

namespace {

std::mutex& RunningLock()
{
    static std::mutex m;
    return m;
}

}  // namespace

VqThreadCalcPhaseShift::VqThreadCalcPhaseShift(bool createSuspended) : VqThread(createSuspended)
{
    SetFreeOnTerminate(true);
    SetPriority(tpIdle);
    std::lock_guard lock(RunningLock());
    RunningPhaseShiftThread = this;
}

VqThreadCalcPhaseShift::~VqThreadCalcPhaseShift()
{
    // The destructor waits here while another thread is inside Terminate or Terminated, so neither
    // call can meet a destroyed object.
    std::lock_guard lock(RunningLock());
    VqThreadCalcPhaseShift* expected = this;
    RunningPhaseShiftThread.compare_exchange_strong(expected, nullptr);
}

void VqThreadCalcPhaseShift::DoExecute()
{
    try {
        VqNotifyTerminateThreadCalcPhaseShift cancel;
        VqDoc* doc = GetDoc();
        CalculatePhaseShifts(*doc->GetScatteringPhaseShift(), cancel, *doc->GetKineticEnergy(),
                             *doc->GetMapAPotential());
    } catch (...) {
        // The calculation reports its failures through the phase-shift part.
    }
}

void TerminateRunningPhaseShiftThread()
{
    std::lock_guard lock(RunningLock());
    if (VqThreadCalcPhaseShift* t = RunningPhaseShiftThread.load()) t->Terminate();
}

bool VqNotifyTerminateThreadCalcPhaseShift::IsTerminated()
{
    std::lock_guard lock(RunningLock());
    VqThreadCalcPhaseShift* t = RunningPhaseShiftThread.load();
    return t == nullptr || t->Terminated();
}
