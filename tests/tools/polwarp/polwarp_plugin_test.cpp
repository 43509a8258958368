// Polwarp loaded from build/bin/plugins as the host loads it.
#include "tests/tools/tool_test_support.h"

using tooltest::Find;
using vcl::testing::answers;

namespace {

struct PolwarpPlugin : tooltest::LoadedTool {
    void SetUp() override
    {
        Load("libpolwarp.so");
        const int w = model.NewWindow();
        // The value of each pixel is its column, on a source of 181 columns and 361 rows.
        model.SetImage(w, tooltest::MakeImage(181, 361, [](int c, int) { return float(c); }));
        model.SetCurrentWindow(w);
    }
};

TEST_F(PolwarpPlugin, EntryNamesAndEvents)
{
    ExpectEntry("QUORL-SES ConvertToAZMap", "Kelvo");
    EXPECT_EQ(Entry()->WantsEvent(10), 0);
}

TEST_F(PolwarpPlugin, ASecondRunReusesTheFormAndReleaseStartsAfresh)
{
    TForm* first = nullptr;
    answers().Modal([&](TForm* f) {
        first = f;
        // A value other than the default of 100, typed and then cancelled, so that finding it
        // again proves the form was kept.
        Find<TEdit>(f, "Edit1")->SetText("42.5");
        return mrCancel;
    });
    ASSERT_TRUE(loader.Run(0));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Caption(), "Theta-Phi scan data to AZ map");
    EXPECT_EQ(first->Owner(), Application);

    answers().Modal([&](TForm* f) {
        EXPECT_EQ(f, first);
        EXPECT_EQ(Find<TEdit>(f, "Edit1")->Text(), "42.5");
        // The conversion runs from this button and adds one window to the source's.
        Find<TButton>(f, "Button3")->Click();
        return mrNone;
    });
    ASSERT_TRUE(loader.Run(0));
    EXPECT_EQ(model.GetWindowList().size(), 2u);

    // Release ends the life of the kept form: the next run shows a new one with Edit1 back at 100,
    // and first must not be used after this.
    Entry()->Release();
    answers().Modal([&](TForm* f) {
        EXPECT_EQ(Find<TEdit>(f, "Edit1")->Text(), "100");
        return mrCancel;
    });
    ASSERT_TRUE(loader.Run(0));
    // Checked at the end, so it covers the loading, the three runs and the Release between them.
    EXPECT_TRUE(loader.GetErrors().empty());
}

}  // namespace
