// TThread: start after construction, terminate flag, FreeOnTerminate, posting to the GUI thread.
#include "platform/vcl/vcl.h"

#include <gtest/gtest.h>
#include <atomic>
#include <chrono>
#include <thread>

namespace {

// Drives the event loop from the GUI thread in steps of about a millisecond until done() holds or
// the time limit runs out. It does not tell the caller which of the two ended it, so each test
// checks the state again afterwards. Without this pumping a posted start or a posted call would
// not be delivered.
void PumpUntil(const std::function<bool()>& done, int ms = 3000)
{
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!done() && std::chrono::steady_clock::now() < until) {
        Application->ProcessMessages();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// Reads a member that only its own constructor sets: a start before construction ends shows.
struct Reader : TThread {
    std::atomic<int> seen{-1};
    int value;
    explicit Reader(bool suspended) : TThread(suspended)
    {
        // The pause keeps value unset for 30 ms, long enough for a thread started by the base
        // constructor to read it before 1234 is written.
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        value = 1234;
    }
    void Execute() override { seen = value; }
};

struct Looper : TThread {
    std::atomic<int> rounds{0};
    Looper() : TThread(true) {}
    void Execute() override
    {
        while (!Terminated()) {
            ++rounds;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
};

struct SelfDeleting : TThread {
    static inline std::atomic<int> destroyed{0};
    std::atomic<bool>* ran;
    explicit SelfDeleting(std::atomic<bool>* r) : TThread(false), ran(r)
    {
        // Setting this after the base constructor has returned is in time because the start is
        // posted and waits for the event loop.
        SetFreeOnTerminate(true);
        SetPriority(tpIdle);
    }
    ~SelfDeleting() override { ++destroyed; }
    void Execute() override { *ran = true; }
};

struct Syncing : TThread {
    std::thread::id guiSeen;
    Syncing() : TThread(false) {}
    void Execute() override
    {
        // The lambda runs inside Synchronize, so the id it stores is that of the thread that
        // serves the call, which need not be the worker's.
        Synchronize([this] { guiSeen = std::this_thread::get_id(); });
    }
};

} // namespace

TEST(Thread, StartsOnlyAfterConstructionFromTheEventLoop)
{
    Reader t(false);
    EXPECT_FALSE(t.Started());   // posted, not started in the constructor
    PumpUntil([&] { return t.Finished(); });
    EXPECT_EQ(t.seen.load(), 1234);
    t.WaitFor();
}

TEST(Thread, SuspendedWaitsForStart)
{
    Reader t(true);
    // Pumping and then sleeping gives a wrongly posted start the chance to show itself before the
    // check.
    Application->ProcessMessages();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(t.Started());
    t.Start();
    t.Start();   // idempotent
    t.WaitFor();
    EXPECT_EQ(t.seen.load(), 1234);
}

TEST(Thread, TerminateSetsTheFlagTheWorkerReads)
{
    Looper t;
    t.Start();
    // More than three rounds prove that the worker is looping, so the later stop can be credited
    // to Terminate.
    PumpUntil([&] { return t.rounds.load() > 3; });
    EXPECT_FALSE(t.Terminated());
    t.Terminate();
    EXPECT_TRUE(t.Terminated());
    t.WaitFor();
    EXPECT_TRUE(t.Finished());
}

TEST(Thread, DestructorOfARunningThreadTerminatesAndWaits)
{
    auto* t = new Looper;
    t->Start();
    PumpUntil([&] { return t->rounds.load() > 0; });
    // Execute leaves its loop only once Terminated() is true, so this delete can return only if
    // the destructor sets the flag before it waits.
    delete t;   // must not hang or crash
    SUCCEED();
}

TEST(Thread, FreeOnTerminateDeletesItselfOnce)
{
    // The counter is static and outlives a test, so it starts from zero here.
    SelfDeleting::destroyed = 0;
    std::atomic<bool> ran{false};
    auto* t = new SelfDeleting(&ran);
    // Reading t is still allowed here: the start is posted and no event has been processed yet.
    // After the pumping below the object is gone, which is why the wait watches the static counter
    // and not t.
    EXPECT_EQ(t->Priority(), tpIdle);
    PumpUntil([&] { return SelfDeleting::destroyed.load() == 1; });
    EXPECT_TRUE(ran.load());
    EXPECT_EQ(SelfDeleting::destroyed.load(), 1);
}

TEST(Thread, DeletedBeforeThePostedStartNeverRuns)
{
    std::atomic<bool> ran{false};
    struct Never : TThread {
        std::atomic<bool>* ran;
        explicit Never(std::atomic<bool>* r) : TThread(false), ran(r) {}
        void Execute() override { *ran = true; }
    };
    // The object goes while its start is still queued. The pumping that follows must then find
    // nothing to start, or Execute would run on a deleted object.
    delete new Never(&ran);
    Application->ProcessMessages();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(ran.load());
}

TEST(Thread, SynchronizeAndOnTerminateRunOnTheGuiThread)
{
    Syncing t;
    std::thread::id terminateSeen;
    // Assigned after construction and still in time, because the thread starts later from the
    // event loop.
    t.OnTerminate = [&](TObject*) { terminateSeen = std::this_thread::get_id(); };
    t.WaitFor();   // on the GUI thread: the worker's Synchronize still gets served
    EXPECT_EQ(t.guiSeen, std::this_thread::get_id());
    EXPECT_EQ(terminateSeen, std::this_thread::get_id());
}

TEST(Thread, WorkerMessageBoxIsShownByTheGuiThread)
{
    vcl::testing::Reset();
    struct Warn : TThread {
        Warn() : TThread(false) {}
        void Execute() override { MessageDlg("Data is not loaded", mtWarning, mbOK); }
    } t;
    t.WaitFor();
    ASSERT_EQ(vcl::testing::asked().size(), 1u);
    EXPECT_EQ(vcl::testing::asked()[0].text, "Data is not loaded");
    vcl::testing::Reset();
}

TEST(Thread, PostToMainThreadRunsOnTheGuiThreadLater)
{
    std::atomic<bool> done{false};
    std::thread::id seen;
    std::thread worker([&] {
        vcl::PostToMainThread([&] {
            seen = std::this_thread::get_id();
            done = true;
        });
    });
    // Once the worker has been joined, done can still be false only if the call was queued and not
    // run on the worker itself. The GUI thread has not pumped yet, so nothing has run it so far.
    worker.join();
    EXPECT_FALSE(done.load());
    PumpUntil([&] { return done.load(); });
    EXPECT_EQ(seen, std::this_thread::get_id());
}
