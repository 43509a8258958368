// The hologram-pattern and convolution worker threads: Calculate of a pattern document with the
// document's scattering part, and the convolution of its layer 0, each at idle priority. The
// hologram form starts a kind only while its running pointer is null and takes the pointer's
// return to null as the end of the job.
#pragma once

#include <atomic>

#include "vq_lib/vq_lib_builder.h"
#include "zorv2/engine/VqNotifyTerminate.h"

class VqDocPattern;

class TThreadCalcHologramPattern : public VqThread {
public:
    // Starts once constructed and deletes itself when done; the pattern is not owned.
    explicit TThreadCalcHologramPattern(VqDocPattern* pattern);

protected:
    void DoExecute() override;

private:
    VqDocPattern* Pattern;
};

class TThreadCalcConvolution : public VqThread {
public:
    explicit TThreadCalcConvolution(VqDocPattern* pattern);

protected:
    void DoExecute() override;

private:
    VqDocPattern* Pattern;
};

// Set by the constructor, cleared when DoExecute ends (every way out).
extern std::atomic<TThreadCalcHologramPattern*> RunningHologramThread;
extern std::atomic<TThreadCalcConvolution*> RunningConvolutionThread;

// Terminate of the running thread, if any; never overlaps the thread's self-deletion.
void TerminateRunningHologramThread();
void TerminateRunningConvolutionThread();

// True when no such thread runs or the running one has been told to stop.
class VqNotifyTerminateThreadCalcHologramPattern : public VqNotifyTerminate {
public:
    bool IsTerminated() override;
};

class VqNotifyTerminateThreadCalcConvolution : public VqNotifyTerminate {
public:
    bool IsTerminated() override;
};
