// The host model: windows and the current window, copies, attributes, drawing objects, series
// frames, posted events and the display bitmap.
#include "host/host_model.h"

#include "host/host_files.h"
#include "platform/vcl/Graphics.h"
#include "tests/common/vq_test_files.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <filesystem>
#include <limits>
#include <thread>
#include <utility>
#include <vector>

namespace {

VqFloatMatrix Ramp(int cols, int rows, float start = 0)
{
    VqFloatMatrix m(cols, rows);
    for (int i = 0; i < m.GetCount(); ++i) m.GetData()[i] = start + static_cast<float>(i);
    return m;
}

// A folder of this test process, removed when the process ends.
std::string TempDir()
{
    static const vqtest::ScratchDir folder("host_model_test");
    return folder.Folder();
}

// Records the events the model forwards.
struct EventLog {
    HostModel& model;
    std::vector<std::pair<int, int>> events;
    int id;
    explicit EventLog(HostModel& m) : model(m)
    {
        id = model.AddEventListener([this](int e, int w) { events.emplace_back(e, w); });
    }
    ~EventLog() { model.RemoveEventListener(id); }
};

TEST(HostModelTest, WindowsAndCurrentWindow)
{
    HostModel model;
    EXPECT_EQ(model.GetCurrentWindow(), -1);
    const int a = model.NewWindow();
    const int b = model.NewWindow();
    EXPECT_NE(a, b);
    EXPECT_EQ(model.GetCurrentWindow(), -1);  // a new window does not become current
    EXPECT_EQ(model.GetWindowList(), (std::vector<int>{a, b}));

    EventLog log(model);
    EXPECT_TRUE(model.SetCurrentWindow(b));
    EXPECT_FALSE(model.SetCurrentWindow(b + 7));  // missing: refused, nothing changes
    EXPECT_EQ(model.GetCurrentWindow(), b);
    EXPECT_TRUE(log.events.empty());  // delivered from the event loop only
    model.PumpEvents();
    EXPECT_EQ(log.events, (std::vector<std::pair<int, int>>{{HostModel::EventCurrentWindow, b}}));

    EXPECT_TRUE(model.CloseWindow(b));
    EXPECT_FALSE(model.CloseWindow(b));
    EXPECT_FALSE(model.IsWindow(b));
    EXPECT_EQ(model.GetCurrentWindow(), -1);
    EXPECT_FALSE(model.SetCurrentWindow(b));  // closed: refused
    EXPECT_EQ(model.GetWindowList(), (std::vector<int>{a}));
    EXPECT_GT(model.NewWindow(), b);  // numbers are not reused
    model.PumpEvents();
    EXPECT_EQ(log.events.back(), std::make_pair(HostModel::EventCurrentWindow, -1));
}

TEST(HostModelTest, ImagesAreCopiesAndStayValidWhileHeld)
{
    HostModel model;
    const int w = model.NewWindow();
    auto empty = model.GetImage(w);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->GetCount(), 0);

    VqFloatMatrix m = Ramp(3, 2, -1);
    model.SetImage(w, m);
    m.Fill(100);  // the model holds its own copy
    auto held = model.GetImage(w);
    EXPECT_EQ(held->At(2, 1), 4);
    EXPECT_EQ(model.GetMinimum(w), -1);
    EXPECT_EQ(model.GetMaximum(w), 4);

    model.SetImage(w, *held);  // handed its own matrix: still a copy
    model.SetImage(w, Ramp(1, 1, 9));
    EXPECT_EQ(held->At(2, 1), 4);  // what a caller holds is not freed under it
    EXPECT_EQ(model.GetImage(w)->At(0, 0), 9);

    model.CloseWindow(w);
    EXPECT_EQ(model.GetImage(w)->GetCount(), 0);
    EXPECT_EQ(model.GetMaximum(w), 0);
    model.SetImage(w, Ramp(2, 2));  // closed: nothing happens
    EXPECT_EQ(model.GetImage(w)->GetCount(), 0);
    EXPECT_EQ(model.GetImage(12345)->GetCount(), 0);
}

TEST(HostModelTest, AttributesByKeyAndIndex)
{
    HostModel model;
    const int w = model.NewWindow();
    model.SetNumber(w, "__Axis.X.Min", 0, -90);
    model.SetNumber(w, "__Axis.X.ListValue", 3, 2.5);
    model.SetString(w, "__Axis.X.Unit", 0, "deg");
    model.SetString(w, "__SphereProjection.Name", 1, "");
    model.SetTitle(w, "Pattern");
    model.SetFileName(w, "/tmp/p");
    model.SetFileFlag(w, true);
    model.SetWindowParameter(w, -1);

    struct NumberCase { const char* key; int index; bool has; double value; };
    const NumberCase numbers[] = {
        {"__Axis.X.Min", 0, true, -90}, {"__Axis.X.Min", 1, true, 0}, {"__Axis.X.ListValue", 3, true, 2.5},
        {"__Axis.X.ListValue", 0, true, 0}, {"__Axis.Y.Min", 0, false, 0}, {"__Axis.X.Unit", 0, false, 0},
    };
    for (const auto& c : numbers) {
        EXPECT_EQ(model.HasNumber(w, c.key), c.has) << c.key;
        EXPECT_EQ(model.GetNumber(w, c.key, c.index), c.value) << c.key << c.index;
    }
    struct StringCase { const char* key; int index; bool has; const char* value; };
    const StringCase strings[] = {
        {"__Axis.X.Unit", 0, true, "deg"}, {"__Axis.X.Unit", 2, true, ""},
        {"__SphereProjection.Name", 1, true, ""}, {"__Axis.X.Min", 0, false, ""}, {"missing", 0, false, ""},
    };
    for (const auto& c : strings) {
        EXPECT_EQ(model.HasString(w, c.key), c.has) << c.key;
        EXPECT_EQ(model.GetString(w, c.key, c.index), c.value) << c.key;
    }
    EXPECT_EQ(model.GetTitle(w), "Pattern");
    EXPECT_EQ(model.GetFileName(w), "/tmp/p");
    EXPECT_TRUE(model.GetFileFlag(w));
    EXPECT_EQ(model.GetWindowParameter(w), -1);

    model.CloseWindow(w);
    EXPECT_FALSE(model.HasNumber(w, "__Axis.X.Min"));
    EXPECT_EQ(model.GetNumber(w, "__Axis.X.Min", 0), 0);
    EXPECT_EQ(model.GetTitle(w), "");
}

TEST(HostModelTest, DrawingObjectsAndTheirEvents)
{
    HostModel model;
    const int w = model.NewWindow();
    EventLog log(model);
    EXPECT_EQ(model.AddRegion(w, 5, 6), 0);
    EXPECT_EQ(model.AddLine(w, 1, 2, 3, 4, 3, 0x00FF00), 1);
    EXPECT_EQ(model.AddRegion(w, 7, 8), 2);
    EXPECT_EQ(model.AddLine(w, 0, 0, 10, 0), 3);
    EXPECT_EQ(model.GetLineCount(w), 2);
    EXPECT_EQ(model.LineObject(w, 0), 1);
    EXPECT_EQ(model.LineObject(w, 1), 3);
    EXPECT_EQ(model.LineObject(w, 2), -1);
    EXPECT_EQ(model.AddLine(w + 1, 0, 0, 1, 1), -1);

    EXPECT_FALSE(model.MoveLine(w, 0, 1, 1, 1, 1));  // a region is no line
    EXPECT_TRUE(model.MoveRegion(w, 0, 9, 9));
    EXPECT_TRUE(model.SetLineWidth(w, 3, 5));
    EXPECT_FALSE(model.SetLineWidth(w, 3, -1));
    EXPECT_TRUE(model.SetSelectedObject(w, 3));
    EXPECT_EQ(model.GetSelectedObject(w), 3);
    EXPECT_FALSE(model.SetSelectedObject(w, 4));

    EXPECT_TRUE(model.DeleteObject(w, 2));  // the focused object moves down with the list
    EXPECT_EQ(model.GetSelectedObject(w), 2);
    const auto objects = model.GetObjects(w);
    ASSERT_EQ(objects.size(), 3u);
    EXPECT_EQ(objects[0].type, HostObject::Region);
    EXPECT_EQ(objects[0].x1, 9);
    EXPECT_EQ(objects[1].color, 0x00FF00);
    EXPECT_EQ(objects[2].width, 5);
    EXPECT_TRUE(model.DeleteObject(w, 2));
    EXPECT_EQ(model.GetSelectedObject(w), -1);

    EXPECT_TRUE(log.events.empty());
    model.PumpEvents();
    // Line added (twice), width changed, region moves and deletions of regions are not line events;
    // a batch holds one notice per event and window.
    EXPECT_EQ(log.events, (std::vector<std::pair<int, int>>{{HostModel::EventLineObject, w}, {HostModel::EventLineStyle, w}}));
    log.events.clear();
    model.SetLineColor(w, 1, 0xFF);
    model.PumpEvents();
    EXPECT_EQ(log.events, (std::vector<std::pair<int, int>>{{HostModel::EventLineStyle, w}}));
}

TEST(HostModelTest, BitmapFollowsImageAtAFixedAddress)
{
    HostModel model;
    const int w = model.NewWindow();
    TBitmap* bitmap = model.GetBitmap(w);
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(bitmap->Width(), 0);

    VqFloatMatrix m(4, 2);
    m.Fill(0);
    m.At(3, 0) = 8;  // last column of data row 0: bottom right pixel
    model.SetImage(w, m);
    EXPECT_EQ(model.GetBitmap(w), bitmap);
    ASSERT_EQ(bitmap->Width(), 4);
    ASSERT_EQ(bitmap->Height(), 2);
    EXPECT_EQ(qRed(bitmap->Image().pixel(3, 1)), 255);
    EXPECT_EQ(qRed(bitmap->Image().pixel(3, 0)), 0);

    // A worker's SetImage posts the render to the GUI thread.
    std::thread worker([&] { model.SetImage(w, Ramp(5, 3)); });
    worker.join();
    EXPECT_EQ(bitmap->Width(), 4);
    model.PumpEvents();
    EXPECT_EQ(bitmap->Width(), 5);
    EXPECT_EQ(bitmap->Height(), 3);
    EXPECT_EQ(qRed(bitmap->Image().pixel(0, 2)), 0);    // element 0, data row 0
    EXPECT_EQ(qRed(bitmap->Image().pixel(4, 0)), 255);  // element 14, last row

    model.CloseWindow(w);
    EXPECT_EQ(model.GetBitmap(w), nullptr);
    model.PumpEvents();
    EXPECT_EQ(bitmap->Width(), 0);  // the object itself lives on for those who kept it
}

TEST(HostModelTest, SeriesFramesByIndexAndIndexFile)
{
    HostModel model;
    const std::string dir = TempDir();
    const int s = model.NewSeriesWindow(dir + "_index.xml");
    EXPECT_TRUE(model.IsSeriesWindow(s));
    EXPECT_EQ(model.GetIndexFile(s), dir + "_index.xml");
    EXPECT_EQ(model.GetFrameCount(s), 0);

    // Frame 1 with its file name before the end of frame, frame 0 after it.
    model.SetFrameImage(s, 1, Ramp(2, 2, 10));
    model.SetFrameValue(s, 1, 520);
    model.SetFrameFileName(s, 1, dir + "f_520.xml");
    model.FinishFrame(s, 1);
    model.SetFrameImage(s, 0, Ramp(2, 2));
    model.FinishFrame(s, 0);
    model.SetFrameFileName(s, 0, dir + "f_500.xml");
    model.SetFrameValue(s, 0, 500);
    EXPECT_EQ(model.GetFrameCount(s), 2);
    EXPECT_TRUE(model.IsFrameFinished(s, 0));
    EXPECT_EQ(model.GetImage(s, 1)->At(0, 0), 10);
    EXPECT_EQ(model.GetMaximum(s, 1), 13);
    EXPECT_EQ(model.GetFileName(s, 0), dir + "f_500.xml");
    EXPECT_EQ(model.GetFrameValue(s, 1), 520);
    EXPECT_EQ(model.GetImage(s, 5)->GetCount(), 0);
    EXPECT_EQ(model.GetImage(s)->GetCount(), 0);  // the working image is separate

    ASSERT_TRUE(model.UpdateSeries(s)) << model.LastError();
    const auto index = LoadSeriesIndexFile(dir + "_index.xml");
    ASSERT_EQ(index.size(), 2u);
    EXPECT_EQ(index[0].file, dir + "f_500.xml");
    EXPECT_EQ(index[1].value, 520);
    EXPECT_EQ(LoadHostImageFile(dir + "f_520.xml").At(1, 1), 13);

    // The displayed frame is what the bitmap shows.
    model.SetDisplayedFrame(s, 1);
    model.PumpEvents();
    EXPECT_EQ(model.GetBitmap(s)->Width(), 2);

    // Frames belong to series windows only.
    const int plain = model.NewWindow();
    model.SetFrameImage(plain, 0, Ramp(1, 1));
    EXPECT_EQ(model.GetFrameCount(plain), 0);
    EXPECT_FALSE(model.UpdateSeries(plain));
}

// A frame file that cannot be written is written by the next update, together with the frames
// after it; the frame count stays right at the largest index.
TEST(HostModelTest, FailedFrameWriteIsRetriedByTheNextUpdate)
{
    HostModel model;
    const std::string dir = TempDir() + "retry/";
    std::filesystem::create_directories(dir);
    const int s = model.NewSeriesWindow(dir + "index.xml");
    model.SetFrameImage(s, 0, Ramp(2, 1, 1));
    model.SetFrameFileName(s, 0, dir + "later/f0.xml");  // its folder does not exist yet
    model.SetFrameImage(s, 1, Ramp(2, 1, 5));
    model.SetFrameFileName(s, 1, dir + "f1.xml");
    EXPECT_FALSE(model.UpdateSeries(s));
    EXPECT_NE(model.LastError().find("index.xml"), std::string::npos);

    std::filesystem::create_directories(dir + "later");
    ASSERT_TRUE(model.UpdateSeries(s)) << model.LastError();
    EXPECT_EQ(LoadHostImageFile(dir + "later/f0.xml").At(1, 0), 2);
    EXPECT_EQ(LoadHostImageFile(dir + "f1.xml").At(1, 0), 6);
    EXPECT_EQ(LoadSeriesIndexFile(dir + "index.xml").size(), 2u);

    const int big = model.NewSeriesWindow("");
    model.SetFrameValue(big, std::numeric_limits<int>::max(), 1);
    EXPECT_EQ(model.GetFrameCount(big), std::numeric_limits<int>::max());
}

TEST(HostModelTest, SourceFileLoadsTheWindowsData)
{
    HostModel model;
    const std::string dir = TempDir();
    SaveHostImageFile(dir + "pattern.xml", Ramp(3, 3, 1));
    const int w = model.NewWindow();
    EXPECT_TRUE(model.SetSourceFile(w, dir + "pattern.xml"));
    EXPECT_EQ(model.GetSourceFile(w), dir + "pattern.xml");
    EXPECT_EQ(model.GetImage(w)->At(2, 2), 9);
    EXPECT_EQ(model.GetBitmap(w)->Width(), 3);

    // A file that cannot be read keeps the data and says why.
    EXPECT_FALSE(model.SetSourceFile(w, dir + "missing.xml"));
    EXPECT_EQ(model.GetImage(w)->At(2, 2), 9);
    EXPECT_NE(model.LastError().find("missing.xml"), std::string::npos);
}

TEST(HostModelTest, ListenersRemovedOrModelGoneReceiveNothing)
{
    int calls = 0;
    {
        HostModel model;
        const int id = model.AddEventListener([&](int, int) { ++calls; });
        const int w = model.NewWindow();
        model.SetCurrentWindow(w);
        model.RemoveEventListener(id);
        model.PumpEvents();
        model.AddLine(w, 0, 0, 1, 1);  // posted work still queued when the model goes
        model.AddEventListener([&](int, int) { ++calls; });
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(calls, 0);
}

}  // namespace
