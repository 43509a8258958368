// Independent steps of a calculation computed ahead on worker threads while the calculation
// takes their results one by one in its own order, so that it polls its cancel callback, moves
// its progress fields and stores its results exactly as a sequential run does.
#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

// Worker threads of the phase-shift and single-scattering steps: 0 (the default) = all cores,
// 1 = none (every step runs in the calculation's own thread).
void SetEngineTaskThreadCount(int threads);
int GetEngineTaskThreadCount();
// The number of workers a run of `tasks` steps would use (0 = run them in place).
int EngineTaskWorkers(int tasks);

class VqOrderedTasks {
public:
    // task(i) for i = 0 .. count - 1, each on one of `workers` threads, lowest index first. A
    // task stores its own result and exception; it must not throw. Throws only when not a
    // single thread can be started.
    VqOrderedTasks(int count, int workers, std::function<void(int)> task);
    // Stops (steps not yet begun are skipped) and waits for the workers.
    ~VqOrderedTasks();
    VqOrderedTasks(const VqOrderedTasks&) = delete;
    VqOrderedTasks& operator=(const VqOrderedTasks&) = delete;

    // Waits until task i has run.
    void Wait(int i);
    void Stop() { stop_ = true; }

private:
    void Work();

    int count_;
    std::function<void(int)> task_;
    std::atomic<int> next_{0};
    std::atomic<int> idle_{0};  // workers that found no task left
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    std::condition_variable done_cv_;
    std::vector<char> done_;
    std::vector<std::thread> threads_;
};
