#include "zorv2/Zorv2.h"

#include "platform/vcl/Forms.h"
#include "zorv2/forms/MMainMenu.h"

namespace {
// Built at compile time: usable as soon as the library is loaded, never destroyed.
constinit VqPexaDLLFuncImpl g_entry;
}

VqPexaDLLFunc00* GetPexaDLLFunc00()
{
    return &g_entry;
}

void VqPexaDLLFuncImpl::Init() {}

void VqPexaDLLFuncImpl::Release()
{
    if (FMMainMenu) delete FMMainMenu;
    FMMainMenu = nullptr;
}

int VqPexaDLLFuncImpl::GetCount()
{
    return 1;
}

const char* VqPexaDLLFuncImpl::GetName(int, int kind)
{
    switch (kind) {
    case VqPexaNameTitle: return "ZORV (Simulation for holography)";
    case VqPexaNameCategory: return "Holography";
    default: return "";
    }
}

void VqPexaDLLFuncImpl::Run(int, VqPexaHost* host, TWinControl* owner)
{
    // Nothing may reach the host: every failure is dropped here. A main form made before a
    // failure stays in FMMainMenu and the next Run goes on with it.
    try {
        if (!FMMainMenu) {
            new TFMMainMenu(owner);   // the constructor stores itself in FMMainMenu
            SetFormOwnerWindow(FMMainMenu, owner);
        }
        FMMainMenu->Run(host);
    } catch (...) {
    }
}

int VqPexaDLLFuncImpl::WantsEvent(int)
{
    return 0;
}

void VqPexaDLLFuncImpl::OnHostNotify(int, int) {}

void VqPexaDLLFuncImpl::OnWindowChanged(int, VqPexaHost*) {}

void SetFormOwnerWindow(TForm* form, TWinControl* owner)
{
    vcl::SetOwnerWindow(form, owner);
}
