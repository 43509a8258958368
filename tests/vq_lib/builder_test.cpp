/*
 * Tests the thread base class and the form helpers against the VCL layer, with the test body
 * acting as the GUI thread. The thread tests share a Probe between the test and a self-deleting
 * thread, and pump messages until the awaited flag appears. The form tests set up real forms,
 * grids and a screen size, call one helper and compare positions, dialogs or column widths. Screen
 * size and the record of shown dialogs are shared by the whole process, so the tests that use them
 * reset them.
 */
#include "vq_lib/vq_lib_builder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>

#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Testing.h"

namespace {

using namespace std::chrono_literals;

// Pumps the GUI loop until cond holds or two seconds have passed.
template <class Cond>
bool PumpUntil(Cond cond)
{
    // The condition is tested before the clock, so one that already holds returns true without
    // pumping at all.
    auto until = std::chrono::steady_clock::now() + 2s;
    while (!cond()) {
        if (std::chrono::steady_clock::now() > until) return false;
        Application->ProcessMessages();
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

// Results live outside the thread object because that object deletes itself. The members are
// atomic since the worker writes them while the test reads them, and the Probe must outlive the
// thread.
struct Probe {
    std::atomic<bool> member_seen{false};
    std::atomic<bool> deleted{false};
    std::atomic<long> rounds{0};
};

// A derived thread whose constructor takes its time after the base has been built.
class SlowlyBuiltThread : public VqThread {
public:
    // The 30 ms pause holds a gap open between the finished base and member_ = 42. A thread
    // started by the base constructor would run DoExecute inside that gap and read 0.
    SlowlyBuiltThread(Probe& probe, bool loop) : VqThread(false), probe_(probe), loop_(loop)
    {
        SetFreeOnTerminate(true);
        std::this_thread::sleep_for(30ms);
        member_ = 42;
    }
    ~SlowlyBuiltThread() override { probe_.deleted.store(true); }

protected:
    void DoExecute() override
    {
        // Records whether the constructor had finished: 42 gives true, the initial 0 gives false.
        probe_.member_seen.store(member_ == 42);
        while (loop_ && !Terminated()) {
            probe_.rounds.fetch_add(1);
            std::this_thread::sleep_for(1ms);
        }
    }

private:
    Probe& probe_;
    bool loop_;
    int member_ = 0;
};

TEST(VqThread, StartsAfterConstructionAndDeletesItself)
{
    Probe probe;
    // No pointer is kept, since the object frees itself and a delete here would free it twice.
    new SlowlyBuiltThread(probe, false);
    ASSERT_TRUE(PumpUntil([&] { return probe.deleted.load(); }));
    EXPECT_TRUE(probe.member_seen.load());
}

TEST(VqThread, CancelThroughTheTerminatedFlag)
{
    Probe probe;
    auto* t = new SlowlyBuiltThread(probe, true);
    // More than three rounds prove the loop is running, so the check that nothing was deleted yet
    // says something.
    ASSERT_TRUE(PumpUntil([&] { return probe.rounds.load() > 3; }));
    EXPECT_FALSE(probe.deleted.load());
    t->Terminate();  // the object is alive until DoExecute sees the flag
    ASSERT_TRUE(PumpUntil([&] { return probe.deleted.load(); }));
    EXPECT_TRUE(probe.member_seen.load());
}

TEST(FormServices, CenterForm)
{
    // Screen and form sizes are halved separately, in whole numbers. 1025/2 - 301/2 = 512 - 150 =
    // 362, and the 1 by 1 form gives 512 - 0 = 512, where halving the difference 1023 would give
    // 511. A form larger than the screen gets negative coordinates: 400 - 500 = -100.
    struct Case {
        int screenW, screenH, formW, formH, left, top;
    } cases[] = {
        {1025, 768, 301, 200, 362, 284},
        {800, 600, 1001, 700, -100, -50},
        {1024, 768, 1, 1, 512, 384},
    };
    for (const auto& c : cases) {
        Screen->SetSize(c.screenW, c.screenH);
        TForm form(nullptr);
        form.SetBounds(5, 5, c.formW, c.formH);
        CenterForm(&form);
        EXPECT_EQ(form.Left(), c.left);
        EXPECT_EQ(form.Top(), c.top);
    }
    Screen->SetSize(0, 0);
}

TEST(FormServices, ExceptionMessageFromGuiAndWorker)
{
    vcl::testing::Reset();
    ShowExceptionMessage(std::logic_error("Please select window"));
    ASSERT_EQ(vcl::testing::asked().size(), 1u);
    EXPECT_EQ(vcl::testing::asked()[0].text, "Please select window");
    EXPECT_EQ(vcl::testing::asked()[0].dlgType, mtWarning);
    EXPECT_EQ(vcl::testing::asked()[0].buttons, static_cast<unsigned>(mbOK));

    vcl::testing::Reset();
    std::thread worker([] { ShowExceptionMessage(std::logic_error("Calc failed")); });
    // The join comes before any pumping, so ShowExceptionMessage must return in the worker without
    // waiting for the GUI thread; otherwise the test would hang here.
    worker.join();
    EXPECT_TRUE(vcl::testing::asked().empty());  // handed over, not shown by the worker
    ASSERT_TRUE(PumpUntil([] { return !vcl::testing::asked().empty(); }));
    EXPECT_EQ(vcl::testing::asked()[0].text, "Calc failed");
    EXPECT_EQ(vcl::testing::asked()[0].dlgType, mtWarning);
    vcl::testing::Reset();
}

}  // namespace

#include "platform/vcl/Grids.h"
#include "tests/common/vq_test_texts.h"

namespace {

// Points of a series as the graph window lists them, with a header row as the emitter form has.
TEST(FormServices, AutoSizeGridColumnsShowsEveryTextWhole)
{
    struct Case {
        const char* font;
        int height;
    };
    // The two cases cover both signs of a VCL font height: negative means character height,
    // positive means the height of the whole cell.
    for (const Case& f : {Case{"Times New Roman", -11}, Case{"ＭＳ Ｐゴシック", 12}}) {
        TForm form(nullptr);
        form.SetClientWidth(600);
        form.SetClientHeight(300);
        TStringGrid grid(&form);
        grid.SetParent(&form);
        grid.SetBounds(0, 0, 600, 300);
        grid.Font()->SetName(f.font);
        grid.Font()->SetHeight(f.height);
        grid.SetDefaultColWidth(48);
        grid.SetDefaultRowHeight(16);
        // Five columns, but the rows below fill only four, which leaves column 4 empty for the
        // minimum width check.
        grid.SetColCount(5);
        grid.SetRowCount(4);
        const char* rows[4][4] = {{"", "Energy", "Intensity", "x"},
                                  {"0", "0.5", "0.0134977416282970", "1e-11"},
                                  {"1", "1.5", "1", "-2.5e-11"},
                                  {"2", "2.5", "0.0997355701003582", "W"}};
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c) grid.SetCells(c, r, rows[r][c]);
        form.Show();
        AutoSizeGridColumns(&grid);
        EXPECT_EQ(vqtest::CutCells(&grid), std::vector<std::string>{}) << f.font;
        EXPECT_EQ(grid.ColWidths(4), 6) << f.font;   // an empty column
        EXPECT_GT(grid.ColWidths(2), grid.ColWidths(1)) << f.font;
        // The text's own width and 4 pixels is too narrow for the grid's drawing: the check sees it.
        for (int c = 0; c < 4; ++c) {
            // Starts from the minimum of 4, so an empty column would end at 4 + 2 = 6, the width
            // expected above. A widest text of 50 pixels gives 52 here and a column of 54.
            int w = 4;
            for (int r = 0; r < 4; ++r) w = std::max(w, grid.Canvas()->TextWidth(rows[r][c]) + 2);
            grid.SetColWidths(c, w + 2);
        }
        EXPECT_FALSE(vqtest::CutCells(&grid).empty()) << f.font;
    }
}

}  // namespace
