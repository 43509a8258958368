/*
 * Keeps one process-wide observer in an atomic, so it can be exchanged while other threads
 * announce requests.
 */
#include "vq_lib/vq_lib_read_memory.h"

#include <atomic>

namespace {
std::atomic<VqReadMemoryObserver> observer_{nullptr};
}

VqReadMemoryObserver SetReadMemoryObserver(VqReadMemoryObserver observer)
{
    return observer_.exchange(observer);
}

void NoteReadMemory(size_t bytes)
{
    if (VqReadMemoryObserver o = observer_.load()) o(bytes);
}
