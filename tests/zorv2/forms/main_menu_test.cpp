// The main menu's commands: the step forms it creates, the file loaders, the scattering-data
// loader and its timer, help; and the progress dialog the worker-thread steps share.
#include "tests/zorv2/forms/forms_test_support.h"

#include <filesystem>

#include "zorv2/engine/ThreadLoadScatteringData.h"
#include "zorv2/engine/VqEmittedWaveData.h"
#include "zorv2/engine/VqScatteringDataFile.h"
#include "zorv2/forms/MCalcPhaseShift.h"
#include "plot/ViewGraph.h"
#include "zorv2/forms/MCalcScatteringParameter.h"
#include "zorv2/forms/MCreatePotential.h"
#include "zorv2/forms/MCalculateEDPhaseShift.h"
#include "zorv2/forms/MCreateCluster.h"
#include "zorv2/forms/MEmittedWave.h"
#include "zorv2/forms/MProgressDlg.h"
#include "zorv2/forms/MScatteringPatternMatrix.h"
#include "zorv2/forms/MTestSphericalExpansion.h"
#include "zorv2/forms/MViewClusterStructure.h"
#include "zorv2/forms/MViewFinalState.h"
#include "zorv2/forms/MViewScatteringData.h"
#include "zorv2/forms/MViewScatteringPhaseShift.h"
#include "zorv2/forms/FormServices.h"

using namespace formstest;
using vcl::testing::answers;

namespace {

// The forms the main menu owns, in creation order.
std::vector<TComponent*> OwnedForms()
{
    std::vector<TComponent*> forms;
    // The menu's component list also holds its controls, so the cast keeps only the forms. The
    // list is in creation order, which lets a plain vector comparison check the order too.
    for (int i = 0; i < FMMainMenu->ComponentCount(); ++i)
        if (dynamic_cast<TForm*>(FMMainMenu->Components(i))) forms.push_back(FMMainMenu->Components(i));
    return forms;
}

class MainMenuCommands : public FormsTest {};

TEST_F(MainMenuCommands, RunCreatesEachFormOnceInOrderAndStoresTheHost)
{
    // The fixture has already run the menu once, so the global pointers are set before the test
    // body starts.
    const std::vector<TComponent*> expected = {FViewGraph,           FMViewClusterStructure,    FMViewFinalState,
                                               FMViewScatteringPhaseShift, FMCalcScatteringParameter, FMCreateCluster,
                                               FMEmittedWave,        FMCalcPhaseShift,          FMViewScatteringData,
                                               FMScatteringPatternMatrix, FMCreatePotential,     FMProgressDlg,
                                               FMTestSphericalExpansion, FMCalculateEDPhaseShift};
    for (TComponent* f : expected) ASSERT_NE(f, nullptr);
    EXPECT_EQ(OwnedForms(), expected);
    EXPECT_EQ(GetHost(), &host);
    const int count = Screen->FormCount();
    // A second host over the same model: running again must keep the forms and replace only the
    // stored host, which is compared by address.
    HostProxy other{model};
    FMMainMenu->Run(&other);
    EXPECT_EQ(OwnedForms(), expected);
    EXPECT_EQ(Screen->FormCount(), count);
    EXPECT_EQ(GetHost(), &other);
    EXPECT_TRUE(FMMainMenu->Visible());
    // Each step form stays above the main menu.
    EXPECT_EQ(FMViewClusterStructure->Widget()->parentWidget(), FMMainMenu->Widget());
}

TEST_F(MainMenuCommands, HidingTheMenuHidesTheStepFormsButNotTheProgressDialog)
{
    FMViewClusterStructure->Show();
    FMViewFinalState->Show();
    FMEmittedWave->Show();
    FViewGraph->Show();
    // The progress dialog is owned by the menu like the step forms, yet it must stay visible;
    // ownership alone does not decide what is hidden.
    FMProgressDlg->Show();
    FMMainMenu->Hide();
    EXPECT_FALSE(FViewGraph->Visible());
    EXPECT_FALSE(FMViewClusterStructure->Visible());
    EXPECT_FALSE(FMViewFinalState->Visible());
    EXPECT_FALSE(FMEmittedWave->Visible());
    EXPECT_TRUE(FMProgressDlg->Visible());
}

TEST_F(MainMenuCommands, DeletingTheMenuClearsEveryPointerAndANewRunWorks)
{
    // Deleting the menu deletes the forms it owns. Each global pointer must become null with its
    // form, since other code tests and uses these pointers.
    delete FMMainMenu;
    EXPECT_EQ(FMMainMenu, nullptr);
    EXPECT_EQ(FMViewClusterStructure, nullptr);
    EXPECT_EQ(FMViewFinalState, nullptr);
    EXPECT_EQ(FMEmittedWave, nullptr);
    EXPECT_EQ(FMViewScatteringPhaseShift, nullptr);
    EXPECT_EQ(FMCalcScatteringParameter, nullptr);
    EXPECT_EQ(FMCalcPhaseShift, nullptr);
    EXPECT_EQ(FMViewScatteringData, nullptr);
    EXPECT_EQ(FMCreatePotential, nullptr);
    EXPECT_EQ(FViewGraph, nullptr);
    EXPECT_EQ(FMCreateCluster, nullptr);
    EXPECT_EQ(FMScatteringPatternMatrix, nullptr);
    EXPECT_EQ(FMProgressDlg, nullptr);
    EXPECT_EQ(FMTestSphericalExpansion, nullptr);
    EXPECT_EQ(FMCalculateEDPhaseShift, nullptr);
    // The result is not kept: the constructor itself sets FMMainMenu, which the next line uses,
    // and Application owns the new form.
    new TFMMainMenu(Application);
    FMMainMenu->Run(&host);
    EXPECT_NE(FMViewClusterStructure, nullptr);
    EXPECT_NE(FMProgressDlg, nullptr);
    EXPECT_EQ(OwnedForms().size(), 14u);
}

TEST_F(MainMenuCommands, LoadClusterReadsClusterAndXyzFilesAndOpensTheView)
{
    const std::string xml = dir.File("two.xml_cl");
    WriteClusterFile(xml, {VqAtomCluster{Atom("Cu", 0, 0, 0), Atom("Cu", 2.5, 0, 0)},
                           VqAtomCluster{Atom("Cu", 0, 0, 0), Atom("O", 0, 0, 1.8), Atom("O", 0, 0, -1.8)}});
    // Queues the path that the next file dialog returns, so it has to come before the click that
    // opens the dialog.
    answers().File(xml);
    FMMainMenu->Button2->Click();
    EXPECT_TRUE(Messages().empty());
    ASSERT_EQ(GetDoc()->GetCluster()->size(), 2u);
    EXPECT_TRUE(FMViewClusterStructure->Visible());
    EXPECT_EQ(Lines(FMViewClusterStructure->ListBox3->Items()),
              (std::vector<std::string>{"Cluster 0,N=2", "Cluster 1,N=3"}));

    // Hidden again so that its being visible later proves that the second load opened it.
    FMViewClusterStructure->Hide();
    const std::string xyz = dir.Write("three.xyz", "3\ncomment\nCu 0 0 0\nCu 0 0 2.5\nO 2.0 0 0\n");
    answers().File(xyz);
    FMMainMenu->Button2->Click();
    EXPECT_TRUE(Messages().empty());
    // Loading replaces the clusters instead of adding to them: the two from the first file are
    // gone and the single XYZ cluster remains.
    ASSERT_EQ(GetDoc()->GetCluster()->size(), 1u);
    EXPECT_TRUE(FMViewClusterStructure->Visible());
    EXPECT_EQ(Lines(FMViewClusterStructure->ListBox3->Items()), (std::vector<std::string>{"Cluster 0,N=3"}));
}

TEST_F(MainMenuCommands, LoadClusterOfAnotherFileGivesItsMessageAndKeepsTheClusters)
{
    // One cluster with one atom is put in beforehand, so the checks can tell a load that left the
    // document alone from one that emptied or replaced it.
    GetDoc()->GetCluster()->push_back(VqAtomCluster{Atom("Cu", 0, 0, 0)});
    const std::string files[] = {dir.Write("text.xml_cl", "nothing of a cluster here\n"),
                                 dir.Write("other.xml", "<?xml version=\"1.0\"?><other/>")};
    for (const std::string& file : files) {
        // Clears the message of the previous file, since the check below expects exactly one.
        vcl::testing::Reset();
        answers().File(file);
        FMMainMenu->Button2->Click();
        // Without the cluster root the file is an XYZ file to the reader: its message or ours.
        ASSERT_EQ(Messages().size(), 1u) << file;
        EXPECT_TRUE(Messages()[0] == "This is not Cluster data" || Messages()[0] == "File is not XYZ structure")
            << Messages()[0];
        EXPECT_FALSE(FMViewClusterStructure->Visible());
        ASSERT_EQ(GetDoc()->GetCluster()->size(), 1u) << file;
        EXPECT_EQ(GetDoc()->GetCluster()->at(0).size(), 1u);
    }
}

TEST_F(MainMenuCommands, CloseAtomsAreShownInAWarningAndTheClusterStays)
{
    const std::string xml = dir.File("close.xml_cl");
    // The atoms are 0.4 apart, under the limit of 0.5, and the message names them by their indexes
    // 0 and 1. It is a warning and not a refusal, so both atoms must still be loaded.
    WriteClusterFile(xml, {VqAtomCluster{Atom("Cu", 0, 0, 0), Atom("Cu", 0.4, 0, 0)}});
    const std::string xyz = dir.Write("close.xyz", "2\n\nCu 0 0 0\nCu 0.4 0 0\n");
    for (const std::string& file : {xml, xyz}) {
        // Empties the document between the two formats, so a cluster left by the first pass cannot
        // satisfy the checks of the second.
        ClearDocument();
        vcl::testing::Reset();
        answers().File(file);
        FMMainMenu->Button2->Click();
        ASSERT_EQ(Messages(), (std::vector<std::string>{"Atomic distance should be larger thatn 0.5A 0.vs.1"}))
            << file;
        // The message box comes after the file dialog, so the last recorded question is the one
        // whose type counts.
        EXPECT_EQ(vcl::testing::asked().back().dlgType, mtWarning);
        ASSERT_EQ(GetDoc()->GetCluster()->size(), 1u) << file;
        EXPECT_EQ(GetDoc()->GetCluster()->at(0).size(), 2u);
    }
}

TEST_F(MainMenuCommands, CancelledDialogsChangeNothing)
{
    GetDoc()->GetCluster()->push_back(VqAtomCluster{Atom("Cu", 0, 0, 0)});
    for (TButton* b : {FMMainMenu->Button2, FMMainMenu->Button4, FMMainMenu->Button7, FMMainMenu->Button8}) {
        // Each click gets its own Cancel, because an answer is used up by the dialog that takes
        // it.
        answers().Cancel();
        b->Click();
    }
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(GetDoc()->GetCluster()->size(), 1u);
    EXPECT_FALSE(FMViewClusterStructure->Visible());
    EXPECT_FALSE(FMViewFinalState->Visible());
    // Button8 starts a worker and a timer when a file is chosen; after a cancel neither may be
    // running.
    EXPECT_EQ(RunningLoaderThread.load(), nullptr);
    EXPECT_FALSE(FMMainMenu->Timer1->Enabled());
}

TEST_F(MainMenuCommands, LoadEmitterOpensItsViewAndRefusesAForeignFile)
{
    VqListFinalState waves;
    // The waves go into a local list and not into the document, so the two states counted after
    // the load can only have come from the file.
    GetDoc()->GetGenFinalState()->GenFinalStateSWave(waves, {500, 600}, {1, 1});
    const std::string file = dir.File("e.xml_emt");
    {
        // The inner block ends the writer's lifetime before the load opens the same file.
        VqBarnFile out(file, "w");
        ExchangeEmittedWaveData(waves, out);
    }
    answers().File(file);
    FMMainMenu->Button4->Click();
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(GetDoc()->GetFinalState()->size(), 2u);
    EXPECT_TRUE(FMViewFinalState->Visible());
    EXPECT_EQ(FMViewFinalState->ListBox1->Count(), 2);

    FMViewFinalState->Hide();
    answers().File(dir.Write("other.xml_emt", "<?xml version=\"1.0\"?><other/>"));
    FMMainMenu->Button4->Click();
    EXPECT_EQ(Messages(), (std::vector<std::string>{"This is not Emitter data"}));
    EXPECT_FALSE(FMViewFinalState->Visible());
    // The refused file leaves the two states of the first load in place.
    EXPECT_EQ(GetDoc()->GetFinalState()->size(), 2u);
}

TEST_F(MainMenuCommands, LoadScatteringShowsTheStatusAndLoadedOnceAfterAGoodFile)
{
    std::string items;
    // Four thousand records give the loader some work, so that a status may be seen while it runs.
    // Each record has only its StIndex, and the total is checked after the load.
    for (int i = 0; i < 4000; ++i) items += "<i><StIndex>" + std::to_string(i) + "</StIndex></i>";
    const std::string good = dir.Write("good.xml_sf", GetXmlHeader() +
                                                          "<ZORV_ScatteringData><data><ListScatteringData>" + items +
                                                          "</ListScatteringData></data></ZORV_ScatteringData>");
    answers().File(good);
    FMMainMenu->Button8->Click();
    ASSERT_NE(RunningLoaderThread.load(), nullptr);
    EXPECT_TRUE(FMMainMenu->Timer1->Enabled());
    // A second press while loading asks nothing and starts nothing.
    TThreadLoadScatteringData* first = RunningLoaderThread.load();
    answers().File(good);
    FMMainMenu->Button8->Click();
    // The queued answer is still there, which proves that the second press opened no dialog. It is
    // then removed so that no later dialog can take it.
    EXPECT_EQ(answers().Size(), 1u);
    answers().Clear();
    // The worker may have finished in the meantime, so null is accepted as well as the first
    // pointer. Any other pointer would mean that a second loader was started.
    EXPECT_TRUE(RunningLoaderThread.load() == first || RunningLoaderThread.load() == nullptr);
    std::string status;
    ASSERT_TRUE(PumpUntil([&] {
        FMMainMenu->Timer1->Fire();
        // The row of stars is the label's text when there is no status to show. The last other
        // text is kept for the check at the end.
        if (FMMainMenu->Label1->Caption() != "************************") status = FMMainMenu->Label1->Caption();
        return !FMMainMenu->Timer1->Enabled();
    }));
    EXPECT_EQ(Messages(), (std::vector<std::string>{"Loaded."}));
    EXPECT_EQ(GetDoc()->GetScattering()->ListScatteringData.size(), 4000u);
    EXPECT_EQ(GetDoc()->GetScattering()->FileName, good);
    EXPECT_FALSE(FMMainMenu->Timer1->Enabled());
    // The condition is never true, so this simply pumps messages for a short while and ignores the
    // result. A second \"Loaded.\" from a late tick would show up here.
    PumpUntil([] { return false; }, 20);
    EXPECT_EQ(Messages().size(), 1u);
    // A quick load can end before a tick catches any status, so the text is checked only if one
    // was seen.
    if (!status.empty()) {
        EXPECT_NE(status.find("Analysing"), std::string::npos) << status;
    }
}

TEST_F(MainMenuCommands, ADamagedScatteringFileGivesOnlyTheLoadersMessage)
{
    // The XML header is good but the root element is a foreign one, so the file opens and the load
    // itself fails.
    answers().File(dir.Write("bad.xml_sf", GetXmlHeader() + "<other/>"));
    FMMainMenu->Button8->Click();
    // The timer is fired only after the worker has gone and its message has arrived. That tick
    // then sees a failed load and must switch the timer off without adding \"Loaded.\".
    ASSERT_TRUE(PumpUntil([] { return RunningLoaderThread.load() == nullptr && !Messages().empty(); }));
    ASSERT_TRUE(PumpUntil([] {
        FMMainMenu->Timer1->Fire();
        return !FMMainMenu->Timer1->Enabled();
    }));
    PumpUntil([] { return false; }, 20);
    EXPECT_EQ(Messages(), (std::vector<std::string>{"Data is not loaded"}));
}

TEST_F(MainMenuCommands, HelpShowsThePluginsHelpFileOrNamesAMissingOne)
{
    const std::string exe = Application->ExeName();
    // The help path is built from the folder of the executable, so moving ExeName into the test
    // folder decides whether the file exists. The old name is put back at the end because
    // Application outlives this test.
    Application->SetExeName(dir.File("host"));
    FMMainMenu->HelpH1->Click();
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_NE(Messages()[0].find(dir.Folder() + "plugins/ZORV.chm"), std::string::npos) << Messages()[0];

    vcl::testing::Reset();
    // With the file now in place the same command must show help instead of a message. The
    // recorded question has kind Help and carries the full path.
    std::filesystem::create_directory(dir.File("plugins"));
    dir.Write("plugins/ZORV.chm", "help");
    FMMainMenu->HelpH1->Click();
    ASSERT_EQ(vcl::testing::asked().size(), 1u);
    EXPECT_EQ(vcl::testing::asked()[0].kind, vcl::testing::QuestionKind::Help);
    EXPECT_EQ(vcl::testing::asked()[0].text, dir.Folder() + "plugins/ZORV.chm");
    EXPECT_EQ(Application->HelpFile(), "");
    Application->SetExeName(exe);
}

// ---- the progress dialog ---------------------------------------------------------------------

struct CountingInterface : VqProgressDlgInterface {
    // Counts the calls, which lets a test tell which of two interfaces was called and whether
    // closing the dialog called one at all.
    int terminated = 0;
    void Terminate() override { ++terminated; }
};

class ProgressDialog : public FormsTest {};

TEST_F(ProgressDialog, TwoShowsLeaveOneDialogWhoseTerminateCallsTheSecondInterface)
{
    CountingInterface a, b;
    ShowProgressDlg(&a, FMEmittedWave);
    // Used only up to the second show, which may put another object behind FMProgressDlg; after
    // that the global is read again.
    TFMProgressDlg* first = FMProgressDlg;
    EXPECT_EQ(first->Owner(), FMEmittedWave);
    EXPECT_TRUE(first->Visible());
    // A dialog just shown is in its running mode: Button1, which terminates, is visible and
    // Button2, which closes, is hidden.
    EXPECT_TRUE(first->Button1->Visible());
    EXPECT_FALSE(first->Button2->Visible());
    EXPECT_EQ(first->Memo1->Text(), "");
    ShowProgressDlg(&b, FMViewFinalState);
    ASSERT_NE(FMProgressDlg, nullptr);
    int dialogs = 0;
    // Counts over all forms of the screen and not through the global pointer, since a replaced
    // dialog that was left alive would be found only here.
    for (int i = 0; i < Screen->FormCount(); ++i)
        if (dynamic_cast<TFMProgressDlg*>(Screen->Forms(i))) ++dialogs;
    EXPECT_EQ(dialogs, 1);
    // Button1 hides the dialog and calls Terminate on the interface given last, so only b counts a
    // call.
    FMProgressDlg->Button1->Click();
    EXPECT_FALSE(FMProgressDlg->Visible());
    EXPECT_EQ(a.terminated, 0);
    EXPECT_EQ(b.terminated, 1);
}

TEST_F(ProgressDialog, LinesModesMoveAndTheDialogsOwnCaption)
{
    CountingInterface a;
    ShowProgressDlg(&a, FMEmittedWave);
    TFMProgressDlg* d = FMProgressDlg;
    EXPECT_EQ(d->Caption(), "Progress");
    EXPECT_EQ(d->ClientWidth(), 248);
    EXPECT_EQ(d->ClientHeight(), 196);
    EXPECT_EQ(d->BorderIcons(), 0u);
    EXPECT_EQ(d->Button1->Caption(), "中断(Terminate)");
    // Each call replaces the whole text; an empty list therefore clears the memo and must not
    // leave a blank line.
    SetProgressDlgLines(&a, {"one", "two"});
    EXPECT_EQ(Lines(d->Memo1->Lines()), (std::vector<std::string>{"one", "two"}));
    SetProgressDlgLines(&a, {});
    EXPECT_EQ(d->Memo1->Lines()->Count(), 0);
    EXPECT_EQ(d->Memo1->Text(), "");
    // Finishing swaps the buttons, so a run that has ended can be closed but no longer terminated.
    SetProgressDlgFinished(&a);
    EXPECT_FALSE(d->Button1->Visible());
    EXPECT_TRUE(d->Button2->Visible());
    MoveProgressDlg(&a, 600, 500);
    // The given point is where the lower right corner goes, measured with the outer size: a dialog
    // 248 wide would get Left = 600 - 248 = 352.
    EXPECT_EQ(d->Left(), 600 - d->Width());
    EXPECT_EQ(d->Top(), 500 - d->Height());
    // Closing a finished run hides the dialog without calling Terminate, so the count stays at 0.
    d->Button2->Click();
    EXPECT_FALSE(d->Visible());
    EXPECT_EQ(a.terminated, 0);
}

TEST_F(ProgressDialog, WithoutADialogTheFunctionsThrowError)
{
    CountingInterface a;
    // Deleting the dialog also clears the global pointer, which is the state in which the
    // functions below have to throw.
    delete FMProgressDlg;
    ASSERT_EQ(FMProgressDlg, nullptr);
    const std::vector<std::function<void()>> calls = {
        [&] { SetProgressDlgLines(&a, {"x"}); }, [&] { SetProgressDlgRunning(&a); },
        [&] { SetProgressDlgFinished(&a); }, [&] { HideProgressDlg(&a); }};
    for (const auto& call : calls) {
        // Written out instead of using EXPECT_THROW because the text of the exception is checked
        // too. A call that does not throw is recorded as a failure and the loop goes on.
        try {
            call();
            ADD_FAILURE() << "no throw";
        } catch (const std::logic_error& e) {
            EXPECT_STREQ(e.what(), "Error");
        }
    }
}

TEST_F(ProgressDialog, AStepWhoseDialogWasReplacedLeavesTheNewOneAlone)
{
    CountingInterface older, newer;
    ShowProgressDlg(&older, FMEmittedWave);
    ShowProgressDlg(&newer, FMViewFinalState);
    SetProgressDlgLines(&newer, {"running"});
    // Each call names its interface, and the dialog now belongs to newer. The three calls for
    // older must therefore change nothing, and they do not throw either, because a dialog exists.
    SetProgressDlgLines(&older, {"finished"});
    SetProgressDlgFinished(&older);
    HideProgressDlg(&older);
    EXPECT_TRUE(FMProgressDlg->Visible());
    EXPECT_TRUE(FMProgressDlg->Button1->Visible());
    EXPECT_EQ(Lines(FMProgressDlg->Memo1->Lines()), (std::vector<std::string>{"running"}));
    // An owner deleting its dialog leaves no dangling pointer for the next show.
    TForm* owner = new TForm(nullptr);
    // Makes a form without an owner the dialog's owner, so deleting that form takes the dialog
    // with it.
    ShowProgressDlg(&newer, owner);
    delete owner;
    EXPECT_EQ(FMProgressDlg, nullptr);
    ShowProgressDlg(&older, FMEmittedWave);
    EXPECT_NE(FMProgressDlg, nullptr);
}

}  // namespace

namespace {

// The commands show the system's own errors and the texts the plotting library throws bare;
// anything else goes on to the class library's report.
TEST_F(MainMenuCommands, CommandsShowOwnErrorsAndBareTexts)
{
    // A logic_error and a bare C string both end inside RunCommand as a message, in the order of
    // the calls.
    zorv2forms::RunCommand([] { throw std::logic_error("Cluster is not prepared."); });
    zorv2forms::RunCommand([] { throw "SData Over flow"; });
    EXPECT_EQ(Messages(), (std::vector<std::string>{"Cluster is not prepared.", "SData Over flow"}));
    // runtime_error is not derived from logic_error, so it passes through RunCommand to the caller
    // with its type unchanged.
    EXPECT_THROW(zorv2forms::RunCommand([] { throw std::runtime_error("other"); }), std::runtime_error);
}

}  // namespace
