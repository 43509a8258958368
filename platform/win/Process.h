// Starting a program and waiting for it: posix_spawn with an argument vector (never a shell),
// the working folder set for the child alone, and a wait that keeps the application's messages
// flowing between short sleeps.
#pragma once

#include <functional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace win {

struct ProcessInfo {
    pid_t pid = -1;
    bool started = false;
    int error = 0;          // errno of a failed start
    std::string message;    // "Cannot start <program>: <reason>" for a failed start
};

// argv[0] is the program: a path when it holds '/', else it is looked up in PATH.
// workingDir empty: the child keeps the caller's folder.
ProcessInfo StartProcess(const std::vector<std::string>& argv, const std::string& workingDir);

// Waits for a started process. While it runs, idle() is called about every pollMs milliseconds
// (by default Application->ProcessMessages()); a process that has already ended returns at once
// without calling idle. Result: the exit code; 128 + signal number for a child killed by a
// signal; -1 for a process that was not started (nothing is waited on).
int WaitForProcess(ProcessInfo& process, const std::function<void()>& idle = {}, int pollMs = 100);

struct RunResult {
    bool started = false;
    int exitCode = -1;
    std::string message;    // why the start failed
};

// StartProcess then WaitForProcess.
RunResult RunProcessAndWait(const std::vector<std::string>& argv, const std::string& workingDir,
                            const std::function<void()>& idle = {});

} // namespace win
