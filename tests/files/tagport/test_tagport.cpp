// Tagport on the host model: the TIFF parameter dialog, the single save through the save
// dialog and the series export beside every frame's own file, read back with libtiff.
#include "files/tagport/MSaveTiff.h"
#include "files/tagport/MTagportDlg.h"
#include "files/tagport/Opensavetiff.h"
#include "files/tagport/Tagport.h"
#include "host/host_model.h"
#include "host/host_proxy.h"
#include "platform/vcl/vcl.h"
#include "tests/common/vq_test_errors.h"
#include "tests/common/vq_test_files.h"
#include "tests/files/tagport/tiff_test_util.h"

#include <gtest/gtest.h>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <tiffio.h>

using vqtest::ScratchDir;
using tifftest::ReadTiff;
using tifftest::Row;
using vcl::testing::answers;
using vcl::testing::asked;
using vcl::testing::QuestionKind;

namespace {

// Accepts the TIFF dialog with the given radio choice (-1: as it stands).
std::function<int(TForm*)> Accept(int mode = -1)
{
    // The handler plays the user while the dialog is modal. OK is given by the click on Button2,
    // so the handler returns mrNone and leaves the outcome to the form.
    return [mode](TForm* form) {
        auto* dialog = dynamic_cast<TFMSaveTiff*>(form);
        EXPECT_NE(dialog, nullptr);
        EXPECT_TRUE(dialog->CheckBox1->Checked());
        EXPECT_TRUE(dialog->Enabled());
        // A negative mode leaves the selection alone, so the dialog is accepted with the choice
        // that it opened with.
        if (mode >= 0)
            dialog->RadioGroup1->SetItemIndex(mode);
        dialog->Button2->Click();
        return mrNone;
    };
}

// The entry object and the two form pointers are globals that outlive a test. SetUp and TearDown
// therefore bracket each test with Init and Release and clear the scripted answers and the list of
// asked questions on both sides.
class Tagport : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The application object has to exist first, because Run hands it on as the owner of the
        // forms.
        vcl::EnsureApplication();
        vcl::testing::Reset();
        TagportEntry().Init();
    }
    void TearDown() override
    {
        // The entry is released while the forms still exist, then the forms are deleted.
        // DialogControls expects FMSaveTiff to be null, which holds only if an earlier test leaves
        // no form behind. Deleting a null pointer does nothing, so tests that open no dialog can
        // end here too.
        TagportEntry().Release();
        delete FMSaveTiff;
        delete FMTagportDlg;
        vcl::testing::Reset();
    }
    void Run(int entry) { TagportEntry().Run(entry, &host, Application); }
    // Builds a one-row image window and makes it the current one, because entry 0 saves whichever
    // window is current when it runs.
    int Window(const std::vector<float>& values, const std::string& fileName)
    {
        const int w = model.NewWindow();
        model.SetImage(w, Row(values));
        model.SetFileName(w, fileName);
        model.SetCurrentWindow(w);
        return w;
    }
    // Message boxes and file dialogs are recorded in the same list, so the parameter dialogs have
    // to be counted by kind.
    int ModalQuestions() const
    {
        int n = 0;
        for (const auto& q : asked())
            n += q.kind == QuestionKind::Modal;
        return n;
    }
    // DataMode lives on this object and so carries over from one run to the next. The call is
    // valid only between Init and Release, since at(0) throws on an empty list.
    VqSaveTiff* SaveClass() const { return dynamic_cast<VqSaveTiff*>(TagportEntry().Classes.at(0)); }

    ScratchDir dir;
    HostModel model;
    // The proxy is built from the model, so it has to be declared after it: members are
    // initialised in declaration order.
    HostProxy host{model};
};

} // namespace

// One file class yields two entries, index 0 for the single save and index 1 for the series
// export. The second argument of GetName picks title, category or subcategory.
TEST_F(Tagport, Entries)
{
    VqPexaDLLFuncImpl& e = TagportEntry();
    ASSERT_EQ(e.GetCount(), 2);
    EXPECT_STREQ(e.GetName(0, 0), "Save Tiff");
    EXPECT_STREQ(e.GetName(0, 1), "File");
    EXPECT_STREQ(e.GetName(1, 0), "Save Tiff");
    EXPECT_STREQ(e.GetName(1, 1), "SeriesOfImages");
    EXPECT_STREQ(e.GetName(1, 2), "Export Images");
}

TEST_F(Tagport, DialogDesignAndCentring)
{
    // A fixed screen size makes the centring predictable. With an outer width of 450, for example,
    // Left would be 500 - 225 = 275.
    Screen->SetSize(1000, 800);
    answers().Modal([](TForm*) { return mrCancel; });
    Window({1}, "/d/x.raw");
    Run(0);
    // The size is reset ahead of the ASSERT, which could otherwise end the test with the 1000 x
    // 800 screen still set.
    Screen->SetSize(0, 0);
    ASSERT_NE(FMSaveTiff, nullptr);
    EXPECT_EQ(FMSaveTiff->Caption(), "Tiff parameters");
    EXPECT_EQ(FMSaveTiff->ClientWidth(), 444);
    EXPECT_EQ(FMSaveTiff->ClientHeight(), 132);
    EXPECT_EQ(FMSaveTiff->Left(), 1000 / 2 - FMSaveTiff->Width() / 2);
    EXPECT_EQ(FMSaveTiff->Top(), 800 / 2 - FMSaveTiff->Height() / 2);
    ASSERT_EQ(FMSaveTiff->RadioGroup1->Items()->Count(), 2);
    EXPECT_EQ(FMSaveTiff->RadioGroup1->Items()->Strings(1),
              "Rescale: (WORD) brightness = (float)(data-min)/(max-min)*65535");
}

TEST_F(Tagport, DialogControls)
{
    TFMSaveTiff dialog(Application);
    EXPECT_EQ(dialog.BorderStyle(), bsDialog);
    EXPECT_FALSE(dialog.Enabled()); // stored disabled; Execute enables it
    EXPECT_EQ(dialog.Font()->Name(), "Tahoma");
    EXPECT_EQ(dialog.Font()->Height(), -11);
    struct Control {
        TControl* control;
        int left, top, width, height;
        const char* caption;
    };
    // The controls are held as TControl pointers so that check box, radio group and buttons fit in
    // one table; the caption printed with a failure tells which row it was.
    for (const Control& c : {Control{dialog.CheckBox1, 8, 8, 153, 17, "16bit grayscale tiff"},
                             Control{dialog.RadioGroup1, 8, 32, 425, 49, "Data processing "},
                             Control{dialog.Button1, 24, 96, 75, 25, "Cancel"},
                             Control{dialog.Button2, 112, 96, 75, 25, "OK"}}) {
        EXPECT_EQ(c.control->Caption(), c.caption);
        EXPECT_EQ(c.control->Left(), c.left) << c.caption;
        EXPECT_EQ(c.control->Top(), c.top) << c.caption;
        EXPECT_EQ(c.control->Width(), c.width) << c.caption;
        EXPECT_EQ(c.control->Height(), c.height) << c.caption;
    }
    EXPECT_TRUE(dialog.CheckBox1->Checked());
    EXPECT_EQ(dialog.RadioGroup1->ItemIndex(), 0);
    ASSERT_EQ(dialog.RadioGroup1->Items()->Count(), 2);
    EXPECT_EQ(dialog.RadioGroup1->Items()->Strings(0), "Direct:   (WORD) brightness = (float) data");
    EXPECT_EQ(FMSaveTiff, nullptr); // a dialog of the test's own is not the plug-in's
}

TEST_F(Tagport, SavesTheCurrentWindowDirectAndRescaled)
{
    // The values cover the cases of Direct mode: -3.7 is clamped to 0, 0.9 and 1234.56 lose their
    // fraction, and 65535.4 and 70000 both end at 65535.
    Window({-3.7f, 0.9f, 1.0f, 1234.56f, 65535.4f, 70000.0f}, "/data/run1.raw");
    // First the proposal: the window's bare name with the extension; the save is cancelled.
    answers().Modal(Accept());
    Run(0);
    ASSERT_NE(FMTagportDlg, nullptr);
    EXPECT_EQ(FMTagportDlg->SaveDialog1->FileName(), "run1.tif");
    EXPECT_EQ(FMTagportDlg->SaveDialog1->DefaultExt(), "tif");
    EXPECT_EQ(FMTagportDlg->SaveDialog1->Filter(), "*.tif|*.tif|*.*|*.*");
    EXPECT_TRUE(FMTagportDlg->SaveDialog1->Options() & ofOverwritePrompt);
    EXPECT_FALSE(FMTagportDlg->OpenDialog1->Options() & ofAllowMultiSelect);
    // No file answer was queued, which counts as a cancelled save dialog, so the folder stays
    // empty.
    EXPECT_EQ(dir.Listing(), "");

    // One run asks twice, first for the parameters and then for the file, so both answers are
    // queued beforehand.
    answers().Modal(Accept(0)).File(dir.File("direct.tif"));
    Run(0);
    const tifftest::TiffContent direct = ReadTiff(dir.File("direct.tif"));
    EXPECT_EQ(direct.bits, 16);
    EXPECT_EQ(direct.width, 6u);
    EXPECT_EQ(direct.length, 1u);
    EXPECT_EQ(direct.samples, (std::vector<uint16_t>{0, 0, 1, 1234, 65535, 65535}));

    Window({100, 150, 200}, "/data/run2.raw");
    answers().Modal(Accept(1)).File(dir.File("rescaled.tif"));
    Run(0);
    // The middle value gives 50 * 655.35 = 32767.5 less a rounding error, and truncation makes it
    // 32767. The same error keeps the maximum at 65534.
    EXPECT_EQ(ReadTiff(dir.File("rescaled.tif")).samples, (std::vector<uint16_t>{0, 32767, 65534}));
}

TEST_F(Tagport, CancelledDialogWritesNothingAndKeepsTheChoice)
{
    Window({0, 1}, "/d/a.raw");
    answers().Modal(Accept(1));
    Run(0); // save dialog cancelled
    // The mode is stored as soon as the parameter dialog is accepted, even though the save that
    // follows is cancelled.
    EXPECT_EQ(SaveClass()->DataMode, 1);

    // Both ways out must leave DataMode at 1. The first handler changes both controls before it
    // cancels, which shows that the edits are dropped.
    for (auto cancel : {std::function<int(TForm*)>([](TForm* f) {
                            dynamic_cast<TFMSaveTiff*>(f)->RadioGroup1->SetItemIndex(0);
                            dynamic_cast<TFMSaveTiff*>(f)->CheckBox1->SetChecked(false);
                            dynamic_cast<TFMSaveTiff*>(f)->Button1->Click();
                            return mrNone;
                        }),
                        std::function<int(TForm*)>([](TForm* f) {
                            f->Close(); // the window's close counts as Cancel
                            return mrNone;
                        })}) {
        // Clearing the record makes ModalQuestions count this run alone. The file answer queued
        // next would let a save go through if the cancel were ignored.
        vcl::testing::Reset();
        answers().Modal(cancel).File(dir.File("never.tif"));
        Run(0);
        EXPECT_EQ(SaveClass()->DataMode, 1);
        EXPECT_FALSE(FMSaveTiff->Accepted);
        EXPECT_EQ(ModalQuestions(), 1);
        EXPECT_EQ(dir.Listing(), "");
    }
    // The cancelled run left its file answer unused. It is dropped here, or the accepted dialog
    // below would go on to write never.tif.
    answers().Clear();
    // The dialog shows its last choice again (and its check box ticked).
    answers().Modal([](TForm* f) {
        auto* d = dynamic_cast<TFMSaveTiff*>(f);
        EXPECT_TRUE(d->CheckBox1->Checked());
        d->RadioGroup1->SetItemIndex(1);
        d->Button2->Click();
        return mrNone;
    });
    Run(0);
    EXPECT_EQ(SaveClass()->DataMode, 1);
}

TEST_F(Tagport, FlatImageInRescaleModeIsRefused)
{
    // Equal pixels give a range of zero width, for which no scale factor exists.
    Window({5, 5, 5}, "/d/flat.raw");
    answers().Modal(Accept(1)).File(dir.File("flat.tif"));
    try {
        // The writer's exception has to pass through Run to the caller, and it has to come before
        // any file is created.
        Run(0);
        FAIL() << "no error";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "LibTiffInterface::Bad parameter. min and max is same");
    }
    EXPECT_EQ(dir.Listing(), "");
}

// An infinite pixel does not take part in the range: the finite pixels keep the full scale, the
// infinite ones are clamped as in Direct mode and NaN is written as 0. An image without a
// finite pixel is refused.
TEST_F(Tagport, RescaleSpansTheFinitePixels)
{
    const float inf = std::numeric_limits<float>::infinity(), nan = std::nanf("");
    Window({1, inf, 3, nan, -inf, 2}, "/d/inf.raw");
    answers().Modal(Accept(1)).File(dir.File("inf.tif"));
    Run(0);
    // The finite range is 1 to 3, so the factor is 65535 / 2 = 32767.5: 1 becomes 0, 2 becomes
    // 32767 and 3 becomes 65535.
    EXPECT_EQ(ReadTiff(dir.File("inf.tif")).samples, (std::vector<uint16_t>{0, 65535, 65535, 0, 0, 32767}));

    Window({inf, -inf, nan}, "/d/none.raw");
    answers().Modal(Accept(1)).File(dir.File("none.tif"));
    EXPECT_EQ(vqtest::LogicErrorText([&] { Run(0); }), "LibTiffInterface::Bad parameter. image has no finite value");
    // The refused save added nothing; the listing still holds just the file of the first save.
    EXPECT_EQ(dir.Listing(), "inf.tif;");
}

TEST_F(Tagport, SeriesExportWritesEveryFrameBesideItsFileWithItsOwnRange)
{
    const int s = model.NewSeriesWindow("");
    // The three ranges differ, so a range shared by all frames would give other samples. For the
    // last frame the factor is 65535 / 4 = 16383.75, and its middle pixel gives 2 * 16383.75 =
    // 32767.5, cut to 32767.
    const std::vector<std::vector<float>> frames = {{100, 150, 200}, {0, 0.5f, 1}, {-2, 0, 2}};
    // An extension to replace, a name without one, and a dot in the folder name that must not be
    // taken for an extension. The named files themselves are not created; the export needs only
    // their names.
    const char* names[] = {"f001.xml", "f002", "sub.d/f003"};
    std::filesystem::create_directory(dir.File("sub.d"));
    for (int i = 0; i < 3; ++i) {
        model.SetFrameImage(s, i, Row(frames[i]));
        model.SetFrameFileName(s, i, dir.File(names[i]));
    }
    model.SetCurrentWindow(s);
    answers().Modal(Accept(1));
    Run(1);

    EXPECT_EQ(ModalQuestions(), 1); // asked once for all frames
    // The listing shows the top folder only, so the third file is proved by reading it below.
    EXPECT_EQ(dir.Listing(), "f001.tif;f002.tif;sub.d;");
    EXPECT_EQ(ReadTiff(dir.File("f001.tif")).samples, (std::vector<uint16_t>{0, 32767, 65534}));
    EXPECT_EQ(ReadTiff(dir.File("f002.tif")).samples, (std::vector<uint16_t>{0, 32767, 65535}));
    EXPECT_EQ(ReadTiff(dir.File("sub.d/f003.tif")).samples, (std::vector<uint16_t>{0, 32767, 65535}));
    EXPECT_FALSE(FMTagportDlg->Visible());
}
