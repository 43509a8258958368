// The entry object of the ZorvFluor plug-in library. GetPexaDLLFunc00 (ZorvFluorexport.cpp) hands
// the host the library's one static VqPexaDLLFuncImpl; the plug-in lives in its main window.
#pragma once

#include "vq_lib/vq_lib_pexa.h"

namespace zorvfluor {

class VqPexaDLLFuncImpl : public VqPexaDLLFunc00 {
public:
    constexpr VqPexaDLLFuncImpl() = default;

    void Init() override;
    // Deletes the main window (and the sub-windows it owns) when there is one. During a hologram
    // run it only stops the run: the windows stay for the run's handler to return into.
    void Release() override;
    int GetCount() override;
    const char* GetName(int index, int kind) override;
    // Creates the main window on first use, owned by owner, then runs it; never throws.
    void Run(int index, VqPexaHost* host, TWinControl* owner) override;
    int WantsEvent(int type) override;
    void OnHostNotify(int a, int b) override;
    void OnWindowChanged(int window, VqPexaHost* host) override;
};

VqPexaDLLFuncImpl& Entry();

}  // namespace zorvfluor
