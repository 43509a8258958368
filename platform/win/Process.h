// Starting a program and waiting for it: posix_spawn with an argument vector (never a shell),
// the working folder set for the child alone, and a wait that keeps the application's messages
// flowing between short sleeps. The child's standard error can be caught on its way to ours, so
// that a caller can tell why the program failed.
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
    int errorPipe = -1;     // the read end of the child's caught standard error, -1 when none
    std::string lastErrorLine;  // the child's last line of error output that holds text
};

// argv[0] is the program: a path when it holds '/', else it is looked up in PATH.
// workingDir empty: the child keeps the caller's folder. With captureErrors the child's standard
// error goes through a pipe that WaitForProcess reads: what comes is passed on to our standard
// error, and its last line is kept in lastErrorLine. The pipe is closed by WaitForProcess.
ProcessInfo StartProcess(const std::vector<std::string>& argv, const std::string& workingDir,
                         bool captureErrors = false);

// Waits for a started process. While it runs, idle() is called about every pollMs milliseconds
// (by default Application->ProcessMessages()); a process that has already ended returns at once
// without calling idle. Result: the exit code; 128 + signal number for a child killed by a
// signal; -1 for a process that was not started (nothing is waited on).
int WaitForProcess(ProcessInfo& process, const std::function<void()>& idle = {}, int pollMs = 100);

struct RunResult {
    bool started = false;
    int exitCode = -1;
    std::string message;        // why the start failed
    std::string lastErrorLine;  // the program's last line of error output
};

// StartProcess catching the child's standard error, then WaitForProcess.
RunResult RunProcessAndWait(const std::vector<std::string>& argv, const std::string& workingDir,
                            const std::function<void()>& idle = {});

} // namespace win
