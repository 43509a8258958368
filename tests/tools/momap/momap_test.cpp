// The k-space mapper: the map against the closed form k_parallel = k sin(theta), the wave number
// against the published 0.5123 sqrt(E), and the dialog on a recording host.
#include "tools/momap/Kspacemap.h"
#include "tools/momap/MFormPlugin.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "tests/files/recording_host.h"
#include "tests/tools/tool_test_support.h"

using tooltest::MakeImage;
using vcl::testing::answers;
using vcl::testing::asked;

namespace {

// Pixel (c, r) of the source holds c * 1000 + r + 1: never 0, and it names its pixel.
float Label(int c, int r) { return float(c * 1000 + r + 1); }
// LabelCol and LabelRow undo Label: 90046 less 1 is 90045, so column 90 and row 45. This needs
// rows below 1000. A 0 decodes to column 0, row -1, which is no pixel, so the tests rule out 0
// before they trust a decoded position.
int LabelCol(float v) { return (int(v) - 1) / 1000; }
int LabelRow(float v) { return (int(v) - 1) % 1000; }

constexpr double kDeg = 180 / std::numbers::pi;

// The tolerance grows with sqrt(E), so each energy is held to the same relative error of about
// 4e-6.
TEST(KSpaceMap, WaveNumberAndAxisValues)
{
    // k [1/Å] = sqrt(2 m E) / hbar = 0.512317 sqrt(E [eV]).
    for (double e : {1.0, 20.0, 100.0, 1486.6})
        EXPECT_NEAR(WaveNumberPerAngstrom(e), 0.512317 * std::sqrt(e), 2e-6 * std::sqrt(e)) << e;
    EXPECT_NEAR(WaveNumberPerAngstrom(20), 2.2911, 1e-4);
    struct Case {
        int n, N;
        double kmax, expected;
    };
    // The expected values follow (n - N) / N * kmax, with n running from 0 to 2N: n = 1, N = 100,
    // kmax = 2 gives -99 / 100 * 2 = -1.98, and n = 3, N = 2, kmax = 1.5 gives 0.5 * 1.5 = 0.75.
    const Case cases[] = {{0, 100, 2, -2}, {100, 100, 2, 0}, {200, 100, 2, 2}, {1, 100, 2, -1.98},
                          {150, 100, 2, 1}, {3, 2, 1.5, 0.75}};
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(KSpaceAxisValue(c.n, c.N, c.kmax), c.expected) << c.n;
}

// The whole map of the default settings, column by column.
VqFloatMatrix Map(const VqFloatMatrix& S, int N, double kmax, double k)
{
    // The odd size 2N + 1 gives the map a centre pixel at index N, where k is 0.
    VqFloatMatrix R(2 * N + 1, 2 * N + 1);
    // Pixels beyond k are expected to be 0, so the matrix starts from a known 0 before the columns
    // are filled.
    R.Fill(0);
    for (int i = 0; i < 2 * N + 1; ++i) FillKSpaceColumn(R, S, i, N, kmax, k);
    return R;
}

TEST(KSpaceMap, DefaultsOnA181Source)
{
    const VqFloatMatrix S = MakeImage(181, 181, Label);   // c = 90: one pixel per degree
    const double k = WaveNumberPerAngstrom(20);
    const VqFloatMatrix R = Map(S, 100, 2, k);
    EXPECT_EQ(R.At(100, 100), S.At(90, 90));
    // The corners lie at k_parallel = sqrt(2² + 2²) = 2.83, beyond k = 2.2911, although the middle
    // of each edge, at 2, is still inside.
    for (auto [i, j] : {std::pair{0, 0}, {200, 0}, {0, 200}, {200, 200}}) EXPECT_EQ(R.At(i, j), 0.0f);
    int inside = 0;
    for (int i = 0; i <= 200; ++i)
        for (int j = 0; j <= 200; ++j) {
            const double kx = (i - 100) / 100.0 * 2, ky = (j - 100) / 100.0 * 2;
            const double kpar = std::hypot(kx, ky);
            // Beyond k the sine would exceed 1 and no angle exists, so the pixel must be 0 and the
            // asin below must not be reached.
            if (kpar > k) {
                EXPECT_EQ(R.At(i, j), 0.0f) << i << "," << j;
                continue;
            }
            ++inside;
            // k_parallel = k sin(theta): the source pixel nearest to theta degrees from the centre
            // in the direction of (kx, ky).
            const double theta = std::asin(kpar / k) * kDeg;
            const double phi = std::atan2(ky, kx);
            // At i = 150, j = 100, kx is 1 and ky is 0, so theta = asin(1 / 2.2911) = 25.88
            // degrees and x = 115.88: the map pixel must hold the label of source column 116, row
            // 90.
            const double x = 90 + theta * std::cos(phi), y = 90 + theta * std::sin(phi);
            // A 0 here would decode to a false position, so the test stops before the two distance
            // checks.
            ASSERT_NE(R.At(i, j), 0.0f) << i << "," << j;
            // Rounding to the nearest pixel moves a coordinate by at most 0.5; the extra 1e-6
            // allows for floating-point error when a position falls halfway between two pixels.
            EXPECT_LE(std::abs(LabelCol(R.At(i, j)) - x), 0.5 + 1e-6) << i << "," << j;
            EXPECT_LE(std::abs(LabelRow(R.At(i, j)) - y), 0.5 + 1e-6) << i << "," << j;
        }
    // Keeps the loop from passing on an almost empty circle: about 37000 of the 40401 pixels lie
    // within k.
    EXPECT_GT(inside, 30000);
}

TEST(KSpaceMap, AKRangeBeyondKReachesTheNinetyDegreeEdge)
{
    const VqFloatMatrix S = MakeImage(181, 181, Label);
    const double k = WaveNumberPerAngstrom(20);
    // With kmax = 3 the whole k circle fits in the map, at a radius of 2.2911 / 3 * 100 = 76.4
    // pixels, so its rim is sampled in every direction.
    const VqFloatMatrix R = Map(S, 100, 3, k);
    double farthest = 0;
    for (int i = 0; i <= 200; ++i)
        for (int j = 0; j <= 200; ++j) {
            const double kx = (i - 100) / 100.0 * 3, ky = (j - 100) / 100.0 * 3;
            if (kx * kx + ky * ky > k * k) {
                EXPECT_EQ(R.At(i, j), 0.0f) << i << "," << j;
                continue;
            }
            const float v = R.At(i, j);
            // One source pixel is one degree, so this distance from (90, 90) reads directly as the
            // angle that was sampled.
            farthest = std::max(farthest, std::hypot(LabelCol(v) - 90.0, LabelRow(v) - 90.0));
        }
    EXPECT_GT(farthest, 88.5);   // the rim of the k circle samples the source's 90-degree circle
    // Rounding both coordinates by up to 0.5 can add sqrt(0.5) = 0.7071 to the 90 degrees, hence
    // 90.71. The lower bound is looser because asin is steep near the rim, and the last map pixel
    // inside it can fall well short of 90.
    EXPECT_LT(farthest, 90.71);
}

// ---- the dialog on a recording host ---------------------------------------------------------

// The recording host, whose image can be replaced by one of the test's own.
class SourceHost : public filestest::RecordingHost {
public:
    using RecordingHost::RecordingHost;
    // Null means the model's own image is used. The pointer is borrowed: the matrix must outlive
    // the runs that read it, and a test that goes on to other cases must set it back to null.
    const VqFloatMatrix* own = nullptr;
    // The replaced path skips RecordingHost::GetImage, so it logs the call itself before it
    // returns the pointer.
    const VqFloatMatrix* GetImage() override { return own ? (Log("GetImage"), own) : RecordingHost::GetImage(); }
    const char* GetTitle() override { return Log("GetTitle"), RecordingHost::GetTitle(); }
};

struct MomapForm : tooltest::ToolForm<TFMMomap, SourceHost> {
    void SetUp() override
    {
        // The base set-up has to come first, as the lines below already use its model and source
        // window.
        ToolForm::SetUp();
        model.SetImage(source, MakeImage(181, 181, Label));
        model.SetTitle(source, "azimuthal map");
    }
    void PressOk()
    {
        // Only queues the answer, so PressOk must be called before Execute. The lambda runs while
        // the dialog is shown.
        answers().Modal([this](TForm*) {
            form->ButtonOK->Click();
            return mrCancel;   // when OK left the dialog open
        });
    }
};

TEST_F(MomapForm, TextsDefaultsAndTheWaveNumber)
{
    EXPECT_EQ(form->Caption(), "正距方位図法から、K空間に貼り付け(ARUPS)");
    EXPECT_EQ(form->BorderStyle(), bsDialog);
    ASSERT_EQ(form->Memo1->Lines()->Count(), 3);
    EXPECT_EQ(form->Memo1->Lines()->Strings(1), "1枚のAzimuthal Equidistant mapから、");
    EXPECT_EQ(form->Label6->Caption(), "波数(Å^-1)");
    EXPECT_EQ(form->Label2->Caption(), "K-Spaceの半径(Å^-1)");
    EXPECT_EQ(form->Edit1->Text(), "100");
    EXPECT_EQ(form->Edit2->Text(), "2");
    EXPECT_EQ(form->Edit3->Text(), "20");
    EXPECT_TRUE(form->Edit4->ReadOnly());
    EXPECT_TRUE(form->Edit5->ReadOnly());
    EXPECT_EQ(form->BitBtn1->Caption(), "Cancel");
    EXPECT_NEAR(StrToFloat(form->Edit4->Text()), 2.2911, 1e-4);
    // Besides the rounded check above, the text must be the full FloatToStr of the computed value,
    // not a shortened form.
    EXPECT_EQ(form->Edit4->Text(), FloatToStr(WaveNumberPerAngstrom(20)));

    form->Edit3->SetText("");
    EXPECT_NEAR(StrToFloat(form->Edit4->Text()), 2.2911, 1e-4);   // kept
    form->Edit3->SetText("80");
    // The wave number goes with the square root of the energy, so four times 20 eV doubles it.
    EXPECT_NEAR(StrToFloat(form->Edit4->Text()), 2 * 2.2911, 2e-4);
    form->Edit3->SetText("8x");   // the framework's conversion report, Edit4 kept
    EXPECT_NEAR(StrToFloat(form->Edit4->Text()), 2 * 2.2911, 2e-4);
    // Exactly one message for all the edits above, which also shows that the empty text was passed
    // over silently.
    ASSERT_EQ(asked().size(), 1u);
    EXPECT_EQ(asked()[0].text, "'8x' is not a valid floating point value");
}

TEST_F(MomapForm, OkMapsIntoANewWindowColumnByColumnThenSetsTheAttributes)
{
    // OK closes the dialog itself when the run succeeds, so the answer returns mrNone and leaves
    // the result to the click.
    answers().Modal([this](TForm*) {
        EXPECT_EQ(form->Edit5->Text(), "azimuthal map");
        form->ButtonOK->Click();
        return mrNone;
    });
    EXPECT_TRUE(form->Execute(&host));
    const auto windows = model.GetWindowList();
    ASSERT_EQ(windows.size(), 2u);
    // The list keeps the source first, and the window made by the run comes after it.
    const int result = windows[1];
    const auto R = model.GetImage(result);
    ASSERT_EQ(R->GetColSize(), 201);
    ASSERT_EQ(R->GetRowSize(), 201);
    // The centre of the map is k = 0, thus theta = 0, which is the centre pixel of the 181 x 181
    // source.
    EXPECT_EQ(R->At(100, 100), Label(90, 90));
    EXPECT_EQ(R->At(0, 0), 0.0f);
    EXPECT_EQ(model.GetImage(source)->At(3, 4), Label(3, 4));   // the source is never changed

    // The host calls: one SetImage and Refresh per column, each followed by selecting the result
    // window again, then the attributes in their order and the two lists interleaved.
    std::vector<std::string> sets;
    int images = 0;
    for (const std::string& c : host.calls) {
        if (c == "SetImage") ++images;
        // The rfind from position 0 tests only for the prefix, so the attribute calls are kept
        // with their arguments, in call order; SelectWindow does not begin with "Set" and drops
        // out.
        if (c.rfind("Set", 0) == 0 && c != "SetImage") sets.push_back(c);
    }
    EXPECT_EQ(images, 201);
    // Eight axis attributes, then one X and one Y list value for each of the 201 indices.
    ASSERT_EQ(sets.size(), 8u + 2 * 201);
    const std::vector<std::string> head = {
        "SetString __Axis.X.Name 0 wave number", "SetString __Axis.X.Unit 0 Angstrom^{-1}",
        "SetNumber __Axis.X.Min 0 -2.000000",    "SetNumber __Axis.X.Max 0 2.000000",
        "SetString __Axis.Y.Name 0 wave number", "SetString __Axis.Y.Unit 0 Angstrom^{-1}",
        "SetNumber __Axis.Y.Min 0 -2.000000",    "SetNumber __Axis.Y.Max 0 2.000000"};
    for (size_t i = 0; i < head.size(); ++i) EXPECT_EQ(sets[i], head[i]);
    EXPECT_EQ(sets[8], "SetNumber __Axis.X.ListValue 0 -2.000000");
    EXPECT_EQ(sets[9], "SetNumber __Axis.Y.ListValue 0 -2.000000");
    // The entries for index n sit at 8 + 2n for X and 9 + 2n for Y, so this is X at n = 1: -99 /
    // 100 * 2 = -1.98.
    EXPECT_EQ(sets[10], "SetNumber __Axis.X.ListValue 1 -1.980000");
    for (int n : {0, 1, 57, 100, 200}) {
        EXPECT_DOUBLE_EQ(model.GetNumber(result, "__Axis.X.ListValue", n), (n - 100) / 100.0 * 2);
        EXPECT_DOUBLE_EQ(model.GetNumber(result, "__Axis.Y.ListValue", n), (n - 100) / 100.0 * 2);
    }
    EXPECT_EQ(model.GetString(result, "__Axis.Y.Unit", 0), "Angstrom^{-1}");
    const auto first = std::find(host.calls.begin(), host.calls.end(), "SetImage");
    ASSERT_NE(first, host.calls.end());
    EXPECT_EQ(*(first + 1), "Refresh");
    // The attribute and image calls carry no window number, so the result has to be selected again
    // after each Refresh, when the user may have chosen another window.
    EXPECT_EQ(*(first + 2), "SelectWindow");
    EXPECT_FALSE(form->Visible());
}

TEST_F(MomapForm, RefusalsLeaveNoNewWindow)
{
    struct Case {
        const char* name;
        // Runs while the dialog is open, just before OK is clicked, and spoils one input only, so
        // the message can be traced to it.
        std::function<void()> set;
        std::string message;
    };
    // 181 columns and 180 rows: a single row short of the smallest height accepted.
    VqFloatMatrix wide = MakeImage(181, 180, Label);
    VqFloatMatrix offset = MakeImage(181, 181, Label);
    // The size stays 181 x 181 and only the first row index moves to 1, so this case can't be
    // refused for its shape.
    offset.SetRowBegin(1);
    // The closed window must stay the last case: it removes the source that the earlier cases
    // need, and the check after the loop relies on the empty list it leaves.
    const Case cases[] = {
        {"N 0", [&] { form->Edit1->SetText("0"); }, "The radius N of the image must be 1 or more"},
        {"N -1", [&] { form->Edit1->SetText("-1"); }, "The radius N of the image must be 1 or more"},
        {"E 0", [&] { form->Edit3->SetText("0"); }, "The kinetic energy must be above 0 eV"},
        {"E -5", [&] { form->Edit3->SetText("-5"); }, "The kinetic energy must be above 0 eV"},
        {"wide source", [&] { host.own = &wide; }, "The source image must have at least as many rows as columns"},
        {"begin 1", [&] { host.own = &offset; }, "The source image must begin at column 0 and row 0"},
        {"closed window", [&] { model.CloseWindow(source); }, "Please select window"},
    };
    for (const Case& c : cases) {
        vcl::testing::Reset();
        answers().Modal([&](TForm*) {
            c.set();
            form->ButtonOK->Click();
            EXPECT_TRUE(form->Visible()) << c.name;   // the dialog stays open
            return mrCancel;
        });
        EXPECT_FALSE(form->Execute(&host)) << c.name;
        // Two records: the warning raised inside the dialog comes first, because the dialog's own
        // record follows when it ends.
        ASSERT_EQ(asked().size(), 2u) << c.name;
        EXPECT_EQ(asked()[0].text, c.message) << c.name;
        EXPECT_EQ(asked()[0].dlgType, mtWarning) << c.name;
        EXPECT_EQ(model.GetWindowList().size(), c.message == "Please select window" ? 0u : 1u) << c.name;
        // The same form and host serve all cases, so the defaults and the model's image are put
        // back before the next one.
        form->Edit1->SetText("100");
        form->Edit3->SetText("20");
        host.own = nullptr;
    }
    // No current window at all: Execute refuses and the dialog does not open.
    vcl::testing::Reset();
    // No answer is queued here; the single record below is the message, with no dialog beside it.
    EXPECT_FALSE(form->Execute(&host));
    ASSERT_EQ(asked().size(), 1u);
    EXPECT_EQ(asked()[0].text, "Please select window");
    EXPECT_TRUE(model.GetWindowList().empty());
}

TEST_F(MomapForm, ATallSourceIsMappedAndItsLowerRowsAreNotRead)
{
    // Rows 181 to 199 hold -1, a value found nowhere else in the source, so a single read from
    // them would show up in the result.
    VqFloatMatrix tall = MakeImage(181, 200, [](int c, int r) { return r > 180 ? -1.0f : Label(c, r); });
    host.own = &tall;
    answers().Modal([this](TForm*) {
        form->ButtonOK->Click();
        return mrNone;
    });
    EXPECT_TRUE(form->Execute(&host));
    const auto R = model.GetImage(model.GetWindowList().back());
    float lowest = 0;
    for (int i = 0; i < 201; ++i)
        for (int j = 0; j < 201; ++j) lowest = std::min(lowest, R->At(i, j));
    // The minimum starts at 0 and the labels are positive, so it stays 0 unless a -1 was copied.
    EXPECT_EQ(lowest, 0.0f);
    // The centre is still (90, 90): it comes from the 181 columns, not from the 200 rows.
    EXPECT_EQ(R->At(100, 100), Label(90, 90));
}

TEST_F(MomapForm, AResultWindowClosedDuringTheRunStopsIt)
{
    // Made before the run, so that the result is the last window in the list and back() finds it.
    const int other = model.NewWindow();
    form->Edit1->SetText("20");
    // Runs in the message-loop turn after the first column: the user selects another window and
    // closes the result.
    answers().Modal([&](TForm*) {
        // Posted before the click, so it is already waiting when the run first lets the message
        // loop turn.
        vcl::PostToMainThread([&] {
            // Selecting the other window first leaves a valid current window once the result is
            // gone, so a run that went on would write into it. The checks at the end show that it
            // stays empty.
            host.SelectWindow(other);
            model.CloseWindow(model.GetWindowList().back());
        });
        form->ButtonOK->Click();
        EXPECT_TRUE(form->Visible());
        return mrCancel;
    });
    EXPECT_FALSE(form->Execute(&host));
    ASSERT_EQ(asked().size(), 2u);
    EXPECT_EQ(asked()[0].text, "Please select window");
    // The run stopped after the one column sent before the window was closed; a full run with N =
    // 20 would send 41.
    EXPECT_EQ(std::count(host.calls.begin(), host.calls.end(), "SetImage"), 1);
    EXPECT_EQ(model.GetImage(other)->GetColSize(), 0);
    EXPECT_FALSE(model.HasNumber(other, "__Axis.X.Min"));
}

TEST_F(MomapForm, AnotherWindowSelectedDuringTheRunReceivesNothing)
{
    const int other = model.NewWindow();
    form->Edit1->SetText("20");
    answers().Modal([&](TForm*) {
        vcl::PostToMainThread([&] { host.SelectWindow(other); });
        form->ButtonOK->Click();
        return mrNone;
    });
    EXPECT_TRUE(form->Execute(&host));
    const int result = model.GetWindowList().back();
    EXPECT_EQ(model.GetImage(result)->GetColSize(), 41);
    // The attributes are written after the columns, and they too must reach the result and not the
    // window the user selected.
    EXPECT_DOUBLE_EQ(model.GetNumber(result, "__Axis.X.Max", 0), 2);
    EXPECT_EQ(model.GetImage(other)->GetColSize(), 0);
    EXPECT_FALSE(model.HasNumber(other, "__Axis.X.Max"));
}

TEST_F(MomapForm, PictureOfTheMapOfASyntheticAngleMap)
{
    // An azimuthal-equidistant map (181 x 181, 90 degrees at radius 90) with rings in theta and
    // six-fold spots in phi.
    const VqFloatMatrix angles = MakeImage(181, 181, [](int c, int r) {
        // The distance from the centre is theta in degrees. Cos(theta / 6) repeats every 12 pi =
        // 37.7 degrees and cos(6 phi) has six maxima per turn; the 1 and the 1.2 keep the product
        // from going below 0.
        const double dx = c - 90, dy = r - 90, theta = std::hypot(dx, dy);
        if (theta > 90) return 0.0f;
        const double phi = std::atan2(dy, dx);
        return float((1 + std::cos(theta / 6)) * (1.2 + std::cos(6 * phi)));
    });
    model.SetImage(source, angles);
    // A radius of 2.5 is a little more than k = 2.2911, so the picture shows the whole circle with
    // a black margin.
    form->Edit2->SetText("2.5");
    PressOk();
    ASSERT_TRUE(form->Execute(&host));
    const int result = model.GetWindowList().back();
    model.PumpEvents();
    TBitmap* shown = model.GetBitmap(result);
    ASSERT_EQ(shown->Width(), 201);
    EXPECT_EQ(shown->Canvas()->Pixels(0, 0), clBlack);   // beyond k
    // The picture is saved for viewing and compared with nothing; the checks above are the whole
    // test.
    tooltest::SavePicture(shown->ToQImage(), "momap_kspace_map.png");
}

}  // namespace
