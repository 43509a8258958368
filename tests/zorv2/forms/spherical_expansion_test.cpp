// The spherical-expansion test form on the host model: the two images of the expansion and of
// the source wave over the chosen plane, and the runs it refuses without touching the document.
#include "tests/zorv2/forms/forms_test_support.h"

#include <cmath>
#include <complex>

#include "physics/vq_free_electron.h"
#include "zorv2/forms/MTestSphericalExpansion.h"

using namespace formstest;

namespace {

// The form takes its lengths in angstrom; the wave function is evaluated in metres.
constexpr long double kAngstrom = 1e-10L;

// The cluster has three atoms: the emitter at index 0, a far one at 1 and the nearest neighbour at
// 2, about 2.69 A from the emitter. The neighbour's unequal coordinates 1, 1.5 and 2 make any
// mix-up of axes change the values.
class SphericalExpansion : public FormsTest {
protected:
    void SetUp() override
    {
        FormsTest::SetUp();
        form = FMTestSphericalExpansion;
        // A fatal failure in the set-up makes the test framework skip the test body, so no test
        // goes on with a null form.
        ASSERT_NE(form, nullptr);
        // The emitter at the origin, its nearest neighbour off every axis, a farther atom.
        GetDoc()->GetCluster()->push_back(
            VqAtomCluster{Atom("Cu", 0, 0, 0), Atom("Cu", 3, 3, 3), Atom("Cu", 1.0, 1.5, 2.0)});
        GetDoc()->GetGenFinalState()->GenFinalStateSWave(*GetDoc()->GetFinalState(), {100}, {1});
    }
    // Each accepted run appends one record and a refused run none, so this count tells the two
    // apart.
    size_t Records() const { return GetDoc()->GetScattering()->ListScatteringData.size(); }
    // The argument order differs from the numbering of the fields: Edit1 and Edit3 hold the limits
    // of u, Edit2 and Edit4 those of v, and Edit5 the step for both.
    void Range(const char* umin, const char* umax, const char* vmin, const char* vmax, const char* h)
    {
        form->Edit1->SetText(umin);
        form->Edit3->SetText(umax);
        form->Edit2->SetText(vmin);
        form->Edit4->SetText(vmax);
        form->Edit5->SetText(h);
    }
    // The emitted wave itself at a point of the cluster frame (angstrom).
    std::complex<long double> Source(long double x, long double y, long double z) const
    {
        // Uses the first emitted wave, so the list of final states must not be empty when this is
        // called.
        const VqFinalState& wave = GetDoc()->GetFinalState()->at(0);
        VqFreeElectron e;
        e.SetKineticEnergy(wave.Ek);
        e.CoeffPlus = wave.coeff;
        e.Position = LDoubleMatrix(3);
        // The source sits at the origin, which is where the set-up puts the emitter, so points are
        // given relative to the emitter and not to the neighbour.
        e.Position.SetX(0);
        e.Position.SetY(0);
        e.Position.SetZ(0);
        return e.ValueAtPoint(x * kAngstrom, y * kAngstrom, z * kAngstrom);
    }

    TFMTestSphericalExpansion* form = nullptr;
};

TEST_F(SphericalExpansion, DefaultsGiveTwoWindowsCentredOnTheAtom)
{
    FMMainMenu->SphericalExpansion->Click();
    EXPECT_TRUE(form->Visible());
    EXPECT_EQ(form->ClientWidth(), 321);
    EXPECT_EQ(form->ClientHeight(), 286);
    EXPECT_EQ(Lines(form->Memo1->Lines()),
              (std::vector<std::string>{"Please execute this test program after ",
                                        "\"Crystal structrure Dialog\" and \"Emitted wave Dialog\" are ", "setted."}));
    // No plane is preselected; the next line has to choose one or the run would be refused.
    EXPECT_EQ(form->ComboBox1->ItemIndex(), -1);
    form->ComboBox1->SetItemIndex(0);
    form->Button1->Click();
    // The message is read only when the assertion fails, and then there is at least one, so the
    // index 0 is valid.
    ASSERT_TRUE(Messages().empty()) << Messages()[0];
    const std::vector<int> windows = model.GetWindowList();
    // Must hold before the windows are indexed. The image of the partial waves opens first and
    // that of the source second.
    ASSERT_EQ(windows.size(), 2u);
    EXPECT_EQ(model.GetTitle(windows[0]), "Partial wave function");
    EXPECT_EQ(model.GetTitle(windows[1]), "Source wave function");
    const auto partial = model.GetImage(windows[0]);
    const auto source = model.GetImage(windows[1]);
    // 201 points are 200 steps and the first point. A step of 1 gives 21 points over the same
    // default range, so that range is 20 A long with a step of 0.1 A, and the middle pixel is 100.
    ASSERT_EQ(partial->GetColSize(), 201);
    ASSERT_EQ(partial->GetRowSize(), 201);
    ASSERT_EQ(source->GetColSize(), 201);
    ASSERT_EQ(source->GetRowSize(), 201);
    // The nearest neighbour (1, 1.5, 2) A is the image's centre pixel.
    EXPECT_NEAR(source->At(100, 100), float(Source(1.0L, 1.5L, 2.0L).real()), 1e-6 * std::fabs(source->At(100, 100)));
    EXPECT_EQ(Records(), 1u);
    // Relative names, so the pictures go to the working directory, where they can be looked at
    // after the run.
    model.GetBitmap(windows[0])->SaveToFile("spherical_expansion_partial.png");
    model.GetBitmap(windows[1])->SaveToFile("spherical_expansion_source.png");
}

// An expansion about the atom converges only for points nearer to it than the source is. The
// window's corners are 0.6 times the square root of 2, about 0.85 A, from the atom, well inside
// the 2.69 A to the emitter.
TEST_F(SphericalExpansion, ConvergedExpansionAgreesWithTheSourceNearTheAtom)
{
    // The emitter is 2.7 A away; within 0.6 A of the atom twenty l values have converged.
    Range("-0.6", "0.6", "-0.6", "0.6", "0.1");
    form->Edit6->SetText("20");
    form->ComboBox1->SetItemIndex(1);
    form->Button1->Click();
    ASSERT_TRUE(Messages().empty()) << Messages()[0];
    const std::vector<int> windows = model.GetWindowList();
    ASSERT_EQ(windows.size(), 2u);
    const auto partial = model.GetImage(windows[0]);
    const auto source = model.GetImage(windows[1]);
    // 1.2 A in steps of 0.1 A makes 12 steps and 13 points, with the atom at pixel 6.
    ASSERT_EQ(partial->GetColSize(), 13);
    // The largest source value sets the tolerance for the whole image. A tolerance relative to
    // each pixel would be far too tight where the wave passes through zero.
    float largest = 0;
    for (int j = 0; j < 13; ++j)
        for (int i = 0; i < 13; ++i) largest = std::max(largest, std::fabs(source->At(i, j)));
    // Two images of nothing but zeros would otherwise agree and pass.
    ASSERT_GT(largest, 0);
    // The partial waves are evaluated as 0 at their own origin, the atom's pixel (6, 6).
    EXPECT_EQ(partial->At(6, 6), 0.0f);
    for (int j = 0; j < 13; ++j)
        for (int i = 0; i < 13; ++i)
            if (i != 6 || j != 6) {
                EXPECT_NEAR(partial->At(i, j), source->At(i, j), 0.01 * largest) << i << "," << j;
            }
}

TEST_F(SphericalExpansion, EachPlaneMapsTheGridOntoItsAxes)
{
    struct Case {
        int plane;
        long double (*x)(long double u, long double v);
        long double (*y)(long double u, long double v);
        long double (*z)(long double u, long double v);
    };
    // The planes follow the cyclic order xy, yz, zx. For plane 2 the horizontal u therefore runs
    // along z and the vertical v along x.
    const Case cases[] = {
        {0, [](long double u, long double) { return u; }, [](long double, long double v) { return v; },
         [](long double, long double) { return 0.0L; }},
        {1, [](long double, long double) { return 0.0L; }, [](long double u, long double) { return u; },
         [](long double, long double v) { return v; }},
        {2, [](long double, long double v) { return v; }, [](long double, long double) { return 0.0L; },
         [](long double u, long double) { return u; }},
    };
    // Different lengths for u and v give 2 / 0.5 + 1 = 5 columns and 1 / 0.5 + 1 = 3 rows, so
    // swapped axes show in the image size already.
    Range("-1", "1", "-0.5", "0.5", "0.5");
    form->Edit6->SetText("2");
    for (const Case& k : cases) {
        SCOPED_TRACE(k.plane);
        // Windows stay open from one plane to the next, so each run is judged by the two it adds.
        const size_t before = model.GetWindowList().size();
        form->ComboBox1->SetItemIndex(k.plane);
        form->Button1->Click();
        ASSERT_TRUE(Messages().empty()) << Messages()[0];
        const std::vector<int> windows = model.GetWindowList();
        ASSERT_EQ(windows.size(), before + 2);
        // The source image opens second, so the newest window is the one to compare.
        const auto source = model.GetImage(windows.back());
        ASSERT_EQ(source->GetColSize(), 5);
        ASSERT_EQ(source->GetRowSize(), 3);
        for (int j = 0; j < 3; ++j)
            for (int i = 0; i < 5; ++i) {
                // Pixel (4, 0) has u = 1 and v = -0.5. On plane 2 that is the point (0.5, 1.5, 3)
                // A: v is added to the neighbour's x and u to its z.
                const long double u = -1 + 0.5L * i, v = -0.5L + 0.5L * j;
                const float expected = float(Source(1.0L + k.x(u, v), 1.5L + k.y(u, v), 2.0L + k.z(u, v)).real());
                // The small absolute term keeps the check usable where the expected value is close
                // to zero.
                EXPECT_NEAR(source->At(i, j), expected, 1e-5 * std::fabs(expected) + 1e-12) << i << "," << j;
            }
    }
    EXPECT_EQ(Records(), 3u);
}

TEST_F(SphericalExpansion, CoarseResolutionAndRefusedRunsLeaveTheListAsItWas)
{
    form->ComboBox1->SetItemIndex(2);
    // Step 1 over the default range of 20 A gives 20 steps and 21 points each way.
    form->Edit5->SetText("1");
    form->Edit6->SetText("2");
    form->Button1->Click();
    ASSERT_TRUE(Messages().empty()) << Messages()[0];
    ASSERT_EQ(model.GetWindowList().size(), 2u);
    EXPECT_EQ(model.GetImage(model.GetWindowList()[0])->GetColSize(), 21);
    EXPECT_EQ(model.GetImage(model.GetWindowList()[0])->GetRowSize(), 21);
    // An identical second run is not merged with the first; it appends its own record.
    form->Button1->Click();
    EXPECT_EQ(Records(), 2u);

    struct Case {
        TEdit* edit;
        const char* text;
        const char* message;
    };
    // Indices count from 0, so 1 is already past the only structure and the only wave. For the
    // atom, 0 is the emitter itself and 3 is one past the last of three. The -12 puts the upper
    // limit of u below the lower one.
    const Case cases[] = {
        {form->Edit7, "1", "Index of Structure is out of range"},
        {form->Edit9, "1", "Index of Emitted wave is out of range"},
        {form->Edit8, "0", "Index of Atom is out of range"},
        {form->Edit8, "3", "Index of Atom is out of range"},
        {form->Edit5, "0", "Resolution should be positive"},
        {form->Edit3, "-12", "Image window has no point"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.message);
        vcl::testing::Reset();
        // The old text is put back after each case, so that exactly one field is wrong at a time
        // and the message belongs to it.
        const String old = k.edit->Text();
        k.edit->SetText(k.text);
        form->Button1->Click();
        k.edit->SetText(old);
        EXPECT_EQ(Messages(), (std::vector<std::string>{k.message}));
        EXPECT_EQ(Records(), 2u);
    }
    // A range shorter than half a step beyond the first point still gives one column.
    vcl::testing::Reset();
    // The lower limit is -10 and the step 1, so the range is 0.4 of a step. That rounds to no
    // step, which leaves the first point alone.
    form->Edit3->SetText("-9.6");
    form->Button1->Click();
    ASSERT_TRUE(Messages().empty()) << Messages()[0];
    EXPECT_EQ(model.GetImage(model.GetWindowList().back())->GetColSize(), 1);
    EXPECT_EQ(Records(), 3u);

    vcl::testing::Reset();
    form->ComboBox1->SetItemIndex(-1);
    form->Button1->Click();
    EXPECT_EQ(Messages(), (std::vector<std::string>{"Slice plane is not selected"}));
    form->ComboBox1->SetItemIndex(0);
    // Cleared only after a plane has been chosen again, so that the missing wave is the one reason
    // left to refuse.
    GetDoc()->GetFinalState()->clear();
    vcl::testing::Reset();
    form->Button1->Click();
    EXPECT_EQ(Messages(), (std::vector<std::string>{"Emitted wave is not defined"}));
    EXPECT_EQ(Records(), 3u);
    // Three accepted runs with two windows each; none of the refused runs has opened one.
    EXPECT_EQ(model.GetWindowList().size(), 6u);
}

}  // namespace
