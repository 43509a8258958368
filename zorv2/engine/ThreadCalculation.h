// The scattering worker thread: the multiple-scattering calculation over the document's
// clusters, emitted waves and phase shifts into its scattering part, at normal priority. Its
// cancel callback sleeps 10 ms before every answer.
#pragma once

#include <atomic>

#include "vq_lib/vq_lib_builder.h"
#include "zorv2/engine/VqNotifyTerminate.h"

class VqThreadCalculation : public VqThread {
public:
    // Starts once constructed (createSuspended false) and deletes itself when done.
    explicit VqThreadCalculation(bool createSuspended);
    ~VqThreadCalculation() override;

protected:
    void DoExecute() override;
};

// The running scattering thread, null when none; set by the constructor, cleared when its work
// ends (only while it still names that thread).
extern std::atomic<VqThreadCalculation*> RunningScatteringThread;

// Terminate of the running thread, if any; never overlaps the thread's self-deletion.
void TerminateRunningScatteringThread();

// True when no scattering thread runs or the running one has been told to stop.
class VqNotifyTerminateThreadCalculation : public VqNotifyTerminate {
public:
    bool IsTerminated() override;
};
