// posix_spawn and a polling waitpid.
#include "platform/win/Process.h"
#include "platform/vcl/Forms.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// Starts child processes and waits for them while the caller's idle work keeps running.
// StartProcess puts the pid and, if asked, the reading end of a standard error pipe into a
// ProcessInfo; WaitForProcess then empties the pipe, collects the exit status and closes the pipe.
// RunProcessAndWait chains the two. The pipe has to be drained during the wait, since a child that
// fills it would block and never end.
extern char** environ;

namespace win {

namespace {

// Entries of -1 are skipped, so this also suits a start without a pipe.
void ClosePipe(int fds[2])
{
    for (int i = 0; i < 2; ++i)
        if (fds[i] >= 0) ::close(fds[i]);
}

} // namespace

ProcessInfo StartProcess(const std::vector<std::string>& argv, const std::string& workingDir,
                         bool captureErrors)
{
    ProcessInfo info;
    if (argv.empty() || argv[0].empty()) {
        info.error = EINVAL;
        info.message = "Cannot start a program without a name";
        return info;
    }
    std::vector<char*> args;
    // The pointers borrow the strings in argv, which outlive the spawn call; the list must end
    // with a null pointer.
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);

    // Both ends close on exec: the child keeps only its duplicate as descriptor 2, and no other
    // program started meanwhile holds the pipe open.
    int errorPipe[2] = {-1, -1};
    if (captureErrors && ::pipe2(errorPipe, O_CLOEXEC) != 0) {
        info.error = errno;
        info.message = "Cannot start " + argv[0] + ": " + std::strerror(info.error);
        return info;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The posix_spawn functions return their error number instead of setting errno. The first
    // failure skips the remaining steps and is reported below.
    int rc = 0;
    if (!workingDir.empty()) rc = posix_spawn_file_actions_addchdir_np(&actions, workingDir.c_str());
    if (rc == 0 && captureErrors) rc = posix_spawn_file_actions_adddup2(&actions, errorPipe[1], 2);
    pid_t pid = -1;
    if (rc == 0) {
        // A name containing a slash is used as a path; any other is searched for in PATH.
        bool path = argv[0].find('/') != std::string::npos;
        rc = path ? posix_spawn(&pid, argv[0].c_str(), &actions, nullptr, args.data(), environ)
                  : posix_spawnp(&pid, argv[0].c_str(), &actions, nullptr, args.data(), environ);
    }
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        ClosePipe(errorPipe);
        info.error = rc;
        info.message = "Cannot start " + argv[0] + ": " + std::strerror(rc);
        if (!workingDir.empty()) info.message += " (working folder " + workingDir + ")";
        return info;
    }
    // The parent has no use for the writing end. The reading end is made non-blocking so that
    // Drain returns at once on an empty pipe instead of stalling the wait loop.
    if (captureErrors) {
        ::close(errorPipe[1]);
        ::fcntl(errorPipe[0], F_SETFL, ::fcntl(errorPipe[0], F_GETFL) | O_NONBLOCK);
        // From here the descriptor belongs to info, and WaitForProcess closes it.
        info.errorPipe = errorPipe[0];
    }
    info.pid = pid;
    info.started = true;
    return info;
}

namespace {

// The caught standard error: passed on to ours as it comes, its last line with text kept.
class ErrorOutput {
public:
    // Keeps a reference, so the ProcessInfo must outlive this object, whose destructor still
    // writes to it.
    explicit ErrorOutput(ProcessInfo& process) : process_(process) {}
    // Also on the way out of an idle step that throws.
    ~ErrorOutput() { Close(); }
    ErrorOutput(const ErrorOutput&) = delete;
    ErrorOutput& operator=(const ErrorOutput&) = delete;

    // Takes what the pipe holds now, without waiting for more.
    void Drain()
    {
        if (process_.errorPipe < 0) return;
        char buffer[4096];
        for (;;) {
            const ssize_t n = ::read(process_.errorPipe, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) continue;
            // Zero means that no writer is left; a negative result includes the pipe being empty
            // for now.
            if (n <= 0) return;
            PassOn(buffer, static_cast<size_t>(n));
            for (ssize_t i = 0; i < n; ++i) Take(buffer[i]);
        }
    }
private:
    // After the child's end: a last line without its line end counts as well.
    void Close()
    {
        // The last Drain must come before EndLine, to catch what the child wrote just before it
        // ended. It does not wait for other processes that still hold the pipe.
        if (process_.errorPipe < 0) return;
        Drain();
        EndLine();
        ::close(process_.errorPipe);
        process_.errorPipe = -1;
    }

    // write may accept only part of the data, hence the loop. If it fails, the rest of this block
    // is dropped and the wait goes on.
    static void PassOn(const char* data, size_t size)
    {
        while (size > 0) {
            const ssize_t n = ::write(STDERR_FILENO, data, size);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return;
            data += n;
            size -= static_cast<size_t>(n);
        }
    }
    // Carriage returns are dropped, and a line beyond 4096 bytes keeps its beginning, which bounds
    // the memory used.
    void Take(char c)
    {
        if (c == '\n') {
            EndLine();
        } else if (c != '\r' && line_.size() < kLongestLine) {
            line_ += c;
        }
    }
    void EndLine()
    {
        // Blank lines do not replace the kept line: after "failed" and an empty line, "failed"
        // remains.
        if (line_.find_first_not_of(" \t") != std::string::npos) process_.lastErrorLine = line_;
        line_.clear();
    }

    static constexpr size_t kLongestLine = 4096;
    ProcessInfo& process_;
    std::string line_;
};

// A child ended by a signal gives 128 plus its number, as shells do: signal 9 becomes 137.
int ExitCodeOf(int status)
{
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return -1;
}

// 0: still running; 1: ended (code set); -1: cannot wait.
int Poll(pid_t pid, int& code)
{
    int status = 0;
    pid_t r;
    do {
        r = ::waitpid(pid, &status, WNOHANG);
    } while (r < 0 && errno == EINTR);
    if (r == 0) return 0;
    if (r < 0) return -1;
    // The child has now been collected, so its pid must not be waited for again.
    code = ExitCodeOf(status);
    return 1;
}

} // namespace

// Returns the child's exit code, or -1 if it was not started or cannot be waited for.
int WaitForProcess(ProcessInfo& process, const std::function<void()>& idle, int pollMs)
{
    // Created before the check below so that an open pipe is closed on every return.
    ErrorOutput errors(process);
    if (!process.started || process.pid <= 0) return -1;
    auto runIdle = [&] {
        if (idle) idle();
        else if (Application) Application->ProcessMessages();
    };
    if (pollMs < 1) pollMs = 1;
    int code = -1;
    for (;;) {
        // One wait of up to pollMs that ends as soon as the child does.
        auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(pollMs);
        for (;;) {
            errors.Drain();
            int r = Poll(process.pid, code);
            if (r != 0) {
                // The system may give the pid to another process once the child is collected, so
                // it is forgotten here.
                process.started = false;
                process.pid = -1;
                return r > 0 ? code : -1;
            }
            if (std::chrono::steady_clock::now() >= until) break;
            // Short sleeps notice the child's end quickly without using up a processor; idle still
            // runs only about once per pollMs.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        runIdle();
    }
}

RunResult RunProcessAndWait(const std::vector<std::string>& argv, const std::string& workingDir,
                            const std::function<void()>& idle)
{
    RunResult result;
    ProcessInfo p = StartProcess(argv, workingDir, true);
    if (!p.started) {
        result.message = p.message;
        return result;
    }
    result.started = true;
    result.exitCode = WaitForProcess(p, idle);
    // Complete only now: the final line is stored as WaitForProcess returns.
    result.lastErrorLine = p.lastErrorLine;
    return result;
}

} // namespace win
