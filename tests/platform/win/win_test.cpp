// Process start and wait with a real child, command-line splitting, processor description.
#include "platform/win/CommandLine.h"
#include "platform/win/Process.h"
#include "platform/win/SystemInfo.h"
#include "platform/vcl/Classes.h"
#include "platform/vcl/Forms.h"
#include "tests/common/vq_test_files.h"

#include <gtest/gtest.h>
#include <sched.h>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/utsname.h>
#include <unistd.h>
#include <vector>

namespace {

// Lines come back without their line ends, so an empty argument, which the child writes as a bare
// newline, returns as an empty string. The last newline adds no extra entry, and a file that
// cannot be opened gives an empty vector.
std::vector<std::string> ReadLines(const std::string& file)
{
    std::ifstream f(file);
    std::vector<std::string> lines;
    for (std::string l; std::getline(f, l);) lines.push_back(l);
    return lines;
}

std::string Cwd()
{
    char buf[PATH_MAX];
    return getcwd(buf, sizeof buf) ? buf : "";
}

} // namespace

TEST(Process, ChildRunsInItsFolderWithExactlyItsArguments)
{
    vqtest::ScratchDir scratch;
    std::error_code ec;
    // The error_code form returns an empty path on failure instead of throwing, and the assertion
    // below then ends the test.
    const std::string dir = std::filesystem::canonical(scratch.Path(), ec).string();  // the child reports its real folder
    ASSERT_FALSE(dir.empty());
    std::string report = dir + "/report.txt";
    // These would be changed or split if the arguments passed through a shell: blanks, literal
    // quotes, a command substitution, an empty string and multi-byte text. None may contain a
    // newline, because the report holds one argument per line.
    const std::vector<std::string> extra = {"plain", "with blank", "\"quoted\"", "$(touch x); rm -rf /", "", "日本語"};
    // The child uses the report path and "7" itself and echoes from argv[3] on. With six extras
    // the report therefore has seven lines, the folder first.
    std::vector<std::string> argv = {WIN_CHILD, report, "7"};
    argv.insert(argv.end(), extra.begin(), extra.end());
    std::string before = Cwd();
    win::RunResult r = win::RunProcessAndWait(argv, dir);
    ASSERT_TRUE(r.started) << r.message;
    EXPECT_EQ(r.exitCode, 7);
    EXPECT_EQ(Cwd(), before);   // the host's own folder never changes
    auto lines = ReadLines(report);
    ASSERT_EQ(lines.size(), extra.size() + 1);
    EXPECT_EQ(lines[0], dir);
    for (size_t i = 0; i < extra.size(); ++i) EXPECT_EQ(lines[i + 1], extra[i]);
}

TEST(Process, ExitCodesAreReturned)
{
    vqtest::ScratchDir dir;
    // 255 is the largest code that fits in the eight bits a normal exit status has.
    for (int code : {0, 1, 42, 255}) {
        win::RunResult r = win::RunProcessAndWait({WIN_CHILD, dir.File("report.txt"), std::to_string(code)}, "");
        ASSERT_TRUE(r.started);
        EXPECT_EQ(r.exitCode, code);
    }
    // The shell replaces $$ with its own process id, so it dies from signal 9 and has no exit code
    // of its own. The expected 137 follows the shell convention of 128 plus the signal number.
    win::RunResult killed = win::RunProcessAndWait({"/bin/sh", "-c", "kill -9 $$"}, "");
    ASSERT_TRUE(killed.started);
    EXPECT_EQ(killed.exitCode, 128 + 9);
}

TEST(Process, AProgramThatCannotStartIsReportedAndNotWaitedOn)
{
    vqtest::ScratchDir dir;
    // Four ways to fail before anything runs: a path that does not exist, a bare name that is not
    // found, a real program with a missing working folder, and an empty argument list. They must
    // all look alike to the caller.
    struct { std::vector<std::string> argv; std::string folder; } cases[] = {
        {{"/nonexistent/vczorv2", "a"}, ""},
        {{"no_such_program_anywhere_xyz"}, ""},
        {{WIN_CHILD, "/tmp/x", "0"}, dir.File("missing_folder")},
        {{}, ""},
    };
    for (auto& c : cases) {
        int idle = 0;
        win::RunResult r = win::RunProcessAndWait(c.argv, c.folder, [&] { ++idle; });
        EXPECT_FALSE(r.started);
        EXPECT_EQ(r.exitCode, -1);
        EXPECT_NE(r.message.find("Cannot start"), std::string::npos) << r.message;
        EXPECT_EQ(idle, 0);
    }
    // A default-constructed ProcessInfo stands for no process, so waiting on it must return -1 at
    // once instead of blocking.
    win::ProcessInfo none;
    EXPECT_EQ(win::WaitForProcess(none), -1);
}

TEST(Process, WaitingKeepsTheApplicationsMessagesFlowing)
{
    vqtest::ScratchDir dir;
    bool posted = false;
    vcl::PostToMainThread([&] { posted = true; });
    int idle = 0;
    auto start = std::chrono::steady_clock::now();
    win::RunResult r = win::RunProcessAndWait(
        {WIN_CHILD, dir.File("report.txt"), "0", "--sleep-ms", "450"}, "", [&] {
            ++idle;
            Application->ProcessMessages();
        });
    auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    ASSERT_TRUE(r.started);
    EXPECT_TRUE(posted);
    // A 450 ms child spans about four waits of 100 ms; asking for three leaves room for timing.
    EXPECT_GE(idle, 3);
    // The limit grows with the measured time, so a slow machine does not fail the test: 460 ms
    // allows 460 / 100 + 1 = 5 rounds.
    EXPECT_LE(idle, elapsed.count() / 100 + 1);   // one round per 100 ms wait, no busy loop

    // The default idle step is the application's message processing.
    posted = false;
    vcl::PostToMainThread([&] { posted = true; });
    r = win::RunProcessAndWait({WIN_CHILD, dir.File("report.txt"), "0", "--sleep-ms", "250"}, "");
    EXPECT_TRUE(posted);
}

TEST(Process, AnEndedProcessReturnsWithoutMessageProcessing)
{
    vqtest::ScratchDir dir;
    win::ProcessInfo p = win::StartProcess({WIN_CHILD, dir.File("report.txt"), "3"}, "");
    ASSERT_TRUE(p.started);
    // This child does not sleep, so 300 ms gives it time to end first. The wait should then find
    // it finished on its first look and never call the idle step.
    usleep(300 * 1000);
    int idle = 0;
    EXPECT_EQ(win::WaitForProcess(p, [&] { ++idle; }), 3);
    EXPECT_EQ(idle, 0);
    // WaitForProcess clears the caller's started flag once it has the exit code. That is why a
    // second wait gives -1 and not 3 again.
    EXPECT_FALSE(p.started);
    EXPECT_EQ(win::WaitForProcess(p), -1);   // already collected
}

// The child's standard error is read while it runs (more than a pipe holds does not stop it),
// passed on to ours unchanged, and its last line with text is kept; standard output is not caught.
TEST(Process, TheLastLineOfTheChildsErrorOutputIsKept)
{
    struct Case {
        const char* name;
        std::string script;
        std::string last;
    };
    // The last line is trimmed and blank lines are passed over: "first", "second", an empty line
    // and two blanks give "second". The 20000 lines come to about 209 kB, more than the 64 KiB a
    // Linux pipe holds by default. In the last case the background sleep inherits the error pipe,
    // so end of file does not arrive when the shell itself exits.
    const std::vector<Case> cases = {
        {"one line", "echo 'vczorv2: Emitted wave is undefined' >&2; exit 1", "vczorv2: Emitted wave is undefined"},
        {"blank lines after it", "printf 'first\\nsecond\\n\\n  \\n' >&2", "second"},
        {"no line end", "printf 'a\\nlast' >&2", "last"},
        {"CR LF", "printf 'x\\r\\n' >&2", "x"},
        {"nothing", "exit 0", ""},
        {"standard output only", "echo out", ""},
        {"more than a pipe holds", "i=0; while [ $i -lt 20000 ]; do echo \"line $i\"; i=$((i+1)); done >&2",
         "line 19999"},
        {"a grandchild keeps the pipe", "sleep 1 & echo started >&2", "started"},
    };
    vqtest::ScratchDir dir;
    const std::string caught = dir.File("stderr.txt");
    for (const Case& c : cases) {
        // Our own standard error goes into a file for the run.
        std::fflush(stderr);
        // A second descriptor keeps the real standard error reachable while descriptor 2 points at
        // the file.
        const int saved = dup(2);
        FILE* file = std::fopen(caught.c_str(), "wb");
        ASSERT_NE(file, nullptr);
        dup2(fileno(file), 2);
        win::RunResult r = win::RunProcessAndWait({"/bin/sh", "-c", c.script}, "");
        // Restored before the assertions below, because a failing ASSERT_TRUE returns from the
        // test and would leave descriptor 2 on the file.
        dup2(saved, 2);
        close(saved);
        std::fclose(file);
        ASSERT_TRUE(r.started) << c.name;
        EXPECT_EQ(r.lastErrorLine, c.last) << c.name;
        // What the shell itself writes into a file when it sends the script's errors there.
        const std::string written = dir.File("written.txt");
        // The same script runs again with its errors redirected inside the shell, so nothing
        // reaches the caught pipe and lastErrorLine must stay empty.
        win::RunResult reference = win::RunProcessAndWait({"/bin/sh", "-c", "{ " + c.script + "; } 2>'" + written + "'"}, "");
        ASSERT_TRUE(reference.started) << c.name;
        EXPECT_EQ(reference.lastErrorLine, "") << c.name;
        // Comparing bytes shows that trimming affects only lastErrorLine: the CR and a missing
        // final newline must reach our standard error as the child wrote them.
        EXPECT_EQ(vqtest::ReadBytes(caught), vqtest::ReadBytes(written)) << c.name;
    }
}

TEST(CommandLine, QuotesGroupBlanksSeparate)
{
    // Quotes only switch grouping on and off, so x"y z"w is one argument, "xy zw", and a pair with
    // nothing inside still makes an empty one. An unclosed quote runs to the end of the line.
    // Backslashes and shell characters are ordinary text.
    struct { std::string line; std::vector<std::string> argv; } cases[] = {
        {"", {}},
        {"   ", {}},
        {"prog", {"prog"}},
        {"\"/host/cmd/vczorv2\" -s a.xml  b.xml", {"/host/cmd/vczorv2", "-s", "a.xml", "b.xml"}},
        {"\"a b\" c", {"a b", "c"}},
        {"x\"y z\"w", {"xy zw"}},
        {"a \"\" b", {"a", "", "b"}},
        {"a\tb", {"a", "b"}},
        {"C:\\dir\\f.txt", {"C:\\dir\\f.txt"}},
        {"\"open end", {"open end"}},
        {"; rm -rf / $(x)", {";", "rm", "-rf", "/", "$(x)"}},
    };
    for (auto& c : cases) EXPECT_EQ(win::SplitCommandLine(c.line), c.argv) << c.line;
}

TEST(SystemInfo, DescribesThisMachine)
{
    win::SystemInfo info;
    ASSERT_TRUE(win::GetNativeSystemInfo(&info));
    EXPECT_EQ(info.numberOfProcessors, static_cast<uint32_t>(sysconf(_SC_NPROCESSORS_ONLN)));
    EXPECT_EQ(info.pageSize, static_cast<uint32_t>(sysconf(_SC_PAGESIZE)));
    EXPECT_NE(info.activeProcessorMask, 0u);
    // Zeroed first, so that if uname fails the machine name is empty and the x86_64 checks are
    // skipped.
    struct utsname u{};
    uname(&u);
    if (std::string(u.machine) == "x86_64") {
        EXPECT_EQ(info.processorArchitecture, win::PROCESSOR_ARCHITECTURE_AMD64);
        EXPECT_EQ(info.processorType, win::PROCESSOR_AMD_X8664);
        EXPECT_GT(info.processorLevel, 0);
    }
    EXPECT_FALSE(win::GetNativeSystemInfo(nullptr));
}

TEST(SystemInfo, UsableProcessorsFollowTheAffinityMask)
{
    cpu_set_t all;
    ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
    EXPECT_EQ(win::UsableProcessorCount(), CPU_COUNT(&all));
    // Starts from the current mask because processor 0 may not be in it, and pinning to a
    // processor outside the allowed set can fail. The search ends because a running thread has at
    // least one processor.
    int first = 0;
    while (!CPU_ISSET(first, &all)) ++first;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(first, &one);
    ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
    // Counted while pinned but checked only after the full mask is back, so the tests that follow
    // are not held to one processor.
    const int pinned = win::UsableProcessorCount();
    sched_setaffinity(0, sizeof all, &all);
    EXPECT_EQ(pinned, 1);
}
