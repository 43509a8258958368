// posix_spawn and a polling waitpid.
#include "platform/win/Process.h"
#include "platform/vcl/Forms.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

extern char** environ;

namespace win {

ProcessInfo StartProcess(const std::vector<std::string>& argv, const std::string& workingDir)
{
    ProcessInfo info;
    if (argv.empty() || argv[0].empty()) {
        info.error = EINVAL;
        info.message = "Cannot start a program without a name";
        return info;
    }
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    int rc = 0;
    if (!workingDir.empty()) rc = posix_spawn_file_actions_addchdir_np(&actions, workingDir.c_str());
    pid_t pid = -1;
    if (rc == 0) {
        bool path = argv[0].find('/') != std::string::npos;
        rc = path ? posix_spawn(&pid, argv[0].c_str(), &actions, nullptr, args.data(), environ)
                  : posix_spawnp(&pid, argv[0].c_str(), &actions, nullptr, args.data(), environ);
    }
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        info.error = rc;
        info.message = "Cannot start " + argv[0] + ": " + std::strerror(rc);
        if (!workingDir.empty()) info.message += " (working folder " + workingDir + ")";
        return info;
    }
    info.pid = pid;
    info.started = true;
    return info;
}

namespace {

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
    code = ExitCodeOf(status);
    return 1;
}

} // namespace

int WaitForProcess(ProcessInfo& process, const std::function<void()>& idle, int pollMs)
{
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
            int r = Poll(process.pid, code);
            if (r != 0) {
                process.started = false;
                process.pid = -1;
                return r > 0 ? code : -1;
            }
            if (std::chrono::steady_clock::now() >= until) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        runIdle();
    }
}

RunResult RunProcessAndWait(const std::vector<std::string>& argv, const std::string& workingDir,
                            const std::function<void()>& idle)
{
    RunResult result;
    ProcessInfo p = StartProcess(argv, workingDir);
    if (!p.started) {
        result.message = p.message;
        return result;
    }
    result.started = true;
    result.exitCode = WaitForProcess(p, idle);
    return result;
}

} // namespace win
