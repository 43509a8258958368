// The single-calculation control: one registered long calculation at a time runs on a worker
// thread while the progress form (MDlgSThCalc) polls its counters once a second and calls back
// the form that started it. A starting form calls, in this order: CheckCalcNotRunning,
// Clear, SetSThCalc, SetCallBack, SetOwner, Start; it reads the results in its callback's Finish
// after asking GetOutcome whether the run completed.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

class TForm;

// A long calculation: counts its steps, tests its stop flag once per step.
class VqSThCalc {
public:
    VqSThCalc() { Reset(); }
    VqSThCalc(const VqSThCalc& other) : Count(other.Count.load()), Stopped(other.Stopped.load()) {}
    VqSThCalc& operator=(const VqSThCalc& other)
    {
        Count.store(other.Count.load());
        Stopped.store(other.Stopped.load());
        return *this;
    }
    virtual ~VqSThCalc() = default;

    virtual int GetCount() { return Count.load(); }
    virtual void Calculate() = 0;
    // Steps of a complete run; 0 when that number is open in advance.
    virtual int GetMaxCount() = 0;
    // May put one status line into text; the base leaves it unchanged.
    virtual void GetStatusText(std::string& text);

    void Reset()
    {
        ClearCount();
        Stopped.store(false);
    }
    void ClearCount() { Count.store(0); }
    void IncrementCount() { Count.fetch_add(1); }
    void Stop() { Stopped.store(true); }
    bool IsStopped() const { return Stopped.load(); }

private:
    std::atomic<int32_t> Count{0};    // written by the worker, read by the progress timer
    std::atomic<bool> Stopped{false};  // written by the GUI thread, read by the worker
};

// Given by the form that starts a run; both operations run on the GUI thread. The forms know
// them as OnProgress and OnFinished: a callback overrides either name of each, and the control
// calls Update and Finish.
class VqSThCallBack {
public:
    virtual ~VqSThCallBack() = default;
    virtual void Update() { OnProgress(); }  // at every status update
    virtual void Finish() { OnFinished(); }  // once, when the run has ended
    virtual void OnProgress() {}
    virtual void OnFinished() {}
};

// How the last run ended. A form publishes its result only for Finished.
struct VqSThOutcome {
    enum Kind { Idle, Running, Finished, Cancelled, Failed };
    Kind kind = Idle;
    std::string message;  // Failed: the failure's text
};

class VqSThControlCustom {
public:
    virtual ~VqSThControlCustom() = default;
    virtual void SetSThCalc(VqSThCalc* calc) = 0;
    virtual void Start() = 0;
    virtual void Terminate() = 0;
    virtual bool IsRunning() = 0;
    virtual bool IsNotRunning() = 0;
    virtual bool IsTerminated() = 0;
    virtual int GetMaxCount() = 0;
    virtual int GetCount() = 0;
    virtual void GetStatusText(std::string& text) = 0;
    virtual void SetCallBack(VqSThCallBack* callback) = 0;
};

class VqSThControl : public VqSThControlCustom {
public:
    // Registering, clearing and setting the owner throw "Calc thread is already running" during
    // a run.
    void SetSThCalc(VqSThCalc* calc) override;
    // "SThCalc is not registered" without a calculation, "Other calculation is running" during a
    // run; else resets the calculation, starts the worker and shows the progress form.
    void Start() override;
    // During a run: terminated flag and the calculation's stop flag.
    void Terminate() override;
    bool IsRunning() override;
    bool IsNotRunning() override { return !IsRunning(); }
    bool IsTerminated() override { return Terminated.load(); }
    int GetMaxCount() override;
    int GetCount() override;
    void GetStatusText(std::string& text) override;
    void SetCallBack(VqSThCallBack* callback) override;

    void Clear();
    void SetOwner(TForm* owner);
    // Shows the status lines in the progress form and calls the callback's Update.
    void UpdateStatus();
    bool IsFinished() { return !IsRunning(); }
    // The callback's Finish, when one is registered (CallFinished is the same operation).
    void NotifyFinished();
    void CallFinished() { NotifyFinished(); }

    // The end of the last run: Running while it runs; Finished, Cancelled (the stop flag was
    // raised) or Failed (the calculation threw, with its text) after it.
    VqSThOutcome GetOutcome() const;

    VqSThCalc* GetSThCalc() const { return Calc; }
    TForm* GetOwner() const { return Owner; }

private:
    friend class VqThreadCalc;
    void SetOutcome(VqSThOutcome::Kind kind, const std::string& message);

    VqSThCalc* Calc = nullptr;         // not owned
    VqSThCallBack* CallBack = nullptr;  // not owned
    TForm* Owner = nullptr;             // not owned
    std::atomic<bool> Terminated{false};

    mutable std::mutex OutcomeMutex;
    VqSThOutcome Outcome;
};

// The one control of the library (built on first use).
VqSThControl* GetSThControl();

// Throws std::logic_error "Calc thread is already running" while the control runs a calculation.
void CheckCalcNotRunning(VqSThControlCustom* control);
