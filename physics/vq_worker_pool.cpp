/*
 * Splits a loop over [0, count) into ranges that the calling thread and persistent workers claim
 * from one atomic counter. ParallelRanges picks the thread count and runs the loop itself when the
 * pool is not to be used or is busy. Otherwise Run publishes the loop under mutex_, wakes the
 * workers, takes ranges too, and waits until the workers that joined have left. Two thread-local
 * variables, set by the guard classes, limit how the current thread's loops spread.
 */
#include "physics/vq_worker_pool.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/win/SystemInfo.h"

namespace {

std::atomic<int> g_threads{0};
thread_local bool t_inLoop = false;
thread_local const std::atomic<int>* t_spare = nullptr;

// submit_ admits one loop at a time; mutex_ guards the loop's description and the worker counts.
// Work reads body_, count_ and grain_ without a lock, which holds because they stay unchanged
// until active_ is back to 0.
class WorkerPool {
public:
    ~WorkerPool()
    {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        for (std::thread& t : threads_) t.join();
    }

    // False when the pool is busy with another caller's loop.
    bool Run(int threads, int64_t count, int64_t grain,
             const std::function<void(int64_t, int64_t)>& body)
    {
        // Trying instead of waiting lets a second caller run its loop itself rather than stand
        // idle.
        std::unique_lock submit(submit_, std::try_to_lock);
        if (!submit.owns_lock()) return false;
        Grow(threads - 1);
        {
            std::lock_guard lock(mutex_);
            body_ = &body;
            count_ = count;
            grain_ = grain;
            next_.store(0);
            failure_ = nullptr;
            // The caller is one of the threads, so workers fill threads - 1 places, or fewer if
            // some could not be started.
            allowed_ = std::min(threads - 1, static_cast<int>(threads_.size()));
            joined_ = 0;
            ++generation_;
        }
        wake_.notify_all();
        // Keeps a nested loop in body from reaching Run again, where this thread already owns
        // submit_. Work catches what body throws, so the reset below is reached.
        t_inLoop = true;
        Work();
        t_inLoop = false;
        std::unique_lock lock(mutex_);
        // Workers that wake late must not join this loop any more.
        allowed_ = 0;
        // body_ points to the caller's function object, so Run must not return while a worker may
        // still call it.
        left_.wait(lock, [&] { return active_ == 0; });
        body_ = nullptr;
        if (failure_) {
            std::exception_ptr f = failure_;
            failure_ = nullptr;
            lock.unlock();
            std::rethrow_exception(f);
        }
        return true;
    }

private:
    void Grow(int wanted)
    {
        while (static_cast<int>(threads_.size()) < wanted) {
            try {
                threads_.emplace_back([this] { Loop(); });
            } catch (const std::system_error&) {
                return;  // the threads there are share the work
            }
        }
    }

    void Loop()
    {
        t_inLoop = true;
        // A thread started after earlier loops finds generation_ ahead of 0 and passes the first
        // wait at once; allowed_ then decides whether it joins.
        uint64_t seen = 0;
        std::unique_lock lock(mutex_);
        for (;;) {
            wake_.wait(lock, [&] { return stopping_ || generation_ != seen; });
            if (stopping_) return;
            seen = generation_;
            // joined_ counts entries and does not drop when a worker leaves, so the places of one
            // loop are given out once.
            if (joined_ >= allowed_) continue;
            ++joined_;
            ++active_;
            lock.unlock();
            Work();
            lock.lock();
            if (--active_ == 0) left_.notify_all();
        }
    }

    void Work()
    {
        for (;;) {
            // With count 10 and grain 4 the claims are 0, 4 and 8, the last range being 8 to 10; a
            // claim of 12 ends the thread's work.
            const int64_t begin = next_.fetch_add(grain_);
            if (begin >= count_) return;
            try {
                (*body_)(begin, std::min(count_, begin + grain_));
            } catch (...) {
                std::lock_guard lock(mutex_);
                if (!failure_) failure_ = std::current_exception();
                // Moves the counter to the end so that later claims find nothing; ranges already
                // claimed still finish.
                next_.store(count_);
            }
        }
    }

    std::mutex submit_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable left_;
    std::vector<std::thread> threads_;
    const std::function<void(int64_t, int64_t)>* body_ = nullptr;
    int64_t count_ = 0;
    int64_t grain_ = 1;
    std::atomic<int64_t> next_{0};
    std::exception_ptr failure_;
    int allowed_ = 0;
    int joined_ = 0;
    int active_ = 0;
    uint64_t generation_ = 0;
    bool stopping_ = false;
};

WorkerPool& Pool()
{
    static WorkerPool pool;
    return pool;
}

}  // namespace

void SetWorkerPoolThreadCount(int threads) { g_threads.store(std::max(0, threads)); }

int GetWorkerPoolThreadCount()
{
    const int n = g_threads.load();
    return n > 0 ? n : std::max(1, win::UsableProcessorCount());
}

void ParallelRanges(int64_t count, int64_t grain,
                    const std::function<void(int64_t, int64_t)>& body)
{
    if (count <= 0) return;
    grain = std::max<int64_t>(1, grain);
    // Rounded up: 10 indices in grains of 4 make 3 ranges, so more than 3 threads would have no
    // work.
    const int64_t ranges = (count + grain - 1) / grain;
    int threads = static_cast<int>(std::min<int64_t>(GetWorkerPoolThreadCount(), ranges));
    // The spare count is read afresh at the start of each loop.
    if (t_spare) threads = std::min(threads, 1 + std::max(0, t_spare->load()));
    if (threads > 1 && !t_inLoop && Pool().Run(threads, count, grain, body)) return;
    for (int64_t begin = 0; begin < count; begin += grain) body(begin, std::min(count, begin + grain));
}

// The earlier state is saved so that guards can be nested.
VqSerialLoopsHere::VqSerialLoopsHere() : previous_(t_inLoop) { t_inLoop = true; }

VqSerialLoopsHere::~VqSerialLoopsHere() { t_inLoop = previous_; }

VqLoopsWithSpareThreads::VqLoopsWithSpareThreads(const std::atomic<int>& spare) : previous_(t_spare)
{
    // Keeps the address, so the counter must outlive this guard.
    t_spare = &spare;
}

VqLoopsWithSpareThreads::~VqLoopsWithSpareThreads() { t_spare = previous_; }
