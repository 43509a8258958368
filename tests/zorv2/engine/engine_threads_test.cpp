// The engine's worker threads on the document: a complete run writes its result, a run stopped
// through the terminated flag writes none, failures reach the user (scattering, loader) or stay
// in the phase-shift part, the loader reports its progress and leaves its globals null.
#include <gtest/gtest.h>
#include "tests/common/vq_test_events.h"

#include <QCoreApplication>

#include <chrono>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <thread>

#include "engine_test_files.h"
#include "engine_test_potentials.h"
#include "platform/vcl/Testing.h"
#include "tests/common/vq_test_damage.h"
#include "vq_lib/vq_lib_xml.h"
#include "zorv2/engine/ThreadCalcPhaseShift.h"
#include "zorv2/engine/ThreadCalculation.h"
#include "zorv2/engine/ThreadLoadScatteringData.h"
#include "zorv2/engine/VqDoc.h"
#include "zorv2/engine/VqScatteringDataFile.h"

namespace {

constexpr long double kAngstrom = 1e-10L;

using vqtest::PumpUntil;

// Collects the texts of the dialogs recorded since the last Reset, oldest first. The tests read it
// to see what a user would have been shown.
std::vector<std::string> Messages()
{
    std::vector<std::string> texts;
    for (const auto& q : vcl::testing::asked()) texts.push_back(q.text);
    return texts;
}

// The factors exp(2i delta) - 1 are built from angles of 0.6 and 0.2 rad, that is from phase
// shifts of 0.3 and 0.1 rad for l = 0 and l = 1.
VqScatteringPhaseShift Record(const std::string& name, long double Ek)
{
    VqScatteringPhaseShift r;
    r.AtomName = name;
    r.Ek_eV = Ek;
    r.PhaseShiftValue = LDoubleMatrix(2);
    r.Exp2iDeltaMinus1.SetVectorSize(2);
    r.Exp2iDeltaMinus1[0] = std::polar(1.0L, 0.6L) - 1.0L;
    r.Exp2iDeltaMinus1[1] = std::polar(1.0L, 0.2L) - 1.0L;
    return r;
}

// Fills the document for a scattering run over a chain of n atoms and cleans it afterwards, so
// that other tests see the document as built.
class EngineThreadsTest : public testing::Test {
protected:
    // Drops messages recorded by earlier tests, so counts and comparisons of Messages() start from
    // nothing.
    void SetUp() override { vcl::testing::Reset(); }
    void TearDown() override
    {
        // GetDoc gives the one document shared by the tests of this program. A test that fills a
        // further part of it has to reset that part here as well.
        VqDoc* doc = GetDoc();
        doc->GetCluster()->clear();
        doc->GetFinalState()->clear();
        doc->GetKineticEnergy()->clear();
        doc->GetMapAPotential()->clear();
        VqDocScatteringPhaseShift* ps = doc->GetScatteringPhaseShift();
        ps->ListScatteringPhaseShift.clear();
        ps->ErrorFlag = false;
        ps->ErrorText.clear();
        VqDocScattering* sc = doc->GetScattering();
        sc->ListScatteringData.clear();
        sc->FileName.clear();
        sc->SetCalculationType(0);
        sc->EPS = 0.01L;
        sc->MultiScattering = 0;
        vcl::testing::Reset();
    }
    // Fills the document but starts nothing; the caller creates the thread afterwards. The atoms
    // stand 2 A apart along z, with the odd ones moved 0.3 A in x.
    void PrepareScattering(int atoms, const std::string& file)
    {
        VqDoc* doc = GetDoc();
        VqAtomCluster cluster;
        for (int i = 0; i < atoms; ++i) {
            VqAtomPosition a;
            a.name = i == 0 ? "E" : "S";
            a.position = LDoubleMatrix(3);
            a.position.Clear();
            a.position.SetZ(2.0L * i * kAngstrom);
            a.position.SetX(0.3L * (i % 2) * kAngstrom);
            cluster.push_back(a);
        }
        *doc->GetCluster() = {cluster};
        VqFinalState wave;
        wave.Ek = 100;
        wave.Ratio = 1;
        wave.coeff.SetSizeL(1);
        wave.coeff.At(0, 0) = 1;
        *doc->GetFinalState() = {wave};
        // The records must carry the wave's energy of 100 and cover both atom names. Taking one
        // away is how the failure test provokes its error.
        doc->GetScatteringPhaseShift()->ListScatteringPhaseShift = {Record("E", 100), Record("S", 100)};
        VqDocScattering* part = doc->GetScattering();
        part->SetCalculationType(0);
        part->MultiScattering = 1;
        part->EPS = 1e-3L;
        part->FileName = file;
    }
    // Built anew for each test and removed after TearDown, when the waits in the test body have
    // seen the threads end.
    EngineTestDir dir;
};

}  // namespace

TEST_F(EngineThreadsTest, ScatteringThreadWritesItsResultOrStopsWithoutIt)
{
    // With no thread running the callback says stop, after its sleep of 10 ms.
    VqNotifyTerminateThreadCalculation idle;
    const auto before = std::chrono::steady_clock::now();
    EXPECT_TRUE(idle.IsTerminated());
    EXPECT_GE(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(10));
    VqNotifyTerminateThreadCalcPhaseShift idlePhaseShift;
    EXPECT_TRUE(idlePhaseShift.IsTerminated());

    const std::string done = dir.File("done.xml_sf");
    PrepareScattering(3, done);
    new VqThreadCalculation(false);
    // The pointer has to be set as soon as the constructor returns. Were it still null, the wait
    // below would succeed at once and the checks would run before the calculation.
    ASSERT_NE(RunningScatteringThread.load(), nullptr);
    // The wait handles events while it polls. A null pointer is the sign that the job is over; the
    // thread object deletes itself, so the test keeps no pointer to it.
    ASSERT_TRUE(PumpUntil([] { return RunningScatteringThread.load() == nullptr; }));
    EXPECT_TRUE(std::filesystem::exists(done));
    EXPECT_EQ(GetDoc()->GetScattering()->ListScatteringData.size(), 1u);
    EXPECT_TRUE(Messages().empty());

    // Stopped through the terminated flag after the second atom: no file, the entry partial.
    const std::string stopped = dir.File("stopped.xml_sf");
    // Forty atoms leave room between the second atom, where the stop is given, and the end of the
    // run. With the three atoms used above it could finish first.
    PrepareScattering(40, stopped);
    new VqThreadCalculation(false);
    ASSERT_TRUE(PumpUntil([] { return GetDoc()->GetScattering()->AtIndex >= 2; }));
    // This only asks for the stop and does not wait for it, so the file and the index are checked
    // after the pointer has become null.
    TerminateRunningScatteringThread();
    ASSERT_TRUE(PumpUntil([] { return RunningScatteringThread.load() == nullptr; }));
    EXPECT_FALSE(std::filesystem::exists(stopped));
    EXPECT_LT(GetDoc()->GetScattering()->AtIndex, 40);
    EXPECT_TRUE(Messages().empty());
    TerminateRunningScatteringThread();  // nothing runs: does nothing
}

TEST_F(EngineThreadsTest, ScatteringThreadShowsItsFailure)
{
    PrepareScattering(3, dir.File("never.xml_sf"));
    // Removes the record of S and leaves that of E, so the calculation starts but finds nothing
    // for the scattering atoms.
    GetDoc()->GetScatteringPhaseShift()->ListScatteringPhaseShift.pop_back();
    new VqThreadCalculation(false);
    // Waits for both conditions, because the pointer may become null before the message has been
    // shown, or the other way round.
    ASSERT_TRUE(PumpUntil([] { return RunningScatteringThread.load() == nullptr && !Messages().empty(); }));
    EXPECT_EQ(Messages(), (std::vector<std::string>{"Error: There is no phase shift data"}));
    EXPECT_FALSE(std::filesystem::exists(dir.File("never.xml_sf")));
}

TEST_F(EngineThreadsTest, PhaseShiftThreadRunsStopsAndKeepsItsErrorsToItself)
{
    VqDoc* doc = GetDoc();
    VqMapAPotential& map = *doc->GetMapAPotential();
    // One curve at two energies gives the two records expected below. The curve stays in the map
    // for the later runs of this test.
    map.Add(MakeCurve("A", 1e-14L, 1.2L * kAngstrom, 120, [](long double) { return 0.0L; }));
    *doc->GetKineticEnergy() = {30, 60};
    new VqThreadCalcPhaseShift(false);
    ASSERT_TRUE(PumpUntil([] { return RunningPhaseShiftThread.load() == nullptr; }));
    EXPECT_EQ(doc->GetScatteringPhaseShift()->ListScatteringPhaseShift.size(), 2u);

    // Terminated at once: the run stops at its first check.
    *doc->GetKineticEnergy() = {30, 40, 50, 60, 70, 80, 90, 100};
    // This pointer may be used only right here, since the thread deletes itself when it ends.
    // Later code has to go through the global pointer.
    auto* thread = new VqThreadCalcPhaseShift(false);
    thread->Terminate();
    ASSERT_TRUE(PumpUntil([] { return RunningPhaseShiftThread.load() == nullptr; }));
    // The run before left two records, so an empty list shows that a new run clears the old
    // results before its first check. A stop is also not recorded as an error.
    EXPECT_TRUE(doc->GetScatteringPhaseShift()->ListScatteringPhaseShift.empty());
    EXPECT_FALSE(doc->GetScatteringPhaseShift()->HasError());

    // A failing run sets the error and shows nothing.
    map.Add(MakeCurve("Z", 1e-14L, 5.0L * kAngstrom, 50, [](long double) { return 0.0L; }));
    new VqThreadCalcPhaseShift(false);
    ASSERT_TRUE(PumpUntil([] { return RunningPhaseShiftThread.load() == nullptr; }));
    EXPECT_TRUE(doc->GetScatteringPhaseShift()->HasError());
    EXPECT_EQ(doc->GetScatteringPhaseShift()->GetErrorText(), "MUFFINTIN SIZE IS TOO LARGE");
    // The condition is never true, so this handles events for the full time given. A message that
    // came late would be recorded before the next line looks for it.
    PumpUntil([] { return false; }, 50);
    EXPECT_TRUE(Messages().empty());
}

TEST_F(EngineThreadsTest, LoaderReportsProgressAndLeavesNoGlobals)
{
    EXPECT_EQ(GetLoadScatteringDataStatus(), "");
    std::string items;
    // The large number of entries keeps the loader busy long enough for the polling below to catch
    // a progress text.
    for (int i = 0; i < 20000; ++i) items += "<i><StIndex>" + std::to_string(i) + "</StIndex></i>";
    const std::string big = dir.Write(
        "big.xml_sf", "<ZORV_ScatteringData><data><ListScatteringData>" + items +
                          "</ListScatteringData></data></ZORV_ScatteringData>");
    new TThreadLoadScatteringData(big);
    std::set<std::string> seen, seenOfLoader;
    // Each poll takes its samples before it tests for the end, so the status is read at least
    // once. The first 17 characters are exactly "Analysing Vector:"; cutting there drops the
    // changing rest and keeps the sets small.
    ASSERT_TRUE(PumpUntil([&] {
        const std::string text = GetLoadScatteringDataStatus();
        if (!text.empty()) seen.insert(text.substr(0, 17));
        // As the main menu asks it: of the running loader.
        const std::string own = GetLoadScatteringDataStatus(RunningLoaderThread.load());
        if (!own.empty()) seenOfLoader.insert(own.substr(0, 17));
        return RunningLoaderThread.load() == nullptr;
    }));
    EXPECT_EQ(LoadingScatteringFile.load(), nullptr);
    EXPECT_EQ(GetLoadScatteringDataStatus(), "");
    // Asking on behalf of no loader is allowed and gives the same empty text as an idle state.
    EXPECT_EQ(GetLoadScatteringDataStatus(nullptr), "");
    EXPECT_TRUE(seen.count("Analysing Vector:")) << "seen " << seen.size() << " texts";
    EXPECT_TRUE(seenOfLoader.count("Analysing Vector:")) << "seen " << seenOfLoader.size() << " texts";
    VqDocScattering* part = GetDoc()->GetScattering();
    EXPECT_EQ(part->ListScatteringData.size(), 20000u);
    EXPECT_EQ(part->FileName, big);

    // Not a scattering-data file: the message, nothing changed, both globals null at once.
    const std::string other = dir.Write("other.xml_sf", "<other/>");
    new TThreadLoadScatteringData(other);
    // The loader's end and its message are awaited together, as neither is sure to be seen first.
    ASSERT_TRUE(PumpUntil([] { return RunningLoaderThread.load() == nullptr && !Messages().empty(); }));
    EXPECT_EQ(LoadingScatteringFile.load(), nullptr);
    EXPECT_EQ(Messages(), (std::vector<std::string>{"Data is not loaded"}));
    EXPECT_EQ(part->FileName, big);
    // The 20000 entries are those of the first load, which the rejected file must not have
    // touched.
    EXPECT_EQ(part->ListScatteringData.size(), 20000u);

    // A missing file: its message, and a new load can start.
    new TThreadLoadScatteringData(dir.File("missing.xml_sf"));
    // The message of the rejected file is still recorded, so the one for the missing file is the
    // second.
    ASSERT_TRUE(PumpUntil([] { return RunningLoaderThread.load() == nullptr && Messages().size() == 2; }));
    EXPECT_EQ(LoadingScatteringFile.load(), nullptr);
    EXPECT_EQ(part->FileName, big);
}

TEST_F(EngineThreadsTest, LoaderReportsMemoryThatRunsOutAndKeepsThePart)
{
    VqDocScattering* part = GetDoc()->GetScattering();
    // Three entries and a made-up name mark the old state, so that any change by the failing load
    // can be seen.
    part->ListScatteringData.resize(3);
    part->FileName = "before.xml_sf";
    std::string items;
    for (int i = 0; i < 5; ++i) items += "<i><StIndex>" + std::to_string(i) + "</StIndex></i>";
    const std::string file = dir.Write(
        "five.xml_sf", "<ZORV_ScatteringData><data><ListScatteringData>" + items +
                           "</ListScatteringData></data></ZORV_ScatteringData>");
    // The file's text is given, the list of entries is more than the allocator gives.
    const size_t limit = std::filesystem::file_size(file) + 1024;
    // Guards the setup: storage for 256 entries has to exceed the limit, or the refusal would not
    // hit the list of entries. The file's own text stays 1024 bytes below it.
    ASSERT_GT(256 * sizeof(VqScatteringData), limit);
    {
        // The limit holds for this block only. The wait is inside it so that the loader ends while
        // the limit is in force, and the checks after it allocate freely.
        vqtest::ReadMemoryWatch refuse(limit);
        new TThreadLoadScatteringData(file);
        ASSERT_TRUE(PumpUntil([] { return RunningLoaderThread.load() == nullptr && !Messages().empty(); }));
    }
    EXPECT_EQ(Messages(), (std::vector<std::string>{"Cannot Get Memory"}));
    EXPECT_EQ(part->ListScatteringData.size(), 3u);
    EXPECT_EQ(part->FileName, "before.xml_sf");
    EXPECT_EQ(LoadingScatteringFile.load(), nullptr);
}

TEST_F(EngineThreadsTest, TerminateThroughThePointerNeverMeetsASelfDeletingThread)
{
    // A form's terminate button pressed over and over while short jobs end and delete themselves.
    for (int round = 0; round < 8; ++round) {
        // Two atoms make the job short, so its end can fall between any two polls. Each round
        // writes to a file of its own.
        PrepareScattering(2, dir.File("r" + std::to_string(round) + ".xml_sf"));
        new VqThreadCalculation(false);
        ASSERT_TRUE(PumpUntil([] {
            // Called on every poll, whether the job is starting, running or already gone. It goes
            // through the function because a pointer loaded here could belong to a thread that
            // deletes itself before the call.
            TerminateRunningScatteringThread();
            return RunningScatteringThread.load() == nullptr;
        }));
    }
    VqMapAPotential& map = *GetDoc()->GetMapAPotential();
    map.Add(MakeCurve("A", 1e-14L, 1.2L * kAngstrom, 60, [](long double) { return 0.0L; }));
    *GetDoc()->GetKineticEnergy() = {30};
    // The same race for the phase-shift thread, with a single curve and energy to keep the job
    // short.
    for (int round = 0; round < 8; ++round) {
        new VqThreadCalcPhaseShift(false);
        ASSERT_TRUE(PumpUntil([] {
            TerminateRunningPhaseShiftThread();
            return RunningPhaseShiftThread.load() == nullptr;
        }));
    }
    // Neither finishing nor being stopped may show the user a message, in any of the sixteen
    // rounds.
    EXPECT_TRUE(Messages().empty());
}
