// The outside calculation program started from the forms, each test in its own host folder:
// the scattering form's result loaded with "Load scattering", and the hologram form's run with
// its argument text, its result windows and its refusals.
#include "tests/zorv2/forms/forms_test_support.h"
#include "tests/common/vq_test_images.h"

#include <QTimer>

#include <atomic>
#include <filesystem>

#include "zorv2/engine/ThreadCalcHologramPattern_Kelvo.h"
#include "zorv2/engine/ThreadCalculation.h"
#include "zorv2/engine/VqEmittedWaveData.h"
#include "zorv2/engine/VqSThCalc.h"
#include "zorv2/engine/VqScatteringPhaseShift.h"
#include "zorv2/forms/FormServices.h"
#include "zorv2/forms/MCalcScatteringParameter.h"
#include "zorv2/forms/MViewScatteringData.h"

using namespace formstest;
using vqtest::AnyNonZero;
using vqtest::SameImage;
using vcl::testing::answers;

namespace {

// The build has to define VCZORV2_PATH as a string when it compiles this file. The tests either
// link this program into the host folder or exec it from a script.
const std::string kProgram = VCZORV2_PATH;

// Gives each test a host folder of its own, so a test decides what the forms find as their
// program: the real one through Link, a shell script through Script, or nothing. Tests prepare the
// document first, open the hologram form next, queue the file answer, and then click.
class OutsideRun : public FormsTest {
protected:
    void SetUp() override
    {
        FormsTest::SetUp();
        // Read after the base SetUp, so that form points at the instance which that call leaves in
        // place.
        form = FMViewScatteringData;
    }
    // Small images keep the runs short.
    void OpenHologramForm()
    {
        // Both fields are set because the two run buttons read different ones: Button5 takes its
        // -R from Edit3 and Button6 from Edit10.
        form->Edit3->SetText("10");
        form->Edit10->SetText("10");
        FMMainMenu->Button9->Click();
        form->Button1->Click();
    }
    // Single scattering of a three-atom Cu chain at 100 eV in the document and in data.xml_sf.
    std::string PrepareScatteringFile()
    {
        PrepareSmallSimulation(3, {100});
        ComputePhaseShifts();
        const std::string file = dir.File("data file.xml_sf");
        ComputeScattering(file);
        // EXPECT and not ASSERT, because a fatal assertion returns without a value and so compiles
        // only in a void function.
        EXPECT_TRUE(std::filesystem::exists(file));
        return file;
    }
    // The in-process run of a projection button; its "Pattern" and "I0" images.
    std::pair<VqFloatMatrix, VqFloatMatrix> InProcessRun(TButton* button)
    {
        // The thread has to be registered by the time Click returns. Timer3 is then fired by hand,
        // but only once the thread pointer is null again, so a tick never meets a run in progress.
        // The tick that handles the end switches the timer off, and that ends the wait.
        button->Click();
        EXPECT_NE(RunningHologramThread.load(), nullptr);
        EXPECT_TRUE(PumpUntil([&] {
            if (form->Timer3->Enabled() && RunningHologramThread.load() == nullptr) form->Timer3->Fire();
            return !form->Timer3->Enabled();
        }, 120000));
        // Both results are dereferenced without a check, so the run must have left an image in
        // both windows. The pair holds matrices of its own, which a test can compare after further
        // runs.
        return {*model.GetImage(PatternWindow), *model.GetImage(I0Window)};
    }
    // The scattering form's "Calculate using commandline" of single scattering into out.
    void RunScatteringCommandLine(const std::string& out)
    {
        FMMainMenu->Button5->Click();
        FMCalcScatteringParameter->ComboBox1->SetItemIndex(0);
        // Queued before the click, because the file name is asked for while the click is being
        // handled.
        answers().File(out);
        FMCalcScatteringParameter->BitBtn1->Click();
    }
    // Plants leftovers of a supposed earlier run. A test can then tell a fresh result from an old
    // one, and can see whether a refused run touched the folder.
    void WriteStaleResults() const
    {
        vqtest::WriteBytes(hostFolder.Tmp("pattern.xml"), "stale");
        vqtest::WriteBytes(hostFolder.Tmp("i0.xml"), "stale");
    }
    bool Exists(const std::string& file) const { return std::filesystem::exists(file); }
    std::vector<int> Windows() const { return model.GetWindowList(); }

    TFMViewScatteringData* form = nullptr;
    // Built from the base fixture's dir, which already exists here because base classes are
    // constructed before members.
    HostFolder hostFolder{dir};
};

// The scattering form's command-line result, loaded with "Load scattering", gives the hologram of
// the scattering thread run on the three files the form wrote, loaded into the document.
TEST_F(OutsideRun, ScatteringResultLoadsAndGivesTheThreadRunsHologram)
{
    hostFolder.Link(kProgram);
    PrepareSmallSimulation(3, {100});
    ComputePhaseShifts();
    TFMCalcScatteringParameter* scattering = FMCalcScatteringParameter;
    const std::string byProgram = dir.File("by program.xml_sf");
    RunScatteringCommandLine(byProgram);
    EXPECT_EQ(Messages(), (std::vector<std::string>{"Calculation is finished. Please Load scattering."}));
    ASSERT_TRUE(Exists(byProgram));
    // The command-line run delivers a file only; the document stays without scattering data until
    // the load below.
    EXPECT_TRUE(GetDoc()->GetScattering()->ListScatteringData.empty());

    // A fatal assertion in this lambda leaves the lambda and not the test, so the caller checks
    // the size of the loaded list before going on.
    auto loadScattering = [&](const std::string& file) {
        vcl::testing::Reset();
        answers().File(file);
        FMMainMenu->Button8->Click();
        ASSERT_TRUE(PumpUntil([&] {
            // Loading finishes through the main menu's timer. Firing it by hand until it switches
            // itself off stands for the ticks a user would wait for.
            FMMainMenu->Timer1->Fire();
            return !FMMainMenu->Timer1->Enabled();
        }, 120000));
        EXPECT_EQ(Messages(), (std::vector<std::string>{"Loaded."}));
    };
    loadScattering(byProgram);
    ASSERT_EQ(GetDoc()->GetScattering()->ListScatteringData.size(), 1u);
    OpenHologramForm();
    const auto program = InProcessRun(form->ButtonAzimuthal);

    // Drops the loaded scattering data, so the second hologram cannot profit from the program's
    // result.
    ClearDocument();
    VqDoc* doc = GetDoc();
    {
        // The command-line run left its three input files in tmp/. Reading them back, instead of
        // preparing the simulation again, gives the thread the same numbers the program was given,
        // with whatever the file format did to them.
        VqBarnFile f(hostFolder.Tmp("cluster.xml_cl"), "r");
        ASSERT_TRUE(ExchangeClusterList(*doc->GetCluster(), f));
    }
    {
        VqBarnFile f(hostFolder.Tmp("emitter.xml_emt"), "r");
        ASSERT_TRUE(ExchangeEmittedWaveData(*doc->GetFinalState(), f));
    }
    {
        VqBarnFile f(hostFolder.Tmp("phase.xml_ph"), "r");
        ASSERT_TRUE(ExchangePhaseShiftData(*doc->GetScatteringPhaseShift(), f));
    }
    // Forgets the "Loaded." message, so that the check for no messages further down covers the
    // thread route alone.
    vcl::testing::Reset();
    FMMainMenu->Button5->Click();
    scattering->ComboBox1->SetItemIndex(0);
    answers().File(dir.File("by thread.xml_sf"));
    scattering->Button5->Click();
    ASSERT_TRUE(PumpUntil([&] {
        // The timer is fired only while enabled; the tick that finds the calculation finished
        // disables it, which ends the loop.
        if (scattering->Timer1->Enabled()) scattering->Timer1->Fire();
        return !scattering->Timer1->Enabled();
    }, 120000));
    ASSERT_EQ(doc->GetScattering()->ListScatteringData.size(), 1u);
    OpenHologramForm();
    const auto thread = InProcessRun(form->ButtonAzimuthal);
    EXPECT_TRUE(Messages().empty());

    // Two blank images would also be equal, so the comparison counts only once the pattern is
    // known to hold something.
    EXPECT_TRUE(AnyNonZero(program.first));
    EXPECT_TRUE(SameImage(program.first, thread.first));
    EXPECT_TRUE(SameImage(program.second, thread.second));
}

// The program's own reason reaches the warning that the scattering form shows: a document
// without emitted waves gives an emitter file that the program refuses.
TEST_F(OutsideRun, TheScatteringFormsWarningCarriesTheProgramsReason)
{
    hostFolder.Link(kProgram);
    PrepareSmallSimulation(3, {100});
    ComputePhaseShifts();
    // Cleared after the phase shifts have been computed, so the emitted waves are the one input
    // that is absent.
    GetDoc()->GetFinalState()->clear();
    const std::string out = dir.File("never.xml_sf");
    RunScatteringCommandLine(out);
    // The form supplies the part up to the colon, with the exit code; the text after it comes from
    // the program.
    EXPECT_EQ(Messages(), (std::vector<std::string>{"vczorv2 ended with exit code 1: Emitted wave is undefined"}));
    EXPECT_EQ(vcl::testing::asked().back().dlgType, mtWarning);
    EXPECT_FALSE(Exists(out));
    // The form stays open after a failure, so the user can correct the input and try again.
    EXPECT_TRUE(FMCalcScatteringParameter->Visible());
}

TEST_F(OutsideRun, ArgumentTexts)
{
    // The file need not exist, because only text is built here. The space in the folder name is
    // what makes the quotes necessary.
    const std::string file = "/a folder/data.xml_sf";
    const std::string w = " -W \"" + file + "\" -I pattern.xml -I0 i0.xml";
    // The field set changes the controls from the base state which the loop restores; cylindrical
    // picks the button, and with it the mode word and the radius field.
    struct Case {
        const char* name;
        std::function<void()> set;
        bool cylindrical;
        std::string expected;
    };
    // The texts are compared character by character, including the two spaces before -R. Numbers
    // keep eight significant digits, so 0.123456789 becomes 0.12345679. A value whose box is
    // unchecked is left out: Edit19 = 8 without CheckBox5 gives no -L.
    const std::vector<Case> cases = {
        {"defaults", [] {}, false, w + " -M AE  -R 1 -T 0"},
        {"Button6 takes Edit10", [&] { form->Edit10->SetText("2.5"); }, true, w + " -M EC  -R 2.5 -T 0"},
        {"Button5 takes Edit3", [&] { form->Edit3->SetText("0.1"); form->Edit10->SetText("3"); }, false,
         w + " -M AE  -R 0.1 -T 0"},
        {"eight digits", [&] { form->Edit3->SetText("0.123456789"); }, false, w + " -M AE  -R 0.12345679 -T 0"},
        {"distance", [&] { form->CheckBox4->SetChecked(true); }, false, w + " -M AE  -R 1 -MFPE 10 -T 0"},
        {"surface", [&] { form->CheckBox7->SetChecked(true); form->Edit20->SetText("7.5"); }, false,
         w + " -M AE  -R 1 -MFPS 7.5 -T 0"},
        {"both", [&] { form->CheckBox4->SetChecked(true); form->CheckBox7->SetChecked(true); }, false,
         w + " -M AE  -R 1 -MFPES 10 -T 0"},
        {"size limit", [&] { form->CheckBox5->SetChecked(true); }, false, w + " -M AE  -R 1 -L 0 -T 0"},
        {"unchecked limit", [&] { form->Edit19->SetText("8"); }, false, w + " -M AE  -R 1 -T 0"},
        {"everything", [&] {
             // The run is cylindrical, so -R is this 0.5 and not the 1 in Edit3. With CheckBox4
             // and CheckBox7 both checked, one -MFPES 12 takes the place of -MFPE and -MFPS.
             form->Edit10->SetText("0.5");
             form->CheckBox4->SetChecked(true);
             form->CheckBox7->SetChecked(true);
             form->Edit20->SetText("12");
             form->CheckBox5->SetChecked(true);
             form->Edit19->SetText("6.5");
             form->Edit17->SetText("300");
         }, true, w + " -M EC  -R 0.5 -MFPES 12 -L 6.5 -T 300"},
    };
    for (const Case& c : cases) {
        // Restores the controls that the cases change, so the order of the cases does not matter.
        // A new case that touches another control has to add it here.
        form->Edit3->SetText("1");
        form->Edit10->SetText("1");
        form->Edit17->SetText("0");
        form->Edit19->SetText("0");
        form->Edit20->SetText("10");
        for (TCheckBox* b : {form->CheckBox4, form->CheckBox5, form->CheckBox7}) b->SetChecked(false);
        c.set();
        EXPECT_EQ(form->OutsideRunArguments(c.cylindrical ? form->Button6 : form->Button5, file), c.expected)
            << c.name;
    }
}

// The words the program gets: the form's arguments split by the quoting rule, in the work folder.
TEST_F(OutsideRun, TheProgramGetsTheWordsInTheWorkFolder)
{
    const std::string record = dir.File("record.txt");
    // The script records its working folder and then one bracketed line per argument, so a word
    // split at a space would show as two lines. It finally writes both result files, each holding
    // just a newline, because a run without them ends in a warning.
    hostFolder.Script("pwd > '" + record + "'\nfor a in \"$@\"; do echo \"[$a]\" >> '" + record +
                      "'; done\necho > pattern.xml\necho > i0.xml\n");
    const std::string file = PrepareScatteringFile();
    OpenHologramForm();
    form->CheckBox4->SetChecked(true);
    form->CheckBox7->SetChecked(true);
    answers().File(file);
    form->Button6->Click();
    EXPECT_TRUE(Messages().empty());
    // The path is made canonical to match the folder that pwd prints, even if the test folder is
    // reached through a link. The file name holds a space and still arrives as one word, without
    // its quotes.
    EXPECT_EQ(vqtest::ReadBytes(record), std::filesystem::canonical(hostFolder.Tmp(".")).string() + "\n[-W]\n[" + file +
                                             "]\n[-I]\n[pattern.xml]\n[-I0]\n[i0.xml]\n[-M]\n[EC]\n[-R]\n[10]\n"
                                             "[-MFPES]\n[10]\n[-T]\n[0]\n");
}

// The real program: two new windows whose source files are the results in tmp/, without a file
// name, holding the in-process run's images; the document holds the chosen file's data.
TEST_F(OutsideRun, TwoWindowsWithTheInProcessImagesAndTheChosenScatteringData)
{
    hostFolder.Link(kProgram);
    const std::string file = PrepareScatteringFile();
    OpenHologramForm();
    // The two buttons of a case must stand for the same projection, or the images cannot agree.
    struct Case {
        const char* name;
        std::function<void()> set;
        TButton* outside;
        TButton* inProcess;
    };
    // Settings are not restored between these cases. The one that changes them comes last; a case
    // added after it would inherit them.
    const std::vector<Case> cases = {
        {"azimuthal", [] {}, form->Button5, form->ButtonAzimuthal},
        {"cylindrical", [] {}, form->Button6, form->ButtonCylindrical},
        {"mean free path, size limit, temperature", [&] {
             form->CheckBox4->SetChecked(true);
             form->CheckBox7->SetChecked(true);
             form->Edit20->SetText("4");
             form->CheckBox5->SetChecked(true);
             form->Edit19->SetText("3");
             form->Edit17->SetText("300");
         }, form->Button5, form->ButtonAzimuthal},
    };
    VqDocScattering& part = *GetDoc()->GetScattering();
    // Taken before the loop, which empties the list at the start of each case.
    const size_t entries = part.ListScatteringData.size();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.set();
        vcl::testing::Reset();
        // With old files in place, a run that skipped its own output would have to read "stale",
        // not a plausible image.
        WriteStaleResults();
        // The document holds other data before the run.
        part.ListScatteringData.clear();
        part.FileName = "other.xml_sf";
        const std::vector<int> before = Windows();
        answers().File(file);
        // The click returns after the program has ended and its results have been taken over, so
        // everything can be checked at once without pumping.
        c.outside->Click();
        EXPECT_TRUE(Messages().empty());
        EXPECT_EQ(part.FileName, file);
        EXPECT_EQ(part.ListScatteringData.size(), entries);
        const std::vector<int> after = Windows();
        // Fatal, because the next line counts back from the end of the list. New windows are
        // appended, the pattern before the I0 image.
        ASSERT_EQ(after.size(), before.size() + 2);
        const int windows[] = {after[after.size() - 2], after.back()};
        const char* names[] = {"pattern.xml", "i0.xml"};
        for (int k = 0; k < 2; ++k) {
            EXPECT_EQ(model.GetSourceFile(windows[k]), hostFolder.Tmp(names[k]));
            EXPECT_EQ(model.GetFileName(windows[k]), "");
            EXPECT_FALSE(model.GetFileFlag(windows[k]));
            EXPECT_EQ(model.GetWindowParameter(windows[k]), -1);
        }
        // Run after the outside one on purpose: it works on the scattering data which that run
        // loaded into the document, with the same form settings.
        const auto inProcess = InProcessRun(c.inProcess);
        EXPECT_TRUE(AnyNonZero(inProcess.first));
        EXPECT_TRUE(SameImage(*model.GetImage(windows[0]), inProcess.first));
        EXPECT_TRUE(SameImage(*model.GetImage(windows[1]), inProcess.second));
    }
}

TEST_F(OutsideRun, AFailingRunGivesAMessageAndNoWindow)
{
    const std::string file = PrepareScatteringFile();
    OpenHologramForm();
    // A readable file with the wrong root element, so the refusal comes from the program and not
    // from opening the file.
    const std::string notScattering = dir.Write("not scattering.xml_sf", "<other/>");
    struct Case {
        const char* name;
        std::function<void()> program;
        std::string chosen;
        std::string message;
    };
    // The host folder carries over from case to case. "No program" deletes what the first case
    // linked, and the scripts of the later cases put a program back.
    const std::vector<Case> cases = {
        {"the program refuses its input", [&] { hostFolder.Link(kProgram); }, notScattering,
         "vczorv2 ended with exit code 1: " + notScattering + " is not a scattering data file"},
        {"no program", [&] { std::filesystem::remove(hostFolder.Program()); }, file,
         "Cannot start " + hostFolder.Program()},
        {"no result", [&] { hostFolder.Script("exit 0\n"); }, file,
         "vczorv2 wrote no result file " + hostFolder.Tmp("pattern.xml")},
        {"no I0", [&] { hostFolder.Script("echo > pattern.xml\n"); }, file,
         "vczorv2 wrote no result file " + hostFolder.Tmp("i0.xml")},
    };
    VqDocScattering& part = *GetDoc()->GetScattering();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.program();
        vcl::testing::Reset();
        WriteStaleResults();
        part.FileName = "other.xml_sf";
        const size_t windows = Windows().size();
        answers().File(c.chosen);
        form->Button5->Click();
        // Fatal, because the first message is read next.
        ASSERT_EQ(Messages().size(), 1u);
        // rfind with position 0 tests for a beginning, so the message may go on after the expected
        // part.
        EXPECT_EQ(Messages()[0].rfind(c.message, 0), 0u) << Messages()[0];
        EXPECT_EQ(vcl::testing::asked().back().dlgType, mtWarning);
        EXPECT_EQ(Windows().size(), windows);
        // The stale files were deleted before the start.
        EXPECT_NE(vqtest::ReadBytes(hostFolder.Tmp("pattern.xml")), "stale");
        // No case writes i0.xml, so it must be gone. For pattern.xml only the old content is ruled
        // out, because the "no I0" script writes a new one.
        EXPECT_FALSE(Exists(hostFolder.Tmp("i0.xml")));
        // A failed run leaves the document as it was: the chosen file's name is not taken over and
        // the one entry from the preparation remains.
        EXPECT_EQ(part.FileName, "other.xml_sf");
        EXPECT_EQ(part.ListScatteringData.size(), 1u);
    }
}

TEST_F(OutsideRun, ACancelledDialogOrARefusedNameDeletesAndStartsNothing)
{
    // The script creates this file when it runs, so its absence at the end proves that no program
    // was started.
    const std::string started = dir.File("started");
    hostFolder.Script("touch '" + started + "'\n");
    const std::string file = PrepareScatteringFile();
    OpenHologramForm();
    WriteStaleResults();
    answers().Cancel();
    form->Button5->Click();
    EXPECT_TRUE(Messages().empty());
    // The dialog offered the document's scattering file.
    EXPECT_EQ(form->OpenDialog1->FileName(), file);
    EXPECT_EQ(form->OpenDialog1->DefaultExt(), "xml_sf");
    EXPECT_EQ(form->OpenDialog1->Filter(), "*.xml_sf|*.xml_sf|*.*|*.*");

    // The content is that of the valid scattering file, so the name alone can cause the refusal.
    // The name is put between double quotes in the argument text, where a quote of its own would
    // end the word early.
    const std::string quoted = dir.Write("a\"b.xml_sf", vqtest::ReadBytes(file));
    answers().File(quoted);
    form->Button6->Click();
    EXPECT_EQ(Messages(), (std::vector<std::string>{"A file name must not hold a double quote: " + quoted}));

    EXPECT_FALSE(Exists(started));
    EXPECT_EQ(vqtest::ReadBytes(hostFolder.Tmp("pattern.xml")), "stale");
    EXPECT_EQ(vqtest::ReadBytes(hostFolder.Tmp("i0.xml")), "stale");
    EXPECT_TRUE(Windows().empty());
    EXPECT_EQ(GetDoc()->GetScattering()->FileName, file);
}

// While the form waits for the program, another outside run of either form is refused before it
// asks for a file.
TEST_F(OutsideRun, ASecondRunWhileOneWaitsIsRefused)
{
    // The script holds the first run open until the file go appears in its work folder. It then
    // becomes the real program with the same arguments, so the first run can still succeed.
    hostFolder.Script("while [ ! -e go ]; do sleep 0.01; done\nexec '" + kProgram + "' \"$@\"\n");
    const std::string file = PrepareScatteringFile();
    OpenHologramForm();
    FMCalcScatteringParameter->Open();
    bool pressed = false;
    // Fires inside the wait, which processes messages; it goes with the test.
    QTimer during;
    during.setSingleShot(true);
    QObject::connect(&during, &QTimer::timeout, [&] {
        // An answer is on offer during the refused clicks. If one of them did open a dialog, it
        // would be accepted and counted below.
        answers().File(file);
        form->Button6->Click();
        FMCalcScatteringParameter->BitBtn1->Click();
        // The refused clicks use up no answer, so the one queued above is withdrawn.
        answers().Clear();
        // Releases the script, and so has to come after both clicks; without it the outer click
        // would wait for a program that never ends.
        vqtest::WriteBytes(hostFolder.Tmp("go"), "");
        pressed = true;
    });
    // Due at once, but it fires only when events are processed, which happens while the click
    // below waits.
    during.start(0);
    answers().File(file);
    form->Button5->Click();
    EXPECT_TRUE(pressed);
    EXPECT_EQ(Messages(), (std::vector<std::string>{"The calculation program is already running",
                                                    "The calculation program is already running"}));
    size_t dialogs = 0;
    // The comparison adds 1 for a file dialog and 0 for any other question. One in total means
    // that just the first run asked.
    for (const auto& q : vcl::testing::asked()) dialogs += q.kind == vcl::testing::QuestionKind::OpenFile;
    EXPECT_EQ(dialogs, 1u);
    EXPECT_EQ(Windows().size(), 2u);
    // The scattering form was refused before it wrote its input files for the program.
    EXPECT_FALSE(Exists(hostFolder.Tmp("cluster.xml_cl")));
    EXPECT_FALSE(zorv2forms::OutsideProgramRun::Running());
}

// A calculation held at its first step until released.
class HeldCalc : public VqSThCalc {
public:
    void Calculate() override
    {
        // Counts its single step before it holds, which matches the GetMaxCount of 1.
        IncrementCount();
        while (!release.load() && !IsStopped()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    int GetMaxCount() override { return 1; }
    // Atomic, because the test sets it while the calculation's thread polls it.
    std::atomic<bool> release{false};
};

// The scattering data is not replaced under a calculation that uses it; the windows are made.
TEST_F(OutsideRun, ScatteringDataInUseIsNotReplaced)
{
    hostFolder.Link(kProgram);
    const std::string file = PrepareScatteringFile();
    OpenHologramForm();
    VqDocScattering& part = *GetDoc()->GetScattering();
    part.FileName = "other.xml_sf";
    // Lives on the test's stack while the control keeps a pointer to it, so the test must not
    // return before the control has stopped running.
    HeldCalc calc;
    VqSThControl* control = GetSThControl();
    control->Clear();
    control->SetSThCalc(&calc);
    control->SetOwner(form);
    control->Start();
    answers().File(file);
    form->Button5->Click();
    // Released only after the click has returned, so the calculation was in progress for the whole
    // outside run.
    calc.release.store(true);
    // Only the reload is given up: the document keeps its data and file name, while both result
    // windows still appear.
    EXPECT_EQ(Messages(), (std::vector<std::string>{
                              "A calculation is using the scattering data; it was not reloaded from " + file}));
    EXPECT_EQ(part.FileName, "other.xml_sf");
    EXPECT_EQ(Windows().size(), 2u);
    // Waits for the thread to let go of calc before it is destroyed.
    EXPECT_TRUE(PumpUntil([&] { return control->IsNotRunning(); }));
}

}  // namespace
