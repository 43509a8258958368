#include "zorvfluor/ZorvFluor.h"

#include "zorvfluor/MMainMenu.h"
#include "zorvfluor/MViewXFHologram.h"

namespace zorvfluor {

namespace {
// Built at compile time: usable as soon as the library is loaded, never destroyed.
constinit VqPexaDLLFuncImpl g_entry;
}

VqPexaDLLFuncImpl& Entry() { return g_entry; }

void VqPexaDLLFuncImpl::Init() {}

void VqPexaDLLFuncImpl::Release()
{
    // A run turns the message loop inside a handler of the hologram window, below this call: it
    // is stopped, and the windows stay for that handler to return into (a later Release deletes
    // them).
    if (FMViewXFHologram && FMViewXFHologram->ReleaseDuringRun()) return;
    if (FMZorvFluor) delete FMZorvFluor;
    FMZorvFluor = nullptr;
}

int VqPexaDLLFuncImpl::GetCount() { return 1; }

const char* VqPexaDLLFuncImpl::GetName(int, int kind)
{
    switch (kind) {
    case VqPexaNameTitle: return "X-ray ZORV(Simulation for x-ray hologram)";
    case VqPexaNameCategory: return "Holography";
    default: return "";
    }
}

void VqPexaDLLFuncImpl::Run(int, VqPexaHost* host, TWinControl* owner)
{
    // Nothing may reach the host: every failure is dropped here.
    try {
        if (!FMZorvFluor) new TFMZorvFluor(owner);  // the constructor stores itself in FMZorvFluor
        FMZorvFluor->Run(host);
    } catch (...) {
    }
}

int VqPexaDLLFuncImpl::WantsEvent(int) { return 0; }

void VqPexaDLLFuncImpl::OnHostNotify(int, int) {}

void VqPexaDLLFuncImpl::OnWindowChanged(int, VqPexaHost*) {}

}  // namespace zorvfluor
