// Momap loaded from build/bin/plugins as the host loads it.
#include "tests/tools/tool_test_support.h"

using tooltest::Find;
using vcl::testing::answers;

namespace {

// Runs the plugin through the host's loader and handles its modal form in callbacks that stand in
// for the user. A callback is called during the run, so it is queued before it. The form keeps its
// position and texts between runs until Release on the entry, after which a run starts from the
// defaults.
struct MomapPlugin : tooltest::LoadedTool {
    void SetUp() override
    {
        Load("libmomap.so");
        const int w = model.NewWindow();
        model.SetImage(w, tooltest::MakeImage(21, 21, [](int c, int r) { return float(c + r + 1); }));
        model.SetTitle(w, "source");
        model.SetCurrentWindow(w);
    }
};

TEST_F(MomapPlugin, EntryNamesAndEvents)
{
    ExpectEntry("K Space Mapping", "Kelvo");
    EXPECT_EQ(Entry()->WantsEvent(10), 0);
}

TEST_F(MomapPlugin, ASecondRunReusesTheFormWithoutCentringItAgain)
{
    TForm* first = nullptr;
    answers().Modal([&](TForm* f) {
        first = f;
        // The form is centred on (600, 450): one 400 wide would have its left edge at 400.
        EXPECT_EQ(f->Left(), 600 - f->Width() / 2);
        EXPECT_EQ(f->Top(), 450 - f->Height() / 2);
        EXPECT_EQ(Find<TEdit>(f, "Edit5")->Text(), "source");
        // Moved off centre, so that centring it again in the second run would show.
        f->SetTop(21);
        Find<TEdit>(f, "Edit1")->SetText("5");
        return mrCancel;
    });
    ASSERT_TRUE(loader.Run(0));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Owner(), Application);

    answers().Modal([&](TForm* f) {
        EXPECT_EQ(f, first);
        EXPECT_EQ(f->Top(), 21);
        EXPECT_EQ(Find<TEdit>(f, "Edit1")->Text(), "5");
        Find<TButton>(f, "ButtonOK")->Click();
        return mrNone;
    });
    ASSERT_TRUE(loader.Run(0));
    ASSERT_EQ(model.GetWindowList().size(), 2u);
    // With 5 in Edit1 the result has 11 columns, against 21 in the source.
    EXPECT_EQ(model.GetImage(model.GetWindowList()[1])->GetColSize(), 11);

    Entry()->Release();
    answers().Modal([&](TForm* f) {
        EXPECT_EQ(Find<TEdit>(f, "Edit1")->Text(), "100");
        return mrCancel;
    });
    ASSERT_TRUE(loader.Run(0));
    EXPECT_TRUE(loader.GetErrors().empty());
}

}  // namespace
