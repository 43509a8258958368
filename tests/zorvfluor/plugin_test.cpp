// ZorvFluor loaded from build/bin/plugins as the host loads it: its entry, one main window with
// four sub-windows however often it runs, and fresh windows after Release.
#include "tests/tools/tool_test_support.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

// The plug-in library is loaded afresh for a test and driven through its loader and entry object
// only, so its windows are found by caption among the screen's forms. The main test follows them
// through a first run, a repeated run, closing, release and another run, and the pointers it
// collects are valid only up to the release. These captions have fixed positions, since the
// collected sub-windows are matched to them by index.
const std::vector<std::string> kSubCaptions = {"View of atomic cluster", "FMXFHSPattern", "XFH Pattern",
                                               "Hologram parameters"};
// Contains an ideographic space, U+3000; an ordinary space would not match.
const std::string kMainCaption = "X-ray ZORV\u3000[ Simulation for X-ray Hologram ]";

// Returns all exact matches, so a caller can detect a missing window as well as a duplicate.
std::vector<TForm*> FormsCaptioned(const std::string& caption)
{
    std::vector<TForm*> found;
    for (int i = 0; i < Screen->FormCount(); ++i)
        if (Screen->Forms(i)->Caption() == caption) found.push_back(Screen->Forms(i));
    return found;
}

struct FluorPlugin : tooltest::LoadedTool {
    void SetUp() override
    {
        // The size is set before the library is loaded, so that windows centred on the screen land
        // at known places.
        Screen->SetSize(1200, 900);
        Load("libzorvfluor.so");
    }
    void TearDown() override
    {
        // The tool is taken down while the screen still has its test size, which is reset only
        // afterwards.
        tooltest::LoadedTool::TearDown();
        Screen->SetSize(0, 0);
    }
};

}  // namespace

TEST_F(FluorPlugin, EntryNames)
{
    const PluginMenuEntry& e = loader.GetMenuEntries()[0];
    EXPECT_EQ(e.title, "X-ray ZORV(Simulation for x-ray hologram)");
    EXPECT_EQ(e.category, "Holography");
    EXPECT_EQ(Entry()->GetCount(), 1);
    // GetName returns a C string, so the characters are compared and not the pointers.
    EXPECT_STREQ(Entry()->GetName(3, 0), "X-ray ZORV(Simulation for x-ray hologram)");
    EXPECT_STREQ(Entry()->GetName(0, 2), "");
    EXPECT_EQ(Entry()->WantsEvent(10), 0);
}

TEST_F(FluorPlugin, OneMainWindowAndFourSubWindowsThroughRunAndRelease)
{
    ASSERT_TRUE(loader.Run(0));
    ASSERT_EQ(FormsCaptioned(kMainCaption).size(), 1u);
    TForm* main = FormsCaptioned(kMainCaption)[0];
    EXPECT_TRUE(main->Visible());
    // The application owns the main window, and the main window owns the sub-windows, so deleting
    // it takes them along.
    EXPECT_EQ(main->Owner(), Application);
    std::vector<TForm*> subs;
    for (const std::string& caption : kSubCaptions) {
        ASSERT_EQ(FormsCaptioned(caption).size(), 1u) << caption;
        TForm* f = FormsCaptioned(caption)[0];
        EXPECT_EQ(f->Owner(), main) << caption;
        // Centred on the screen once.
        EXPECT_EQ(f->Left(), 600 - f->Width() / 2) << caption;
        EXPECT_EQ(f->Top(), 450 - f->Height() / 2) << caption;
        // Moved away from the centre, so a second centring would show as a Left other than 7.
        f->SetLeft(7);
        f->Show();
        subs.push_back(f);
    }

    ASSERT_TRUE(loader.Run(0));
    // Comparing pointers proves that the second run reuses the same window, where a caption alone
    // could belong to a new one.
    EXPECT_EQ(FormsCaptioned(kMainCaption), std::vector<TForm*>{main});
    for (size_t i = 0; i < subs.size(); ++i) {
        EXPECT_EQ(FormsCaptioned(kSubCaptions[i]), std::vector<TForm*>{subs[i]});
        EXPECT_EQ(subs[i]->Left(), 7);
    }

    // Closing only hides the windows, so they can still be queried here.
    main->Close();
    EXPECT_FALSE(main->Visible());
    for (TForm* f : subs) EXPECT_FALSE(f->Visible()) << f->Caption();

    Entry()->Release();
    // The old pointers dangle after Release, so the check goes by caption.
    EXPECT_TRUE(FormsCaptioned(kMainCaption).empty());
    for (const std::string& caption : kSubCaptions) EXPECT_TRUE(FormsCaptioned(caption).empty()) << caption;

    // The library stays loaded: a later run works on fresh windows.
    ASSERT_TRUE(loader.Run(0));
    ASSERT_EQ(FormsCaptioned(kMainCaption).size(), 1u);
    for (const std::string& caption : kSubCaptions) EXPECT_EQ(FormsCaptioned(caption).size(), 1u) << caption;
    // Looked up again, because the earlier sub-window is gone; showing it proves that the new one
    // works.
    TForm* hologram = FormsCaptioned("XFH Pattern")[0];
    hologram->Show();
    EXPECT_TRUE(hologram->Visible());
    EXPECT_TRUE(loader.GetErrors().empty());
}
