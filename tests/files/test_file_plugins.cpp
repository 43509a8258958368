// Scanport and Tagport loaded as libraries through the host's plug-in loader: their menu
// entries under their categories, and one run of each from the menu.
#include "host/host_model.h"
#include "host/plugin_loader.h"
#include "platform/vcl/vcl.h"
#include "tests/common/vq_test_files.h"

#include <gtest/gtest.h>
#include <tiffio.h>

using vqtest::ScratchDir;
using vqtest::WriteBytes;
using vcl::testing::answers;

namespace {

// The order of loading fixes the plug-in numbers that the tests expect: Scanport is 0 and Tagport
// is 1.
class FilePlugins : public ::testing::Test {
protected:
    void SetUp() override
    {
        vcl::EnsureApplication();
        vcl::testing::Reset();
        // A library that fails to load is fatal here, and gtest then skips the test body, which
        // would have no entries to run.
        ASSERT_TRUE(loader.LoadLibrary(std::string(VQ_PLUGIN_DIR) + "/libscanport.so"));
        ASSERT_TRUE(loader.LoadLibrary(std::string(VQ_PLUGIN_DIR) + "/libtagport.so"));
    }
    void TearDown() override
    {
        loader.ReleaseAll();
        vcl::testing::Reset();
    }
    // Each title occurs twice, once per category, so both are needed to find an entry. The result
    // is the index that the loader's Run takes, or -1 when nothing matches.
    int Entry(const std::string& title, const std::string& category) const
    {
        const auto& entries = loader.GetMenuEntries();
        for (size_t i = 0; i < entries.size(); ++i)
            if (entries[i].title == title && entries[i].category == category)
                return static_cast<int>(i);
        return -1;
    }

    ScratchDir dir;
    HostModel model;
    // The loader is built from the model and declared after it, so it is also destroyed first,
    // while the model still exists.
    PluginLoader loader{model};
};

// Presses the button with this caption on a form of the plug-in.
void Press(TForm* form, const std::string& caption)
{
    // The form's own class is not known here, so the button is searched among the form's
    // components by type and caption.
    for (int i = 0; i < form->ComponentCount(); ++i)
        if (auto* b = dynamic_cast<TButton*>(form->Components(i)); b && b->Caption() == caption) {
            b->Click();
            return;
        }
    ADD_FAILURE() << "no button " << caption;
}

} // namespace

TEST_F(FilePlugins, ListTheirEntriesUnderTheirCategories)
{
    struct Row {
        int plugin, index;
        const char* title;
        const char* category;
        const char* subCategory;
    };
    const Row expected[] = {
        {0, 0, "Open SES TXT", "File", ""},
        {0, 1, "Open SES TXT", "SeriesOfImages", "Import Images"},
        {1, 0, "Save Tiff", "File", ""},
        {1, 1, "Save Tiff", "SeriesOfImages", "Export Images"},
    };
    // The list runs plug-in by plug-in in loading order.
    const auto& entries = loader.GetMenuEntries();
    ASSERT_EQ(entries.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(entries[i].plugin, expected[i].plugin) << i;
        // This index counts within its plug-in and starts again at 0 for the second one, unlike
        // the position in the list.
        EXPECT_EQ(entries[i].index, expected[i].index) << i;
        EXPECT_EQ(entries[i].title, expected[i].title) << i;
        EXPECT_EQ(entries[i].category, expected[i].category) << i;
        EXPECT_EQ(entries[i].subCategory, expected[i].subCategory) << i;
    }
    // Neither plug-in asks for the event numbers tried here.
    for (int p = 0; p < 2; ++p)
        for (int event : {0, 10, 11})
            EXPECT_FALSE(loader.WantsEvent(p, event));
}

TEST_F(FilePlugins, OpenSesThenSaveItAsTiffFromTheMenu)
{
    const std::string ses = dir.File("scan.txt");
    // Each data line starts with its Dimension 1 scale value, followed by one number per Dimension
    // 2 value. Two lines of three numbers therefore become an image 3 wide and 2 high, without the
    // leading 1 and 2.
    WriteBytes(ses, "Dimension 1 name=E [eV]\nDimension 1 size=2\nDimension 1 scale=1 2\n"
                    "Dimension 2 name=A [deg]\nDimension 2 size=3\nDimension 2 scale=0 2\n"
                    "[Data 1]\n1 10 20 30\n2 40 50 60\n");
    answers().Files({ses});
    ASSERT_TRUE(loader.Run(Entry("Open SES TXT", "File")));
    ASSERT_EQ(model.GetWindowList().size(), 1u);
    const int w = model.GetWindowList()[0];
    EXPECT_EQ(model.GetTitle(w), "scan");
    // Dimension 2 lies along the columns, so its name becomes that of the X axis, with the unit in
    // brackets cut off.
    EXPECT_EQ(model.GetString(w, "__Axis.X.Name", 0), "A");
    // The save works on the current window, so the opened one is selected explicitly.
    model.SetCurrentWindow(w);

    // OK is pressed without touching the radio group, so its initial choice, Direct, applies and
    // the data values reach the file unchanged.
    answers().Modal([](TForm* form) {
        Press(form, "OK");
        return mrNone;
    });
    answers().File(dir.File("scan.tif"));
    ASSERT_TRUE(loader.Run(Entry("Save Tiff", "File")));
    TIFF* tif = TIFFOpen(dir.File("scan.tif").c_str(), "r");
    ASSERT_NE(tif, nullptr);
    uint32_t width = 0, length = 0;
    TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &length);
    // Six 16-bit samples, which makes the 12 bytes asked for in the strip read.
    std::vector<uint16_t> samples(6);
    TIFFReadEncodedStrip(tif, 0, samples.data(), 12);
    TIFFClose(tif);
    EXPECT_EQ(width, 3u);
    EXPECT_EQ(length, 2u);
    EXPECT_EQ(samples, (std::vector<uint16_t>{10, 20, 30, 40, 50, 60}));
}

TEST_F(FilePlugins, AnErrorOfARunReachesTheHostsReport)
{
    const std::string bad = dir.File("bad.txt");
    // The text has no Dimension 1 lines and gives Dimension 2 a size without a scale; the error
    // names Dimension 2.
    WriteBytes(bad, "Dimension 2 size=2\n[Data 1]\n1 2 3 4\n");
    answers().Files({bad});
    // The loader reports a failed run by returning false and keeps the text in its error list, so
    // no exception reaches this test.
    EXPECT_FALSE(loader.Run(Entry("Open SES TXT", "File")));
    ASSERT_FALSE(loader.GetErrors().empty());
    // Only part of the text is compared, which leaves the host free to put words around the
    // plug-in's message.
    EXPECT_NE(loader.GetErrors().back().find("ERROR IN TEXT: DIMENSION2 IS NOT CORRECT"),
              std::string::npos)
        << loader.GetErrors().back();
}
