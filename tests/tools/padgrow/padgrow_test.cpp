// The image padder: the size change against the anchoring worked out independently, its errors,
// the two column resamplers on short rows, and the dialog on the host model.
#include "tools/padgrow/MPadgrow.h"
#include "tools/padgrow/Vqerror.h"
#include "tools/padgrow/Vqpadgrow.h"
#include "tools/padgrow/Vqresizeimage.h"

#include <functional>
#include <vector>

#include "host/host_proxy.h"
#include "tests/tools/tool_test_support.h"

using tooltest::MakeImage;
using vcl::testing::answers;
using vcl::testing::asked;

namespace {

// Never 0, so a 0 in a result is a filled pixel.
float Label(int c, int r) { return float(10 * c + r + 1); }

// Turns the outcome into text, so one comparison checks the type and the message together: an
// exception that is not a VqError gives a different string, and so does a call that throws
// nothing.
std::string VqErrorText(const std::function<void()>& f)
{
    try {
        f();
    } catch (const VqError& e) {
        return e.what();
    } catch (...) {
        return "other exception";
    }
    return "no exception";
}

TEST(ExtendImage, EveryTypeAnchorsTheOldImageAtItsCorner)
{
    const VqFloatMatrix source = MakeImage(4, 3, Label);
    struct Case {
        int width, height, type;
    };
    // The type counts from 0 here, while the dialog and the failure text show it from 1: type 3 is
    // TYPE 4.
    const Case cases[] = {
        {6, 5, 3}, {6, 5, 0}, {6, 5, 1}, {6, 5, 2},   // growing
        {2, 2, 0}, {2, 2, 3}, {2, 5, 2}, {6, 2, 1},   // shrinking, and both at once
        {4, 3, 0}, {4, 3, 1}, {4, 3, 2}, {4, 3, 3},   // same size
        {0, 3, 0}, {0, 2, 3}, {3, 0, 1},              // nothing left
    };
    // When a side is 0 the pixel loops don't run, and the two size checks are the whole test of
    // that case.
    for (const Case& c : cases) {
        const VqFloatMatrix r = ExtendImage(source, c.width, c.height, c.type, 0);
        ASSERT_EQ(r.GetColSize(), c.width);
        ASSERT_EQ(r.GetRowSize(), c.height);
        // Anchored at the last column (row): new index = old index + (new size - old size).
        const bool lastCols = c.type >= 2, lastRows = c.type % 2 == 1;
        for (int row = 0; row < c.height; ++row)
            for (int col = 0; col < c.width; ++col) {
                // Goes back from the new column to the old one. Growing from 4 to 6, column 2
                // gives 2 - 2 = 0; shrinking from 4 to 2, column 0 gives 0 + 2 = 2, so the last
                // columns are kept.
                const int sc = lastCols ? col - (c.width - 4) : col;
                const int sr = lastRows ? row - (c.height - 3) : row;
                const bool inside = sc >= 0 && sc < 4 && sr >= 0 && sr < 3;
                EXPECT_EQ(r.At(col, row), inside ? Label(sc, sr) : 0.0f)
                    << c.width << "x" << c.height << " TYPE " << c.type + 1 << " at " << col << "," << row;
            }
    }
    // The Part's own examples: TYPE 4 to 6 x 5 puts old (0, 0) at (2, 2); TYPE 4 to 2 x 2 keeps
    // old columns 2-3 of rows 1-2.
    EXPECT_EQ(ExtendImage(source, 6, 5, 3, 0).At(2, 2), Label(0, 0));
    // Shrinking by 2 columns and 1 row moves the first pixel kept to old column 2, row 1.
    EXPECT_EQ(ExtendImage(source, 2, 2, 3, 0).At(0, 0), Label(2, 1));
    // Type 0 keeps the old image at (0, 0) to (3, 2), so (5, 4) lies in the added area.
    EXPECT_EQ(ExtendImage(source, 6, 5, 0, 7.5f).At(5, 4), 7.5f);   // the fill value
}

TEST(ExtendImage, ErrorsAreVqErrorsWithPadgrowsTexts)
{
    const VqFloatMatrix source = MakeImage(4, 3, Label);
    EXPECT_EQ(VqErrorText([&] { ExtendImage(source, -1, 3, 0, 0); }), "matrix creation Parameter Error");
    EXPECT_EQ(VqErrorText([&] { ExtendImage(source, 3, -2, 3, 0); }), "matrix creation Parameter Error");
    // -1 and 4 are the values just outside the valid types 0 to 3; -1 is also what the radio group
    // gives when nothing is chosen.
    EXPECT_EQ(VqErrorText([&] { ExtendImage(source, 3, 3, -1, 0); }), kPadgrowNoType);
    EXPECT_EQ(VqErrorText([&] { ExtendImage(source, 3, 3, 4, 0); }), kPadgrowNoType);
    // 70000 * 70000 is 4,900,000,000, more than a 32-bit int holds and about 19.6 GB of floats.
    // The request must end in a VqError, not in a small matrix from a wrapped product.
    EXPECT_EQ(VqErrorText([&] { NewPadMatrix(70000, 70000, 0); }), "Cannot Get Memory for matrix");
    VqFloatMatrix m(4, 3);
    // The valid columns are now 1 to 4, so 5 and 0 are the nearest misses on either side and 4 is
    // the last good one. The message gives the index as asked for, not shifted by the begin.
    m.SetColBegin(1);
    EXPECT_EQ(VqErrorText([&] { PadAt(m, 5, 0); }), "Matrix over range. access=(5,0) size=(4,3) begin=(1,0)");
    EXPECT_EQ(VqErrorText([&] { PadAt(m, 0, 0); }), "Matrix over range. access=(0,0) size=(4,3) begin=(1,0)");
    // PadAt returns a reference, so the checked access can be written through as well.
    EXPECT_EQ(VqErrorText([&] { PadAt(m, 4, 2) = 1; }), "no exception");
    // A handler for std::logic_error must not catch a VqError. The extra parentheses are needed
    // because the macro would otherwise split its argument at the template's comma.
    EXPECT_FALSE((std::is_base_of_v<std::logic_error, VqError>));
}

// Two rows, so each row is seen to be resampled on its own.
VqFloatMatrix Rows(const std::vector<float>& first, const std::vector<float>& second)
{
    // The width comes from the first row alone, so second must hold at least as many values.
    VqFloatMatrix m(static_cast<int>(first.size()), 2);
    for (size_t c = 0; c < first.size(); ++c) {
        m.At(static_cast<int>(c), 0) = first[c];
        m.At(static_cast<int>(c), 1) = second[c];
    }
    return m;
}

TEST(ResizeImage, BoxAverageAndLinearOnShortRowsByHand)
{
    using Resampler = void (*)(VqFloatMatrix&, const VqFloatMatrix&, bool);
    struct Case {
        const char* name;
        // Both resamplers share this signature, which lets one table drive them. The target width
        // isn't an argument; it is the column count of the destination.
        Resampler resample;
        bool skipZero;
        std::vector<float> in0, in1;
        int width;
        std::vector<float> out0, out1;
    };
    // With skipZero a 0 counts as missing and leaves the average: the box over {0, 2} gives 1
    // without it and 2 with it. Where only zeros are left the result is 0. In the linear case {0,
    // 2}, p = 0.25 gives 0.5 without it and 2 with it, but the clamped p = 0 rests on the 0 alone
    // and stays 0.
    const Case cases[] = {
        // 4 -> 2: s = 0.5, half steps t = -0.5, -0.25, 0, 0.25 visit columns 2c, 2c, 2c+1, 2c+1.
        {"box 4->2", ResizeImageBoxAverage, false, {1, 2, 3, 5}, {0, 2, 3, 0}, 2, {1.5f, 4}, {1, 1.5f}},
        {"box 4->2 skip 0", ResizeImageBoxAverage, true, {1, 2, 3, 5}, {0, 2, 3, 0}, 2, {1.5f, 4}, {2, 3}},
        // 2 -> 4: s = 2, one visit at t = 0: column floor((c + 0.5) / 2).
        {"box 2->4", ResizeImageBoxAverage, false, {1, 2}, {4, 8}, 4, {1, 1, 2, 2}, {4, 4, 8, 8}},
        // 3 -> 2: s = 2/3, t = -1/3, 0, 1/3: columns 0, 0, 1 and 1, 2, 2.
        {"box 3->2", ResizeImageBoxAverage, false, {3, 6, 9}, {0, 0, 0}, 2, {4, 8}, {0, 0}},
        {"box all 0 skipped", ResizeImageBoxAverage, true, {3, 6, 9}, {0, 0, 0}, 2, {4, 8}, {0, 0}},
        // 2 -> 4: p = (c + 0.5) / 2 - 0.5 = -0.25 (clamped to 0), 0.25, 0.75, 1.25 (clamped to 1).
        {"linear 2->4", ResizeImageLinear, false, {1, 2}, {0, 2}, 4, {1, 1.25f, 1.75f, 2}, {0, 0.5f, 1.5f, 2}},
        {"linear 2->4 skip 0", ResizeImageLinear, true, {1, 2}, {0, 2}, 4, {1, 1.25f, 1.75f, 2}, {0, 2, 2, 2}},
        // 4 -> 2: p = 0.5, 2.5.
        {"linear 4->2", ResizeImageLinear, false, {1, 2, 3, 5}, {2, 0, 4, 0}, 2, {1.5f, 4}, {1, 2}},
        {"linear 4->2 skip 0", ResizeImageLinear, true, {1, 2, 3, 5}, {2, 0, 4, 0}, 2, {1.5f, 4}, {2, 4}},
        {"linear same size", ResizeImageLinear, false, {1, 2, 3}, {4, 5, 6}, 3, {1, 2, 3}, {4, 5, 6}},
    };
    for (const Case& c : cases) {
        VqFloatMatrix dest(c.width, 2);
        c.resample(dest, Rows(c.in0, c.in1), c.skipZero);
        for (int col = 0; col < c.width; ++col) {
            EXPECT_FLOAT_EQ(dest.At(col, 0), c.out0[col]) << c.name << " row 0 col " << col;
            EXPECT_FLOAT_EQ(dest.At(col, 1), c.out1[col]) << c.name << " row 1 col " << col;
        }
    }
    // Only columns are resampled, so a destination of 3 rows for a source of 2 is refused by both
    // functions.
    VqFloatMatrix threeRows(2, 3);
    EXPECT_EQ(VqErrorText([&] { ResizeImageBoxAverage(threeRows, Rows({1, 2}, {3, 4}), false); }), "Error");
    EXPECT_EQ(VqErrorText([&] { ResizeImageLinear(threeRows, Rows({1, 2}, {3, 4}), true); }), "Error");
    VqFloatMatrix two(2, 2);
    // A source without columns has no value to take, so it is refused even though the row counts
    // agree.
    EXPECT_EQ(VqErrorText([&] { ResizeImageLinear(two, VqFloatMatrix(0, 2), false); }), "Error");
}

// ---- the dialog on the host model --------------------------------------------------------

struct PadgrowForm : tooltest::ToolForm<TFMPadgrow> {
    void SetUp() override
    {
        ToolForm::SetUp();
        model.SetImage(source, MakeImage(4, 3, Label));
    }
    // Queues a dialog run that types the size, picks the type (-1: none) and presses a button.
    void Answer(const char* width, const char* height, int type, TButton* TFMPadgrow::*button)
    {
        // The lambda runs later, inside Execute, when the arguments of Answer are gone; that is
        // why they are captured by value. The two texts are held as pointers only, so pass string
        // literals.
        answers().Modal([=, this](TForm*) {
            form->Edit3->SetText(width);
            form->Edit4->SetText(height);
            form->RadioGroup1->SetItemIndex(type);
            (form->*button)->Click();
            // The button pressed decides how the dialog ends, so the answer adds no result of its
            // own.
            return mrNone;
        });
    }
};

TEST_F(PadgrowForm, TextsAndDefaults)
{
    EXPECT_EQ(form->Caption(), "Extend Image Size");
    EXPECT_EQ(form->BorderStyle(), bsDialog);
    EXPECT_EQ(form->Label6->Caption(), "New image size");
    EXPECT_TRUE(form->Label6->Font()->Style() & fsBold);
    EXPECT_EQ(form->RadioGroup1->Caption(), "Image Extention");
    ASSERT_EQ(form->RadioGroup1->Items()->Count(), 4);
    EXPECT_EQ(form->RadioGroup1->Items()->Strings(3), "TYPE 4");
    // No type is chosen in advance, which matches Type = -1 below: the user has to pick one before
    // either button is accepted.
    EXPECT_EQ(form->RadioGroup1->ItemIndex(), -1);
    EXPECT_FALSE(form->Edit1->Enabled());
    EXPECT_EQ(form->Edit3->Text(), "");
    EXPECT_EQ(form->ButtonOK->Caption(), "New");
    EXPECT_EQ(form->Button1->Caption(), "Modify");
    EXPECT_EQ(form->BitBtn1->Caption(), "Cancel");
    for (TImage* image : {form->Image1, form->Image2, form->Image3, form->Image4}) EXPECT_FALSE(image->Visible());
    const VqPadgrow& p = *form->Padgrow();
    EXPECT_EQ(p.Type, -1);
    EXPECT_EQ(p.NewWidth, 0);
    EXPECT_EQ(p.NewHeight, 0);
    EXPECT_EQ(p.FillValue, 0.0f);
}

TEST_F(PadgrowForm, ChoosingATypeShowsItsPictureOnly)
{
    TImage* images[] = {form->Image1, form->Image2, form->Image3, form->Image4};
    // The order jumps about, so each step has to hide the picture of the step before it, and the
    // final -1 has to hide them all.
    for (int type : {2, 0, 3, 1, -1}) {
        form->RadioGroup1->SetItemIndex(type);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(images[i]->Visible(), i == type) << type << " " << i;
    }
    // The old image sits at its corner as the host shows images (first row at the bottom):
    // TYPE 1 bottom left, TYPE 4 top right.
    TCanvas* type1 = form->Image1->Canvas();
    TCanvas* type4 = form->Image4->Canvas();
    const TColor old = RGB(90, 140, 220);
    // Canvas y grows downwards, so (40, 90) is a point at the lower left and (145, 25) one at the
    // upper right. Each picture is probed at both, once for the old image's colour and once for
    // its absence.
    EXPECT_EQ(type1->Pixels(40, 90), old);
    EXPECT_NE(type1->Pixels(145, 25), old);
    EXPECT_EQ(type4->Pixels(145, 25), old);
    EXPECT_NE(type4->Pixels(40, 90), old);
}

TEST_F(PadgrowForm, ModifyChangesTheCurrentWindow)
{
    Answer("6", "5", 3, &TFMPadgrow::Button1);
    EXPECT_TRUE(form->Execute(&host));
    EXPECT_EQ(model.GetWindowList().size(), 1u);
    const auto image = model.GetImage(source);
    ASSERT_EQ(image->GetColSize(), 6);
    ASSERT_EQ(image->GetRowSize(), 5);
    // Type 3 anchors at the last column and row, so the old origin moves by (6 - 4, 5 - 3) = (2,
    // 2).
    EXPECT_EQ(image->At(2, 2), Label(0, 0));
    // Column 1 lies left of the old image, which now starts at column 2, so it holds the fill
    // value.
    EXPECT_EQ(image->At(1, 4), 0.0f);
}

TEST_F(PadgrowForm, NewMakesAWindowAndLeavesTheSource)
{
    // Execute must overwrite this with the width of the current image when it opens the dialog.
    form->Edit1->SetText("stale");
    // This answer only looks at the size fields and presses nothing; the click that makes the
    // window comes from the Answer queued after it.
    answers().Modal([this](TForm*) {
        EXPECT_EQ(form->Edit1->Text(), "4");
        EXPECT_EQ(form->Edit2->Text(), "3");
        return mrNone;
    });
    Answer("2", "2", 0, &TFMPadgrow::ButtonOK);
    EXPECT_TRUE(form->Execute(&host));
    const auto windows = model.GetWindowList();
    ASSERT_EQ(windows.size(), 2u);
    EXPECT_EQ(model.GetImage(source)->GetColSize(), 4);
    const auto made = model.GetImage(windows[1]);
    ASSERT_EQ(made->GetColSize(), 2);
    // Type 0 keeps the first columns and rows, so the pixel stays at its old index.
    EXPECT_EQ(made->At(1, 1), Label(1, 1));
    // Width 0: an empty image of 0 columns is sent.
    Answer("0", "3", 1, &TFMPadgrow::ButtonOK);
    EXPECT_TRUE(form->Execute(&host));
    ASSERT_EQ(model.GetWindowList().size(), 3u);
    // A width of 0 is a valid request, unlike a negative one: the new window is made and holds an
    // image without columns.
    EXPECT_EQ(model.GetImage(model.GetWindowList()[2])->GetColSize(), 0);
}

TEST_F(PadgrowForm, RefusalsAndErrorsSendNothing)
{
    // A negative size.
    Answer("-2", "5", 0, &TFMPadgrow::ButtonOK);
    form->Execute(&host);
    ASSERT_EQ(asked().size(), 2u);   // the dialog, then the message
    EXPECT_EQ(asked()[1].text, "matrix creation Parameter Error");
    // A negative number reads as a valid integer, so the dialog closes normally and the refusal
    // comes from the resizing after it.
    EXPECT_EQ(asked()[1].dlgType, mtWarning);
    EXPECT_EQ(model.GetWindowList().size(), 1u);
    EXPECT_EQ(model.GetImage(source)->GetColSize(), 4);

    // No type chosen: refused with a warning, the dialog stays open.
    vcl::testing::Reset();
    answers().Modal([this](TForm*) {
        // Both sizes are valid, so the missing type is the only reason for the refusals that
        // follow.
        form->Edit3->SetText("6");
        form->Edit4->SetText("5");
        form->RadioGroup1->SetItemIndex(-1);
        form->Button1->Click();
        EXPECT_TRUE(form->Visible());
        // The dialog is still open after the first refusal, so the second button can be tried in
        // the same run.
        form->ButtonOK->Click();
        EXPECT_TRUE(form->Visible());
        return mrCancel;
    });
    EXPECT_FALSE(form->Execute(&host));
    // One warning for each button, recorded before the dialog itself, which is entered when it
    // ends.
    ASSERT_EQ(asked().size(), 3u);
    EXPECT_EQ(asked()[0].text, kPadgrowNoType);
    EXPECT_EQ(asked()[0].dlgType, mtWarning);
    EXPECT_EQ(model.GetImage(source)->GetColSize(), 4);

    // A size that is not an integer: the conversion error, nothing sent.
    vcl::testing::Reset();
    Answer("6.5", "5", 0, &TFMPadgrow::Button1);
    EXPECT_FALSE(form->Execute(&host));
    ASSERT_EQ(asked().size(), 2u);
    // The message follows the dialog's record: the size texts are converted only after the dialog
    // has closed, so it can't stay open for a correction.
    EXPECT_EQ(asked()[1].text, "'6.5' is not a valid integer value");
    EXPECT_EQ(model.GetImage(source)->GetColSize(), 4);

    // Cancel.
    vcl::testing::Reset();
    answers().Modal([this](TForm*) {
        form->Edit3->SetText("6");
        form->RadioGroup1->SetItemIndex(0);
        // Size and type are filled in first, so the unchanged image shows that Cancel drops the
        // entries.
        form->BitBtn1->Click();
        return mrNone;
    });
    EXPECT_FALSE(form->Execute(&host));
    EXPECT_EQ(model.GetWindowList().size(), 1u);
    EXPECT_EQ(model.GetImage(source)->GetColSize(), 4);
}

TEST_F(PadgrowForm, NoWindowThatCanBeSelectedOpensNothing)
{
    // A model without windows, so there is nothing to select and the message is the only record.
    HostModel empty;
    HostProxy none{empty};
    EXPECT_FALSE(form->Execute(&none));
    ASSERT_EQ(asked().size(), 1u);
    EXPECT_EQ(asked()[0].text, "Please select window");

    // The current window closed after the user chose it.
    vcl::testing::Reset();
    const int other = model.NewWindow();
    // The other window is open and selected through the host, but it isn't the one the user chose.
    // Execute must refuse when that one is gone, and not fall back on this one.
    host.SelectWindow(other);
    model.CloseWindow(source);
    EXPECT_FALSE(form->Execute(&host));
    ASSERT_EQ(asked().size(), 1u);
    EXPECT_EQ(asked()[0].text, "Please select window");
    EXPECT_EQ(model.GetImage(other)->GetColSize(), 0);
}

TEST_F(PadgrowForm, PictureOfTheDialogWithTheType4Placement)
{
    answers().Modal([this](TForm* f) {
        form->Edit3->SetText("6");
        form->Edit4->SetText("5");
        form->RadioGroup1->SetItemIndex(3);
        EXPECT_TRUE(form->Image4->Visible());
        tooltest::SaveWindow(f, "padgrow_dialog.png");
        // The dialog is cancelled once its picture is saved, so no image is resized.
        return mrCancel;
    });
    form->Execute(&host);
}

}  // namespace
