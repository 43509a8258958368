// Memory that a reader takes for sizes it reads from a file. A reader checks a size against what
// the file holds before it takes memory for it, announces the request here and takes it; an
// observer (the tests') watches the requests. An allocation that fails anyway is reported as
// "Cannot Get Memory", and since readers fill fresh objects, the old data stays.
#pragma once

#include <cstddef>
#include <new>
#include <stdexcept>

using VqReadMemoryObserver = void (*)(size_t bytes);

// Installs the observer (nullptr: none); answers the one it replaces.
VqReadMemoryObserver SetReadMemoryObserver(VqReadMemoryObserver observer);
void NoteReadMemory(size_t bytes);

// Announces the request of `bytes`, then runs take(). An observer may refuse the request with
// std::bad_alloc, as an exhausted allocator would.
template <class F>
void TakeReadMemory(size_t bytes, F&& take)
{
    try {
        NoteReadMemory(bytes);
        take();
    } catch (const std::bad_alloc&) {
        throw std::logic_error("Cannot Get Memory");
    }
}

// Runs a whole read: an allocation failure anywhere in it becomes "Cannot Get Memory".
template <class F>
decltype(auto) GuardReadMemory(F&& read)
{
    try {
        return read();
    } catch (const std::bad_alloc&) {
        throw std::logic_error("Cannot Get Memory");
    }
}
