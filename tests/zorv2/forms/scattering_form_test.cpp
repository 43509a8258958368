// The scattering calculation form: its checks, the thread run and the outside-program run.
#include "tests/zorv2/forms/forms_test_support.h"

#include <filesystem>
#include <fstream>

#include "zorv2/engine/ThreadCalculation.h"
#include "zorv2/forms/FormServices.h"
#include "zorv2/forms/MCalcScatteringParameter.h"
#include "zorv2/forms/MProgressDlg.h"

using namespace formstest;
using vcl::testing::answers;

namespace {

// The form under test is the program's global instance, not one built here, so the pointer is
// taken only after the base set-up has run. Tests drive its controls and read the outcome from the
// document, the recorded messages and the scratch folder.
class ScatteringForm : public FormsTest {
protected:
    void SetUp() override
    {
        FormsTest::SetUp();
        form = FMCalcScatteringParameter;
    }
    // cmd/vczorv2 as a shell script doing script.
    void MakeHostFolder(const std::string& script) { hostFolder.Script(script); }
    TFMCalcScatteringParameter* form = nullptr;
    // Built from the base class's dir, which exists by then because base classes are constructed
    // before members.
    HostFolder hostFolder{dir};
};

TEST_F(ScatteringForm, OpenSelectsTheFastTypeAndTheStartChecksTheEmittedWaves)
{
    // Moves the selection away from 2 first, so that finding 2 after opening proves that opening
    // sets it.
    form->ComboBox1->SetItemIndex(0);
    FMMainMenu->Button5->Click();
    EXPECT_TRUE(form->Visible());
    EXPECT_EQ(form->ComboBox1->ItemIndex(), 2);
    VqDocScattering& part = *GetDoc()->GetScattering();
    // 7 is none of the types chosen in this test. Still reading 7 after a start shows that the
    // refusal came before the type was stored.
    part.SetCalculationType(7);
    form->Button5->Click();
    EXPECT_EQ(Messages(), (std::vector<std::string>{"Emitted wave is undefined"}));
    EXPECT_EQ(part.GetCalculationType(), 7);

    // A plane wave first: refused for the fast type only.
    GetDoc()->GetGenFinalState()->GenFinalStateTest(*GetDoc()->GetFinalState(), {500}, {1}, 0, 0);
    // Type 2 has to come first: its refusal is recognised by the 7 left in the document, and the
    // runs of 0 and 1 overwrite that value.
    for (int type : {2, 0, 1}) {
        vcl::testing::Reset();
        form->ComboBox1->SetItemIndex(type);
        // With the save dialog cancelled, types 0 and 1 pass the wave check and store their type,
        // yet no calculation starts.
        answers().Cancel();
        form->Button5->Click();
        if (type == 2) {
            EXPECT_EQ(Messages(), (std::vector<std::string>{"Fast-FF-Multipule_scattering is not suitable for Plane wave mode."}));
            EXPECT_EQ(part.GetCalculationType(), 7);
        } else {
            EXPECT_TRUE(Messages().empty()) << type;
            EXPECT_EQ(part.GetCalculationType(), type);
        }
    }
}

TEST_F(ScatteringForm, ACancelledSaveKeepsTheSettingsAndStartsNothing)
{
    PrepareSmallSimulation(2, {100});
    VqDocScattering& part = *GetDoc()->GetScattering();
    // Nonzero marks, so that the zero sum checked at the end shows the start cleared them even
    // though the save was cancelled.
    part.EWMark = part.StMark = part.AtMark = part.MuMark = 5;
    form->Open();
    // EPS = 10^-n in double precision.
    struct Case { const char* text; double eps; };
    // The text is the n of 10^-n, so zero and negative entries are accepted too: "2" gives 0.01,
    // "0" gives 1 and "-1" gives 10.
    for (const Case& c : {Case{"2", 0.01}, Case{"0", 1.0}, Case{"-1", 10.0}}) {
        form->Edit1->SetText(c.text);
        answers().Cancel();
        form->Button5->Click();
        // An exact comparison. The expected value is the double 0.01 widened to long double; 0.01L
        // would differ in its last bits and fail.
        EXPECT_EQ(part.EPS, static_cast<long double>(c.eps)) << c.text;
    }
    EXPECT_EQ(part.GetCalculationType(), 2);
    EXPECT_EQ(part.MultiScattering, 1);
    EXPECT_EQ(part.EWMark + part.StMark + part.AtMark + part.MuMark, 0);
    EXPECT_EQ(RunningScatteringThread.load(), nullptr);
    EXPECT_TRUE(form->Visible());
}

TEST_F(ScatteringForm, ProgressLinesReadTheCounters)
{
    VqDocScattering& s = *GetDoc()->GetScattering();
    // The indices count from 0 and are shown from 1: EWIndex 0 of 3 reads 1/3, and AtIndex 4 of
    // 120 below reads 5/120. The level, the emitter count and the size are shown unchanged.
    s.EWIndex = 0, s.EWCount = 3, s.StIndex = 0, s.StCount = 1, s.MuIndex = 0, s.MuCount = 1;
    s.AtIndex = 4, s.AtCount = 120, s.IntegralLevel = 6, s.NumberOfIncomingWaves = 2;
    // 500.25 and 2.5 are exact in binary, so the expected text does not depend on rounding.
    s.CurrentEk = 500.25L;
    s.CurrSize_l = 14;
    s.SampleKr = 2.5L;
    EXPECT_EQ(ScatteringProgressLines(),
              (std::vector<std::string>{"(EmittedWaveIndex=1/3)", " (StructureIndex=1/1)", " (MS Index=1/1)",
                                        " (AtomIndex=5/120)", " (IntegLevel=6)", " (NEmitter=2)", " (Ek_eV=500.25)",
                                        " (Size_l=14)", " (CalcR x wave_k=2.5)"}));
}

TEST_F(ScatteringForm, AThreadRunWritesItsResultAndEndsInFinishedMode)
{
    PrepareSmallSimulation(3, {100});
    ComputePhaseShifts();
    form->Open();
    form->ComboBox1->SetItemIndex(0);
    const std::string out = dir.File("run.xml_sf");
    answers().File(out);
    form->Button5->Click();
    // The click returns while the calculation is still running: the thread pointer is set, the
    // form is hidden, and the progress dialog and the timer have taken over.
    ASSERT_NE(RunningScatteringThread.load(), nullptr);
    EXPECT_FALSE(form->Visible());
    ASSERT_NE(FMProgressDlg, nullptr);
    EXPECT_EQ(FMProgressDlg->Owner(), form);
    EXPECT_TRUE(form->Timer1->Enabled());
    // The timer is fired by hand inside the pump instead of waiting for its interval. The form
    // disables it when the run has ended, which is the loop's end condition, and the inner test
    // keeps a disabled timer from being fired again.
    ASSERT_TRUE(PumpUntil([&] {
        if (form->Timer1->Enabled()) form->Timer1->Fire();
        return !form->Timer1->Enabled();
    }, 120000));
    EXPECT_TRUE(Messages().empty());
    EXPECT_TRUE(std::filesystem::exists(out));
    EXPECT_EQ(Lines(FMProgressDlg->Memo1->Lines()), (std::vector<std::string>{"Scattering calculation is finished."}));
    // In finished mode the dialog's two buttons have changed places: Button2 is shown and Button1
    // is hidden.
    EXPECT_TRUE(FMProgressDlg->Button2->Visible());
    EXPECT_FALSE(FMProgressDlg->Button1->Visible());
    EXPECT_EQ(GetDoc()->GetScattering()->ListScatteringData.size(), 1u);
}

TEST_F(ScatteringForm, TheCommandLineRunWritesTheDataFilesAndRunsTheProgram)
{
    const std::string record = dir.File("record.txt");
    // The script records its working folder, then each argument in brackets on its own line, so a
    // name with a blank that was split would show as two lines. It then looks for -W, notes OLD if
    // that output file still exists, and writes its result there. The expected record has no OLD
    // line, so the form must remove the earlier file before it starts the program.
    MakeHostFolder("pwd > '" + record + "'\nfor a in \"$@\"; do echo \"[$a]\" >> '" + record +
                   "'; done\nwhile [ $# -gt 0 ]; do if [ \"$1\" = -W ]; then [ -e \"$2\" ] && echo OLD >> '" + record +
                   "'; echo result > \"$2\"; fi; shift; done\nexit 0\n");
    PrepareSmallSimulation(2, {100});
    ComputePhaseShifts();
    form->Open();
    form->ComboBox1->SetItemIndex(1);
    const std::string out = dir.File("with blank.xml_sf");
    // An earlier result under the same name, needed for the script's OLD check to mean anything.
    dir.Write("with blank.xml_sf", "old");
    answers().File(out);
    form->BitBtn1->Click();
    EXPECT_EQ(Messages(), (std::vector<std::string>{"Calculation is finished. Please Load scattering."}));
    EXPECT_FALSE(form->Visible());
    for (const char* name : {"cluster.xml_cl", "emitter.xml_emt", "phase.xml_ph"})
        EXPECT_TRUE(std::filesystem::exists(dir.File(std::string("host/tmp/") + name))) << name;
    // The three data files are passed without a folder, so they are found only because the program
    // runs inside host/tmp. The path is made canonical so that symbolic links in the scratch path
    // do not upset the comparison.
    const std::string expected = std::filesystem::canonical(dir.File("host/tmp")).string() +
                                 "\n[-C]\n[cluster.xml_cl]\n[-F]\n[emitter.xml_emt]\n[-P]\n[phase.xml_ph]\n[-W]\n[" + out +
                                 "]\n[-MS]\n[SLOWMULTI]\n";
    EXPECT_EQ(vqtest::ReadBytes(record), expected);
    EXPECT_EQ(vqtest::ReadBytes(out), "result\n");
    // The output name alone is quoted in the argument text; the shell takes the quotes off again,
    // which is why the record above has none.
    EXPECT_EQ(ScatteringCommandArguments(out, "MULTI"),
              " -C cluster.xml_cl -F emitter.xml_emt -P phase.xml_ph -W \"" + out + "\" -MS MULTI");
}

TEST_F(ScatteringForm, AFailingOrSilentProgramGivesAWarningAndNoFinishedMessage)
{
    PrepareSmallSimulation(2, {100});
    ComputePhaseShifts();
    form->Open();
    // Two ways to fail: a nonzero exit code, and a success code without an output file. The exit
    // code alone is therefore not enough for the finished message.
    for (const char* script : {"exit 3\n", "exit 0\n"}) {
        MakeHostFolder(script);
        vcl::testing::Reset();
        // Written again in each round, because the round before has removed it.
        const std::string out = dir.Write("r.xml_sf", "old");
        answers().File(out);
        form->BitBtn1->Click();
        ASSERT_EQ(Messages().size(), 1u) << script;
        EXPECT_NE(Messages()[0], "Calculation is finished. Please Load scattering.");
        // Entry 0 is the save dialog and entry 1 the message that followed it.
        EXPECT_EQ(vcl::testing::asked()[1].dlgType, mtWarning) << script;
        // The old file must be gone too, or it could be loaded as the result of the failed run.
        EXPECT_FALSE(std::filesystem::exists(out)) << script;
        EXPECT_TRUE(form->Visible());
    }
}

TEST_F(ScatteringForm, NoTypeIsRefusedAfterTheFilesAndASecondRunIsRefused)
{
    MakeHostFolder("exit 0\n");
    PrepareSmallSimulation(2, {100});
    form->Open();
    // The type is checked only after the data files are written, so the refusal leaves them in
    // host/tmp, as the two checks below show.
    form->ComboBox1->SetItemIndex(-1);
    form->BitBtn1->Click();
    EXPECT_EQ(Messages(), (std::vector<std::string>{"Please select type"}));
    EXPECT_TRUE(std::filesystem::exists(dir.File("host/tmp/cluster.xml_cl")));
    EXPECT_TRUE(std::filesystem::exists(dir.File("host/tmp/phase.xml_ph")));

    vcl::testing::Reset();
    // Removed so that its absence at the end proves the second refusal came before any data file
    // was written.
    std::filesystem::remove(dir.File("host/tmp/cluster.xml_cl"));
    form->ComboBox1->SetItemIndex(0);
    {
        // While this object lives a run counts as in progress. The braces limit it to the one
        // click.
        zorv2forms::OutsideProgramRun running;
        form->BitBtn1->Click();
    }
    EXPECT_EQ(Messages(), (std::vector<std::string>{"The calculation program is already running"}));
    EXPECT_FALSE(std::filesystem::exists(dir.File("host/tmp/cluster.xml_cl")));
}

}  // namespace
