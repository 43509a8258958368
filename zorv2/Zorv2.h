// The entry object of the Zorv2 plug-in library. GetPexaDLLFunc00 (vq_lib_pexa.h) hands the host
// the library's one static VqPexaDLLFuncImpl; the plug-in itself lives in its main menu form.
#pragma once

#include "vq_lib/vq_lib_pexa.h"

class TForm;
class TWinControl;

class VqPexaDLLFuncImpl : public VqPexaDLLFunc00 {
public:
    constexpr VqPexaDLLFuncImpl() = default;

    void Init() override;
    // Stops the running workers and waits for their end, then deletes the main menu form (and
    // the step forms it owns) when there is one.
    void Release() override;
    int GetCount() override;
    const char* GetName(int index, int kind) override;
    // Creates the main menu form on first use, owned by owner, then shows it; never throws.
    void Run(int index, VqPexaHost* host, TWinControl* owner) override;
    int WantsEvent(int type) override;
    void OnHostNotify(int a, int b) override;
    void OnWindowChanged(int window, VqPexaHost* host) override;
};

// Makes the owner's window the owner window of the form's window, so the form stays above it.
void SetFormOwnerWindow(TForm* form, TWinControl* owner);
