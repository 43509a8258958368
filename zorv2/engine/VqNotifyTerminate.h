// The cancel callback of the long engine calculations: they ask it at their own checkpoints
// whether to stop; the caller decides the answer (its thread, or never).
#pragma once

class VqNotifyTerminate {
public:
    // True when the calculation must stop now.
    virtual bool IsTerminated() = 0;

protected:
    ~VqNotifyTerminate() = default;
};

// Never asks to stop (synchronous runs of the test panel).
class VqNotifyTerminateDummy : public VqNotifyTerminate {
public:
    bool IsTerminated() override;
};
