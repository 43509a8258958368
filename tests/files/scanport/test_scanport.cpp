// Scanport on the host model: SES files into new windows with their axis attributes, and a
// series of files into the frames of a new SeriesOfImages window with its index file.
#include "files/scanport/MScanportDlg.h"
#include "files/scanport/Scanport.h"
#include "host/host_files.h"
#include "host/host_model.h"
#include "host/host_proxy.h"
#include "platform/vcl/vcl.h"
#include "tests/common/vq_test_files.h"
#include "tests/files/recording_host.h"
#include "tests/files/scanport/ses_samples.h"

#include <gtest/gtest.h>
#include <stdexcept>

using vqtest::ScratchDir;
using filestest::SesFile;
using filestest::SesGrid;
using vqtest::WriteBytes;
using vcl::testing::answers;

namespace {

// Runs the two plug-in entries against a host model and checks the windows, images, axis
// attributes and files they leave. A test that runs an entry first queues the answers to its file
// dialogs, then calls Run with the entry's number. The fixture calls Init before each test and
// Release after it. Commands go in through the proxy, and the results are read from the model
// behind it.
class Scanport : public ::testing::Test {
protected:
    void SetUp() override
    {
        vcl::EnsureApplication();
        vcl::testing::Reset();
        ScanportEntry().Init();
    }
    void TearDown() override
    {
        ScanportEntry().Release();
        vcl::testing::Reset();
    }
    void Run(int entry) { ScanportEntry().Run(entry, &host, Application); }

    ScratchDir dir;
    HostModel model;
    // Must stay below model: members are built in the order of their declaration, and the proxy is
    // given the model when it is built.
    HostProxy host{model};
};

} // namespace

TEST_F(Scanport, Entries)
{
    VqPexaDLLFuncImpl& e = ScanportEntry();
    // Both entries share the caption "Open SES TXT" and differ in their second name. Their index
    // here is the number that Run takes: 0 opens windows, 1 builds a series.
    ASSERT_EQ(e.GetCount(), 2);
    EXPECT_STREQ(e.GetName(0, 0), "Open SES TXT");
    EXPECT_STREQ(e.GetName(0, 1), "File");
    EXPECT_STREQ(e.GetName(0, 2), "");
    EXPECT_STREQ(e.GetName(1, 0), "Open SES TXT");
    EXPECT_STREQ(e.GetName(1, 1), "SeriesOfImages");
    EXPECT_STREQ(e.GetName(1, 2), "Import Images");
}

TEST_F(Scanport, OpensSesFileWithImageTitleAndAxes)
{
    const std::string file = dir.File("scan_01.txt");
    // Written with carriage returns, so one left behind in a name or unit would show in the text
    // checks below.
    WriteBytes(file, SesFile("\r\n"));
    answers().Files({file});
    Run(0);

    ASSERT_NE(FMScanportDlg, nullptr);
    EXPECT_TRUE(FMScanportDlg->OpenDialog1->Options() & ofAllowMultiSelect);
    const std::vector<int> windows = model.GetWindowList();
    ASSERT_EQ(windows.size(), 1u);
    const int w = windows[0];
    EXPECT_EQ(model.GetTitle(w), "scan_01");
    // The window takes the full path without ".txt", and its title is the bare name.
    EXPECT_EQ(model.GetFileName(w), dir.File("scan_01"));
    EXPECT_FALSE(model.GetFileFlag(w));

    const auto image = model.GetImage(w);
    ASSERT_EQ(image->GetColSize(), 2);
    ASSERT_EQ(image->GetRowSize(), 3);
    EXPECT_EQ(image->At(0, 0), 1.5f);
    EXPECT_EQ(image->At(1, 0), 2.5f);
    EXPECT_EQ(image->At(0, 2), 50.0f);
    EXPECT_EQ(image->At(1, 2), -6.0f);

    struct Number {
        const char* key;
        double value;
    };
    // X comes from dimension 2, the columns, and Y from dimension 1, the rows.
    for (const Number& n : {Number{"__Axis.X.Min", -1}, Number{"__Axis.X.Max", 1},
                            Number{"__Axis.Y.Min", 84}, Number{"__Axis.Y.Max", 85}})
        EXPECT_EQ(model.GetNumber(w, n.key, 0), n.value) << n.key;
    struct Text {
        const char* key;
        const char* value;
    };
    for (const Text& t : {Text{"__Axis.X.Name", "Angle"}, Text{"__Axis.X.Unit", "deg"},
                          Text{"__Axis.Y.Name", "Kinetic Energy"}, Text{"__Axis.Y.Unit", "eV"}})
        EXPECT_EQ(model.GetString(w, t.key, 0), t.value) << t.key;
}

TEST_F(Scanport, FileWithoutLabelsGivesAnEmptyImageWithZeroAxes)
{
    const std::string file = dir.File("plain.txt");
    WriteBytes(file, "just text\n");
    answers().Files({file});
    Run(0);
    const int w = model.GetWindowList().at(0);
    EXPECT_EQ(model.GetImage(w)->GetCount(), 0);
    // The value is 0 and the unit empty, so the test also asks whether they were set at all.
    EXPECT_TRUE(model.HasNumber(w, "__Axis.X.Min"));
    EXPECT_EQ(model.GetNumber(w, "__Axis.Y.Max", 0), 0);
    EXPECT_TRUE(model.HasString(w, "__Axis.X.Unit"));
    EXPECT_EQ(model.GetString(w, "__Axis.X.Unit", 0), "");
}

TEST_F(Scanport, MalformedFileEndsTheRunAndLeavesItsWindow)
{
    const std::string good = dir.File("a.txt"), bad = dir.File("b.txt"), last = dir.File("c.txt");
    WriteBytes(good, SesGrid(2, 2, 0));
    // The grid declares 2 rows; the appended line is a third, well formed in itself, so only the
    // row count is wrong.
    WriteBytes(bad, SesGrid(2, 2, 0) + "102 1 2\n");
    WriteBytes(last, SesGrid(2, 2, 0));
    answers().Files({good, bad, last});
    try {
        Run(0);
        FAIL() << "no error";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "ERROR IN TEXT: DIMENSION1 IS NOT CORRECT");
    }
    const std::vector<int> windows = model.GetWindowList();
    // The window is made before its file is read, so the bad file leaves one behind.
    ASSERT_EQ(windows.size(), 2u); // the third file is not opened
    EXPECT_EQ(model.GetTitle(windows[0]), "a");
    // The failed file's window stays as the frame made it.
    EXPECT_EQ(model.GetImage(windows[1])->GetCount(), 0);
    // Unlike a file without labels, which gets axis numbers of 0, a failed file gets none.
    EXPECT_FALSE(model.HasNumber(windows[1], "__Axis.X.Min"));
    EXPECT_EQ(model.GetTitle(windows[1]), "");
}

TEST_F(Scanport, ImportsThreeFilesIntoASeriesWithItsIndexFile)
{
    // Separate folders keep the frame files written by the run apart from the inputs.
    const std::string in = dir.Folder() + "in/", out = dir.Folder() + "out/";
    std::filesystem::create_directories(in);
    std::filesystem::create_directories(out);
    WriteBytes(in + "scan2.txt", SesGrid(3, 4, 200));
    WriteBytes(in + "scan10.txt", SesGrid(3, 4, 1000));
    WriteBytes(in + "Scan3.txt", SesGrid(3, 4, 300));
    // The files are handed over in an order that differs from the expected one, so the frame order
    // below shows that they are sorted.
    answers().Files({in + "scan2.txt", in + "scan10.txt", in + "Scan3.txt"});
    answers().File(out + "_index.xml");
    Run(1);

    const std::vector<int> windows = model.GetWindowList();
    ASSERT_EQ(windows.size(), 1u);
    const int s = windows[0];
    ASSERT_TRUE(model.IsSeriesWindow(s));
    ASSERT_EQ(model.GetFrameCount(s), 3);
    // Byte-wise order: upper case first, "scan10" before "scan2".
    const char* names[] = {"Scan3", "scan10", "scan2"};
    const float base[] = {300, 1000, 200};
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(model.GetFileName(s, k), out + names[k] + ".xml");
        const auto frame = model.GetImage(s, k);
        ASSERT_EQ(frame->GetColSize(), 4);
        ASSERT_EQ(frame->GetRowSize(), 3);
        // SesGrid puts base + 10 r + c into each cell, so column 3 of row 2 holds base + 23, for
        // example 323 in Scan3.
        EXPECT_EQ(frame->At(3, 2), base[k] + 23) << k;
    }
    EXPECT_EQ(model.GetNumber(s, "__Axis.X.Min", 0), -5);
    EXPECT_EQ(model.GetString(s, "__Axis.Y.Name", 0), "Kinetic Energy");

    // The host wrote the index file and the converted frame files beside it.
    const std::vector<HostSeriesEntry> index = LoadSeriesIndexFile(out + "_index.xml");
    ASSERT_EQ(index.size(), 3u);
    for (int k = 0; k < 3; ++k) {
        // Only the name within the entry is checked, so the test does not fix how the index writes
        // the path.
        EXPECT_NE(index[k].file.find(names[k]), std::string::npos) << index[k].file;
        const VqFloatMatrix saved = LoadHostImageFile(out + names[k] + ".xml");
        EXPECT_EQ(saved.At(0, 0), base[k]);
    }
}

TEST_F(Scanport, WritesImageThenNumbersThenTextsInTheirOrder)
{
    const std::string file = dir.File("s.txt");
    WriteBytes(file, SesFile());
    // A second proxy on the same model; the run gets this one instead of the fixture's host, so
    // its calls are recorded.
    filestest::RecordingHost rh(model);
    answers().Files({file});
    ScanportEntry().Run(0, &rh, Application);
    const std::vector<std::string> expected = {
        "NewWindow",
        "SelectWindow",
        "SetImage",
        "SetNumber __Axis.X.Min 0 -1.000000",
        "SetNumber __Axis.X.Max 0 1.000000",
        "SetNumber __Axis.Y.Min 0 84.000000",
        "SetNumber __Axis.Y.Max 0 85.000000",
        "SetString __Axis.X.Unit 0 deg",
        "SetString __Axis.X.Name 0 Angle",
        "SetString __Axis.Y.Unit 0 eV",
        "SetString __Axis.Y.Name 0 Kinetic Energy",
        "SetFileName " + dir.File("s"),
        "SetTitle s",
        "SetFileFlag 0",
        "Refresh",
    };
    // Compares the whole sequence, so an added, missing or moved call fails the test, even one
    // that would leave the same window behind.
    EXPECT_EQ(rh.calls, expected);
}
