#include "zorv2/Zorv2.h"

#include <chrono>
#include <thread>

#include "platform/vcl/Forms.h"
#include "zorv2/engine/ThreadCalcHologramPattern_Kelvo.h"
#include "zorv2/engine/ThreadCalcPhaseShift.h"
#include "zorv2/engine/ThreadCalculation.h"
#include "zorv2/engine/ThreadLoadScatteringData.h"
#include "zorv2/engine/VqSThCalc.h"
#include "zorv2/forms/MMainMenu.h"

namespace {
// Built at compile time: usable as soon as the library is loaded, never destroyed.
constinit VqPexaDLLFuncImpl g_entry;

// Tells every running worker to stop through its own cancel (the loader has none: it reads on
// to the end of its file); true while any of them still runs.
bool StopRunningWorkers()
{
    TerminateRunningHologramThread();   // the energy series runs on it as well
    TerminateRunningConvolutionThread();
    TerminateRunningPhaseShiftThread();
    TerminateRunningScatteringThread();
    GetSThControl()->Terminate();
    return RunningHologramThread.load() || RunningConvolutionThread.load() || RunningPhaseShiftThread.load() ||
           RunningScatteringThread.load() || RunningLoaderThread.load() || GetSThControl()->IsRunning();
}
}  // namespace

VqPexaDLLFunc00* GetPexaDLLFunc00()
{
    return &g_entry;
}

void VqPexaDLLFuncImpl::Init() {}

void VqPexaDLLFuncImpl::Release()
{
    // The workers write into the document and report to the forms, so each has ended before the
    // forms go. A stopped run writes no result file. Messages are processed while waiting: a
    // worker's start and what it hands to the GUI thread arrive that way. A run started meanwhile
    // is told to stop as well.
    while (StopRunningWorkers()) {
        if (Application) Application->ProcessMessages();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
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
