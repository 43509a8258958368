/*
 * Hands out column indices from a shared atomic counter to the calling thread and its helpers,
 * until the indices run out or a column stops the run. The thread setting is shared by the whole
 * process and read once per run.
 */
#include "zorv2/engine/VqParallelColumns.h"

#include "platform/win/SystemInfo.h"

#include <atomic>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace {
std::atomic<int> g_threads{0};
}

void SetPatternThreadCount(int threads) { g_threads.store(threads < 0 ? 0 : threads); }

int GetPatternThreadCount()
{
    const int n = g_threads.load();
    if (n > 0) return n;
    return win::UsableProcessorCount();
}

void ParallelColumns(int count, const std::function<bool(int)>& column)
{
    if (count <= 0) return;
    int threads = GetPatternThreadCount();
    // With 8 threads and 3 columns only 3 are used: the caller and 2 helpers.
    if (threads > count) threads = count;
    if (threads <= 1) {
        for (int c = 0; c < count; ++c)
            if (!column(c)) return;
        return;
    }
    std::atomic<int> next{0};
    std::atomic<bool> stop{false};
    std::exception_ptr failure;
    std::mutex failureLock;
    auto work = [&] {
        while (!stop.load()) {
            const int c = next.fetch_add(1);
            if (c >= count) return;
            try {
                if (!column(c)) stop.store(true);
            } catch (...) {
                std::lock_guard lock(failureLock);
                if (!failure) failure = std::current_exception();
                stop.store(true);
            }
        }
    };
    std::vector<std::thread> pool;
    pool.reserve(static_cast<size_t>(threads - 1));
    // A thread that cannot be started leaves its columns to the others.
    try {
        for (int t = 1; t < threads; ++t) pool.emplace_back(work);
    } catch (const std::system_error&) {
    }
    work();
    // The helpers use this function's local variables, so they must all have ended before it
    // returns or rethrows.
    for (std::thread& t : pool) t.join();
    if (failure) std::rethrow_exception(failure);
}
