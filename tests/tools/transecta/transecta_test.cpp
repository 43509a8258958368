// The line-profile tool: profiles and the power spectrum against values worked out by hand and
// sums evaluated here, and the tool form on the host model.
#include "tools/transecta/Lineprofile.h"
#include "tools/transecta/MLineWidth.h"
#include "tools/transecta/Transecta_M.h"

#include <cmath>
#include <numbers>

#include "host/host_proxy.h"
#include "plot/ViewGraph.h"
#include "tests/common/vq_test_files.h"
#include "tests/tools/tool_test_support.h"

using tooltest::MakeImage;
using vcl::testing::answers;
using vcl::testing::asked;

namespace {

// Pixel (c, r) holds c * 100 + r, so a profile value names the pixels it averaged.
float Label(int c, int r) { return float(c * 100 + r); }

// Copies all GetCount() values in storage order, so one comparison checks a profile's values and
// its length together.
std::vector<float> Samples(const VqFloatMatrix& m)
{
    return std::vector<float>(m.GetData(), m.GetData() + m.GetCount());
}

TEST(LineProfile, CasesWorkedOutByHand)
{
    const VqFloatMatrix image = MakeImage(30, 30, Label);
    struct Case {
        const char* name;
        float x1, y1, x2, y2, width;
        std::vector<float> expected;
    };
    // Width 3 about row 20 averages 1021, 1020 and 1019 to 1020, the same as width 1, so the
    // weighted rows further down are needed to tell the two apart. In the partly outside case rows
    // 0 to 3 average 1.5, giving 2801.5 at column 28, while columns 30 and 31 have no pixel inside
    // and give 0. A width of 0 keeps the four samples but leaves them 0.
    const Case cases[] = {
        {"width 1", 10, 20, 13, 20, 1, {1020, 1120, 1220, 1320}},
        {"width 2 is one pixel too", 10, 20, 13, 20, 2, {1020, 1120, 1220, 1320}},
        // Rows 21, 20 and 19 at each column.
        {"width 3", 10, 20, 13, 20, 3, {1020, 1120, 1220, 1320}},
        {"vertical", 5, 2, 5, 4, 1, {502, 503, 504}},
        // The cross-section at column 0 and 29 leaves the image: only the pixels inside count.
        {"partly outside", 28, 1, 31, 1, 5, {2801.5f, 2901.5f, 0, 0}},   // rows 3 … 0 of 3 … -1
        {"length 0", 7, 8, 7, 8, 5, {708}},
        {"width 0", 10, 20, 13, 20, 0, {0, 0, 0, 0}},
        {"halves round up", 10.5f, 20.5f, 12.5f, 20.5f, 1, {1121, 1221, 1321}},
    };
    for (const Case& c : cases) EXPECT_EQ(Samples(LineProfile(image, c.x1, c.y1, c.x2, c.y2, c.width)), c.expected) << c.name;

    // Width 3 takes offset +1 first: with the rows weighted apart the mean shows all three.
    VqFloatMatrix rows = MakeImage(30, 30, [](int, int r) { return r == 21 ? 30.0f : r == 19 ? 0.0f : 3.0f; });
    // Rows 21, 20 and 19 hold 30, 3 and 0, so the mean is 33 / 3 = 11; leaving out one of them
    // would give 1.5, 15 or 16.5.
    EXPECT_EQ(Samples(LineProfile(rows, 10, 20, 11, 20, 3)), (std::vector<float>{11, 11}));
    // A diagonal: sample i at distance i, N = floor(L + 1).
    EXPECT_EQ(LineProfile(image, 0, 0, 3, 4, 1).GetCount(), 6);
    // From (0, 0) to (3, 4) L is 5, so there are 6 samples and the last one, at distance 5, lands
    // on the end point itself.
    EXPECT_EQ(LineProfile(image, 0, 0, 3, 4, 1).GetData()[5], Label(3, 4));
    EXPECT_EQ(Samples(LineProfile(image, NAN, 0, 3, 4, 1)), (std::vector<float>{0}));
}

TEST(LineProfile, FillLineMarksTheFloorPixels)
{
    VqFloatMatrix image = MakeImage(8, 6, [](int, int) { return 0.0f; });
    // FillLine drops the fraction where LineProfile rounds halves up: 1.5 to 4.5 at row 2.5 marks
    // columns 1 to 4 of row 2, not columns 2 to 5 of row 3.
    FillLine(image, 1.5f, 2.5f, 4.5f, 2.5f, 1, 5);
    std::vector<std::pair<int, int>> marked;
    for (int r = 0; r < 6; ++r)
        for (int c = 0; c < 8; ++c)
            if (image.At(c, r) == 5) marked.emplace_back(c, r);
    EXPECT_EQ(marked, (std::vector<std::pair<int, int>>{{1, 2}, {2, 2}, {3, 2}, {4, 2}}));
    // Width 3 across the right edge: rows 1 to 3, nothing written outside.
    FillLine(image, 6, 2, 9, 2, 3, 7);
    EXPECT_EQ(image.At(7, 1), 7);
    EXPECT_EQ(image.At(7, 3), 7);
    EXPECT_EQ(image.At(6, 4), 0);
}

TEST(PowerSpectrum, WavelengthsAndSumsEvaluatedHere)
{
    VqFloatMatrix five(5);
    for (int i = 0; i < 5; ++i) five.GetData()[i] = float(i + 1);
    std::vector<long double> x, y;
    PowerSpectrumOverWavelength(x, y, five, 1);
    // The wavelengths are 2 + 0.25 m, as many as the profile has samples: five samples end at m =
    // 4, wavelength 3.
    EXPECT_EQ(x, (std::vector<long double>{2, 2.25L, 2.5L, 2.75L, 3}));
    // lambda = 2: cos(pi n) = +-1, sin = 0: C = 1 - 2 + 3 - 4 + 5 = 3.
    EXPECT_NEAR(double(y[0]), 9.0, 1e-12);

    // A cosine of period 4 pixels peaks at lambda = 4 (m = 8).
    const int n = 64;
    VqFloatMatrix wave(n);
    for (int i = 0; i < n; ++i) wave.GetData()[i] = float(std::cos(2 * std::numbers::pi * i / 4));
    PowerSpectrumOverWavelength(x, y, wave, 1);
    const auto peak = std::max_element(y.begin(), y.end()) - y.begin();
    EXPECT_EQ(x[peak], 4.0L);
    // The sums at lambda = 4, evaluated here: C = sum cos^2 = n / 2, S = 0.
    EXPECT_NEAR(double(y[8]), (n / 2.0) * (n / 2.0), 1e-6);
    // These indices stand for the wavelengths 2, 2.75 and 6.25. The comparison below is exact, so
    // f is computed first and the sums stay in long double; another grouping of the product or a
    // narrower type could change the last bits.
    for (int m : {0, 3, 17}) {
        long double C = 0, S = 0;
        const long double f = 1 / (2 + 0.25L * m);
        for (int k = 0; k < n; ++k) {
            C += wave.GetData()[k] * std::cos(2 * std::numbers::pi_v<long double> * k * f);
            S += wave.GetData()[k] * std::sin(2 * std::numbers::pi_v<long double> * k * f);
        }
        EXPECT_EQ(y[m], C * C + S * S) << m;
    }
}

TEST(PowerSpectrum, OneThreadAndAllCoresGiveIdenticalValues)
{
    VqFloatMatrix profile(1450);
    for (int i = 0; i < 1450; ++i) profile.GetData()[i] = float(std::sin(i * 0.37) * 100 + i % 17);
    std::vector<long double> x1, y1, xn, yn, x3, y3;
    PowerSpectrumOverWavelength(x1, y1, profile, 1);
    PowerSpectrumOverWavelength(xn, yn, profile, 0);
    PowerSpectrumOverWavelength(x3, y3, profile, 3);
    // Equality is demanded to the last bit. Floating-point sums depend on the order of addition,
    // so this holds only while a wavelength's terms are added in the same order for each thread
    // count.
    EXPECT_EQ(x1, xn);
    EXPECT_EQ(y1, yn);
    EXPECT_EQ(y1, y3);
}

TEST(ProfilesCsv, EndedProfilesLeaveAnEmptyField)
{
    VqFloatMatrix a(2), b(3);
    a.GetData()[0] = 1.5f;
    a.GetData()[1] = 2;
    b.GetData()[0] = 10;
    b.GetData()[1] = 0.125f;
    b.GetData()[2] = 1e-9f;
    // One row per sample index up to the longest profile: a ends after two samples, so row 2 has
    // nothing between its commas. 1e-9f prints as 9.9999997e-10 because the float nearest to 1e-9
    // is written with eight significant digits.
    EXPECT_EQ(ProfilesCsvText({a, b}), "0,1.5,10\n1,2,0.125\n2,,9.9999997e-10\n");
    EXPECT_EQ(ProfilesCsvText({}), "");
}

// ---- the tool form on the host model -----------------------------------------------------

struct TransectaForm : tooltest::ToolForm<TFMTransecta> {
    // Another name for the fixture's window id. It refers to the inherited member, so it shows the
    // id that ToolForm::SetUp stores later.
    int& window = source;
    void SetUp() override
    {
        ToolForm::SetUp();
        model.SetImage(window, MakeImage(60, 40, Label));
    }
    // Counts the plot's slots that hold samples. The number of slots is fixed, so a removed curve
    // shows up as an emptied slot, not as a shorter list.
    int Curves() const
    {
        int n = 0;
        for (int i = 0; i < TFMTransecta::kCurves; ++i) {
            std::vector<long double> x, y;
            form->Plot->GetWave(i, x, y);
            if (!y.empty()) ++n;
        }
        return n;
    }
    std::vector<long double> Curve(int i) const
    {
        std::vector<long double> x, y;
        form->Plot->GetWave(i, x, y);
        return y;
    }
};

TEST_F(TransectaForm, TextsAndMenus)
{
    EXPECT_EQ(form->Caption(), "Real-time Line Profile");
    EXPECT_EQ(form->File1->Caption(), "File(&F)");
    EXPECT_EQ(form->Savecsv1->Caption(), "Save csv");
    EXPECT_EQ(form->ChangeLinewidth1->Caption(), "Change Line width");
    EXPECT_FALSE(form->FillLine1->Visible());
    EXPECT_EQ(form->ViewonGraph1->Caption(), "View on Graph");
    EXPECT_EQ(form->FTxaxisdot1->Caption(), "FT (x-axis Lamda(dot))");
    EXPECT_FALSE(form->FTxaxisdot1->Checked());
    EXPECT_EQ(form->SaveDialog1->FileName(), "profile.csv");
    EXPECT_EQ(form->SaveDialog1->DefaultExt(), "csv");
    EXPECT_EQ(form->Image1->Align(), alClient);
    // Constructing the form already registers it in the global, while the host arrives only later;
    // until then GetTransectaHost returns null instead of throwing.
    EXPECT_EQ(FMTransecta, form);
    EXPECT_EQ(GetTransectaHost(), nullptr);
    // A resize before any host is stored does nothing.
    form->SetBounds(0, 0, 500, 300);
    form->FormResize(form);
    EXPECT_TRUE(asked().empty());
    EXPECT_TRUE(form->Profiles.empty());
}

TEST(TransectaHost, WithoutTheToolFormTheAccessorRefuses)
{
    // A plain TEST is used because the fixture would construct the form. The global has to be null
    // here even after the form tests, so deleting the form must also clear it.
    ASSERT_EQ(FMTransecta, nullptr);
    try {
        GetTransectaHost();
        ADD_FAILURE() << "no exception";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "ERROR");
    }
}

TEST_F(TransectaForm, ProfilesFollowTheLinesAndTheirColours)
{
    model.AddLine(window, 10, 20, 13, 20, 1, clRed);
    model.AddLine(window, 5, 2, 5, 4, 1, clBlue);
    form->Execute(&host);
    EXPECT_TRUE(form->Visible());
    ASSERT_EQ(form->Profiles.size(), 2u);
    EXPECT_EQ(Curves(), 2);
    EXPECT_EQ(Curve(0), (std::vector<long double>{1020, 1120, 1220, 1320}));
    EXPECT_EQ(form->Plot->GetWaveColor(0), clRed);
    EXPECT_EQ(form->Plot->GetWaveColor(1), clBlue);

    // The move changes row and length at once, from four samples of row 20 to two of row 21. The
    // test then calls UpdateProfiles itself in place of the host's notification.
    model.MoveLine(window, 0, 10, 21, 11, 21);
    form->UpdateProfiles(window, &host);
    EXPECT_EQ(Curve(0), (std::vector<long double>{1021, 1121}));

    // Deleting a line removes its curve.
    model.AddLine(window, 1, 1, 2, 1, 1, clLime);
    form->UpdateProfiles(window, &host);
    EXPECT_EQ(Curves(), 3);
    // Objects count from 0, so index 2 is the third line. Its slot has to be emptied, or the old
    // curve would still be counted.
    model.DeleteObject(window, 2);
    form->UpdateProfiles(window, &host);
    EXPECT_EQ(Curves(), 2);

    // FT: the spectra of the same profiles.
    form->FTxaxisdot1->Click();
    EXPECT_TRUE(form->FTxaxisdot1->Checked());
    std::vector<long double> x, y;
    form->Plot->GetWave(0, x, y);
    EXPECT_EQ(x, (std::vector<long double>{2, 2.25L}));

    // Hidden: notifications change nothing.
    form->Hide();
    model.MoveLine(window, 0, 10, 20, 13, 20);
    form->UpdateProfiles(window, &host);
    // The line spans four samples again, so a count of 2 proves that the hidden form kept its old
    // profile.
    EXPECT_EQ(form->Profiles[0].GetCount(), 2);
}

TEST_F(TransectaForm, MoreLinesThanCurvesAndAClosedWindow)
{
    for (int i = 0; i < 33; ++i) model.AddLine(window, 0, float(i), 3, float(i), 1, RGB(i, 0, 0));
    form->Execute(&host);
    // The profile list is not cut at the plot's 32 slots: the 33rd profile has no curve but still
    // goes into the csv text, whose first row is the index followed by 33 fields, hence 33 commas.
    EXPECT_EQ(form->Profiles.size(), 33u);
    EXPECT_EQ(Curves(), 32);
    const std::string csv = ProfilesCsvText(form->Profiles);
    EXPECT_EQ(std::count(csv.begin(), csv.begin() + csv.find('\n'), ','), 33);

    // A notification naming a closed window shows no profiles, whatever is selected.
    const int other = model.NewWindow();
    model.AddLine(other, 0, 0, 2, 0);
    host.SelectWindow(other);
    model.CloseWindow(window);
    form->UpdateProfiles(window, &host);
    EXPECT_TRUE(form->Profiles.empty());
    EXPECT_EQ(Curves(), 0);
}

TEST_F(TransectaForm, SaveCsvAndItsErrors)
{
    vqtest::ScratchDir dir;
    form->Savecsv1->Click();   // nothing computed yet
    ASSERT_EQ(asked().size(), 1u);
    EXPECT_EQ(asked()[0].text, "Line is not defined");

    model.AddLine(window, 10, 20, 11, 20);
    model.AddLine(window, 5, 2, 5, 4);
    form->Execute(&host);
    answers().File(dir.File("profile.csv"));
    form->Savecsv1->Click();
    EXPECT_EQ(vqtest::ReadBytes(dir.File("profile.csv")), "0,1020,502\n1,1120,503\n2,,504\n");

    vcl::testing::Reset();
    // The folder in this path does not exist, so opening the file fails with ENOENT, and the
    // message is the system's text for that error.
    answers().File(dir.File("missing/profile.csv"));
    form->Savecsv1->Click();
    ASSERT_EQ(asked().size(), 2u);   // the dialog, then the message
    EXPECT_EQ(asked()[1].text, std::strerror(ENOENT));
}

TEST_F(TransectaForm, ChangeLineWidthRefusalsAndANewWidth)
{
    HostModel empty;
    HostProxy none{empty};
    form->Execute(&none);
    form->ChangeLinewidth1->Click();
    form->Host = &host;
    form->ChangeLinewidth1->Click();   // no focused object
    const int region = model.AddRegion(window, 3, 3);
    model.SetSelectedObject(window, region);
    form->ChangeLinewidth1->Click();   // a region
    ASSERT_EQ(asked().size(), 3u);
    EXPECT_EQ(asked()[0].text, "Please select image window");
    EXPECT_EQ(asked()[1].text, "Please select line");
    EXPECT_EQ(asked()[2].text, "Please select line");

    const int line = model.AddLine(window, 1, 1, 5, 1);
    model.SetSelectedObject(window, line);
    vcl::testing::Reset();
    answers().Modal([](TForm*) {
        // The key-up handler is called by hand to take over the 5 set as text; the second opening
        // then finds UpDown1 at 5. Returning mrNone leaves the outcome to the button that was
        // clicked.
        FMLineWidth->Edit1->SetText("5");
        unsigned short key = 0;
        FMLineWidth->Edit1KeyUp(FMLineWidth->Edit1, key, 0);
        FMLineWidth->Button1->Click();
        return mrNone;
    });
    form->ChangeLinewidth1->Click();
    ASSERT_NE(FMLineWidth, nullptr);
    // The dialog is owned by the tool form, which destroys it along with itself, so nothing here
    // deletes it.
    EXPECT_EQ(FMLineWidth->Owner(), form);
    EXPECT_EQ(model.GetObjects(window)[line].width, 5.0f);
    // The dialog keeps its last position; Cancel changes nothing.
    answers().Modal([](TForm*) {
        EXPECT_EQ(FMLineWidth->UpDown1->Position(), 5);
        FMLineWidth->Button2->Click();
        return mrNone;
    });
    form->ChangeLinewidth1->Click();
    EXPECT_EQ(model.GetObjects(window)[line].width, 5.0f);
}

TEST_F(TransectaForm, ViewOnGraphSendsThePlainProfiles)
{
    model.AddLine(window, 10, 20, 13, 20, 1, clRed);
    model.AddLine(window, 5, 2, 5, 4, 1, clBlue);
    form->Execute(&host);
    form->FTxaxisdot1->Click();
    // The question is phrased negatively: No means erase, Yes means keep. The three runs give 2
    // series, then 2 + 2 = 4 after Yes, then 2 again after No.
    answers().Button(mrNo);
    form->ViewonGraph1->Click();
    ASSERT_NE(FViewGraph, nullptr);
    EXPECT_EQ(FViewGraph->Owner(), form);
    EXPECT_TRUE(FViewGraph->Visible());
    ASSERT_GE(asked().size(), 1u);
    EXPECT_EQ(asked()[0].text, "Don't erase previous data?");
    const TListSData& series = FViewGraph->Paper.Graphs.at(0).Series;
    ASSERT_EQ(series.size(), 2u);
    ASSERT_EQ(series[0].size(), 4u);
    EXPECT_EQ(series[0][3].X(), 3.0L);
    EXPECT_EQ(series[0][3].Y(), 1320.0L);   // the plain profile, with FT checked
    EXPECT_EQ(series[0].Pen.Color.GetRed(), 255);
    EXPECT_EQ(series[1].Pen.Color.GetBlue(), 255);
    answers().Button(mrYes);   // keep the previous data
    form->ViewonGraph1->Click();
    EXPECT_EQ(FViewGraph->Paper.Graphs.at(0).Series.size(), 4u);
    answers().Button(mrNo);
    form->ViewonGraph1->Click();
    EXPECT_EQ(FViewGraph->Paper.Graphs.at(0).Series.size(), 2u);
}

TEST_F(TransectaForm, PictureOfTheToolWithTwoProfiles)
{
    model.SetImage(window, MakeImage(120, 80, [](int c, int r) {
        return float(std::sin(c / 6.0) * 40 + std::cos(r / 5.0) * 20 + 100);
    }));
    model.AddLine(window, 5, 10, 110, 60, 3, clRed);
    model.AddLine(window, 10, 70, 115, 70, 1, clBlue);
    form->Execute(&host);
    // The picture is for viewing and is compared with nothing, so this is the check that both
    // lines gave a curve before it is saved.
    ASSERT_EQ(Curves(), 2);
    tooltest::SaveWindow(form, "transecta_window.png");
}

}  // namespace
