// Transecta loaded from build/bin/plugins as the host loads it: its entry, the host's window
// events reaching the tool, and the tool window's picture.
#include "host/host_proxy.h"
#include "tests/tools/tool_test_support.h"

using tooltest::Find;

namespace {

struct TransectaPlugin : tooltest::LoadedTool {
    int window = -1;
    void SetUp() override
    {
        Load("libtransecta.so");
        window = model.NewWindow();
        model.SetImage(window, tooltest::MakeImage(60, 40, [](int c, int r) { return float(c * 100 + r); }));
        model.SetCurrentWindow(window);
        model.PumpEvents();
    }
    TForm* Form() const { return tooltest::FormByCaption("Real-time Line Profile"); }
    // Whether the tool's plot shows a pixel of that colour.
    bool Shows(TColor color) const
    {
        const QImage picture = Find<TImage>(Form(), "Image1")->Picture()->Bitmap()->ToQImage();
        const QRgb wanted = qRgb(GetRValue(color), GetGValue(color), GetBValue(color));
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                if ((picture.pixel(x, y) & 0xFFFFFF) == (wanted & 0xFFFFFF)) return true;
        return false;
    }
};

TEST_F(TransectaPlugin, EntryNamesAndEvents)
{
    ExpectEntry("Line profile", "Window");
    for (int kind : {0, 10, 11}) EXPECT_EQ(Entry()->WantsEvent(kind), 1) << kind;
    EXPECT_EQ(Entry()->WantsEvent(5), 0);
    for (int event : {0, 10, 11}) EXPECT_TRUE(loader.WantsEvent(0, event));
    // Before the first run a notification does nothing.
    Entry()->OnWindowChanged(window, loader.GetHost(0));
    Entry()->OnHostNotify(1, 2);
    EXPECT_EQ(Form(), nullptr);
}

TEST_F(TransectaPlugin, TheHostsLineEventsRecomputeTheCurves)
{
    model.AddLine(window, 5, 10, 50, 10, 1, clRed);
    model.AddLine(window, 5, 30, 50, 35, 1, clBlue);
    ASSERT_TRUE(loader.Run(0));
    ASSERT_NE(Form(), nullptr);
    EXPECT_TRUE(Form()->Visible());
    EXPECT_TRUE(Shows(clRed));
    EXPECT_TRUE(Shows(clBlue));

    const int third = model.AddLine(window, 5, 20, 50, 20, 1, clLime);
    model.PumpEvents();   // the host's line event reaches the tool
    EXPECT_TRUE(Shows(clLime));
    model.DeleteObject(window, third);
    model.PumpEvents();
    EXPECT_FALSE(Shows(clLime));
    model.SetLineColor(window, 0, clFuchsia);
    model.PumpEvents();
    EXPECT_TRUE(Shows(clFuchsia));
    EXPECT_FALSE(Shows(clRed));

    // Moving a line from a row (rising 100 a pixel) to a column (rising 1 a pixel) redraws its curve.
    const QImage before = Find<TImage>(Form(), "Image1")->Picture()->Bitmap()->ToQImage();
    model.MoveLine(window, 0, 20, 0, 20, 39);
    model.PumpEvents();
    EXPECT_NE(Find<TImage>(Form(), "Image1")->Picture()->Bitmap()->ToQImage(), before);
    EXPECT_TRUE(Shows(clFuchsia));

    // While the form is hidden notifications change nothing.
    Form()->Hide();
    model.SetLineColor(window, 0, clRed);
    model.PumpEvents();
    EXPECT_TRUE(Shows(clFuchsia));
    EXPECT_TRUE(loader.GetErrors().empty());
}

TEST_F(TransectaPlugin, ManyLinesReachNoErrorToTheHost)
{
    for (int i = 0; i < 33; ++i) model.AddLine(window, 0, float(i), 40, float(i), 1, RGB(200, i, 0));
    ASSERT_TRUE(loader.Run(0));
    model.MoveLine(window, 0, 0, 1, 40, 1);
    model.PumpEvents();
    EXPECT_TRUE(loader.GetErrors().empty());
    Entry()->Release();
    EXPECT_EQ(Form(), nullptr);
}

}  // namespace
