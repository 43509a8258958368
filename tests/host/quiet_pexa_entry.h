// The base of the test plug-ins: an entry whose every call does nothing, so that a test plug-in
// overrides only the calls it is about.
#pragma once

#include "vq_lib/vq_lib_pexa.h"

namespace hosttest {

class QuietPexaEntry : public VqPexaDLLFunc00 {
public:
    void Init() override {}
    void Release() override {}
    int GetCount() override { return 0; }
    const char* GetName(int, int) override { return ""; }
    void Run(int, VqPexaHost*, TWinControl*) override {}
    int WantsEvent(int) override { return 0; }
    void OnHostNotify(int, int) override {}
    void OnWindowChanged(int, VqPexaHost*) override {}
};

}  // namespace hosttest
