// The phase-shift worker thread: the phase shifts of every element of the document's potential
// map at every kinetic energy of its kinetic-energy part, at idle priority. Failures end up in
// the phase-shift part's error text; nothing is shown.
#pragma once

#include <atomic>

#include "vq_lib/vq_lib_builder.h"
#include "zorv2/engine/VqNotifyTerminate.h"

class VqThreadCalcPhaseShift : public VqThread {
public:
    // Starts once constructed (createSuspended false) and deletes itself when done.
    explicit VqThreadCalcPhaseShift(bool createSuspended);
    ~VqThreadCalcPhaseShift() override;

protected:
    void DoExecute() override;
};

// The running phase-shift thread, null when none; set by the constructor, cleared by the
// destructor (only while it still names that thread).
extern std::atomic<VqThreadCalcPhaseShift*> RunningPhaseShiftThread;

// Terminate of the running thread, if any; never overlaps the thread's self-deletion.
void TerminateRunningPhaseShiftThread();

// True when no phase-shift thread runs or the running one has been told to stop.
class VqNotifyTerminateThreadCalcPhaseShift : public VqNotifyTerminate {
public:
    bool IsTerminated() override;
};
