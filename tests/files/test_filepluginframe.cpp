// The file plug-in frame with a recording file class on the host model: entries, the four
// procedures' host sequences, names, cancelling, and the stops when a window goes away.
#include "files/Filepluginframe.h"
#include "files/MFileProgressDlg.h"
#include "host/host_model.h"
#include "host/host_proxy.h"
#include "platform/vcl/vcl.h"
#include "tests/files/recording_host.h"

#include <QCoreApplication>
#include <functional>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

using vcl::testing::answers;
using vcl::testing::asked;
using vcl::testing::QuestionKind;

// The file class under test: records what the frame asks of it.
struct Recorder {
    // The constructor of RecordingFile reads the mode, so a change takes effect only for objects
    // created afterwards. "r" reads, "w" writes, and the tests use "x" as a mode that the frame
    // does not know.
    std::string mode = "w";
    // Zero lets the run go on; the tests use 1 to stop it after Prepare.
    int prepareResult = 0;
    std::vector<int> prepared;          // series argument of every Prepare
    std::vector<std::string> processed; // file names of every Process
    // Runs inside Process, so a test can set an image, close a window or throw at exactly that
    // point.
    std::function<void(VqPexaHost*, const std::string&)> onProcess;
};
// The factory takes no arguments, so the new object finds its recorder through this global. It
// points into the running fixture and is null between tests.
Recorder* recorder = nullptr;

// The frame creates and releases these objects itself, so they keep no results of their own and
// write everything into the recorder, which the test can still read after Release.
class RecordingFile : public VqIFFile {
public:
    RecordingFile() : VqIFFile(recorder->mode.c_str()) {}
    int Prepare(VqPexaHost*, int series, TWinControl*) override
    {
        recorder->prepared.push_back(series);
        return recorder->prepareResult;
    }
    const char* GetName() override { return "Record"; }
    const char* GetExt() override { return "rec"; }
    int Process(VqPexaHost* host, const char* fileName) override
    {
        // The name is noted before the hook runs, so a file whose hook throws still counts as
        // processed.
        recorder->processed.push_back(fileName);
        if (recorder->onProcess)
            recorder->onProcess(host, fileName);
        return 1;
    }
};

// The form is created on first request and then kept for the rest of the process. Its dialogs and
// progress bar can thus be inspected after a run, but they may also hold settings from an earlier
// test.
TFMFileProgressDlg* progressForm = nullptr;
TFMFileProgressDlg* ProgressForm(TWinControl* owner)
{
    if (!progressForm)
        progressForm = new TFMFileProgressDlg(owner, true);
    return progressForm;
}
// Handed to the frame as a plain function pointer; each call gives a fresh object with the mode
// set at that moment.
VqIFFile* NewRecordingFile() { return new RecordingFile; }

// This object is constructed before any test runs, when recorder is still null. No RecordingFile
// may be created until Init is called.
VqPexaDLLFuncImpl entry(VqFilePluginParams{&NewRecordingFile, &ProgressForm});

// Connects the global entry to a recorder and a host model that belong to one test.
class FileFrame : public ::testing::Test {
protected:
    void SetUp() override
    {
        vcl::EnsureApplication();
        vcl::testing::Reset();
        // Has to be set before Init, whose file object reads the mode through it.
        recorder = &rec;
    }
    void TearDown() override
    {
        // The entry lets go of its file object while the recorder is still valid; the pointer is
        // cleared last.
        entry.Release();
        vcl::testing::Reset();
        recorder = nullptr;
    }
    void Init(const std::string& mode)
    {
        // The mode goes in first, because Init creates the object that reads it.
        rec.mode = mode;
        entry.Init();
    }
    // Messages shown, in order.
    std::vector<std::string> Messages() const
    {
        // File dialogs are recorded in the same list and are left out here; asked() itself shows
        // them.
        std::vector<std::string> texts;
        for (const auto& q : asked())
            if (q.kind == QuestionKind::Message)
                texts.push_back(q.text);
        return texts;
    }
    // Makes a current series window with one frame per name. An empty name gives a frame without a
    // file name, and an empty list gives a series without frames.
    int SeriesWithFrames(const std::vector<std::string>& names)
    {
        const int w = model.NewSeriesWindow("");
        VqFloatMatrix image(2, 2);
        for (size_t i = 0; i < names.size(); ++i) {
            // The pixels carry the frame's index, so the images differ from frame to frame.
            image.Fill(static_cast<float>(i));
            model.SetFrameImage(w, static_cast<int>(i), image);
            model.SetFrameFileName(w, static_cast<int>(i), names[i]);
        }
        model.SetCurrentWindow(w);
        return w;
    }

    Recorder rec;
    HostModel model;
    HostProxy host{model};
};

} // namespace

// A reading or writing class gets a single and a series entry; a mode that is neither gets the
// single one only. An index or field out of range gives an empty string, not a null pointer.
TEST_F(FileFrame, EntriesPerMode)
{
    struct Case {
        const char* mode;
        int count;
        const char* subCategory;
    };
    for (const Case& c : {Case{"r", 2, "Import Images"}, Case{"w", 2, "Export Images"},
                          Case{"x", 1, ""}}) {
        // Init and Release are repeated for each mode, which also shows that the entry can be used
        // again after a release.
        Init(c.mode);
        ASSERT_EQ(entry.GetCount(), c.count) << c.mode;
        EXPECT_STREQ(entry.GetName(0, 0), "Record");
        EXPECT_STREQ(entry.GetName(0, 1), "File");
        EXPECT_STREQ(entry.GetName(0, 2), "");
        EXPECT_STREQ(entry.GetName(1, 1), c.count == 2 ? "SeriesOfImages" : "");
        EXPECT_STREQ(entry.GetName(1, 2), c.subCategory) << c.mode;
        EXPECT_STREQ(entry.GetName(1, 3), "");
        EXPECT_STREQ(entry.GetName(2, 0), "");
        EXPECT_STREQ(entry.GetName(-1, 0), "");
        EXPECT_EQ(entry.WantsEvent(0), 0);
        entry.Release();
        // Released: no entries, nothing reaches the emptied class list.
        EXPECT_EQ(entry.GetCount(), 0);
        EXPECT_STREQ(entry.GetName(0, 0), "");
        entry.Run(0, &host, Application);
        EXPECT_TRUE(rec.prepared.empty());
    }
}

TEST_F(FileFrame, UndefinedModeThrowsAfterPrepare)
{
    // Init accepts the unknown mode; it is the run that fails, and its exception reaches the
    // caller.
    Init("x");
    try {
        entry.Run(0, &host, Application);
        FAIL();
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "Undefined file save class");
    }
    // The 0 tells Prepare that this is the single entry. The series entry passes 1.
    EXPECT_EQ(rec.prepared, std::vector<int>{0});
}

TEST_F(FileFrame, PrepareOneOrCancelledDialogDoesNothing)
{
    Init("r");
    // A non-zero result ends the run before any dialog opens, so the list of questions stays
    // empty.
    rec.prepareResult = 1;
    entry.Run(0, &host, Application);
    EXPECT_EQ(rec.prepared, std::vector<int>{0});
    EXPECT_TRUE(asked().empty());
    // Now Prepare lets the run go on, and the missing answer of the open dialog stops it instead.
    // In both cases no window is created.
    rec.prepareResult = 0;
    entry.Run(0, &host, Application); // the open dialog is cancelled (no answer)
    EXPECT_TRUE(rec.processed.empty());
    EXPECT_TRUE(model.GetWindowList().empty());
}

TEST_F(FileFrame, SingleReadOpensWindowsInDialogOrder)
{
    Init("r");
    // The pixel holds the length of the file name, which ties each window to the file it came
    // from: "/d/scan_01.txt" has 14 characters.
    rec.onProcess = [](VqPexaHost* h, const std::string& name) {
        VqFloatMatrix image(1, 1);
        image.Fill(static_cast<float>(name.size()));
        h->SetImage(&image);
    };
    // A plain path, a dot in the folder name only, and a path with backslashes. They are not in
    // alphabetical order, so sorting them would be noticed; only the series import sorts.
    answers().Files({"/d/scan_01.txt", "/d/b.x/noext", "C:\\d\\w.txt"});
    entry.Run(0, &host, Application);
    EXPECT_EQ(rec.processed,
              (std::vector<std::string>{"/d/scan_01.txt", "/d/b.x/noext", "C:\\d\\w.txt"}));
    const std::vector<int> windows = model.GetWindowList();
    ASSERT_EQ(windows.size(), 3u);
    const char* titles[] = {"scan_01", "noext", "w"};
    const char* names[] = {"/d/scan_01", "/d/b.x/noext", "C:\\d\\w"};
    // The title is the bare name and the file name keeps its folder; both lose the extension. The
    // dot in "b.x" belongs to the folder and stays.
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(model.GetTitle(windows[i]), titles[i]);
        EXPECT_EQ(model.GetFileName(windows[i]), names[i]);
        EXPECT_FALSE(model.GetFileFlag(windows[i]));
    }
    EXPECT_EQ(model.GetImage(windows[0])->At(0, 0), 14.0f);
    // The dialog was set up for the class's extension.
    EXPECT_EQ(progressForm->OpenDialog1->DefaultExt(), "rec");
    EXPECT_EQ(progressForm->OpenDialog1->Filter(), "*.rec|*.rec|*.*|*.*");
}

TEST_F(FileFrame, SingleWriteProposesTheWindowsNameAndNeedsAWindow)
{
    Init("w");
    // Without a window the run ends in a message, and no file name is asked for.
    entry.Run(0, &host, Application);
    EXPECT_EQ(Messages(), std::vector<std::string>{"Please select window"});
    EXPECT_TRUE(rec.processed.empty());

    struct Case {
        const char* fileName;
        const char* proposed;
    };
    // The proposal drops the folder, whichever separator it uses, and puts the class's extension
    // in place of the old one. A window without a name leaves only the extension.
    for (const Case& c : {Case{"/data/run1.raw", "run1.rec"}, Case{"C:\\data\\run1.raw", "run1.rec"},
                          Case{"/a.b/run", "run.rec"}, Case{"", ".rec"}}) {
        // Each case opens another window and selects it. The last one, with the empty name, stays
        // current for the save below.
        const int w = model.NewWindow();
        model.SetFileName(w, c.fileName);
        model.SetCurrentWindow(w);
        entry.Run(0, &host, Application); // dialog cancelled
        EXPECT_EQ(progressForm->SaveDialog1->FileName(), c.proposed) << c.fileName;
    }
    // The chosen path reaches Process exactly as the dialog gave it.
    answers().File("/out/x.rec");
    entry.Run(0, &host, Application);
    EXPECT_EQ(rec.processed, std::vector<std::string>{"/out/x.rec"});
}

TEST_F(FileFrame, SeriesExportNamesBesideEachFrame)
{
    Init("w");
    // Both separators, a name without an extension, and a dot in the folder name. Each output
    // stays in the folder of its own frame.
    SeriesWithFrames({"/s/f001.xml", "C:\\s\\f002.xml", "/s/noext", "/s.d/f004"});
    entry.Run(1, &host, Application);
    // Prepare ran once, with 1 for the series, although four files were written.
    EXPECT_EQ(rec.prepared, std::vector<int>{1});
    EXPECT_EQ(rec.processed, (std::vector<std::string>{"/s/f001.rec", "C:\\s\\f002.rec",
                                                       "/s/noext.rec", "/s.d/f004.rec"}));
    EXPECT_FALSE(progressForm->Visible());
    // The range is the number of frames, but the position is the index of the frame in hand, so
    // after the last of four frames it stands at 3.
    EXPECT_EQ(progressForm->ProgressBar1->Max(), 4);
    EXPECT_EQ(progressForm->ProgressBar1->Position(), 3);
    EXPECT_TRUE(Messages().empty());
}

TEST_F(FileFrame, SeriesExportRefusals)
{
    Init("w");
    // Two different refusals: no window at all, then a window that is not a series.
    entry.Run(1, &host, Application); // no window at all
    const int plain = model.NewWindow();
    model.SetCurrentWindow(plain);
    entry.Run(1, &host, Application);
    EXPECT_EQ(Messages(), (std::vector<std::string>{"Please select window",
                                                     "Please select SeriesOfImages window"}));
    // Both checks come before Prepare, so nobody is asked for parameters of an export that cannot
    // run.
    EXPECT_TRUE(rec.prepared.empty());

    // No frames: nothing written, no progress form shown.
    vcl::testing::Reset();
    SeriesWithFrames({});
    entry.Run(1, &host, Application);
    EXPECT_TRUE(rec.processed.empty());
    // The form does not exist yet when this test is the first to need it, so a null pointer passes
    // as well.
    EXPECT_TRUE(progressForm == nullptr || !progressForm->Visible());

    // A frame without a file name stops the export with a message naming it.
    SeriesWithFrames({"/s/a.xml", "", "/s/c.xml"});
    entry.Run(1, &host, Application);
    EXPECT_EQ(rec.processed, std::vector<std::string>{"/s/a.rec"});
    EXPECT_EQ(Messages(), std::vector<std::string>{"Frame 2 of 3 has no file name. The export stops."});
}

TEST_F(FileFrame, SeriesExportCancelStopsBeforeTheNextFrame)
{
    Init("w");
    SeriesWithFrames({"/s/a.xml", "/s/b.xml", "/s/c.xml", "/s/d.xml"});
    // A Cancel click (twice) that arrives while frame 0 is written is handled in frame 1's
    // message processing: frame 1 is still written, frame 2 is not.
    rec.onProcess = [](VqPexaHost*, const std::string& name) {
        // A queued call is not carried out here; it waits until the frame next processes messages.
        // A direct click would set the flag at once and stop the export one frame earlier.
        if (name == "/s/a.rec")
            for (int i = 0; i < 2; ++i)
                QMetaObject::invokeMethod(
                    qApp, [] { progressForm->Button1->Click(); }, Qt::QueuedConnection);
    };
    entry.Run(1, &host, Application);
    EXPECT_EQ(rec.processed, (std::vector<std::string>{"/s/a.rec", "/s/b.rec"}));
    // The flag stays set after the export has stopped. It is the next run that clears it, before
    // its first frame.
    EXPECT_TRUE(entry.CancelFlag);
    EXPECT_FALSE(progressForm->Visible());
    // The next export starts with the flag cleared.
    rec.processed.clear();
    // Without the hook no click is queued, so the second export can reach its fourth frame.
    rec.onProcess = nullptr;
    entry.Run(1, &host, Application);
    EXPECT_EQ(rec.processed.size(), 4u);
}

TEST_F(FileFrame, SeriesExportStopsWhenTheWindowIsClosed)
{
    Init("w");
    const int w = SeriesWithFrames({"/s/a.xml", "/s/b.xml", "/s/c.xml"});
    // The window vanishes while frame 0 is being written. The frame notices when it selects the
    // window again for frame 1, so one file is complete and the next is not begun.
    rec.onProcess = [this, w](VqPexaHost*, const std::string&) { model.CloseWindow(w); };
    entry.Run(1, &host, Application);
    EXPECT_EQ(rec.processed, std::vector<std::string>{"/s/a.rec"});
    // The text is the same as when no window was open at the start.
    EXPECT_EQ(Messages(), std::vector<std::string>{"Please select window"});
    EXPECT_FALSE(progressForm->Visible());
}

TEST_F(FileFrame, SeriesExportErrorEndsTheExport)
{
    Init("w");
    SeriesWithFrames({"/s/a.xml", "/s/b.xml", "/s/c.xml"});
    // The second of three files fails, so the test sees both what came before the error and what
    // must not follow it.
    rec.onProcess = [](VqPexaHost*, const std::string& name) {
        if (name == "/s/b.rec")
            throw std::logic_error("Error: File cannot write: /s/b.rec");
    };
    // The exception goes on to the caller, yet the progress form has to be hidden on this path
    // too, or it would stay on the screen after the failed run.
    EXPECT_THROW(entry.Run(1, &host, Application), std::logic_error);
    EXPECT_EQ(rec.processed.size(), 2u);
    EXPECT_FALSE(progressForm->Visible());
}

TEST_F(FileFrame, SeriesImportSortsNamesAndNamesFramesInTheIndexFolder)
{
    Init("r");
    rec.onProcess = [](VqPexaHost* h, const std::string& name) {
        VqFloatMatrix image(1, 1);
        image.Fill(static_cast<float>(name.size()));
        h->SetImage(&image);
    };
    // The names arrive unsorted and with one twice. They are sorted by character code and the
    // double is removed: "S" comes before "s", and "scan10" before "scan2" because "1" is less
    // than "2".
    answers().Files({"/in/scan2.txt", "/in/scan10.txt", "/in/Scan3.txt", "/in/scan2.txt"});
    // The import asks twice, for the input files and then for the index file, whose folder
    // receives the frames.
    answers().File("/out/_index.xml");
    entry.Run(1, &host, Application);

    EXPECT_EQ(rec.prepared, std::vector<int>{1});
    EXPECT_EQ(rec.processed,
              (std::vector<std::string>{"/in/Scan3.txt", "/in/scan10.txt", "/in/scan2.txt"}));
    const std::vector<int> windows = model.GetWindowList();
    ASSERT_EQ(windows.size(), 1u);
    const int s = windows[0];
    EXPECT_TRUE(model.IsSeriesWindow(s));
    EXPECT_EQ(model.GetIndexFile(s), "/out/_index.xml");
    ASSERT_EQ(model.GetFrameCount(s), 3);
    // Folder from the index file, bare name from the input file, extension .xml.
    const char* frames[] = {"/out/Scan3.xml", "/out/scan10.xml", "/out/scan2.xml"};
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(model.GetFileName(s, k), frames[k]);
        EXPECT_TRUE(model.IsFrameFinished(s, k));
        // The length stored by the hook shows that image and name went to the same frame: the
        // second has 14, the others 13.
        EXPECT_EQ(model.GetImage(s, k)->At(0, 0), static_cast<float>(rec.processed[k].size()));
    }
    // The series import sets up the same save dialog that the export uses, here for the index file
    // instead of the class's extension.
    EXPECT_EQ(progressForm->SaveDialog1->DefaultExt(), ".xml");
    EXPECT_EQ(progressForm->SaveDialog1->Filter(), "*.xml");
    EXPECT_EQ(Messages(),
              (std::vector<std::string>{
                  "Please select import muti-files",
                  "Please input index file name. The all converted files are outputed its path.",
                  "Converted. The index file for SeriesOfImages is created. After that please Edit "
                  "SeriesOfImages"}));
}

TEST_F(FileFrame, SeriesImportStopsWhenTheSeriesWindowIsClosed)
{
    Init("r");
    rec.onProcess = [this](VqPexaHost* h, const std::string&) {
        // Closes the series window from within Process, so the frame that has just been read has
        // nowhere to go.
        model.CloseWindow(h->GetSelectedWindow());
    };
    answers().Files({"/in/a.txt", "/in/b.txt"});
    answers().File("/out/_index.xml");
    entry.Run(1, &host, Application);
    // The second file is not read, and the last message is the warning instead of the closing
    // "Converted" notice.
    EXPECT_EQ(rec.processed, std::vector<std::string>{"/in/a.txt"});
    EXPECT_EQ(Messages().back(), "Please select window");
}

TEST_F(FileFrame, SeriesImportCancelledIndexDialogCreatesNothing)
{
    Init("r");
    // Only the open dialog is answered. The series window is created after the index name is
    // known, so a cancel there leaves no empty window.
    answers().Files({"/in/a.txt"});
    entry.Run(1, &host, Application); // the index dialog gets no answer
    EXPECT_TRUE(rec.processed.empty());
    EXPECT_TRUE(model.GetWindowList().empty());
}

// The host calls of the three procedures in their order, a window re-selected after every
// point that ran the message loop.
TEST_F(FileFrame, HostCallSequences)
{
    using Calls = std::vector<std::string>;
    filestest::RecordingHost rh(model);
    // The hook writes into the host's own log, so the place of Process among the host calls can be
    // checked.
    rec.onProcess = [&rh](VqPexaHost*, const std::string& name) { rh.Log("Process " + name); };

    Init("r");
    answers().Files({"/d/a.rec"});
    entry.Run(0, &rh, Application);
    // The window is created and selected before Process, because the file class puts its image
    // into the selected window. Names and file flag follow once the file has been read.
    EXPECT_EQ(rh.calls, (Calls{"NewWindow", "SelectWindow", "Process /d/a.rec", "SetFileName /d/a",
                               "SetTitle a", "SetFileFlag 0", "Refresh"}));

    rh.calls.clear();
    answers().Files({"/in/b.txt", "/in/a.txt"});
    answers().File("/out/_index.xml");
    entry.Run(1, &rh, Application);
    // The calls that come once, ahead of the frames. The first frame needs no new selection
    // because the window has just been selected.
    Calls import = {"NewSeriesWindow /out/_index.xml", "SelectWindow"};
    for (const char* name : {"a", "b"}) {
        if (name[0] == 'b')
            import.push_back("SelectWindow");
        const std::string n = name;
        // Process fills the window, from which the image is then copied to the frame. Two names
        // are set: the window's keeps the input folder, while the frame's lies in the folder of
        // the index file.
        const Calls frame = {"SetFrameIndex " + std::to_string(n == "a" ? 0 : 1),
                             "Process /in/" + n + ".txt", "GetImage", "SetFrameImage",
                             "SetFileName /in/" + n + ".xml", "SetTitle " + n, "SetFileFlag 0",
                             "FinishFrame", "SetFrameFileName /out/" + n + ".xml", "UpdateSeries",
                             "Refresh"};
        import.insert(import.end(), frame.begin(), frame.end());
    }
    EXPECT_EQ(rh.calls, import);
    // The mode belongs to the file object, so changing from reading to writing takes a Release and
    // a new Init.
    entry.Release();

    Init("w");
    SeriesWithFrames({"/s/a.xml", "/s/b.xml"});
    // Starts a new log, so that only the calls of the export are compared.
    rh.calls.clear();
    entry.Run(1, &rh, Application);
    // The second SelectWindow comes after Prepare, whose dialog may have let the user close or
    // change the window.
    Calls exportCalls = {"GetCurrentWindow", "SelectWindow", "IsSeriesWindow", "SelectWindow",
                         "GetFrameCount"};
    for (const char* name : {"a", "b"}) {
        const std::string i = name[0] == 'a' ? "0" : "1";
        // The refresh and the progress form can run the message loop, so window and frame are both
        // selected again before the file name is read.
        const Calls frame = {"SelectFrame " + i, "Refresh", "SelectWindow", "SelectFrame " + i,
                             "GetFileName", "Process /s/" + std::string(name) + ".rec"};
        exportCalls.insert(exportCalls.end(), frame.begin(), frame.end());
    }
    EXPECT_EQ(rh.calls, exportCalls);
}

// The export window closed while the class asked for its parameters: nothing is written.
TEST_F(FileFrame, SeriesExportWindowClosedDuringPrepare)
{
    Init("w");
    const int w = SeriesWithFrames({"/s/a.xml"});
    // Closes the export window from inside Prepare and then returns 0, as if the parameters had
    // been accepted. The frame has to find out by itself that the window is gone.
    struct ClosingFile : RecordingFile {
        HostModel* model;
        int window;
        int Prepare(VqPexaHost*, int, TWinControl*) override
        {
            model->CloseWindow(window);
            return 0;
        }
    };
    auto* file = new ClosingFile;
    file->model = &model;
    file->window = w;
    // The entry's own object is deleted and the new one takes its slot, so the list stays valid
    // for Run and for the release in TearDown, which then deals with the replacement.
    delete entry.Classes.at(0);
    entry.Classes.at(0) = file;
    entry.Run(1, &host, Application);
    EXPECT_TRUE(rec.processed.empty());
    EXPECT_EQ(Messages(), std::vector<std::string>{"Please select window"});
}

// Refusals are warnings, the import's notices information boxes.
TEST_F(FileFrame, MessageIcons)
{
    Init("w");
    // No window is open, so the series export is refused at once with a warning.
    entry.Run(1, &host, Application);
    entry.Release();
    Init("r");
    entry.Run(1, &host, Application); // the open dialog is cancelled
    // Release and Init do not clear the record, so the questions of both runs are counted
    // together: the warning, the import's notice and its open dialog.
    ASSERT_EQ(asked().size(), 3u);
    EXPECT_EQ(asked()[0].text, "Please select window");
    EXPECT_EQ(asked()[0].dlgType, mtWarning);
    EXPECT_EQ(asked()[1].text, "Please select import muti-files");
    EXPECT_EQ(asked()[1].dlgType, mtInformation);
    EXPECT_EQ(asked()[1].buttons, static_cast<unsigned>(mbOK));
    EXPECT_EQ(asked()[2].kind, QuestionKind::OpenFile);
}

TEST(FilePaths, SplittingRules)
{
    struct Case {
        const char* path;
        const char* stripped;
        const char* folder;
        const char* noExt;
    };
    // Both "/" and "\" separate folders, and the folder keeps its last separator, so folder and
    // bare name together give the path again. A dot counts as the start of an extension only after
    // the last separator, so ".tif" alone leaves an empty name.
    const Case cases[] = {
        {"/d/scan_01.txt", "scan_01.txt", "/d/", "/d/scan_01"},
        {"C:\\d\\x.y\\f", "f", "C:\\d\\x.y\\", "C:\\d\\x.y\\f"},
        {"name", "name", "", "name"},
        {"/d/", "", "/d/", "/d/"},
        {"a:b.c", "a:b.c", "", "a:b"}, // ':' is an ordinary character
        {".tif", ".tif", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(StripDirectory(c.path), c.stripped) << c.path;
        EXPECT_EQ(FolderPart(c.path), c.folder) << c.path;
        EXPECT_EQ(NameWithoutExtension(c.path), c.noExt) << c.path;
    }
}

TEST(FileProgressForm, SetProgressShowsTheFormAgainAndCancelSetsTheFlag)
{
    vcl::EnsureApplication();
    TFMFileProgressDlg form(Application, false);
    bool flag = false;
    // SetProgress is what hands the form its flag, so a click before it must be harmless.
    form.Button1->Click(); // before the first SetProgress there is no flag to set
    for (int i = 0; i < 3; ++i) {
        // The form is hidden in each round, so its being visible afterwards is the work of
        // SetProgress.
        form.Hide();
        form.SetProgress(&flag, i, 3);
        EXPECT_TRUE(form.Visible());
        EXPECT_EQ(form.ProgressBar1->Min(), 0);
        EXPECT_EQ(form.ProgressBar1->Max(), 3);
        EXPECT_EQ(form.ProgressBar1->Position(), i);
    }
    // The click made before the first SetProgress is not remembered.
    EXPECT_FALSE(flag);
    // Two clicks still leave the flag true: Cancel sets it and does not toggle it.
    form.Button1->Click();
    form.Button1->Click();
    EXPECT_TRUE(flag);
    EXPECT_TRUE(form.Visible()); // Cancel leaves the form open
}

TEST(FileProgressForm, Design)
{
    vcl::EnsureApplication();
    // The constructor's argument decides only whether the open dialog takes several files; layout
    // and save dialog are the same for both values.
    for (bool multiSelect : {true, false}) {
        TFMFileProgressDlg form(Application, multiSelect);
        EXPECT_EQ(form.Caption(), "Processing");
        EXPECT_EQ(form.ClientWidth(), 248);
        EXPECT_EQ(form.ClientHeight(), 72);
        EXPECT_EQ(form.Left(), 0);
        EXPECT_EQ(form.Top(), 0);
        EXPECT_EQ(form.Font()->Name(), "Tahoma");
        EXPECT_EQ(form.Font()->Height(), -11);
        EXPECT_EQ(form.Color(), clBtnFace);
        EXPECT_EQ(form.Label1->Caption(), "Export images....");
        EXPECT_EQ(form.Label1->Left(), 8);
        EXPECT_EQ(form.Label1->Top(), 0);
        struct Bounds {
            TControl* control;
            int left, top, width, height;
        };
        // Progress bar and button share a table through their common base class.
        for (const Bounds& b : {Bounds{form.ProgressBar1, 8, 16, 233, 16},
                                Bounds{form.Button1, 80, 40, 75, 25}}) {
            EXPECT_EQ(b.control->Left(), b.left);
            EXPECT_EQ(b.control->Top(), b.top);
            EXPECT_EQ(b.control->Width(), b.width);
            EXPECT_EQ(b.control->Height(), b.height);
        }
        EXPECT_EQ(form.Button1->Caption(), "Cancel");
        const TOpenOptions open = ofHideReadOnly | ofEnableSizing;
        // Only the open dialog's options depend on the argument. The save dialog asks before
        // overwriting in either case.
        EXPECT_EQ(form.OpenDialog1->Options(), multiSelect ? (open | ofAllowMultiSelect) : open);
        EXPECT_EQ(form.SaveDialog1->Options(), ofOverwritePrompt | ofHideReadOnly | ofEnableSizing);
    }
}
