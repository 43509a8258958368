// The atomic potential calculation: one atom's models, the superposed curve, the run under the
// single-calculation control and the potential file.
#include "zorv2/engine/VqDocCalcPotential.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "tests/common/vq_test_errors.h"
#include <gtest/gtest.h>

#include "engine_test_files.h"
#include "physics/vq_thomas_fermi.h"
#include "platform/vcl/Forms.h"
#include "vq_lib/vq_lib_string.h"
#include "zorv2/engine/MDlgSThCalc.h"
#include "zorv2/engine/VqDoc.h"

namespace {

// Makes a neutral atom; the coordinates are in metres, so 2.5e-10 stands for 2.5 Å.
VqAtomPosition Atom(const std::string& symbol, long double x, long double y, long double z)
{
    VqAtomPosition a;
    LDoubleMatrix p(3);
    p.SetX(x);
    p.SetY(y);
    p.SetZ(z);
    a.SetPosition(p);
    a.atom = symbol;
    a.name = symbol;
    a.valency = 0;
    return a;
}

LDoubleMatrix Vector(long double x, long double y, long double z)
{
    LDoubleMatrix v(3);
    v.SetX(x);
    v.SetY(y);
    v.SetZ(z);
    return v;
}

std::string Message(const std::function<void()>& f) { return vqtest::LogicErrorText(f, "(no exception)"); }

// Polls until done() holds, handling window messages meanwhile, because the main thread must stay
// responsive to the running calculation. The 30 second limit turns a hang into a failed
// expectation.
bool WaitFor(const std::function<bool()>& done)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) return false;
        Application->ProcessMessages();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Counts the Finish calls, so that a run which reports its end twice, or not at all, is noticed.
class NullCallBack : public VqSThCallBack {
public:
    void Update() override {}
    void Finish() override { ++finishes; }
    int finishes = 0;
};

// The potential form's sequence: set up the document's part, then run under the control.
VqSThOutcome RunUnderControl(VqSThCalcPot& calc, const std::function<void()>& whileRunning = {})
{
    TForm owner(nullptr);
    NullCallBack callback;
    VqSThControl* control = GetSThControl();
    CheckCalcNotRunning(control);
    // The control is shared by all runs, so it is cleared before this run's calculation, callback
    // and owner are set. It keeps pointers to them, two of which are locals here, so the function
    // must not return before the run has ended.
    control->Clear();
    control->SetSThCalc(&calc);
    control->SetCallBack(&callback);
    control->SetOwner(&owner);
    control->Start();
    // With the timer off, the end of the run is handled just once, by the direct call to
    // Timer1Timer below and not at some moment during the wait.
    FMDlgSThCalc->Timer1->SetEnabled(false);
    // Lets a test act on the calculation between its start and the wait for its end.
    if (whileRunning) whileRunning();
    EXPECT_TRUE(WaitFor([&] { return control->IsFinished(); }));
    FMDlgSThCalc->Timer1Timer(nullptr);
    EXPECT_EQ(callback.finishes, 1);
    return control->GetOutcome();
}

}  // namespace

TEST(AtomPotential, ModelsAndTheirFailures)
{
    VqAtomPotential p;
    EXPECT_EQ(p.GetType(), -1);
    EXPECT_FALSE(p.IsPrepared());
    // Asking an unprepared atom for a value is an error of its own, separate from the missing
    // type.
    EXPECT_EQ(Message([&] { p.GetPotential(1e-10L); }), "ERROR");
    p.SetName("Cu");
    EXPECT_EQ(Message([&] { p.Prepare(); }), "ERROR");
    // Prepare marks the atom first, so a failed one answers with the type's message.
    EXPECT_TRUE(p.IsPrepared());
    EXPECT_EQ(Message([&] { p.GetPotential(1e-10L); }), "Potential Type is not selected.");

    // Tries the models at the ends of their ranges. Type 0 has STO parameters for Xe but not for
    // Cs, the next element; type 1 takes U; type 2 has numerical data for H and Bi but not for Po,
    // which follows Bi.
    struct Case {
        const char* element;
        int type;
        const char* failure;  // null: prepares
    } cases[] = {
        {"Xe", 0, nullptr},
        {"Cs", 0, "STO parameter is not defined at this atomic number"},
        {"U", 1, nullptr},
        {"H", 2, nullptr},
        {"Bi", 2, nullptr},
        {"Po", 2, "Numerical potential is not defined at this atomic number"},
        {"U", 2, "Numerical potential is not defined at this atomic number"},
    };
    for (const Case& c : cases) {
        VqAtomPotential a;
        a.SetName(c.element);
        a.SetType(c.type);
        if (c.failure) {
            EXPECT_EQ(Message([&] { a.Prepare(); }), c.failure) << c.element;
        } else {
            ASSERT_NO_THROW(a.Prepare()) << c.element;
            // Half an ångström from the nucleus the potential must be attractive, so negative.
            const long double v = a.GetPotential(5e-11L);
            EXPECT_LT(v, 0.0L) << c.element;
            EXPECT_TRUE(std::isfinite(v)) << c.element;
        }
    }
}

TEST(CalcPotential, ThomasFermiAtomAgainstReferenceScreening)
{
    // φ(0.1) = 0.8816970, φ(1) = 0.4240081, φ(10) = 0.0243143; b = 0.8853413770 a0 / Z^(1/3).
    const long double Z = 29, a0 = 5.29177249e-11L;
    // The Thomas-Fermi length for copper, about 1.52e-11 m; the reference arguments x are radii in
    // this unit.
    const long double b = 0.8853413770L * a0 / std::cbrt(Z);
    VqAtomCluster cluster{Atom("Cu", 0, 0, 0)};
    VqDocCalcPotential calc;
    // The last argument selects the model, here 1 for Thomas-Fermi. The direction is along z while
    // the points below lie on y, since PotentialAt takes any point.
    calc.Setup(1e-16L, 0.01L, Vector(0, 0, 1), cluster, 1);
    const struct {
        long double x, phi;
    } reference[] = {{0.1L, 0.8816970L}, {1.0L, 0.4240081L}, {10.0L, 0.0243143L}};
    for (const auto& ref : reference) {
        const long double r = ref.x * b;
        // The potential of the bare nucleus in eV. Dividing by it leaves the screening function:
        // at x = 1 the atom's potential must be 0.424 of this value.
        const long double coulomb = (-Z * 2.307079576581034e-28L / r) * 6.241506363094028e18L;
        const long double v = calc.PotentialAt(calc.cluster, Vector(0, r, 0));
        // The reference values carry 7 decimals.
        EXPECT_NEAR(static_cast<double>(v / coulomb), static_cast<double>(ref.phi), 6e-8)
            << "x = " << static_cast<double>(ref.x);
    }
}

TEST(CalcPotential, TwoAtomCurveEndsAtTheLastPointBeforeHalfTheDistance)
{
    // Two copper atoms 2.5 Å apart along (1, 1, 0); the direction is given unnormalised.
    const long double d = 2.5e-10L, s = d / std::sqrt(2.0L);
    VqAtomCluster cluster{Atom("Cu", 0, 0, 0), Atom("Cu", s, s, 0)};
    const long double r0 = 1e-16L, step = 0.01L;
    VqDocCalcPotential calc;
    calc.Setup(r0, step, Vector(3, 3, 0), cluster, 1);
    // (3, 3, 0) has to come out with length 1, otherwise the radii along the line would be
    // stretched.
    EXPECT_NEAR(static_cast<double>(Norm(calc.direction)), 1.0, 1e-18);
    calc.IterateUntilConverged();

    // Independently: the superposed Thomas-Fermi potential at the grid points, up to its first
    // fall.
    VqThomasFermi tf;
    tf.SetAtomicNumber(29);
    // The line runs straight through the second atom, so a point at r from the first is d - r from
    // the other.
    auto sum = [&](long double r) { return tf.PotentialEV(r) + tf.PotentialEV(d - r); };
    // Counts on while the sum does not fall. The maximum lies halfway, at 1.25e-10 m, and
    // ln(1.25e-10 / 1e-16) is about 14.04, so it takes some 1404 steps of 0.01 to get there.
    int fall = 1;
    while (!(sum(std::exp(std::log(r0) + step * fall)) < sum(std::exp(std::log(r0) + step * (fall - 1))))) ++fall;
    ASSERT_EQ(calc.GetPointCount(), fall);  // points 0 .. fall - 1
    // The columns that the potential form copies into its curve.
    const std::vector<long double> r = calc.GetR(), lnR = calc.GetLnR(), V = calc.GetV();
    ASSERT_EQ(r.size(), static_cast<size_t>(fall));
    ASSERT_EQ(lnR.size(), r.size());
    ASSERT_EQ(V.size(), r.size());
    for (int k = 0; k < fall; ++k) {
        EXPECT_EQ(r[k], calc.GetPoint(k).r);
        EXPECT_EQ(lnR[k], calc.GetPoint(k).lnR);
        EXPECT_EQ(V[k], calc.GetPoint(k).V);
    }
    const VqPointPotential& last = calc.GetPoint(fall - 1);
    // The finished curve is shifted so that its last point is 0; the expected values below
    // therefore subtract the sum at the last radius.
    EXPECT_EQ(last.V, 0.0L);
    EXPECT_LT(std::fabs(last.lnR - std::log(d / 2)), step);
    const long double vLast = sum(last.r);
    for (int k = 0; k < calc.GetPointCount(); ++k) {
        const VqPointPotential& p = calc.GetPoint(k);
        EXPECT_NEAR(static_cast<double>(p.r), static_cast<double>(std::exp(std::log(r0) + step * k)), 1e-30);
        // The tolerance follows the unshifted sum, because near r0 the values are hundreds of
        // millions of eV and the rounding error grows with them.
        EXPECT_NEAR(static_cast<double>(p.V), static_cast<double>(sum(p.r) - vLast),
                    1e-12 * std::fabs(static_cast<double>(sum(p.r))) + 1e-12);
        if (k > 0) {
            // Up to the maximum the curve may only rise.
            EXPECT_GE(p.V, calc.GetPoint(k - 1).V);
        }
    }
}

TEST(CalcPotential, SetupRefusesZeroDirectionAndPointsCheckTheirAtoms)
{
    VqDocCalcPotential calc;
    VqAtomCluster cluster{Atom("Cu", 0, 0, 0), Atom("Cu", 2.5e-10L, 0, 0)};
    calc.Setup(1e-16L, 0.01L, Vector(1, 0, 0), cluster, 1);
    // Calculates one point, so that a refused Setup which had already cleared the curve would show
    // as a count of 0.
    calc.Step();
    EXPECT_EQ(Message([&] { calc.Setup(1e-16L, 0.01L, Vector(0, 0, 0), cluster, 1); }), "Direction vector is zero");
    EXPECT_EQ(calc.GetPointCount(), 1);  // nothing changed
    // A line that does not go outward from a radius would never end.
    const long double nan = std::nanl("");
    // Zero, negative and NaN are tried for both numbers. NaN needs a check that asks for a
    // positive value, since it is not <= 0 either.
    struct Bad {
        long double r0, step;
        const char* message;
    } bad[] = {{0, 0.01L, "Start radius is not positive"},     {-1e-16L, 0.01L, "Start radius is not positive"},
               {nan, 0.01L, "Start radius is not positive"},   {1e-16L, 0, "Step of ln r is not positive"},
               {1e-16L, -0.01L, "Step of ln r is not positive"}, {1e-16L, nan, "Step of ln r is not positive"}};
    for (const Bad& b : bad) {
        EXPECT_EQ(Message([&] { calc.Setup(b.r0, b.step, Vector(1, 0, 0), cluster, 1); }), b.message);
        EXPECT_EQ(calc.GetPointCount(), 1);
        // The start radius of the accepted Setup must survive as well as its point.
        EXPECT_EQ(calc.r0, 1e-16L);
    }

    // An atom 100 Å away: the first step fails.
    VqAtomCluster far{Atom("Cu", 0, 0, 0), Atom("Cu", 0, 1e-8L, 0)};
    // Setup accepts the distant atom; the distance is checked when a point is calculated.
    calc.Setup(1e-16L, 0.01L, Vector(1, 0, 0), far, 1);
    EXPECT_EQ(Message([&] { calc.Step(); }), "err");

    // A first point within 1e-18 m of an atom: V = 0.
    calc.Setup(1e-19L, 0.01L, Vector(1, 0, 0), cluster, 1);
    calc.Step();
    EXPECT_EQ(calc.GetPoint(0).V, 0.0L);
    // The radius is obtained from its logarithm, so it is compared with the exponential of ln r0
    // and not with 1e-19 itself, which may differ in the last digits.
    EXPECT_EQ(calc.GetPoint(0).r, std::exp(std::log(1e-19L)));

    // A lone atom never falls: the line passes 1e-9 m.
    VqAtomCluster lone{Atom("Cu", 0, 0, 0)};
    // From 1e-16 m to 1e-9 m is ln(1e7), about 16.1, so the limit is reached after roughly 1610
    // steps.
    calc.Setup(1e-16L, 0.01L, Vector(1, 0, 0), lone, 1);
    EXPECT_EQ(Message([&] { calc.IterateUntilConverged(); }), "MUFFINTIN POTENTIAL IS TOO LARGE");

    // A position that is not a number (no reader lets one in) ends the curve at once.
    VqAtomCluster broken = cluster;
    // With NaN in a coordinate each comparison is false, so waiting for the curve to fall would
    // never end it; a check of its own has to.
    broken[1].position.SetY(nan);
    calc.Setup(1e-16L, 0.01L, Vector(1, 0, 0), broken, 1);
    EXPECT_EQ(Message([&] { calc.IterateUntilConverged(); }), "ERROR: potential is not finite");
    EXPECT_EQ(calc.GetPointCount(), 1);

    EXPECT_EQ(Message([&] { calc.Exchange("/nonexistent/x.xml_pot", "r"); }), "Err");
}

TEST(CalcPotential, RunWritesThePotentialFileThatLoadsBack)
{
    EngineTestDir dir;
    const std::string file = dir.File("cu.xml_pot");
    // The calculation object is given just a file name and takes its input from the shared
    // document, so the part is set up there before the run.
    VqDocCalcPotential* part = GetDoc()->GetCalcPotential();
    // The second copper atom lies on the line along z, the oxygen atom to the side of it; both add
    // to the potential.
    VqAtomCluster cluster{Atom("Cu", 0, 0, 0), Atom("Cu", 0, 0, 2.55e-10L), Atom("O", 1.8e-10L, 0, 0)};
    part->SetMaterial("Cu2O");
    part->SetAtom("Cu");
    part->Setup(1e-16L, 0.01L, Vector(0, 0, 1), cluster, 2);
    VqSThCalcPot calc;
    calc.SetFileName(file);
    const VqSThOutcome outcome = RunUnderControl(calc);
    ASSERT_EQ(outcome.kind, VqSThOutcome::Finished) << outcome.message;
    ASSERT_TRUE(std::filesystem::exists(file));
    EXPECT_GT(calc.GetCount(), 100);
    EXPECT_EQ(part->GetPoint(part->GetPointCount() - 1).V, 0.0L);
    const std::string text = EngineTestDir::Read(file);
    EXPECT_NE(text.find("<material>Cu2O</material>"), std::string::npos);
    EXPECT_NE(text.find("<atom>Cu</atom>"), std::string::npos);

    VqAPotential potential;
    potential.name = "Cu";
    potential.fileName = file;
    LoadPotentialFile(potential, file);
    ASSERT_EQ(potential.GetSize(), part->GetPointCount());
    // The file holds eight significant digits, so the expected numbers take the same way through
    // text before they are compared exactly.
    auto eight = [](long double v) { return StringToLongDouble(LongDoubleToString(v)); };
    for (int k = 0; k < potential.GetSize(); ++k) {
        EXPECT_EQ(potential.r[k], eight(part->GetPoint(k).r));
        EXPECT_EQ(potential.lnR[k], eight(part->GetPoint(k).lnR));
        EXPECT_EQ(potential.V[k], eight(part->GetPoint(k).V));
    }
    EXPECT_EQ(potential.name, "Cu");
    // Loading leaves the ready mark unset although the spline can already be evaluated.
    EXPECT_FALSE(potential.ready);
    // The spline is ready for the solver (r and ln r travel with 8 digits each, so r·V / e^x
    // agrees with V to about that).
    EXPECT_EQ(potential.ValueAt(potential.GetLastLnR()), 0.0L);
    EXPECT_NEAR(static_cast<double>(potential.ValueAt(potential.lnR[10]) / potential.V[10]), 1.0, 1e-6);
}

TEST(CalcPotential, CancelledRunLeavesNoFile)
{
    EngineTestDir dir;
    const std::string file = dir.File("cancelled.xml_pot");
    VqDocCalcPotential* part = GetDoc()->GetCalcPotential();
    // Fine steps: about 1.4 million of them before the maximum, so the run is stopped midway.
    VqAtomCluster cluster{Atom("Cu", 0, 0, 0), Atom("Cu", 2.5e-10L, 0, 0)};
    part->Setup(1e-16L, 1e-5L, Vector(1, 0, 0), cluster, 1);
    VqSThCalcPot calc;
    calc.SetFileName(file);
    const VqSThOutcome outcome = RunUnderControl(calc, [&] {
        // Waits for 1000 points, so that Terminate meets a calculation that is really under way.
        // If the wait fails, the lambda returns without cancelling.
        ASSERT_TRUE(WaitFor([&] { return calc.GetCount() >= 1000; }));
        GetSThControl()->Terminate();
    });
    EXPECT_EQ(outcome.kind, VqSThOutcome::Cancelled);
    EXPECT_FALSE(std::filesystem::exists(file));
    // The points so far stay, unshifted.
    ASSERT_GE(part->GetPointCount(), 1000);
    EXPECT_LT(part->GetPointCount(), 1000000);
    // A completed curve would end in 0. The last value is still negative because the shift belongs
    // to the end of a full run.
    EXPECT_LT(part->GetPoint(part->GetPointCount() - 1).V, 0.0L);
}

TEST(CalcPotential, FailedRunIsReportedAndWritesNoFile)
{
    EngineTestDir dir;
    const std::string file = dir.File("failed.xml_pot");
    // A lone atom makes the calculation throw; under the control the exception must turn into a
    // Failed outcome with the same message and must not leave the run.
    VqAtomCluster lone{Atom("Cu", 0, 0, 0)};
    GetDoc()->GetCalcPotential()->Setup(1e-16L, 0.01L, Vector(1, 0, 0), lone, 1);
    VqSThCalcPot calc;
    calc.SetFileName(file);
    const VqSThOutcome outcome = RunUnderControl(calc);
    EXPECT_EQ(outcome.kind, VqSThOutcome::Failed);
    EXPECT_EQ(outcome.message, "MUFFINTIN POTENTIAL IS TOO LARGE");
    EXPECT_FALSE(std::filesystem::exists(file));
}

TEST(LoadPotentialFile, RefusesOtherFilesAndShortCurvesAndRebuildsTheSpline)
{
    EngineTestDir dir;
    const std::string other = dir.Write("other.xml", "<zorv_emitter_file><data></data></zorv_emitter_file>");
    // A single point leaves no interval for a spline to cover.
    const std::string one = dir.Write("one.xml_pot",
                                      "<zorv_potential_file><data><i><r>1e-12</r><ln_r>-27.631021</ln_r>"
                                      "<V>-5</V></i></data></zorv_potential_file>");
    const std::string two = dir.Write("two.xml_pot",
                                      "<zorv_potential_file><data>"
                                      "<i><r>1e-12</r><ln_r>-27.631021</ln_r><V>-8</V></i>"
                                      "<i><r>2e-12</r><ln_r>-26.937874</ln_r><V>0</V></i>"
                                      "</data></zorv_potential_file>");
    VqAPotential p;
    p.name = "Fe";
    p.r = {1e-13L, 1e-12L, 1e-11L};
    p.lnR = {std::log(1e-13L), std::log(1e-12L), std::log(1e-11L)};
    p.V = {-100, -10, -1};
    // The spline is prepared first, so the comparison with the copy covers it as well as the
    // points when a file is refused.
    p.PrepareSpline();
    const VqAPotential before = p;

    EXPECT_EQ(Message([&] { LoadPotentialFile(p, other); }), "This is not zorv potenital file");
    EXPECT_THROW(LoadPotentialFile(p, one), std::logic_error);
    EXPECT_EQ(p.V, before.V);
    EXPECT_EQ(p.rV2, before.rV2);

    LoadPotentialFile(p, two);
    ASSERT_EQ(p.GetSize(), 2);
    // The file names no atom, and the name set before loading stays.
    EXPECT_EQ(p.name, "Fe");
    // The spline follows the new points: r·V is linear in ln r between the two.
    const long double x = (p.lnR[0] + p.lnR[1]) / 2;
    // r·V is -8e-12 at the first point and 0 at the second, so halfway in ln r it must be -4e-12.
    // Multiplying ValueAt by e^x, which is r, brings r·V back.
    EXPECT_NEAR(static_cast<double>(p.ValueAt(x) * std::exp(x)), -8e-12 / 2, 1e-24);
}
