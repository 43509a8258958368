// The angle-scan converter: the map against sample positions worked out by hand, and its dialog
// on the host model.
#include "tools/polwarp/Polwarp_M.h"
#include "tools/polwarp/Polwarpmap.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "host/host_proxy.h"
#include "tests/tools/tool_test_support.h"

using tooltest::Find;
using tooltest::MakeImage;
using vcl::testing::answers;
using vcl::testing::asked;

namespace {

// Column c and row r of the source give c * 1000 + r, so a value names its pixel.
VqFloatMatrix Labelled(int cols, int rows)
{
    return MakeImage(cols, rows, [](int c, int r) { return float(c * 1000 + r); });
}

TEST(PolwarpMap, SizeAndSamplesAtPixelsWorkedOutByHand)
{
    // 181 columns (theta -90 .. 90 about Centre 90), 361 rows (phi 0 .. 360), 1 degree per pixel.
    const VqFloatMatrix map = ThetaPhiToAzimuthalMap(Labelled(181, 361), 90, 1, 1);
    ASSERT_EQ(AzimuthalMapSize(), 361);
    ASSERT_EQ(map.GetColSize(), 361);
    ASSERT_EQ(map.GetRowSize(), 361);
    struct Case {
        int col, row;          // map pixel
        int c1, r1, c2, r2;    // its two source samples
    };
    // theta = 0.5 * distance from (180, 180); phi = atan2(row - 180, col - 180).
    const Case cases[] = {
        {182, 180, 91, 0, 89, 180},     // theta 1, phi 0
        {180, 182, 91, 90, 89, 270},    // theta 1, phi 90
        {178, 180, 91, 180, 89, 360},   // phi 180: the second azimuth is 360, not 0
        {180, 178, 91, 270, 89, 90},    // phi 270: 450 - 360
        {360, 180, 180, 0, 0, 180},     // theta 90 on the rim
    };
    for (const Case& c : cases) {
        const float expected = (float(c.c1 * 1000 + c.r1) + float(c.c2 * 1000 + c.r2)) / 2;
        EXPECT_EQ(map.At(c.col, c.row), expected) << c.col << "," << c.row;
    }
}

TEST(PolwarpMap, CentreHoldsTheMeanOfItsTwoSamples)
{
    // theta = 0: both samples read the centre column, at phi 0 and at phi 180.
    VqFloatMatrix equal = MakeImage(201, 361, [](int c, int) { return c == 100 ? 7.0f : 1.0f; });
    EXPECT_EQ(ThetaPhiToAzimuthalMap(equal, 100, 1, 1).At(180, 180), 7.0f);
    VqFloatMatrix apart = equal;
    apart.At(100, 0) = 6;
    apart.At(100, 180) = 8;
    EXPECT_EQ(ThetaPhiToAzimuthalMap(apart, 100, 1, 1).At(180, 180), 7.0f);
    // Centre 99.5 rounds up to column 100.
    EXPECT_EQ(ThetaPhiToAzimuthalMap(apart, 99.5, 1, 1).At(180, 180), 7.0f);
}

TEST(PolwarpMap, BeyondNinetyDegreesAndOutsideTheSourceStaysZero)
{
    const VqFloatMatrix ones = MakeImage(181, 361, [](int, int) { return 1.0f; });
    const VqFloatMatrix map = ThetaPhiToAzimuthalMap(ones, 90, 1, 1);
    for (auto [c, r] : {std::pair{0, 0}, {360, 0}, {0, 360}, {360, 360}, {310, 310}})
        EXPECT_EQ(map.At(c, r), 0.0f) << c << "," << r;
    EXPECT_EQ(map.At(180, 0), 1.0f);   // on the circle
    EXPECT_EQ(map.At(300, 250), 1.0f);

    // A source that covers theta >= 0 only: the second sample falls outside beyond 0.5 degrees
    // and the pixel keeps the first sample alone.
    const VqFloatMatrix half = ThetaPhiToAzimuthalMap(Labelled(181, 361), 0, 1, 1);
    EXPECT_EQ(half.At(184, 180), 2000.0f);          // theta 2, phi 0
    EXPECT_EQ(half.At(180, 190), 5000.0f + 90);     // theta 5, phi 90
    EXPECT_EQ(half.At(180, 180), 0.0f + 90);        // (0, 0) and (0, 180) both inside
}

TEST(PolwarpMap, AZeroAngleStepGivesAnAllZeroMap)
{
    const VqFloatMatrix ones = MakeImage(181, 361, [](int, int) { return 1.0f; });
    for (auto [h, v] : {std::pair{0.0L, 1.0L}, {1.0L, 0.0L}, {0.0L, 0.0L}}) {
        const VqFloatMatrix map = ThetaPhiToAzimuthalMap(ones, 90, h, v);
        float biggest = 0;
        for (int r = 0; r < 361; ++r)
            for (int c = 0; c < 361; ++c) biggest = std::max(biggest, std::abs(map.At(c, r)));
        EXPECT_EQ(biggest, 0.0f) << double(h) << " " << double(v);
    }
}

// FNV-1a over the bit patterns of the map's values, row by row.
uint64_t MapDigest(const VqFloatMatrix& map)
{
    uint64_t h = 14695981039346656037ull;
    for (int r = 0; r < map.GetRowSize(); ++r)
        for (int c = 0; c < map.GetColSize(); ++c) {
            uint32_t bits = 0;
            const float v = map.At(c, r);
            std::memcpy(&bits, &v, sizeof bits);
            for (int k = 0; k < 4; ++k) h = (h ^ ((bits >> (8 * k)) & 0xFFu)) * 1099511628211ull;
        }
    return h;
}

TEST(PolwarpMap, AScanOfTheFullTurnLeavesNoSeamAtThreeSixtyDegrees)
{
    // Constant in phi, theta 0 .. 90 from Centre 0: every pixel within 90 degrees reads the column
    // of its own theta, whatever its azimuth. Directions just below phi 360 round to the row past
    // the last, which is the azimuth of row 0. A step of 0.1 as typed makes 360 only to rounding.
    const struct {
        int rows;
        long double angleV;
    } cases[] = {{360, 1}, {240, 1.5L}, {180, 2}, {3600, 0.1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rows);
        const VqFloatMatrix scan = MakeImage(91, c.rows, [](int col, int) { return float(col + 1); });
        const VqFloatMatrix map = ThetaPhiToAzimuthalMap(scan, 0, 1, c.angleV);
        int zeros = 0, off = 0;
        for (int i = 0; i < 361; ++i)
            for (int j = 0; j < 361; ++j) {
                const double theta = 0.5 * std::hypot(j - 180, i - 180);
                if (theta > 89.5) continue;
                zeros += map.At(j, i) == 0;
                off += std::abs(map.At(j, i) - (theta + 1)) > 0.5 + 1e-6;
            }
        EXPECT_EQ(zeros, 0);
        EXPECT_EQ(off, 0);
        EXPECT_EQ(map.At(300, 179), 61.0f);   // theta 60, phi 359.5

        // theta 1, phi 180 about Centre 90: the second sample's azimuth 360 is row 0.
        const VqFloatMatrix labelled = MakeImage(181, c.rows, [](int col, int r) { return float(col * 10000 + r); });
        const int halfTurn = int(std::lround(180 / c.angleV));
        EXPECT_EQ(ThetaPhiToAzimuthalMap(labelled, 90, 1, c.angleV).At(178, 180),
                  (float(910000 + halfTurn) + float(890000)) / 2);
    }
}

TEST(PolwarpMap, AScanShortOfTheFullTurnKeepsItsRowsUnwrapped)
{
    // Digests of the maps these scans gave before full-turn scans wrapped their rows.
    const struct {
        int cols, rows;
        long double centre, angleV;
        uint64_t digest;
    } cases[] = {
        {181, 359, 90, 1, 17572885514652475737ull},
        {181, 361, 90, 1, 7832905476743126494ull},
        {91, 100, 0, 2, 14347287355891653176ull},
        {91, 359, 0, 1, 11147683025901645826ull},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rows);
        const VqFloatMatrix map = ThetaPhiToAzimuthalMap(Labelled(c.cols, c.rows), c.centre, 1, c.angleV);
        EXPECT_EQ(MapDigest(map), c.digest);
    }
    // 359 rows of 1 degree end at phi 358.5: phi 359.5 rounds past the last row and stays out.
    EXPECT_EQ(ThetaPhiToAzimuthalMap(Labelled(91, 359), 0, 1, 1).At(300, 179), 0.0f);
}

// ---- the dialog on the host model --------------------------------------------------------

struct PolwarpForm : tooltest::ToolForm<TFMPolwarp> {
    void SetUp() override
    {
        ToolForm::SetUp();
        model.SetImage(source, Labelled(181, 361));
    }
};

TEST_F(PolwarpForm, TextsAndDefaults)
{
    EXPECT_EQ(form->Caption(), "Theta-Phi scan data to AZ map");
    EXPECT_EQ(form->BorderStyle(), bsSizeToolWin);
    EXPECT_EQ(form->BorderIcons(), biSystemMenu);
    EXPECT_EQ(form->Position(), poMainFormCenter);
    EXPECT_EQ(form->Memo1->Lines()->Count(), 4);
    EXPECT_EQ(form->Memo1->Lines()->Strings(1), "Theta: Horizonatal, Phi: vertical.");
    EXPECT_EQ(form->Memo1->Lines()->Strings(2), "The Rotation center can be input by ");
    EXPECT_TRUE(form->Memo1->ReadOnly());
    EXPECT_EQ(form->Edit1->Text(), "100");
    EXPECT_EQ(form->Edit2->Text(), "1");
    EXPECT_EQ(form->Edit3->Text(), "1");
    EXPECT_EQ(form->Label2->Caption(), "Angle per dot (Horizontal)");
    EXPECT_EQ(form->Label3->Caption(), "Angle per dot(Vertical)");
    EXPECT_EQ(form->Button1->Caption(), "Use Focused Region");
}

TEST_F(PolwarpForm, OkSendsTheMapToANewWindowAndLeavesTheSource)
{
    answers().Modal([this](TForm*) {
        form->Edit1->SetText("90");
        form->Button3->Click();
        return mrNone;
    });
    EXPECT_TRUE(form->Execute(&host));
    const auto windows = model.GetWindowList();
    ASSERT_EQ(windows.size(), 2u);
    const int result = windows[1];
    const auto map = model.GetImage(result);
    ASSERT_EQ(map->GetColSize(), 361);
    EXPECT_EQ(map->At(182, 180), (91000.0f + 89180.0f) / 2);
    EXPECT_EQ(model.GetImage(source)->GetColSize(), 181);
    EXPECT_EQ(model.GetImage(source)->At(5, 6), 5006.0f);
    EXPECT_FALSE(form->Visible());
}

TEST_F(PolwarpForm, NoCurrentWindowIsRefusedBeforeTheDialogOpens)
{
    HostModel empty;
    HostProxy none{empty};
    EXPECT_FALSE(form->Execute(&none));
    ASSERT_EQ(asked().size(), 1u);
    EXPECT_EQ(asked()[0].text, "Please select window");
    EXPECT_EQ(asked()[0].dlgType, mtWarning);
}

TEST_F(PolwarpForm, FocusedRegionGivesTheCentre)
{
    const int region = model.AddRegion(source, 123.5f, 40);
    answers().Modal([&](TForm*) {
        form->Button1->Click();   // nothing focused yet
        EXPECT_EQ(form->Edit1->Text(), "100");
        model.SetSelectedObject(source, region);
        form->Button1->Click();
        EXPECT_EQ(form->Edit1->Text(), "123.5");
        return mrCancel;
    });
    EXPECT_FALSE(form->Execute(&host));
    ASSERT_GE(asked().size(), 1u);
    EXPECT_EQ(asked()[0].text, "Please select region");
    EXPECT_EQ(asked()[0].dlgType, mtWarning);
    EXPECT_EQ(model.GetWindowList().size(), 1u);
}

TEST_F(PolwarpForm, ANonNumberIsReportedAndTheDialogStaysOpen)
{
    answers().Modal([this](TForm*) {
        form->Edit2->SetText("abc");
        form->Button3->Click();
        EXPECT_EQ(model.GetWindowList().size(), 1u);
        EXPECT_TRUE(form->Visible());
        form->Button2->Click();   // Cancel
        return mrNone;
    });
    EXPECT_FALSE(form->Execute(&host));
    ASSERT_GE(asked().size(), 1u);
    EXPECT_EQ(asked()[0].text, "'abc' is not a valid floating point value");
    EXPECT_EQ(model.GetWindowList().size(), 1u);
}

TEST_F(PolwarpForm, PictureOfTheMapOfASyntheticScan)
{
    // A scan of theta -90 .. 90 (Centre 90) against phi 0 .. 360: rings in theta, four-fold in phi.
    const VqFloatMatrix scan = MakeImage(181, 361, [](int c, int r) {
        const double theta = (c - 90) * M_PI / 180, phi = r * M_PI / 180;
        return float((1 + std::cos(12 * theta)) * (1.5 + std::cos(4 * phi)));
    });
    model.SetImage(source, scan);
    answers().Modal([this](TForm*) {
        form->Edit1->SetText("90");
        form->Button3->Click();
        return mrNone;
    });
    ASSERT_TRUE(form->Execute(&host));
    const int result = model.GetWindowList().back();
    model.PumpEvents();
    TBitmap* shown = model.GetBitmap(result);
    ASSERT_EQ(shown->Width(), 361);
    EXPECT_EQ(shown->Canvas()->Pixels(0, 0), clBlack);   // outside the 90-degree circle
    tooltest::SavePicture(shown->ToQImage(), "polwarp_azimuthal_map.png");
}

}  // namespace
