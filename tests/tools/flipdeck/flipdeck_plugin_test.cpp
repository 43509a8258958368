// Flipdeck loaded from build/bin/plugins as the host loads it.
#include "tests/tools/tool_test_support.h"

using tooltest::Find;

namespace {

// Loads the plugin through the host's loader and runs its entry on a model with two titled
// windows. The form is found by its caption, so a null result means that the plugin has no window.
// Closing hides the form and keeps it for the next run, while Release on the entry destroys it.
struct FlipdeckPlugin : tooltest::LoadedTool {
    void SetUp() override
    {
        Load("libflipdeck.so");
        for (const char* title : {"first", "second"}) {
            const int w = model.NewWindow();
            model.SetImage(w, tooltest::MakeImage(5, 4, [](int c, int r) { return float(c * r); }));
            model.SetTitle(w, title);
        }
    }
    TForm* Form() const { return tooltest::FormByCaption("Switch images"); }
};

TEST_F(FlipdeckPlugin, EntryNamesAndEvents)
{
    ExpectEntry("Switch images", "OneImage");
    EXPECT_EQ(Entry()->WantsEvent(10), 0);
}

TEST_F(FlipdeckPlugin, RunShowsTheWindowModelesslyAndReusesIt)
{
    ASSERT_EQ(Form(), nullptr);
    ASSERT_TRUE(loader.Run(0));
    TForm* first = Form();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->Visible());
    EXPECT_EQ(first->Owner(), Application);
    EXPECT_EQ(Find<TComboBox>(first, "ComboBox3")->Items()->Strings(1), "second");
    Find<TEdit>(first, "Edit1")->SetText("750");
    Find<TButton>(first, "Button2")->Click();   // Close hides it
    EXPECT_FALSE(first->Visible());

    ASSERT_TRUE(loader.Run(0));
    EXPECT_EQ(Form(), first);
    EXPECT_TRUE(first->Visible());
    // The typed speed is still there because the form was hidden, not rebuilt.
    EXPECT_EQ(Find<TEdit>(first, "Edit1")->Text(), "750");

    Entry()->Release();
    EXPECT_EQ(Form(), nullptr);
    ASSERT_TRUE(loader.Run(0));
    ASSERT_NE(Form(), nullptr);
    // After Release the run builds a new form, so the speed is back at its default of 500.
    EXPECT_EQ(Find<TEdit>(Form(), "Edit1")->Text(), "500");
    EXPECT_TRUE(loader.GetErrors().empty());
}

}  // namespace
