// The worker pool: every index once, on any thread count; loops started inside a loop or by a
// second caller run in place; the first exception comes back to the caller and the pool serves
// the next loop; a thread with spare threads takes no more than those.
#include "physics/vq_worker_pool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

struct PoolThreads {
    explicit PoolThreads(int n) { SetWorkerPoolThreadCount(n); }
    ~PoolThreads() { SetWorkerPoolThreadCount(0); }
};

}  // namespace

TEST(WorkerPool, EveryIndexOnceOnAnyThreadCount)
{
    for (int threads : {1, 2, 7, 0}) {
        SCOPED_TRACE(threads);
        PoolThreads count(threads);
        for (int64_t n : {0, 1, 5, 1000}) {
            std::vector<std::atomic<int>> hits(static_cast<size_t>(n));
            for (int repeat = 0; repeat < 3; ++repeat)
                ParallelRanges(n, 3, [&](int64_t begin, int64_t end) {
                    ASSERT_LE(end - begin, 3);
                    for (int64_t i = begin; i < end; ++i) ++hits[static_cast<size_t>(i)];
                });
            for (int64_t i = 0; i < n; ++i) ASSERT_EQ(hits[static_cast<size_t>(i)].load(), 3) << i;
        }
    }
}

TEST(WorkerPool, NestedLoopsAndSecondCallersRunInPlace)
{
    PoolThreads count(4);
    std::atomic<int> total{0};
    std::atomic<bool> otherThread{false};
    ParallelRanges(8, 1, [&](int64_t, int64_t) {
        const std::thread::id outer = std::this_thread::get_id();
        ParallelRanges(4, 1, [&](int64_t, int64_t) {
            if (std::this_thread::get_id() != outer) otherThread = true;
            ++total;
        });
    });
    EXPECT_EQ(total.load(), 32);
    EXPECT_FALSE(otherThread.load());
    // Two callers at once: both loops complete.
    std::atomic<int> a{0}, b{0};
    std::thread t([&] { ParallelRanges(500, 1, [&](int64_t, int64_t) { ++a; }); });
    ParallelRanges(500, 1, [&](int64_t, int64_t) { ++b; });
    t.join();
    EXPECT_EQ(a.load(), 500);
    EXPECT_EQ(b.load(), 500);
    {
        VqSerialLoopsHere serial;
        const std::thread::id self = std::this_thread::get_id();
        bool elsewhere = false;
        ParallelRanges(50, 1, [&](int64_t, int64_t) { elsewhere |= std::this_thread::get_id() != self; });
        EXPECT_FALSE(elsewhere);
    }
}

// A thread whose loops may take `spare` pool threads: none while it is 0, never more than spare
// besides its own; the count is read at every loop.
TEST(WorkerPool, LoopsTakeOnlyTheSpareThreads)
{
    PoolThreads count(6);
    std::atomic<int> spare{0};
    auto threadsOfALoop = [](bool waitForHelper) {
        std::mutex mutex;
        std::set<std::thread::id> ids;
        std::atomic<bool> helped{false};
        const std::thread::id self = std::this_thread::get_id();
        ParallelRanges(40, 1, [&](int64_t begin, int64_t) {
            if (std::this_thread::get_id() != self) helped = true;
            // The first range holds its thread until a helper has come (or 5 s have passed).
            if (waitForHelper && begin == 0)
                for (int i = 0; i < 5000 && !helped.load(); ++i)
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
            std::this_thread::sleep_for(std::chrono::microseconds(200));
            std::lock_guard lock(mutex);
            ids.insert(std::this_thread::get_id());
        });
        return ids.size();
    };
    std::thread worker([&] {
        VqLoopsWithSpareThreads loops(spare);
        EXPECT_EQ(threadsOfALoop(false), 1u);
        spare = 2;
        const size_t used = threadsOfALoop(true);
        EXPECT_GE(used, 2u);
        EXPECT_LE(used, 3u);
        spare = 0;
        EXPECT_EQ(threadsOfALoop(false), 1u);
    });
    worker.join();
}

TEST(WorkerPool, FirstExceptionReachesTheCaller)
{
    PoolThreads count(4);
    std::atomic<int> ran{0};
    try {
        ParallelRanges(10000, 1, [&](int64_t begin, int64_t) {
            ++ran;
            if (begin == 3) throw std::logic_error("three");
        });
        ADD_FAILURE() << "no throw";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "three");
    }
    EXPECT_GE(ran.load(), 1);
    // The pool serves the next loop as before.
    std::atomic<int> after{0};
    ParallelRanges(100, 1, [&](int64_t, int64_t) { ++after; });
    EXPECT_EQ(after.load(), 100);
}
