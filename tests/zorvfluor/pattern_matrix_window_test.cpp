// The scattering-pattern matrix window on the host model.
#include "tests/zorvfluor/fluor_forms_support.h"

#include <cmath>

#include "zorvfluor/MXFHSPattern.h"

using namespace fluortest;

// The matrix window turns a distance range, a step, a number of cos(theta) divisions and an
// element into an image, one column per distance and one row per cosine, and hands it to the host
// model with its parameters. The tests fill the edit fields, click Button2 and look at the image,
// the host calls and the messages. Bad input, or a failing calculation, must give one message and
// no result window.
TEST_F(FluorForms, PatternMatrixWithTheDefaults)
{
    FMZorvFluor->Button19->Click();
    TFMXFHSPattern* w = FMXFHSPattern;
    EXPECT_TRUE(w->Visible());
    ASSERT_EQ(w->ComboBox2->Items()->Count(), 82);
    EXPECT_EQ(w->ComboBox2->Items()->Strings(25), "26:Fe");
    // The list counts from zero and atomic numbers from one, so iron, 26, is entry 25.
    EXPECT_EQ(w->ComboBox2->ItemIndex(), 25);
    w->Button2->Click();
    EXPECT_TRUE(Messages().empty());
    // A successful calculation closes the window by itself.
    EXPECT_FALSE(w->Visible());

    ASSERT_EQ(model.GetWindowList().size(), 1u);
    const int win = model.GetWindowList()[0];
    auto image = model.GetImage(win);
    // Distances from 1.5 to 15 in steps of 0.02 give 13.5 / 0.02 + 1 = 676 columns; 1024 divisions
    // have 1025 edges, hence the rows.
    ASSERT_EQ(image->GetColSize(), 676);
    ASSERT_EQ(image->GetRowSize(), 1025);
    const std::vector<std::string> calls = {
        "NewWindow", "SelectWindow", "SetImage", "SetNumber _spattern_rmin", "SetNumber _spattern_rn",
        "SetNumber _spattern_rstep", "SetNumber _spattern_zn", "SetNumber _spattern_ek",
        "SetString _spattern_element", "Refresh"};
    EXPECT_EQ(host.calls, calls);  // no title
    // Lengths are handed over in metres, so 1.5 angstrom becomes 1.5e-10. The stored zn is the
    // number of divisions, one less than the rows. The tolerance below is relative because the
    // values span many orders of magnitude.
    const std::vector<std::pair<std::string, double>> numbers = {
        {"_spattern_rmin", 1.5e-10}, {"_spattern_rn", 676}, {"_spattern_rstep", 2e-12},
        {"_spattern_zn", 1024}, {"_spattern_ek", 12000}};
    for (const auto& [key, value] : numbers) EXPECT_NEAR(model.GetNumber(win, key, 0), value, 1e-9 * value) << key;
    EXPECT_TRUE(model.HasString(win, "_spattern_element"));
    EXPECT_EQ(model.GetString(win, "_spattern_element", 0), "");

    // The forward row: -5.6e-5 (f1 + Z T(0) / 79) at every distance.
    const float forward = static_cast<float>(-5.6e-5L * 26 * 79.3520L / 79);
    for (int i = 0; i < 676; i += 25) EXPECT_NEAR(image->At(i, 1024), forward, 2e-9f) << i;
    // Row 512 is cos theta = 0.
    const VqXFHPattern reference;
    // Column 10 lies at 1.5 + 10 * 0.02 = 1.7, and row 512 of 1024 at -1 + 2 * 512 / 1024 = 0,
    // which is 90 degrees. The reference takes the energy in keV and is multiplied by the
    // distance, as the image is.
    EXPECT_NEAR(image->At(10, 512), static_cast<float>(reference.ScatteringTerm(90, 12, 1.7L, 0, 0, 26) * 1.7L), 2e-9f);
}

TEST_F(FluorForms, PatternMatrixDistanceCountRounds)
{
    FMXFHSPattern->Open();
    FMXFHSPattern->Edit2->SetText("2.5");
    FMXFHSPattern->Edit3->SetText("0.3");
    FMXFHSPattern->Edit4->SetText("8");
    FMXFHSPattern->Button2->Click();
    ASSERT_EQ(model.GetWindowList().size(), 1u);
    // The minimum stays at its default of 1.5: (2.5 - 1.5) / 0.3 is 3.33, rounded to 3 steps, so
    // there are 4 distances. The 8 divisions give 9 rows.
    EXPECT_EQ(model.GetImage(model.GetWindowList()[0])->GetColSize(), 4);
    EXPECT_EQ(model.GetImage(model.GetWindowList()[0])->GetRowSize(), 9);
    EXPECT_EQ(zorvfluor::GetDoc().GetXFH()->RCount, 4);
}

TEST_F(FluorForms, PatternMatrixRefusesUnusableInputs)
{
    struct Case {
        const char *rmin, *rmax, *step, *divisions, *field;
    };
    // Each case spoils one input of an otherwise valid set, and the last text must occur in the
    // message. The final step asks for 13.5 / 1e-9, over ten thousand million distances, more than
    // a 32-bit int can count.
    const Case cases[] = {
        {"1.5", "15", "0.02", "0", "Division number of cos(theta)"},
        {"1.5", "15", "0", "1024", "Step for distance"},
        {"1.5", "15", "-0.1", "1024", "Step for distance"},
        {"1.5", "1.0", "0.02", "1024", "Maxumum distance"},
        {"0", "15", "0.02", "1024", "Minimum distance"},
        {"1.5", "15", "1e-9", "1024", "too large"},
    };
    FMXFHSPattern->Open();
    for (const Case& c : cases) {
        vcl::testing::Reset();
        FMXFHSPattern->Edit1->SetText(c.rmin);
        FMXFHSPattern->Edit2->SetText(c.rmax);
        FMXFHSPattern->Edit3->SetText(c.step);
        FMXFHSPattern->Edit4->SetText(c.divisions);
        // The window is opened once before the loop, so it must still take input after a refusal.
        FMXFHSPattern->Button2->Click();
        const std::vector<std::string> messages = Messages();
        // Ends the test if there is no message, since messages[0] is read next.
        ASSERT_EQ(messages.size(), 1u) << c.field;
        EXPECT_NE(messages[0].find(c.field), std::string::npos) << messages[0];
        EXPECT_TRUE(model.GetWindowList().empty()) << c.field;
    }
    // A lookup beyond the table at 30 keV: shown, and no window either.
    vcl::testing::Reset();
    // The energy is set in the document, in eV, because this window has no field for it here. The
    // four inputs below are valid, so the failure arises in the calculation itself.
    zorvfluor::GetDoc().GetXFH()->PhotonEnergy_eV = 30000;
    FMXFHSPattern->Edit1->SetText("1.5");
    FMXFHSPattern->Edit2->SetText("3");
    FMXFHSPattern->Edit3->SetText("0.5");
    FMXFHSPattern->Edit4->SetText("16");
    FMXFHSPattern->Button2->Click();
    EXPECT_EQ(Messages(), std::vector<std::string>{"err"});
    EXPECT_TRUE(model.GetWindowList().empty());
}
