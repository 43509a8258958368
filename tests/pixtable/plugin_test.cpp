// Pixtable loaded from build/bin/plugins as the host loads it.
#include "tests/pixtable/pixtable_test_support.h"
#include "tests/tools/tool_test_support.h"

using tooltest::Find;

namespace {

// Loads the shared library before each test, so the tests reach the tool through Entry() and the
// loader as a host would. Form() looks the dialog up by its caption and gives null while no dialog
// exists.
struct PixtablePlugin : tooltest::LoadedTool {
    void SetUp() override { Load("libpixtable.so"); }
    // Pixel (c, r) holds c + r. The new window becomes the current one, so a later run works on
    // the window made last.
    int Window(int cols, int rows)
    {
        const int w = model.NewWindow();
        model.SetImage(w, tooltest::MakeImage(cols, rows, [](int c, int r) { return float(c + r); }));
        model.SetCurrentWindow(w);
        return w;
    }
    TForm* Form() const { return tooltest::FormByCaption("Printout image"); }
    pixtest::HostProgram program;
};

TEST_F(PixtablePlugin, Names)
{
    EXPECT_STREQ(Entry()->GetName(0, 0), "Printout image (Write numerals)");
    EXPECT_STREQ(Entry()->GetName(0, 1), "Holography");
    // Indices that name nothing give an empty string and not null, which EXPECT_STREQ would tell
    // apart.
    EXPECT_STREQ(Entry()->GetName(0, 2), "");
    EXPECT_STREQ(Entry()->GetName(5, 7), "");
    EXPECT_EQ(Entry()->WantsEvent(0), 0);
    EXPECT_EQ(loader.GetMenuEntries()[0].category, "Holography");
}

TEST_F(PixtablePlugin, NoWindowOnlyWarns)
{
    Entry()->Release();   // before any run: nothing
    EXPECT_EQ(Form(), nullptr);
    pixtest::RecordingHost host{model};
    Entry()->Run(0, &host, Application);
    EXPECT_EQ(pixtest::Messages(), std::vector<std::string>{"Please select window"});
    EXPECT_TRUE(host.AttributeCalls().empty());
    for (const auto& q : vcl::testing::asked()) EXPECT_NE(q.kind, vcl::testing::QuestionKind::Modal);
}

TEST_F(PixtablePlugin, RunsReuseTheDialogAndFollowTheWindow)
{
    const int first = Window(40, 30);
    // A stored axis maximum must win over the one taken from the image size: X shows 5.5, while Y,
    // with nothing stored, shows 30 - 1 = 29.
    model.SetNumber(first, "__Axis.X.Max", 0, 5.5);
    ASSERT_TRUE(loader.Run(0));
    TForm* form = Form();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(Find<TLabeledEdit>(form, "LabeledEdit7")->Text(), "5.5");
    EXPECT_EQ(Find<TLabeledEdit>(form, "LabeledEdit9")->Text(), "29");
    EXPECT_TRUE(FileExists(program.ParameterFile()));
    // This edit has to reach the parameter file, because the dialog created after Release below
    // reads its 4 back from there.
    Find<TLabeledEdit>(form, "LabeledEdit10")->SetText("4");
    Find<TBitBtn>(form, "BitBtn1")->Click();
    const int width75 = Find<TImage>(form, "Image1")->Picture()->Bitmap()->Width();

    const int second = Window(20, 80);
    ASSERT_TRUE(loader.Run(0));
    EXPECT_EQ(Form(), form);
    // Nothing is stored for the second window, so its limits come from its size: 20 - 1 = 19 and
    // 80 - 1 = 79. The edited 4 stays.
    EXPECT_EQ(Find<TLabeledEdit>(form, "LabeledEdit7")->Text(), "19");
    EXPECT_EQ(Find<TLabeledEdit>(form, "LabeledEdit9")->Text(), "79");
    EXPECT_EQ(Find<TLabeledEdit>(form, "LabeledEdit10")->Text(), "4");
    EXPECT_EQ(model.GetNumber(second, "__Axis.Y.Max", 0), 79);
    EXPECT_EQ(Find<TImage>(form, "Image1")->Picture()->Bitmap()->Width(), width75);
    EXPECT_NE(Find<TImage>(form, "Image1")->Picture()->Bitmap()->Height(), 0);

    // A new dialog reads the default parameter file again.
    Entry()->Release();
    EXPECT_EQ(Form(), nullptr);
    ASSERT_TRUE(loader.Run(0));
    ASSERT_NE(Form(), nullptr);
    EXPECT_EQ(Find<TLabeledEdit>(Form(), "LabeledEdit10")->Text(), "4");
    EXPECT_TRUE(loader.GetErrors().empty());
}

}  // namespace
