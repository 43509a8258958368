// A plug-in's host proxy: selection per plug-in and per thread, held results, the answers with no
// or a closed window, objects and the frame write sequence as the plug-ins call them.
#include "host/host_proxy.h"

#include "host/host_model.h"
#include "platform/vcl/Graphics.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <future>
#include <string>
#include <thread>

namespace {

VqFloatMatrix Filled(int cols, int rows, float v)
{
    VqFloatMatrix m(cols, rows);
    m.Fill(v);
    return m;
}

template <class F>
void OnWorker(F&& f)
{
    std::thread t(std::forward<F>(f));
    t.join();
}

TEST(HostProxyTest, SelectionIsPerPluginAndPerThread)
{
    HostModel model;
    HostProxy plugin1(model), plugin2(model);
    const int a = model.NewWindow(), b = model.NewWindow();

    EXPECT_EQ(plugin1.GetSelectedWindow(), -1);
    EXPECT_TRUE(plugin1.SelectWindow(a));
    EXPECT_EQ(plugin2.GetSelectedWindow(), -1);  // another plug-in's selection is its own
    EXPECT_TRUE(plugin2.SelectWindow(b));
    EXPECT_EQ(plugin1.GetSelectedWindow(), a);

    int workerStart = -2, workerAfter = -2;
    bool missing = true;
    OnWorker([&] {
        workerStart = plugin1.GetSelectedWindow();  // starts from the GUI thread's selection
        plugin1.SelectWindow(b);
        missing = plugin1.SelectWindow(b + 10);  // refused, selection unchanged
        workerAfter = plugin1.GetSelectedWindow();
        plugin1.SetTitle("from worker");
    });
    EXPECT_EQ(workerStart, a);
    EXPECT_FALSE(missing);
    EXPECT_EQ(workerAfter, b);
    EXPECT_EQ(plugin1.GetSelectedWindow(), a);  // the worker did not move the GUI thread's target
    EXPECT_EQ(model.GetTitle(b), "from worker");
    EXPECT_EQ(model.GetTitle(a), "");

    // A selected window that is closed afterwards stays selected but answers nothing.
    model.CloseWindow(a);
    EXPECT_FALSE(plugin1.SelectWindow(a));
    EXPECT_EQ(plugin1.GetSelectedWindow(), a);
}

TEST(HostProxyTest, HeldResultsSurviveAnotherThreadsChanges)
{
    HostModel model;
    HostProxy host(model);
    const int w = model.NewWindow();
    host.SelectWindow(w);
    VqFloatMatrix m = Filled(3, 3, 2);
    host.SetImage(&m);
    host.SetTitle("first");

    const VqFloatMatrix* image = host.GetImage();
    const char* title = host.GetTitle();
    OnWorker([&] {
        VqFloatMatrix other = Filled(300, 300, 7);
        host.SetImage(&other);
        host.SetTitle("second title, longer than the first");
    });
    // Held for this thread until its next call of the same getter.
    EXPECT_EQ(image->GetColSize(), 3);
    EXPECT_EQ(image->At(2, 2), 2);
    EXPECT_STREQ(title, "first");
    EXPECT_EQ(host.GetImage()->At(299, 299), 7);
    EXPECT_STREQ(host.GetTitle(), "second title, longer than the first");

    // Handing the host its own matrix back copies it.
    const VqFloatMatrix* own = host.GetImage();
    host.SetImage(own);
    EXPECT_EQ(host.GetImage()->At(0, 0), 7);
    EXPECT_EQ(host.GetMinimum(), 7);
    EXPECT_EQ(host.GetMaximum(), 7);

    const int w2 = host.NewWindow();
    const VqLongMatrix* list = host.GetWindowList();
    ASSERT_EQ(list->GetVectorSize(), 2);
    EXPECT_EQ((*list)[0], w);
    EXPECT_EQ((*list)[1], w2);
}

// What a worker was handed is its own: the GUI thread's next calls of the same getters, and a new
// image, leave it whole until the worker asks again.
TEST(HostProxyTest, HeldResultsArePerThread)
{
    HostModel model;
    HostProxy host(model);
    const int w = model.NewWindow();
    host.SelectWindow(w);
    VqFloatMatrix first = Filled(2, 2, 1);
    host.SetImage(&first);
    host.SetTitle("worker's");

    std::promise<void> handed, replaced;
    std::future<void> replacedDone = replaced.get_future();
    float seen = 0;
    std::string title;
    std::thread worker([&] {
        const VqFloatMatrix* image = host.GetImage();  // the GUI thread's selection
        const char* text = host.GetTitle();
        handed.set_value();
        replacedDone.wait();
        seen = image->At(1, 1);
        title = text;
    });
    handed.get_future().wait();
    VqFloatMatrix second = Filled(40, 40, 2);
    host.SetImage(&second);
    host.SetTitle("GUI's, replacing the worker's text");
    EXPECT_EQ(host.GetImage()->At(39, 39), 2);
    EXPECT_STREQ(host.GetTitle(), "GUI's, replacing the worker's text");
    replaced.set_value();
    worker.join();
    EXPECT_EQ(seen, 1);
    EXPECT_EQ(title, "worker's");
}

TEST(HostProxyTest, NoOrClosedWindowAnswersNothing)
{
    HostModel model;
    HostProxy host(model);
    const int closed = model.NewWindow();
    model.AddLine(closed, 0, 0, 1, 1);
    model.SetSelectedObject(closed, 0);

    for (const bool selectClosed : {false, true}) {
        SCOPED_TRACE(selectClosed ? "closed window" : "no window");
        if (selectClosed) {
            host.SelectWindow(closed);
            model.CloseWindow(closed);
        }
        // Setters do nothing ...
        VqFloatMatrix m = Filled(2, 2, 1);
        host.SetImage(&m);
        host.SetTitle("t");
        host.SetNumber("k", 0, 1);
        host.SetString("k", 0, "v");
        host.SetFrameIndex(0);
        host.SetFrameImage(&m);
        host.FinishFrame();
        host.UpdateSeries();
        host.SelectLine(0);
        host.SetLineWidth(3);
        host.Refresh();
        // ... and getters answer an empty matrix, "", 0 or false.
        ASSERT_NE(host.GetImage(), nullptr);
        EXPECT_EQ(host.GetImage()->GetCount(), 0);
        EXPECT_EQ(host.GetBitmap(), nullptr);
        EXPECT_STREQ(host.GetTitle(), "");
        EXPECT_STREQ(host.GetFileName(), "");
        EXPECT_STREQ(host.GetString("k", 0), "");
        EXPECT_EQ(host.GetNumber("k", 0), 0);
        EXPECT_FALSE(host.HasNumber("k"));
        EXPECT_FALSE(host.HasString("k"));
        EXPECT_EQ(host.GetMaximum(), 0);
        EXPECT_EQ(host.GetMinimum(), 0);
        EXPECT_EQ(host.GetLineCount(), 0);
        EXPECT_LT(host.GetSelectedObject(), 0);
        EXPECT_EQ(host.GetObjectType(), 0);
        EXPECT_EQ(host.GetLineWidth(), 0);
        EXPECT_FALSE(host.IsSeriesWindow());
        EXPECT_EQ(host.GetFrameCount(), 0);
        float x1 = -1, y1 = -1, x2 = -1, y2 = -1;
        host.GetLineEnds(&x1, &y1, &x2, &y2);
        EXPECT_EQ(x1 + y1 + x2 + y2, 0);
        host.GetRegionPosition(&x1, &y1);
        EXPECT_EQ(x1 + y1, 0);
        host.GetLineEnds(nullptr, nullptr, nullptr, nullptr);
        host.SetTitle(nullptr);
    }
    EXPECT_EQ(model.GetWindowList().size(), 0u);
}

TEST(HostProxyTest, ObjectsAsThePluginsSelectThem)
{
    HostModel model;
    HostProxy host(model);
    const int w = model.NewWindow();
    model.AddRegion(w, 30, 40);                    // object 0
    model.AddLine(w, 10, 20, 13, 20, 1, 0x0000FF);  // object 1, line 0
    model.AddLine(w, 0, 0, 5, 5, 3, 0x00FF00);      // object 2, line 1
    model.SetSelectedObject(w, 2);
    model.PumpEvents();
    host.SelectWindow(w);

    EXPECT_EQ(host.GetLineCount(), 2);
    EXPECT_EQ(host.GetSelectedObject(), 2);
    host.SelectLine(1);  // counts lines only
    EXPECT_EQ(host.GetObjectType(), HostObject::Line);
    EXPECT_EQ(host.GetLineWidth(), 3);
    EXPECT_EQ(host.GetLineColor(), 0x00FF00);
    host.SelectLine(0);
    float x1, y1, x2, y2;
    host.GetLineEnds(&x1, &y1, &x2, &y2);
    EXPECT_EQ(x1, 10);
    EXPECT_EQ(x2, 13);
    EXPECT_EQ(y2, 20);

    host.SelectRegion(0);  // takes the object index
    EXPECT_NE(host.GetObjectType(), HostObject::Line);
    float x, y;
    host.GetRegionPosition(&x, &y);
    EXPECT_EQ(x, 30);
    EXPECT_EQ(y, 40);
    EXPECT_EQ(host.GetLineWidth(), 0);  // the current object is no line

    // Changing the width of the focused line is announced from the event loop.
    std::vector<std::pair<int, int>> events;
    model.AddEventListener([&](int e, int win) { events.emplace_back(e, win); });
    host.SelectObject(host.GetSelectedObject());
    host.SetLineWidth(7);
    EXPECT_EQ(model.GetObjects(w)[2].width, 7);
    EXPECT_TRUE(events.empty());
    model.PumpEvents();
    EXPECT_EQ(events, (std::vector<std::pair<int, int>>{{HostModel::EventLineStyle, w}}));

    host.SelectObject(3);
    EXPECT_EQ(host.GetObjectType(), 0);
}

// While the user's side turns object 1 from a line into a region and back, the plug-in's reads
// of the current object give the line's or the region's values, never a mix, and never throw.
TEST(HostProxyTest, ObjectReadsStayWholeWhileObjectsChange)
{
    HostModel model;
    HostProxy host(model);
    const int w = model.NewWindow();
    model.AddRegion(w, 30, 40);
    model.AddLine(w, 1, 2, 3, 4, 3, 0x00FF00);
    host.SelectWindow(w);
    std::atomic<bool> done{false};
    std::thread user([&] {
        for (int i = 0; i < 2000; ++i) {
            model.DeleteObject(w, 1);
            model.AddRegion(w, 99, 98);
            model.DeleteObject(w, 1);
            model.AddLine(w, 1, 2, 3, 4, 3, 0x00FF00);
        }
        done = true;
    });
    bool whole = true;
    int reads = 0;
    while (!done.load() || reads < 10) {
        try {
            host.SelectObject(1);
            const float width = host.GetLineWidth();
            whole &= width == 0 || width == 3;
            const int color = host.GetLineColor();
            whole &= color == 0 || color == 0x00FF00;
            float x1, y1, x2, y2;
            host.GetLineEnds(&x1, &y1, &x2, &y2);
            whole &= (x1 == 0 && y2 == 0) || (x1 == 1 && y2 == 4);
            host.GetRegionPosition(&x1, &y1);
            whole &= (x1 == 0 && y1 == 0) || (x1 == 99 && y1 == 98);
        } catch (...) {
            whole = false;
        }
        ++reads;
    }
    user.join();
    model.PumpEvents();
    EXPECT_TRUE(whole);
}

// A worker replaces the image and the title while the GUI thread reads what it was handed.
TEST(HostProxyTest, ReadsStayWholeWhileAWorkerReplaces)
{
    HostModel model;
    HostProxy host(model);
    const int w = model.NewWindow();
    host.SelectWindow(w);
    std::atomic<bool> done{false};
    std::thread worker([&] {
        for (int i = 1; i <= 300; ++i) {
            VqFloatMatrix m = Filled(i % 17 + 1, i % 13 + 1, static_cast<float>(i));
            host.SetImage(&m);
            host.SetTitle(std::string(static_cast<size_t>(i % 40), 'x').c_str());
        }
        done = true;
    });
    int reads = 0;
    bool whole = true;
    while (!done.load() || reads < 10) {
        const VqFloatMatrix* m = host.GetImage();
        const char* title = host.GetTitle();
        if (m->GetCount() > 0) {
            const float v = m->GetData()[0];
            for (int k = 0; k < m->GetCount(); ++k) whole &= m->GetData()[k] == v;
            whole &= m->GetColSize() == static_cast<int>(v) % 17 + 1;
        }
        whole &= std::strlen(title) < 40 && (title[0] == 0 || title[0] == 'x');
        ++reads;
        model.PumpEvents();  // the posted renders of the worker's images
    }
    worker.join();
    model.PumpEvents();
    EXPECT_TRUE(whole);
    EXPECT_EQ(model.GetBitmap(w)->Width(), 300 % 17 + 1);
}

// The frame write order of the energy series (from a worker) and of the series import.
TEST(HostProxyTest, FrameWriteSequencesInBothOrders)
{
    HostModel model;
    HostProxy host(model);
    const int s = host.NewSeriesWindow("");
    host.SelectWindow(s);

    OnWorker([&] {
        for (int k = 0; k < 2; ++k) {
            host.SelectWindow(s);
            host.SetFrameIndex(k);
            VqFloatMatrix image = Filled(2, 2, 10.0f + k);
            VqFloatMatrix value(1);
            value[0] = 500.0f + 20 * k;
            host.SetFrameImage(&image);
            host.SetFrameValue(&value);
            host.SetFrameFileName(("e_" + std::to_string(500 + 20 * k) + ".xml").c_str());
            host.FinishFrame();
            host.UpdateSeries();
        }
    });
    for (int k = 2; k < 4; ++k) {
        host.SetFrameIndex(k);
        VqFloatMatrix data = Filled(3, 1, static_cast<float>(k));
        host.SetImage(&data);  // the reader fills the window, then the frame takes it over
        host.SetFrameImage(host.GetImage());
        host.SetFileName("import.xml");
        host.FinishFrame();
        host.SetFrameFileName(("i_" + std::to_string(k) + ".xml").c_str());
        host.UpdateSeries();
    }
    EXPECT_TRUE(host.IsSeriesWindow());
    ASSERT_EQ(host.GetFrameCount(), 4);

    struct Expect { int frame; int cols; float value; const char* file; float scan; };
    const Expect frames[] = {{0, 2, 10, "e_500.xml", 500}, {1, 2, 11, "e_520.xml", 520},
                             {2, 3, 2, "i_2.xml", 0}, {3, 3, 3, "i_3.xml", 0}};
    for (const Expect& f : frames) {
        host.SelectFrame(f.frame);
        EXPECT_EQ(host.GetImage()->GetColSize(), f.cols) << f.frame;
        EXPECT_EQ(host.GetImage()->At(0, 0), f.value) << f.frame;
        EXPECT_EQ(host.GetMaximum(), f.value);
        EXPECT_EQ(host.GetMinimum(), f.value);
        EXPECT_STREQ(host.GetFileName(), f.file);
        EXPECT_EQ(model.GetFrameValue(s, f.frame), f.scan);
        EXPECT_TRUE(model.IsFrameFinished(s, f.frame));
    }
    host.SelectWindow(s);  // back to the working image
    EXPECT_STREQ(host.GetFileName(), "import.xml");
    EXPECT_EQ(host.GetImage()->At(2, 0), 3);
}

}  // namespace
