#include "zorv2/engine/VqOrderedTasks.h"

#include "physics/vq_worker_pool.h"
#include "platform/win/SystemInfo.h"

#include <algorithm>

namespace {
std::atomic<int> g_threads{0};
}

void SetEngineTaskThreadCount(int threads)
{
    g_threads = std::max(0, threads);
    // The expansions of the multiple-scattering types share the same setting.
    SetWorkerPoolThreadCount(g_threads);
}

int GetEngineTaskThreadCount() { return g_threads; }

int EngineTaskWorkers(int tasks)
{
    int threads = g_threads;
    if (threads == 0) threads = win::UsableProcessorCount();
    if (threads <= 1 || tasks <= 1) return 0;
    return std::min(threads, tasks);
}

VqOrderedTasks::VqOrderedTasks(int count, int workers, std::function<void(int)> task)
    : count_(count), task_(std::move(task)), done_(static_cast<size_t>(std::max(0, count)), 0)
{
    try {
        for (int t = 0; t < workers; ++t) threads_.emplace_back([this] { Work(); });
    } catch (...) {
        // The threads already started do every task; without any the caller runs in place.
        if (threads_.empty()) throw;
    }
}

VqOrderedTasks::~VqOrderedTasks()
{
    stop_ = true;
    for (std::thread& t : threads_) t.join();
}

void VqOrderedTasks::Work()
{
    // The tasks share the cores: while any task waits to begin, their own loops stay in their
    // thread; at the end of the run the last tasks take the cores of the workers that are done.
    VqLoopsWithSpareThreads loops(idle_);
    for (;;) {
        if (stop_) break;
        const int i = next_.fetch_add(1);
        if (i >= count_) break;
        task_(i);
        {
            std::lock_guard lock(mutex_);
            done_[static_cast<size_t>(i)] = 1;
        }
        done_cv_.notify_all();
    }
    ++idle_;
}

void VqOrderedTasks::Wait(int i)
{
    std::unique_lock lock(mutex_);
    done_cv_.wait(lock, [&] { return done_[static_cast<size_t>(i)] != 0; });
}
