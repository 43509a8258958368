// Runs the columns of an image calculation on all cores. Each column is computed by exactly one
// thread, so every output value keeps its own order of additions and the result is the same for
// any thread count.
#pragma once

#include <functional>

// Threads used by the pattern calculations; 0 (the default) = all cores.
void SetPatternThreadCount(int threads);
int GetPatternThreadCount();

// Calls column(c) for c = 0 .. count - 1 on the pattern threads. column returns false to stop
// the whole run (a cancel); the columns not yet started are then skipped. The first exception
// thrown by a column stops the run and is rethrown here after all threads have ended.
void ParallelColumns(int count, const std::function<bool(int)>& column);
