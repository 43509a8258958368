// The engine's trace lines go to /dev/null while a benchmark's loops are timed.
#pragma once

#include <cstdio>
#include <unistd.h>

struct QuietStdout {
    QuietStdout() : saved(dup(1)) { std::fflush(stdout); std::freopen("/dev/null", "w", stdout); }
    ~QuietStdout()
    {
        std::fflush(stdout);
        dup2(saved, 1);
        close(saved);
    }
    QuietStdout(const QuietStdout&) = delete;
    QuietStdout& operator=(const QuietStdout&) = delete;
    int saved;
};
