// Release while a calculation runs: every worker of the plug-in is stopped through its own cancel
// and has ended before the forms go, and a stopped run leaves no result file.
#include "zorv2/Zorv2.h"

#include "tests/zorv2/forms/forms_test_support.h"

#include <atomic>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "zorv2/engine/ThreadCalcHologramPattern_Kelvo.h"
#include "zorv2/engine/ThreadCalcPhaseShift.h"
#include "zorv2/engine/ThreadCalculation.h"
#include "zorv2/engine/VqOrderedTasks.h"
#include "zorv2/engine/VqSThCalc.h"
#include "zorv2/forms/MCalcPhaseShift.h"
#include "zorv2/forms/MCalcScatteringParameter.h"
#include "zorv2/forms/MViewScatteringData.h"

using namespace formstest;
using vcl::testing::answers;

namespace {

// A calculation that runs until it is stopped.
class EndlessCalc : public VqSThCalc {
public:
    void Calculate() override
    {
        IncrementCount();
        while (!IsStopped()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        stopped.store(true);
    }
    int GetMaxCount() override { return 1; }
    std::atomic<bool> stopped{false};
};

class Zorv2Release : public ::testing::Test {
protected:
    void SetUp() override
    {
        vcl::EnsureApplication();
        vcl::testing::Reset();
        ClearDocument();
        entry = GetPexaDLLFunc00();
        entry->Run(0, &host, Application);
        ASSERT_NE(FMMainMenu, nullptr);
    }
    void TearDown() override
    {
        entry->Release();
        vcl::testing::Reset();
        ClearDocument();
    }
    static bool AnyWorkerRuns()
    {
        return RunningHologramThread.load() || RunningConvolutionThread.load() || RunningPhaseShiftThread.load() ||
               RunningScatteringThread.load() || GetSThControl()->IsRunning();
    }

    HostModel model;
    HostProxy host{model};
    vqtest::ScratchDir dir{"vq_release_test"};
    VqPexaDLLFunc00* entry = nullptr;
};

}  // namespace

TEST_F(Zorv2Release, StopsTheRunningWorkerAndWaitsForItsEnd)
{
    // Records computed in place, so that a phase-shift run cannot be complete before the stop.
    struct InPlace {
        InPlace() { SetEngineTaskThreadCount(1); }
        ~InPlace() { SetEngineTaskThreadCount(0); }
    } inPlace;
    const std::string result = dir.File("result.xml_sf");
    std::vector<long double> energies;
    for (int i = 0; i < 40; ++i) energies.push_back(300 + 10 * i);
    EndlessCalc endless;
    // A scattering run from its form over a long chain; true when its worker is made.
    auto startScattering = [&] {
        PrepareSmallSimulation(200, {100});
        ComputePhaseShifts();
        FMMainMenu->Button5->Click();
        FMCalcScatteringParameter->ComboBox1->SetItemIndex(0);
        answers().File(result);
        FMCalcScatteringParameter->Button5->Click();
        return RunningScatteringThread.load() != nullptr;
    };
    struct Case {
        const char* name;
        // Starts the run and answers when it is under way.
        std::function<bool()> start;
        // What the stopped run left: less than a complete run.
        std::function<void()> check;
    };
    const std::vector<Case> cases = {
        {"scattering from its form",
         [&] { return startScattering() && PumpUntil([] { return GetDoc()->GetScattering()->GetAtIndex() >= 1; }); },
         [&] {
             EXPECT_LT(GetDoc()->GetScattering()->GetAtIndex(), 199);
             EXPECT_FALSE(std::filesystem::exists(result));
         }},
        {"phase shifts from their form",
         [&] {
             PrepareSmallSimulation(2, energies);
             FMCalcPhaseShift->Open();
             FMCalcPhaseShift->Button2->Click();
             return RunningPhaseShiftThread.load() != nullptr && PumpUntil([] {
                        return !GetDoc()->GetScatteringPhaseShift()->ListScatteringPhaseShift.empty();
                    });
         },
         [&] { EXPECT_LT(GetDoc()->GetScatteringPhaseShift()->ListScatteringPhaseShift.size(), energies.size()); }},
        {"a hologram pattern from its form",
         [&] {
             PrepareSmallSimulation(3, {100});
             ComputePhaseShifts();
             ComputeScattering(dir.File("data.xml_sf"));
             TFMViewScatteringData* form = FMViewScatteringData;
             form->Edit3->SetText("0.5");
             FMMainMenu->Button9->Click();
             form->Button1->Click();
             form->ButtonAzimuthal->Click();
             return RunningHologramThread.load() != nullptr;
         },
         [] {}},
        // Released before the worker has started: its start is delivered during the wait.
        {"scattering released before its start", startScattering,
         [&] { EXPECT_FALSE(std::filesystem::exists(result)); }},
        // A calculation that only its stop flag ends.
        {"a calculation of the single-calculation control",
         [&] {
             VqSThControl* control = GetSThControl();
             control->Clear();
             control->SetSThCalc(&endless);
             control->SetOwner(FMMainMenu);
             control->Start();
             return control->IsRunning();
         },
         [&] {
             EXPECT_TRUE(endless.stopped.load());
             EXPECT_EQ(GetSThControl()->GetOutcome().kind, VqSThOutcome::Cancelled);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (FMMainMenu == nullptr) entry->Run(0, &host, Application);
        ASSERT_TRUE(c.start());
        entry->Release();
        EXPECT_FALSE(AnyWorkerRuns());
        EXPECT_EQ(FMMainMenu, nullptr);
        c.check();
        ClearDocument();
    }
    // The stopped runs reported nothing.
    EXPECT_TRUE(formstest::Messages().empty());
}
