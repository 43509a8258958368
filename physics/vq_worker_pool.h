// Persistent worker threads for the loops of one calculation whose iterations are independent:
// every index is computed by exactly one thread and writes only its own results, so a result
// does not depend on the number of threads. The threads are started once and wait between
// loops.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>

// Threads that take part in a loop, the calling thread included: 0 = every processor the
// process may run on, 1 = the loop runs in the calling thread.
void SetWorkerPoolThreadCount(int threads);
int GetWorkerPoolThreadCount();

// body(begin, end) for consecutive ranges of at most `grain` indices covering [0, count). A loop
// started from inside another one, or while another thread's loop runs, runs in the calling
// thread. The first exception of a range stops the ranges not yet begun and is rethrown here
// once every thread has left the loop.
void ParallelRanges(int64_t count, int64_t grain,
                    const std::function<void(int64_t, int64_t)>& body);

// While one lives, the loops the current thread starts take at most `spare` threads of the pool
// besides their own (0: the loop runs in that thread): for threads that share a calculation
// among themselves and lend their cores to the others once they have nothing left to do.
class VqLoopsWithSpareThreads {
public:
    explicit VqLoopsWithSpareThreads(const std::atomic<int>& spare);
    ~VqLoopsWithSpareThreads();
    VqLoopsWithSpareThreads(const VqLoopsWithSpareThreads&) = delete;
    VqLoopsWithSpareThreads& operator=(const VqLoopsWithSpareThreads&) = delete;

private:
    const std::atomic<int>* previous_;
};

// While one lives, the loops the current thread starts run in that thread: for threads that
// already share a calculation among themselves.
class VqSerialLoopsHere {
public:
    VqSerialLoopsHere();
    ~VqSerialLoopsHere();
    VqSerialLoopsHere(const VqSerialLoopsHere&) = delete;
    VqSerialLoopsHere& operator=(const VqSerialLoopsHere&) = delete;

private:
    bool previous_;
};
