// The test panel of the element cross-term studies, driven through its buttons on the host model:
// work folder, potentials and phase shifts, the energy dependence with Stop, plot export, the
// pattern and thermal-factor studies, line shapes, position shifts and the two maps.
#include "tests/zorv2/forms/forms_test_support.h"

#include <QTimer>
#include <cmath>
#include <complex>
#include <cstdio>
#include <filesystem>
#include <sstream>

#include "physics/vq_atom_name.h"
#include "platform/vcl/Clipbrd.h"
#include "plot/Fgraph.h"
#include "zorv2/engine/Crosselement.h"
#include "zorv2/forms/MCalculateEDPhaseShift.h"

using namespace formstest;
using vcl::testing::answers;

namespace {

using Complex = std::complex<long double>;

// Hand-made phase shifts of elements 1 .. count at Ek (delta_l = 0.6 Z^0.3 / (l + 1), l < 4),
// enough for the pair patterns without a potential calculation; `missing` is left out.
void FillPhaseShifts(int count, long double Ek = 600, int missing = 0)
{
    // The list is emptied first, so a second call with a smaller count takes elements away. Tests
    // use this to make a study fail for want of a phase shift.
    auto& list = GetDoc()->GetScatteringPhaseShift()->ListScatteringPhaseShift;
    list.clear();
    for (int Z = 1; Z <= count; ++Z) {
        // Elements start at 1, so the default 0 leaves none out.
        if (Z == missing) continue;
        list.emplace_back();
        VqScatteringPhaseShift& r = list.back();
        r.Ek_eV = Ek;
        r.AtomName = VqAtomName::SymbolOf(Z);
        r.Exp2iDeltaMinus1.SetVectorSize(4);
        r.PhaseShiftValue.SetVectorSize(4);
        for (int l = 0; l < 4; ++l) {
            // For Z = 1 the shifts are 0.6, 0.3, 0.2 and 0.15 rad for l = 0 to 3. They grow with
            // Z, so neighbouring elements give different patterns.
            const long double d = 0.6L * std::pow(static_cast<long double>(Z), 0.3L) / (l + 1);
            // exp(2i d) - 1 written as its real and imaginary parts. Both stored forms must come
            // from the same d; this one uses radians and the next is in degrees, 0.6 rad becoming
            // about 34.4.
            r.Exp2iDeltaMinus1[l] = Complex(std::cos(2 * d) - 1.0L, std::sin(2 * d));
            r.PhaseShiftValue[l] = d * 180 / M_PI;
        }
    }
}

struct Wave {
    std::vector<long double> x, y;
};

// A curve number that holds no data gives empty vectors, which the tests use to check that a curve
// is absent.
Wave GetWave(const VqFGraph& plot, int index)
{
    Wave w;
    plot.GetWave(index, w.x, w.y);
    return w;
}

// The Igor text wave of a file: sizes, values by [column][row] and the scale line.
struct IgorWave {
    int columns = 0, rows = 0;
    std::vector<std::vector<double>> values;
    std::string scale;
};

// Reads back what the map studies write: a header with the sizes, BEGIN, one line per column, END,
// and the scale line.
IgorWave ReadIgor(const std::string& file)
{
    IgorWave w;
    std::string text = vqtest::ReadBytes(file);
    std::vector<std::string> lines;
    std::stringstream in(text);
    // The lines of the file end in a carriage return alone, so that is the separator here.
    for (std::string line; std::getline(in, line, '\r');) lines.push_back(line);
    // An expectation followed by a return, because a fatal assertion cannot be used in a function
    // that returns a value. The caller then sees sizes of 0.
    EXPECT_GE(lines.size(), 4u) << file;
    if (lines.size() < 4) return w;
    EXPECT_EQ(lines[0], "IGOR");
    // If the header does not match, both sizes keep their 0 and the caller's size checks fail.
    std::sscanf(lines[1].c_str(), "WAVES/D/N=(%d,%d)", &w.columns, &w.rows);
    EXPECT_EQ(lines[2], "BEGIN");
    size_t i = 3;
    // The numbers on one line are the rows of one column, so the outer index of values is the
    // column.
    for (; i < lines.size() && lines[i] != "END"; ++i) {
        std::vector<double> column;
        std::stringstream values(lines[i]);
        for (double v; values >> v;) column.push_back(v);
        w.values.push_back(column);
    }
    // Without an END line, or with nothing after it, the scale stays empty.
    if (i + 1 < lines.size()) w.scale = lines[i + 1];
    return w;
}

// Pixels of a picture that differ from its top-left pixel.
int InkCount(TImage* image)
{
    const QImage picture = image->Picture()->Bitmap()->ToQImage();
    // An image without a picture counts as blank; it has no corner pixel to read either.
    if (picture.isNull()) return 0;
    // Takes the corner as the background, so the count is meaningful only while nothing is drawn
    // there.
    const QRgb background = picture.pixel(0, 0);
    int count = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) count += picture.pixel(x, y) != background;
    return count;
}

// The picture a fresh plotter draws of this matrix over these ranges, for comparison.
QImage MatrixPicture(const VqFloatMatrix& m, long double x0, long double x1, long double y0, long double y1)
{
    TImage image(nullptr);
    // The size of the panel's own images. Pictures are compared pixel by pixel, so any other size
    // could not match.
    image.SetBounds(0, 0, 400, 242);
    // Declared after the image it draws on, so it is destroyed first.
    VqFGraph plot;
    plot.SetImage(&image);
    plot.SetMatrixMode();
    plot.SetMatrix(m);
    plot.SetMatrixRange(x0, x1, y0, y1);
    plot.Draw();
    return image.Picture()->Bitmap()->ToQImage();
}

class TestPanel : public FormsTest {
protected:
    void SetUp() override
    {
        FormsTest::SetUp();
        panel = FMCalculateEDPhaseShift;
        ASSERT_NE(panel, nullptr);
        // This record is reached through a global function and outlives a test. It is reset here
        // and again in the tear-down so that no folder, scale or point count passes from one test
        // to the next.
        GetCrossElement() = VqDocCrossElement();
        // 14 elements taken in steps of 4; the stacked pattern image then has the elements 1, 5, 9
        // and 13.
        panel->LabeledEdit9->SetText("14");
        panel->LabeledEdit5->SetText("4");
    }
    void TearDown() override
    {
        GetCrossElement() = VqDocCrossElement();
        FormsTest::TearDown();
    }
    // The work-folder dialog answered with a name in the scratch folder.
    void ChooseFolder() { answers().File(dir.File("chosen")); }
    // The answer must be waiting before the click, because the handler opens its dialog while
    // Click is still running. Only the folder of the given name is used; no file called "chosen"
    // is made.
    void Run(TButton* button)
    {
        ChooseFolder();
        button->Click();
    }

    TFMCalculateEDPhaseShift* panel = nullptr;
};

TEST_F(TestPanel, OpensFromTheHiddenItemWithItsControls)
{
    EXPECT_FALSE(panel->Visible());
    FMMainMenu->estpanel1->Click();
    EXPECT_TRUE(panel->Visible());
    EXPECT_EQ(panel->Caption(), "Test panel");
    EXPECT_EQ(panel->ClientWidth(), 880);
    EXPECT_EQ(panel->ClientHeight(), 659);
    EXPECT_EQ(panel->Panel2->Height(), 417);
    EXPECT_EQ(panel->Image1->Width(), 400);
    EXPECT_EQ(panel->Image2->Height(), 242);
    EXPECT_EQ(panel->Image2->Left(), 400);
    EXPECT_EQ(panel->Button6->Caption(), "Calculste SPattern(COS theta)");
    EXPECT_EQ(panel->Button12->Caption(), "Daw Temperature");
    EXPECT_EQ(panel->CopytoClipbord1->Caption(), "Copy to Clipbord");
    EXPECT_EQ(panel->CopytoClipbord2->Caption(), "Copy to Clip bord");
    EXPECT_EQ(panel->RadioGroup1->ItemIndex(), 2);
    EXPECT_EQ(panel->Edit6->Text(), "1.0E-6");
    EXPECT_EQ(panel->SaveDialog1->Title(), "Please select work folder");
    EXPECT_EQ(panel->Shapes.size(), 42u);
    int outlined = 0;
    // Counts the shapes whose pen draws an outline. Only one of the 42 has one.
    for (TShape* s : panel->Shapes) outlined += s->Pen()->Style() != psClear;
    EXPECT_EQ(outlined, 1);
    EXPECT_EQ(panel->Widget()->parentWidget(), FMMainMenu->Widget());
}

TEST_F(TestPanel, CancelledFolderRunsNothingAndWritesNothing)
{
    FillPhaseShifts(14);
    // A curve to lose: its absence at the end shows which handler clears plot 1 before asking for
    // the folder.
    panel->Plot1.SetWave(0, {1, 2}, {3, 4});
    // Every button in this list asks for the work folder, so each click gets a Cancel of its own.
    for (TButton* b : {panel->Button3, panel->Button4, panel->Calculate, panel->Button6, panel->Button2,
                       panel->Button11, panel->Button5, panel->Button8, panel->Button9, panel->Button10}) {
        answers().Cancel();
        b->Click();
    }
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(dir.Listing(), "");
    // The energy dependence has cleared plot 1 before its dialog.
    EXPECT_TRUE(GetWave(panel->Plot1, 0).x.empty());
    EXPECT_EQ(GetDoc()->GetScatteringPhaseShift()->ListScatteringPhaseShift.size(), 14u);
}

TEST_F(TestPanel, PotentialsOfAllElementsAndPhaseShiftsInTheWorkFolder)
{
    // Potentials are made for the elements 1 to 83 whatever the element count of 14 in the panel;
    // that count limits the phase shifts below.
    Run(panel->Button3);
    ASSERT_TRUE(Messages().empty()) << Messages()[0];
    for (int Z = 1; Z <= 83; ++Z) EXPECT_TRUE(std::filesystem::exists(dir.File(std::to_string(Z) + ".xml_pot"))) << Z;
    EXPECT_FALSE(std::filesystem::exists(dir.File("84.xml_pot")));
    EXPECT_FALSE(std::filesystem::exists(dir.File("chosen")));
    // The record keeps the folder of the chosen name, not the name itself.
    EXPECT_EQ(GetCrossElement().Prefix, dir.Folder());

    // Uses the folder that now holds the potentials. The energy of 600 goes into the file name,
    // the record and each phase shift.
    Run(panel->Button4);
    ASSERT_TRUE(Messages().empty()) << Messages()[0];
    EXPECT_TRUE(std::filesystem::exists(dir.File("PhaseShift600.xml_ph")));
    const auto& list = GetDoc()->GetScatteringPhaseShift()->ListScatteringPhaseShift;
    ASSERT_EQ(list.size(), 14u);
    EXPECT_EQ(GetCrossElement().Ek, 600.0L);
    for (const auto& r : list) EXPECT_EQ(r.Ek_eV, 600.0L);
}

class EnergyDependence : public TestPanel {
protected:
    void SetUp() override
    {
        TestPanel::SetUp();
        VqDocCrossElement record;
        record.Prefix = dir.Folder();
        // The energy run needs the potential files of its elements in the work folder. Six light
        // ones are made directly, which is much less work than the panel's full set of 83.
        for (int Z = 1; Z <= 6; ++Z) CreateElementPotential(record, Z, 2.5e-10L);
        panel->LabeledEdit2->SetText("6");
        panel->Edit3->SetText("100");
        panel->Edit4->SetText("200");
        // The step is one of the decimal logarithm of the energy, not of the energy itself.
        panel->Edit5->SetText("0.1");
    }
};

TEST_F(EnergyDependence, EightyCurvesOfTheFirstElementOfTheMap)
{
    Run(panel->Calculate);
    ASSERT_TRUE(Messages().empty()) << Messages()[0];
    const auto& list = GetDoc()->GetScatteringPhaseShift()->ListScatteringPhaseShift;
    ASSERT_EQ(list.size(), 6u);
    // Sorted by symbol the six elements are B, Be, C, H, He, Li, so boron comes first and not
    // hydrogen.
    const VqScatteringPhaseShift& boron = list[0];
    EXPECT_EQ(boron.AtomName, "B");
    const int n = boron.PhaseShiftValue.GetVectorSize();
    ASSERT_GT(n, 0);
    // From 100 in steps of 0.1 in the logarithm: 100, about 125.9, 158.5 and 199.5. The next would
    // be about 251, beyond the limit of 200, so there are four points.
    const long double energies[] = {100, std::pow(10.0L, 2.1L), std::pow(10.0L, 2.2L), std::pow(10.0L, 2.3L)};
    // There are 80 curves, one for each l from 0 to 79, however few orders the element has. Orders
    // it lacks are drawn as zero rather than left out.
    for (int l = 0; l < 80; ++l) {
        SCOPED_TRACE(l);
        const Wave w = GetWave(panel->Plot1, l);
        ASSERT_EQ(w.x.size(), 4u);
        ASSERT_EQ(w.y.size(), 4u);
        for (int k = 0; k < 4; ++k) EXPECT_NEAR(double(w.x[k]), double(energies[k]), 1e-9 * double(energies[k]));
        // The last point is the phase shift of the last energy; zeros past the element's orders.
        EXPECT_EQ(w.y[3], l < n ? boron.PhaseShiftValue.VectorAt(l) : 0.0L);
    }
    EXPECT_TRUE(GetWave(panel->Plot1, 80).x.empty());
    // Shows that each point comes from its own energy and is not the last phase shift repeated.
    EXPECT_NE(GetWave(panel->Plot1, 0).y[0], GetWave(panel->Plot1, 0).y[3]);
    EXPECT_TRUE(std::filesystem::exists(dir.File("PhaseShift100.xml_ph")));
    EXPECT_TRUE(panel->Button6->Enabled());
}

TEST_F(EnergyDependence, StopEndsTheRunAfterTheCurrentEnergy)
{
    // Both start with the value that would fail below, so the test cannot pass if the timer never
    // fires during the run.
    bool studiesEnabled = true, stopEnabled = false;
    // Pressed while the run serves window messages after its first energy.
    QTimer::singleShot(0, [&] {
        studiesEnabled = panel->Button6->Enabled() || panel->Calculate->Enabled();
        stopEnabled = panel->Button1->Enabled();
        panel->Button1->Click();
    });
    // Run returns only after the stopped run has ended. The timer's function is called from inside
    // it, so the locals it refers to are still alive.
    Run(panel->Calculate);
    EXPECT_EQ(Messages(), (std::vector<std::string>{"User terminated"}));
    EXPECT_FALSE(studiesEnabled);
    EXPECT_TRUE(stopEnabled);
    EXPECT_TRUE(panel->Calculate->Enabled());
    // One point in each curve: the energy in progress at the stop is completed and kept, and no
    // further one is begun.
    for (int l = 0; l < 80; ++l) EXPECT_EQ(GetWave(panel->Plot1, l).x.size(), 1u) << l;
}

TEST_F(TestPanel, RefusedInputsRunNothing)
{
    FillPhaseShifts(14);
    struct Case {
        TButton* button;
        TEdit* edit;
        const char* text;
        const char* message;
    };
    // With a step of 0 a loop over the elements would never get past the first, and with -4 it
    // would move away from the last, so both are refused.
    const Case cases[] = {
        {panel->Button2, panel->LabeledEdit5, "0", "Step for element should be positive"},
        {panel->Button8, panel->LabeledEdit5, "0", "Step for element should be positive"},
        {panel->Button9, panel->LabeledEdit5, "-4", "Step for element should be positive"},
        {panel->Calculate, panel->LabeledEdit2, "0", "Number of elements should be at least 1"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.message);
        vcl::testing::Reset();
        // Restored after the click, so each case has a single wrong field.
        const String old = k.edit->Text();
        k.edit->SetText(k.text);
        Run(k.button);
        k.edit->SetText(old);
        EXPECT_EQ(Messages(), (std::vector<std::string>{k.message}));
        EXPECT_EQ(dir.Listing(), "");
    }
}

TEST_F(TestPanel, SavedProfilesAndImageOfPlotOne)
{
    // Curves 0 and 3 have data while 1 and 2 do not, which shows that files are numbered by curve
    // and not one after another.
    panel->Plot1.SetWave(0, {1, 2.5, 1e-7L}, {-3, 4, 123456789});
    panel->Plot1.SetWave(3, {0.5}, {0.25});
    answers().File(dir.File("profile.txt"));
    panel->Button7->Click();
    EXPECT_TRUE(Messages().empty());
    // The curve number is put before the extension with two digits. Values have six significant
    // digits, so 123456789 is written as 1.23457e+08.
    EXPECT_EQ(vqtest::ReadBytes(dir.File("profile00.txt")), "1, -3\n2.5, 4\n1e-07, 1.23457e+08\n");
    EXPECT_EQ(vqtest::ReadBytes(dir.File("profile03.txt")), "0.5, 0.25\n");
    EXPECT_EQ(dir.Listing(), "profile00.txt;profile03.txt;");

    // A name that cannot be created is reported and nothing is written.
    answers().File("/nonexistent-folder/profile.txt");
    panel->Button7->Click();
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0], "Cannot create file: /nonexistent-folder/profile00.txt");

    panel->Button13->Click();
    const std::vector<int> windows = model.GetWindowList();
    ASSERT_EQ(windows.size(), 1u);
    const auto image = model.GetImage(windows[0]);
    // The image has 16 columns, each a copy of curve 0, and one row per point of that curve. Curve
    // 3 does not appear in it.
    ASSERT_EQ(image->GetColSize(), 16);
    ASSERT_EQ(image->GetRowSize(), 3);
    for (int c = 0; c < 16; ++c) {
        EXPECT_EQ(image->At(c, 0), -3.0f);
        // 123456789 is not exact in single precision. Both sides round to the same float, so the
        // exact comparison holds.
        EXPECT_EQ(image->At(c, 2), 123456789.0f);
    }
    EXPECT_EQ(model.GetTitle(windows[0]), "");

    vcl::testing::Reset();
    // With no curve left the export writes no file and says nothing, while the image button
    // reports it. The single message expected below covers both clicks.
    panel->Plot1.ClearData();
    answers().File(dir.File("empty.txt"));
    panel->Button7->Click();
    EXPECT_EQ(dir.Listing(), "profile00.txt;profile03.txt;");
    panel->Button13->Click();
    EXPECT_EQ(Messages(), (std::vector<std::string>{"There is no curve on the plot"}));
    EXPECT_EQ(model.GetWindowList().size(), 1u);
}

TEST_F(TestPanel, PatternOnBothScalesAndTheRecordRestored)
{
    FillPhaseShifts(14);
    // A value unlike the 361 points the angle scale uses, so that finding 123 again proves the
    // record was restored.
    GetCrossElement().PointCount = 123;
    panel->CheckBox1->SetChecked(true);
    Run(panel->Button6);
    ASSERT_TRUE(Messages().empty()) << Messages()[0];
    for (const VqFGraph* plot : {&panel->Plot1, &panel->Plot2}) {
        const Wave w = GetWave(*plot, 0);
        // 0 to 180 degrees in half degrees is 360 steps and 361 points.
        ASSERT_EQ(w.x.size(), 361u);
        EXPECT_EQ(w.x.front(), 0.0L);
        EXPECT_EQ(w.x.back(), 180.0L);
    }
    EXPECT_EQ(GetCrossElement().AngleScale, VqDocCrossElement::ScaleCosTheta());
    EXPECT_EQ(GetCrossElement().PointCount, 123);
    EXPECT_TRUE(std::filesystem::exists(dir.File("tmp600.xml_sf")));

    // On the cosine scale the record's own count is used. It counts intervals, so 400 gives 401
    // points from -1 to 1.
    GetCrossElement().PointCount = 400;
    panel->CheckBox1->SetChecked(false);
    Run(panel->Button6);
    ASSERT_TRUE(Messages().empty()) << Messages()[0];
    for (const VqFGraph* plot : {&panel->Plot1, &panel->Plot2}) {
        const Wave w = GetWave(*plot, 0);
        ASSERT_EQ(w.x.size(), 401u);
        EXPECT_EQ(w.x.front(), -1.0L);
        EXPECT_EQ(w.x.back(), 1.0L);
    }

    // Refused patterns leave the record as it was.
    panel->CheckBox1->SetChecked(true);
    panel->LabeledEdit3->SetText("0.5");
    Run(panel->Button6);
    EXPECT_EQ(Messages(), (std::vector<std::string>{"Aomic Distance Error"}));
    // The box is checked, so the run would need the angle scale. Finding the cosine scale here
    // shows that a refusal does not leave the temporary setting behind.
    EXPECT_EQ(GetCrossElement().AngleScale, VqDocCrossElement::ScaleCosTheta());
    EXPECT_EQ(GetCrossElement().PointCount, 400);
    vcl::testing::Reset();
    // The distance is made valid again, so that the phase shifts, now only of elements 1 to 9, are
    // the one thing at fault.
    panel->LabeledEdit3->SetText("3");
    FillPhaseShifts(9);
    Run(panel->Button6);
    EXPECT_EQ(Messages(), (std::vector<std::string>{"Please calculate again"}));
    EXPECT_EQ(GetCrossElement().AngleScale, VqDocCrossElement::ScaleCosTheta());
    // A number that is not one is the class library's report, and the record is restored too.
    vcl::testing::Reset();
    panel->LabeledEdit3->SetText("three");
    Run(panel->Button6);
    ASSERT_EQ(vcl::testing::asked().size(), 2u);   // the dialog and the report
    EXPECT_EQ(vcl::testing::asked()[1].dlgType, mtError);
    EXPECT_EQ(GetCrossElement().AngleScale, VqDocCrossElement::ScaleCosTheta());
}

TEST_F(TestPanel, ThermalFactorAndPictureOfThePanel)
{
    FillPhaseShifts(14);
    GetCrossElement().PointCount = 100;
    Run(panel->Button6);   // a pattern on both plots
    ASSERT_TRUE(Messages().empty()) << Messages()[0];

    // At 0 K there is no displacement, so the factor is exactly 1 at every angle.
    panel->Edit2->SetText("0");
    panel->Button12->Click();
    Wave w = GetWave(panel->Plot1, 0);
    ASSERT_EQ(w.x.size(), 201u);
    for (size_t i = 0; i < w.x.size(); ++i) {
        // The index is made signed before 100 is taken off; in its unsigned type the first hundred
        // points would wrap to huge values.
        EXPECT_EQ(w.x[i], (static_cast<int>(i) - 100) * (1.0L / 100));
        EXPECT_EQ(w.y[i], 1.0L);
    }

    panel->Edit2->SetText("300");
    panel->Button12->Click();
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(GetCrossElement().Prefix, dir.Folder());   // the dialog's last choice, not asked again
    w = GetWave(panel->Plot1, 0);
    ASSERT_EQ(w.x.size(), 201u);
    // At cos theta = 1 the exponent is zero, so the end point is exactly 1 at any temperature.
    EXPECT_EQ(w.y.back(), 1.0L);
    // exp(-2 k^2 u2 (1 - cos theta)), u2 = kB T / 70, k of a 600 eV electron.
    const double me = 9.1093837015e-31, e = 1.602176634e-19, hbar = 1.054571817e-34, kB = 1.380649e-23;
    // About 1.25e11 per metre at 600 eV. With u2 of about 5.9e-23 square metres, k^2 u2 is about
    // 0.93.
    const double k = std::sqrt(2 * me * 600 * e) / hbar;
    const double u2 = kB * 300 / 70;
    for (size_t i = 0; i < w.x.size(); ++i) {
        const double expected = std::exp(-2 * k * k * u2 * (1 - double(w.x[i])));
        // The tolerance is relative because the factor falls steeply; it leaves room for slightly
        // different digits in the constants.
        EXPECT_NEAR(double(w.y[i]), expected, 1e-4 * expected) << i;
    }
    // At cos theta = -1 the exponent is -4 k^2 u2, about -3.7, and the factor about 0.024.
    EXPECT_LT(w.y.front(), 0.1L);

    EXPECT_GT(InkCount(panel->Image1), 500);
    EXPECT_GT(InkCount(panel->Image2), 500);
    panel->Show();
    const QImage shot = panel->Widget()->grab().toImage();
    ASSERT_FALSE(shot.isNull());
    EXPECT_TRUE(shot.save("test_panel.png", "PNG"));

    // The clipboard copy is the plot's picture.
    panel->CopytoClipbord1->Click();
    TBitmap copy;
    Clipboard()->GetBitmap(&copy);
    EXPECT_EQ(copy.Width(), 400);
    // One pixel inside the drawing stands for the whole picture; the width is checked separately.
    EXPECT_EQ(copy.ToQImage().pixel(200, 100), panel->Image1->Picture()->Bitmap()->ToQImage().pixel(200, 100));
}

TEST_F(TestPanel, PatternsOfTheElementsStackedIntoAnImage)
{
    FillPhaseShifts(14);
    // 40 intervals, hence the 41 columns of the expected matrix.
    GetCrossElement().PointCount = 40;
    Run(panel->Button2);
    ASSERT_TRUE(Messages().empty()) << Messages()[0];
    // The same matrix computed here, drawn by a fresh plotter, gives the same picture.
    VqDocCrossElement record = GetCrossElement();
    VqFloatMatrix expected(41, 4);
    std::vector<long double> x, pattern;
    const int elements[] = {1, 5, 9, 13};
    // One row per element, from 1 in steps of 4 while not above 14. The vertical range drawn still
    // ends at 14, although the last row is element 13.
    for (int r = 0; r < 4; ++r) {
        CalculateBlurredSPattern(record, elements[r], 3e-10L, x, pattern);
        for (int c = 0; c < 41; ++c) expected.At(c, r) = static_cast<float>(pattern[static_cast<size_t>(c)]);
    }
    // The pictures are compared because the panel is tested here by what it draws. Size, ranges
    // and values must all agree for them to be equal.
    EXPECT_TRUE(panel->Image2->Picture()->Bitmap()->ToQImage() == MatrixPicture(expected, -1, 1, 1, 14));
    // The counter-check: a matrix with one row fewer has to give another picture, which shows that
    // the comparison above notices a missing element.
    VqFloatMatrix three = expected;
    three.SetSize(41, 3);
    EXPECT_FALSE(panel->Image2->Picture()->Bitmap()->ToQImage() == MatrixPicture(three, -1, 1, 1, 14));
}

TEST_F(TestPanel, LineShapeIsAColumnOfTheMapAndThePositionIsItsPeak)
{
    FillPhaseShifts(14);
    GetCrossElement().PointCount = 40;
    // Distances from 2 to 3 A in steps of 0.5 give three points. The fields are in angstrom and
    // the plot is in nm, so x runs 0.2, 0.25, 0.3.
    panel->LabeledEdit6->SetText("2");
    panel->LabeledEdit7->SetText("3");
    panel->LabeledEdit8->SetText("0.5");
    Run(panel->Button11);
    ASSERT_TRUE(Messages().empty()) << Messages()[0];
    const Wave line = GetWave(panel->Plot1, 0);
    ASSERT_EQ(line.x.size(), 3u);
    EXPECT_NEAR(double(line.x[0]), 0.2, 1e-15);   // nm
    EXPECT_NEAR(double(line.x[2]), 0.3, 1e-15);

    // The map uses the same distance fields for both of its axes, which makes it 3 by 3.
    Run(panel->Button10);
    ASSERT_TRUE(Messages().empty()) << Messages()[0];
    const IgorWave map = ReadIgor(dir.File("vsmap6vs14.itx"));
    ASSERT_EQ(map.columns, 3);
    ASSERT_EQ(map.rows, 3);
    ASSERT_EQ(map.values.size(), 3u);
    // Column 2 is the pair at 3 A, the distance of the line shape.
    for (int k = 0; k < 3; ++k) {
        // The map holds single precision, so the curve's value is rounded the same way before the
        // two are compared.
        const double v = float(line.y[static_cast<size_t>(k)]);
        EXPECT_NEAR(map.values[2][static_cast<size_t>(k)], v, 1e-7 * std::fabs(v)) << k;
    }
    EXPECT_EQ(map.scale,
              "X SetScale/P x 0.2,0.05,\"nm\", wave0; SetScale/P y 0.2,0.05,\"nm\", wave0; SetScale d 0,0,\"\", wave0");

    Run(panel->Button5);
    ASSERT_TRUE(Messages().empty()) << Messages()[0];
    // The label shows the position in metres, while the plotted curve has its axis in nm; hence
    // the factor 1e9 in the last check.
    const long double p = std::stold(panel->Label3->Caption());
    EXPECT_GE(p, 1e-10L);
    EXPECT_LE(p, 5e-10L);
    const Wave shape = GetWave(panel->Plot1, 0);
    ASSERT_GT(shape.x.size(), 10u);
    size_t peak = 0;
    // The strict comparison keeps the first of equal maxima.
    for (size_t i = 0; i < shape.y.size(); ++i)
        if (shape.y[i] > shape.y[peak]) peak = i;
    EXPECT_NEAR(double(shape.x[peak]), double(p * 1e9L), 1e-12);   // nm
}

TEST_F(TestPanel, PositionShiftsPerAnalysingElement)
{
    FillPhaseShifts(83);
    GetCrossElement().PointCount = 20;
    // Elements 1, 21, 41, 61 and 81, so at most five points. Phase shifts are filled in up to 83
    // to cover them.
    panel->LabeledEdit5->SetText("20");
    Run(panel->Button8);
    ASSERT_TRUE(Messages().empty()) << Messages()[0];
    const Wave shifts = GetWave(panel->Plot2, 0);
    ASSERT_GE(shifts.x.size(), 1u);
    ASSERT_LE(shifts.x.size(), 5u);
    for (size_t i = 0; i < shifts.x.size(); ++i) {
        EXPECT_EQ(shifts.x[i], 1.0L + 20 * i);
        // A shift is stored in nm relative to the true distance of 3 A. A shift of -0.15 nm, for
        // example, is a position of 1.5 A.
        const long double p = shifts.y[i] * 1e-9L + 3e-10L;
        // Only the last element may have given a position below 1.6 A; then the loop ended.
        if (i + 1 < shifts.x.size()) {
            EXPECT_GE(p, 1.6e-10L - 1e-20L) << i;
        } else if (shifts.x.size() < 5) {
            // Fewer than five points are right only if the last one fell below 1.6 A; that point
            // is still recorded before the loop stops.
            EXPECT_LT(p, 1.6e-10L);
        }
    }
    EXPECT_TRUE(panel->Button9->Enabled());
}

TEST_F(TestPanel, ShiftMapRowsAndTheFileOfTheRowsDone)
{
    FillPhaseShifts(14);
    GetCrossElement().PointCount = 20;
    Run(panel->Button9);
    ASSERT_TRUE(Messages().empty()) << Messages()[0];
    // The energy and the element step are part of the file name, so runs with other settings go to
    // other files.
    const std::string file = dir.File("shiftmapEk=600stp=4.itx");
    IgorWave map = ReadIgor(file);
    ASSERT_EQ(map.columns, 3);
    ASSERT_EQ(map.rows, 3);
    ASSERT_EQ(map.values.size(), 3u);
    EXPECT_EQ(map.scale,
              "X SetScale/P x 1,4,\"Z1\", wave0; SetScale/P y 1,4,\"Z2\", wave0; SetScale d 0,0,\"\", wave0");
    for (int r = 0; r < 3; ++r) {
        // A row ends after the first position below 1.6 A. The cells after it keep the fill value
        // -0.15 nm, but the cell that ended it holds its computed shift, so the flag is set only
        // after that cell has been checked.
        bool ended = false;
        for (int c = 0; c < 3; ++c) {
            const double v = map.values[static_cast<size_t>(c)][static_cast<size_t>(r)];
            if (ended) {
                EXPECT_FLOAT_EQ(v, -0.15f) << r << "," << c;
                continue;
            }
            EXPECT_NE(float(v), -0.15f) << r << "," << c;
            ended = v * 1e-9 + 3e-10 < 1.6e-10;
        }
    }

    // A later row failing leaves the file with the rows done before it.
    std::filesystem::remove(file);
    vcl::testing::Reset();
    // With an interval of 0 this fires whenever the run serves events. It waits for the file,
    // which was removed above, to appear again, so the first row is complete before the phase
    // shifts are cut to nine elements.
    QTimer breaker;
    QObject::connect(&breaker, &QTimer::timeout, [&] {
        if (std::filesystem::exists(file)) FillPhaseShifts(9);
    });
    breaker.start(0);
    Run(panel->Button9);
    breaker.stop();
    EXPECT_EQ(Messages(), (std::vector<std::string>{"Please calculate again"}));
    map = ReadIgor(file);
    ASSERT_EQ(map.values.size(), 3u);
    // The first row was finished before the failure and holds a computed value; the two rows after
    // it hold only the fill value.
    EXPECT_NE(float(map.values[0][0]), -0.15f);
    for (int r = 1; r < 3; ++r)
        for (int c = 0; c < 3; ++c) EXPECT_FLOAT_EQ(map.values[static_cast<size_t>(c)][static_cast<size_t>(r)], -0.15f);
}

TEST_F(TestPanel, PositionDependenceMapOfThirtyOneDistances)
{
    FillPhaseShifts(14);
    // Few angle points keep the map of 31 by 31 pairs quick to compute.
    GetCrossElement().PointCount = 10;
    Run(panel->Button10);
    ASSERT_TRUE(Messages().empty()) << Messages()[0];
    const IgorWave map = ReadIgor(dir.File("vsmap6vs14.itx"));
    // The default distances run from 0.2 nm in steps of 0.01 nm, so 31 points reach 0.5 nm on both
    // axes.
    EXPECT_EQ(map.columns, 31);
    EXPECT_EQ(map.rows, 31);
    EXPECT_EQ(map.scale,
              "X SetScale/P x 0.2,0.01,\"nm\", wave0; SetScale/P y 0.2,0.01,\"nm\", wave0; SetScale d 0,0,\"\", wave0");
    EXPECT_GT(InkCount(panel->Image2), 500);
}

}  // namespace
