/*
 * Runs real child processes and checks what reaches them and what comes back. The child is a probe
 * program that writes its working folder and arguments to probe_out.txt, and options such as
 * --exit, --sleep and --error steer its behaviour. The first tests call the process functions
 * directly; the HostFolder tests go through VqComPluginFunc, which derives its folders from
 * Application->ExeName. Failures surface as logic errors, whose texts are compared. Application is
 * shared by the whole process, so the fixture has to restore the name it changes.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <sstream>
#include <stdexcept>

#include "platform/vcl/Forms.h"
#include "tests/common/vq_test_errors.h"
#include "tests/common/vq_test_files.h"
#include "vq_lib/Compluginfunc.h"
#include "vq_lib/vq_lib_builder.h"

namespace {

using vqtest::ReadBytes;
using vqtest::ScratchDir;
namespace fs = std::filesystem;

// The build has to define this macro as a string holding the probe's path.
const std::string kProbe = VQ_CHILD_PROBE;

std::string MessageOf(const std::function<void()>& f) { return vqtest::LogicErrorText(f, "(no exception)"); }

// What the probe wrote: its working folder, then one bracketed line per argument.
std::string ProbeReport(const fs::path& folder)
{
    return ReadBytes((folder / "probe_out.txt").string());
}

// canonical resolves symbolic links and throws for a missing folder, so the folder must exist
// before this is called.
std::string Expected(const fs::path& folder, std::initializer_list<std::string> args)
{
    std::string s = fs::canonical(folder).string() + "\n";
    for (const auto& a : args) s += "[" + a + "]\n";
    return s;
}

TEST(ProcessRunner, ChildGetsExactlyTheWordsOfTheCommandLineInItsFolder)
{
    ScratchDir dir;
    const fs::path work = dir.Path() / "work folder";
    fs::create_directories(work);
    const std::string input = (dir.Path() / "my data" / "in file.xml").string();
    const std::string cwd_before = fs::current_path().string();
    // Packs the splitting rules into one line: runs of blanks and tabs separate words, quotes
    // protect blanks, a quoted part joins the text that touches it ("x y"z becomes x yz), and ""
    // is a word of its own, though empty.
    const std::string line = QuoteFileNameForCommandLine(kProbe) + "  " +
                             QuoteFileNameForCommandLine(input) + " plain\t\"x y\"z \"\" -n=3";
    EXPECT_EQ(RunProcessAndWait(line, work.string(), true), 0u);
    EXPECT_EQ(ProbeReport(work), Expected(work, {input, "plain", "x yz", "", "-n=3"}));
    EXPECT_EQ(fs::current_path().string(), cwd_before);  // set for the child alone
}

TEST(ProcessRunner, ExitCodeIsReturned)
{
    ScratchDir dir;
    EXPECT_EQ(RunProcessAndWait("\"" + kProbe + "\" --exit=3", dir.Path().string(), false), 3u);
    // 255 is the largest exit code a POSIX wait status carries, so it must not be mistaken for an
    // error value such as -1.
    EXPECT_EQ(RunProcessAndWait("\"" + kProbe + "\" --exit=255", dir.Path().string(), false), 255u);
}

TEST(ProcessRunner, MessagesAreProcessedWhileWaiting)
{
    ScratchDir dir;
    std::atomic<bool> ran{false};
    // Queued before the child starts, so it can run only if the wait processes messages. The
    // sleeping child keeps the wait open long enough. The lambda refers to a local variable and
    // therefore must have run before the test ends.
    vcl::PostToMainThread([&] { ran.store(true); });
    EXPECT_EQ(RunProcessAndWait("\"" + kProbe + "\" --sleep=300", dir.Path().string(), true), 0u);
    EXPECT_TRUE(ran.load());
}

TEST(ProcessRunner, RefusedAndFailedStarts)
{
    ScratchDir dir;
    const std::string folder = dir.Path().string();
    EXPECT_EQ(MessageOf([] { QuoteFileNameForCommandLine("a\"b.xml"); }),
              "A file name must not hold a double quote: a\"b.xml");
    EXPECT_EQ(QuoteFileNameForCommandLine("a b.xml"), "\"a b.xml\"");

    // An odd number of quotes: nothing is started.
    VqProcessInformation p = StartProcess("\"" + kProbe + "\" \"name\"with.xml\"", folder, true);
    // StartProcess reports a refusal through started and message instead of throwing;
    // RunProcessAndWait turns the same refusal into an exception. The line above holds five
    // quotes, two around the probe and three in the name.
    EXPECT_FALSE(p.started);
    EXPECT_NE(p.message.find("unbalanced double quote"), std::string::npos);
    EXPECT_FALSE(fs::exists(dir.Path() / "probe_out.txt"));
    EXPECT_NE(MessageOf([&] { RunProcessAndWait("\"" + kProbe + "\" \"x", folder, true); })
                  .find("unbalanced double quote"),
              std::string::npos);

    // A missing program and a missing working folder are reported, not waited on.
    std::string missing = MessageOf([&] { RunProcessAndWait("\"/no/such dir/prog\" x", folder, true); });
    // rfind with position 0 tests only the beginning of the text, which leaves the rest of the
    // message open.
    EXPECT_EQ(missing.rfind("Cannot start /no/such dir/prog", 0), 0u) << missing;
    std::string no_folder = MessageOf([&] { RunProcessAndWait("\"" + kProbe + "\"", folder + "/none", true); });
    EXPECT_EQ(no_folder.rfind("Cannot start " + kProbe, 0), 0u) << no_folder;
    // A blank command line names no program and has to fail as a start too, not count as a run
    // that ended with 0.
    EXPECT_EQ(MessageOf([&] { RunProcessAndWait("   ", folder, true); }).rfind("Cannot start", 0), 0u);
}

// The host program's folder with cmd/ and tmp/, as Application->ExeName names it.
class HostFolder : public ::testing::Test {
protected:
    // Builds the layout the plugin code expects next to the executable. The blank in "Program
    // Files" makes each run depend on correct quoting, and the old name is saved before it is
    // replaced.
    void SetUp() override
    {
        old_exe_ = Application->ExeName();
        host_ = dir_.Path() / "Program Files" / "pexa";
        fs::create_directories(host_ / "cmd");
        fs::create_directories(host_ / "tmp");
        // The link has no .exe ending although the tests ask for "vczorv2.exe", so RunCommand has
        // to drop the extension to find it.
        fs::create_symlink(kProbe, host_ / "cmd" / "vczorv2");
        Application->SetExeName((host_ / "pexa").string());
    }
    // Without this, later tests in the same process would see a host folder that belongs to this
    // one.
    void TearDown() override { Application->SetExeName(old_exe_); }

    ScratchDir dir_;
    fs::path host_;
    std::string old_exe_;
};

TEST_F(HostFolder, FoldersNextToTheHostProgram)
{
    VqComPluginFunc func(nullptr);
    EXPECT_EQ(func.GetTmpFolder(), host_.string() + "/tmp/");
    EXPECT_EQ(func.GetWorkFolder(), host_.string() + "/tmp");
    EXPECT_EQ(func.GetProgramFolder(), host_.string() + "/cmd/");
    Application->SetExeName("C:\\Host\\host.exe");
    // The name was changed after func was constructed, so the folders must be worked out at each
    // call. A backslash counts as a separator when the file name is cut off, while the added part
    // ends in '/'.
    EXPECT_EQ(func.GetTmpFolder(), "C:\\Host\\tmp/");
    EXPECT_EQ(func.GetWorkFolder(), "C:\\Host\\tmp");
}

TEST_F(HostFolder, RunCommandStartsTheProgramInTheWorkFolder)
{
    VqComPluginFunc func(nullptr);
    const std::string data = func.GetTmpFolder() + "scattering data.xml_sf";
    func.RunCommand("vczorv2.exe", "-h " + QuoteFileNameForCommandLine(data) + " -o pattern.xml", true);
    // The report lies in tmp, which shows that the child ran in the work folder and not next to
    // its program.
    EXPECT_EQ(ProbeReport(host_ / "tmp"),
              Expected(host_ / "tmp", {"-h", data, "-o", "pattern.xml"}));

    // RunProcessAndWait hands a nonzero exit code back as a value; RunCommand makes it an error.
    EXPECT_EQ(MessageOf([&] { func.RunCommand("vczorv2.exe", "--exit=2", true); }),
              "vczorv2 ended with exit code 2");
    fs::remove(host_ / "cmd" / "vczorv2");
    std::string missing = MessageOf([&] { func.RunCommand("vczorv2.exe", "x", true); });
    EXPECT_EQ(missing.rfind("Cannot start " + host_.string() + "/cmd/vczorv2", 0), 0u) << missing;

    // A host folder whose name holds a double quote cannot be put into the command line.
    Application->SetExeName(dir_.File("odd\"folder/pexa"));
    EXPECT_EQ(MessageOf([&] { func.RunCommand("vczorv2.exe", "x", true); }),
              "A file name must not hold a double quote: " + dir_.File("odd\"folder/cmd/vczorv2"));
}

// A program that fails says why: its last line of error output ends the message, without the
// program's name before it.
TEST_F(HostFolder, AFailedRunEndsInTheProgramsLastErrorLine)
{
    VqComPluginFunc func(nullptr);
    struct Case {
        std::string arguments;
        std::string message;
    };
    // In the second case the last line is blank and is passed over, so "vczorv2: second" is used
    // and loses its program name. "usage: " is not the program's name and stays. Exit code 3
    // without error output adds no colon, and error output alone does not make a run fail when the
    // exit code is 0.
    const Case cases[] = {
        {"--exit=1 \"--error=vczorv2: Emitted wave is undefined\"",
         "vczorv2 ended with exit code 1: Emitted wave is undefined"},
        {"--exit=1 --error=first \"--error=vczorv2: second\" \"--error= \"", "vczorv2 ended with exit code 1: second"},
        {"--exit=2 \"--error=usage: vczorv2 -C <cluster file>\"",
         "vczorv2 ended with exit code 2: usage: vczorv2 -C <cluster file>"},
        {"--exit=3", "vczorv2 ended with exit code 3"},
        {"\"--error=vczorv2: warning: a cluster check failed\"", "(no exception)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MessageOf([&] { func.RunCommand("vczorv2.exe", c.arguments, true); }), c.message) << c.arguments;
}

TEST(ProcessorInfo, FromThePlatform)
{
    unsigned processors = 0, type = 0;
    unsigned short architecture = 0xffff, level = 0, revision = 0;
    ASSERT_TRUE(GetProcessorInfo(&processors, &architecture, &type, &level, &revision));
    EXPECT_EQ(processors, static_cast<unsigned>(sysconf(_SC_NPROCESSORS_ONLN)));
#if defined(__x86_64__)
    EXPECT_EQ(architecture, 9);  // AMD64
#endif
    // A caller may pass null for the outputs; the call still succeeds.
    EXPECT_TRUE(GetProcessorInfo(nullptr, nullptr, nullptr, nullptr, nullptr));
}

}  // namespace
