// Padgrow loaded from build/bin/plugins as the host loads it.
#include "tests/tools/tool_test_support.h"

using tooltest::Find;
using vcl::testing::answers;

namespace {

struct PadgrowPlugin : tooltest::LoadedTool {
    void SetUp() override
    {
        Load("libpadgrow.so");
        const int w = model.NewWindow();
        // A 4 x 3 source, so the width of 6 asked for later is a visible change.
        model.SetImage(w, tooltest::MakeImage(4, 3, [](int c, int r) { return float(c + r); }));
        model.SetCurrentWindow(w);
    }
};

TEST_F(PadgrowPlugin, EntryNamesAndEvents)
{
    ExpectEntry("Extend image size", "OneImage");
    EXPECT_EQ(Entry()->WantsEvent(10), 0);
}

TEST_F(PadgrowPlugin, ASecondRunReusesTheFormWithoutCentringItAgain)
{
    TForm* first = nullptr;
    answers().Modal([&](TForm* f) {
        first = f;
        EXPECT_EQ(f->Caption(), "Extend Image Size");
        EXPECT_EQ(f->Left(), 600 - f->Width() / 2);   // centred once, at creation
        EXPECT_EQ(f->Top(), 450 - f->Height() / 2);
        // Moved off the centre, so that centring again on the second run would be noticed.
        f->SetLeft(13);
        Find<TEdit>(f, "Edit3")->SetText("6");
        Find<TRadioGroup>(f, "RadioGroup1")->SetItemIndex(2);
        // Cancelled, yet the position, the width and the chosen type must still be there on the
        // next run.
        return mrCancel;
    });
    ASSERT_TRUE(loader.Run(0));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Owner(), Application);

    answers().Modal([&](TForm* f) {
        EXPECT_EQ(f, first);
        EXPECT_EQ(f->Left(), 13);
        EXPECT_EQ(Find<TEdit>(f, "Edit3")->Text(), "6");
        EXPECT_EQ(Find<TRadioGroup>(f, "RadioGroup1")->ItemIndex(), 2);
        // Only the height is typed here. The width of 6 and the type come from the cancelled run,
        // and the result's 6 columns prove that they were used.
        Find<TEdit>(f, "Edit4")->SetText("3");
        Find<TButton>(f, "ButtonOK")->Click();
        return mrNone;
    });
    ASSERT_TRUE(loader.Run(0));
    ASSERT_EQ(model.GetWindowList().size(), 2u);
    EXPECT_EQ(model.GetImage(model.GetWindowList()[1])->GetColSize(), 6);

    // After Release the next run builds a new form with blank fields and no type, so the pointer
    // in first must not be used from here on.
    Entry()->Release();
    answers().Modal([&](TForm* f) {
        EXPECT_EQ(Find<TEdit>(f, "Edit3")->Text(), "");
        EXPECT_EQ(Find<TRadioGroup>(f, "RadioGroup1")->ItemIndex(), -1);
        return mrCancel;
    });
    ASSERT_TRUE(loader.Run(0));
    EXPECT_TRUE(loader.GetErrors().empty());
}

}  // namespace
