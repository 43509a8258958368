/*
 * Runs the pattern calculation and the convolution on worker threads that register themselves in
 * one global pointer per kind. Stop requests and the cancel callbacks both go through that
 * pointer, not through a particular thread, so at most one thread of a kind should exist at a
 * time. A single mutex covers both kinds and is held only for short pointer operations, never
 * during a calculation.
 */
#include "zorv2/engine/ThreadCalcHologramPattern_Kelvo.h"

#include <mutex>
#include <stdexcept>

#include "zorv2/engine/VqDoc.h"
#include "zorv2/engine/VqDocPattern.h"

std::atomic<TThreadCalcHologramPattern*> RunningHologramThread{nullptr};
std::atomic<TThreadCalcConvolution*> RunningConvolutionThread{nullptr};

namespace {

// Guards a test of a running pointer followed by a call on the thread against the thread's
// clearing of the pointer before it deletes itself.
std::mutex& RunningLock()
{
    static std::mutex m;
    return m;
}

// The pointer is cleared only if it still names self; if another thread has registered since, the
// comparison fails and that entry stays. The copy in expected is needed because a failed exchange
// overwrites it.
template <class T>
void ClearRunning(std::atomic<T*>& running, T* self)
{
    std::lock_guard lock(RunningLock());
    T* expected = self;
    running.compare_exchange_strong(expected, nullptr);
}

template <class T>
struct RunningClearer {
    std::atomic<T*>& running;
    T* self;
    ~RunningClearer() { ClearRunning(running, self); }
};

// A pattern thread frees itself when done, runs at idle priority and is the running one from
// its construction on.
template <class T>
void StartAsRunning(std::atomic<T*>& running, T* self)
{
    // Set before the thread starts to run, since a thread that has finished could no longer be
    // told to free itself.
    self->SetFreeOnTerminate(true);
    self->SetPriority(tpIdle);
    std::lock_guard lock(RunningLock());
    running = self;
}

// The lock keeps t alive during the call: the thread must take the same lock to clear the pointer
// before it can delete itself.
template <class T>
bool AskTerminated(std::atomic<T*>& running)
{
    std::lock_guard lock(RunningLock());
    T* t = running.load();
    return t == nullptr || t->Terminated();
}

}  // namespace

TThreadCalcHologramPattern::TThreadCalcHologramPattern(VqDocPattern* pattern)
    : VqThread(false), Pattern(pattern)
{
    StartAsRunning(RunningHologramThread, this);
}

void TThreadCalcHologramPattern::DoExecute()
{
    // Declared outside the try block, so the pointer is cleared after a failure has been passed to
    // ShowExceptionMessage, not before.
    RunningClearer<TThreadCalcHologramPattern> clearer{RunningHologramThread, this};
    try {
        VqNotifyTerminateThreadCalcHologramPattern cancel;
        Pattern->Calculate(cancel, *GetDoc()->GetScattering());
    } catch (const std::logic_error& e) {
        ShowExceptionMessage(e);
    }
}

TThreadCalcConvolution::TThreadCalcConvolution(VqDocPattern* pattern)
    : VqThread(false), Pattern(pattern)
{
    StartAsRunning(RunningConvolutionThread, this);
}

void TThreadCalcConvolution::DoExecute()
{
    {
        // The cancel callback reads this pointer, so it has to name this thread before the
        // convolution first asks.
        std::lock_guard lock(RunningLock());
        RunningConvolutionThread = this;
    }
    RunningClearer<TThreadCalcConvolution> clearer{RunningConvolutionThread, this};
    try {
        VqNotifyTerminateThreadCalcConvolution cancel;
        CalcPatternConvolution(*Pattern, cancel);
    } catch (const std::logic_error& e) {
        ShowExceptionMessage(e);
    }
}

void TerminateRunningHologramThread()
{
    std::lock_guard lock(RunningLock());
    if (TThreadCalcHologramPattern* t = RunningHologramThread.load()) t->Terminate();
}

void TerminateRunningConvolutionThread()
{
    std::lock_guard lock(RunningLock());
    if (TThreadCalcConvolution* t = RunningConvolutionThread.load()) t->Terminate();
}

bool VqNotifyTerminateThreadCalcHologramPattern::IsTerminated()
{
    return AskTerminated(RunningHologramThread);
}

bool VqNotifyTerminateThreadCalcConvolution::IsTerminated()
{
    return AskTerminated(RunningConvolutionThread);
}
