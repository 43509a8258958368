// What the forms rely on of the pattern documents and the pattern matrix: the setters under the
// forms' names, the host calls of the energy series in their order, the nano pattern's phase
// factors, the reference maps and the radial corrections against hand-computed values.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <complex>
#include <functional>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "physics/Hologramthermalfactor.h"
#include "host/host_model.h"
#include "host/host_proxy.h"
#include "tests/zorv2/engine/pattern_fixtures.h"
#include "zorv2/engine/VqDoc.h"
#include "zorv2/engine/VqDocPattern.h"
#include "zorv2/engine/VqDocPatternEnergyDependence.h"
#include "zorv2/engine/VqDocPatternNano.h"
#include "zorv2/engine/VqDocPatternOneDimensional.h"
#include "zorv2/engine/VqDocScatteringPatternMatrix.h"

using namespace pattern_test;

namespace {

using Complex = std::complex<long double>;

// Checks setters, energy series, nano pattern and pattern matrix against values computed in the
// tests themselves. Message turns a thrown std::exception into its text and returns an empty
// string when nothing is thrown, so comparing with an expected text also fails if the call
// succeeds. RecordingHost logs host calls and passes them on, which lets a series run normally
// while its call order is captured. Scattering entries come from MakeEntry, except in the damping
// test, which places its final state in the document behind GetDoc() and clears it again. In the
// pattern tests the settings come first, then MakeScreen, then Calculate.
std::string Message(const std::function<void()>& f)
{
    try {
        f();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "";
}

// ---- Setters under the forms' names --------------------------------------------------------

TEST(PatternFormSetters, StoreWhatThePatternSettersStore)
{
    VqDocPattern_AzimuthalEquidistant ae;
    ae.SetInterferenceType(1);
    ae.SetReferencePhase(33.0L);
    ae.SetScreenDirection(1.0L, 2.0L, 3.0L);
    ae.SetClusterSizeLimit(7e-10L);
    ae.SetUseMeanFreePathDistance(true);
    ae.SetUseMeanFreePathSurface(true);
    ae.SetConvolutionResolution(4.5L);
    ae.SetDegreePerPixel(0.5L);
    EXPECT_EQ(ae.PatternType, 1);
    EXPECT_EQ(ae.EmitterPhase, 33.0L);
    EXPECT_EQ(ae.Alpha, 1.0L);
    EXPECT_EQ(ae.Beta, 2.0L);
    EXPECT_EQ(ae.Gamma, 3.0L);
    EXPECT_EQ(ae.OuterRadius, 7e-10L);
    EXPECT_TRUE(ae.DampScattered);
    EXPECT_TRUE(ae.EscapeWeighting);
    EXPECT_EQ(ae.ConvolutionSigma, 4.5L);
    EXPECT_EQ(ae.Step_deg, 0.5L);
    EXPECT_EQ(ae.InnerRadius, 0.0L);  // no setter: stays 0

    VqDocPattern_EquidistantCylindrical ec;
    ec.SetDegreePerPixel(2.0L);
    ec.MakeScreen();
    EXPECT_EQ(ec.SphereMap.layers[0].GetColSize(), 180);  // 360 / 2
    EXPECT_EQ(ec.SphereMap.layers[0].GetRowSize(), 91);   // 180 / 2 + 1

    VqDocPattern_Kelvo kelvo;
    EXPECT_EQ(kelvo.MaxAngle_deg, 60.0L);
    kelvo.SetMaxAngle(45.0L);
    kelvo.SetPixelSize(33);
    EXPECT_EQ(kelvo.MaxAngle_deg, 45.0L);
    EXPECT_EQ(kelvo.ImageSize, 33);
    VqDocPattern_StereoProjection stereo;
    EXPECT_EQ(stereo.MaxAngle_deg, 90.0L);
    stereo.SetMaxAngle(120.0L);
    stereo.SetPixelSize(21);
    EXPECT_EQ(stereo.MaxAngle_deg, 120.0L);
    EXPECT_EQ(stereo.ImageSize, 21);
    VqDocPattern_Orthographic ortho;
    ortho.SetPixelSize(100);
    ortho.MakeScreen();
    EXPECT_EQ(ortho.SphereMap.layers[0].GetColSize(), 100);
    // A corner pixel lies outside the projection: no direction, no weight.
    EXPECT_EQ(ortho.SphereMap.weight.At(0, 0), 0.0L);
    EXPECT_EQ(ortho.SphereMap.dirZ.At(0, 0), 0.0L);

    VqDocPattern_OneDimensional line;
    line.SetStep(1.0L);
    line.SetPhi(90.0L);  // the form's phi field is the largest angle of the arc
    line.SetRemoveI0(true);
    EXPECT_EQ(line.MaxAngle, 90.0L);
    EXPECT_TRUE(line.Difference);
    line.MakeScreen();
    // Steps of 1 up to 90 give 91 angles counting both ends, and the list is one longer than that.
    EXPECT_EQ(line.AngleList.GetVectorSize(), 92);

    VqDocPatternNano nano;
    nano.SetDisplay(2);
    nano.SetResolution(2e-11L);
    nano.SetRemoveI0(true);
    nano.SetTestPhaseFactor(true);
    EXPECT_EQ(nano.OutputKind, 2);
    EXPECT_EQ(nano.Step, 2e-11L);
    EXPECT_TRUE(nano.RemoveDirectWave);
    EXPECT_TRUE(nano.TestKernel);

    VqDocScatteringPatternMatrix pm;
    VqDocScattering scattering;
    VqDocScatteringPhaseShift phaseShifts;
    pm.SetCheckList({false, true});
    pm.SetPatternMask(3);
    pm.SetPatternMaskDual(2);
    // The addresses are kept, not copies, as the pointer comparisons below show; both objects must
    // therefore stay alive for as long as the matrix calculates with them.
    pm.SetParts(&scattering, &phaseShifts);
    EXPECT_EQ(pm.PhaseShiftFlags, (std::vector<bool>{false, true}));
    EXPECT_EQ(pm.MaskType, 3);
    EXPECT_EQ(pm.DualMaskType, 2);
    EXPECT_EQ(pm.ScatteringPart, &scattering);
    EXPECT_EQ(pm.PhaseShiftPart, &phaseShifts);
    EXPECT_EQ(VqDocScatteringPatternMatrix::TypeFromIndex(6), 6);
    // The index is checked at both ends: -1 is refused here and 8 by the dual variant below, both
    // with the same text.
    EXPECT_EQ(Message([] { VqDocScatteringPatternMatrix::TypeFromIndex(-1); }), "Undefined type");
    EXPECT_EQ(Message([] { VqDocScatteringPatternMatrix::DualTypeFromIndex(8); }), "Undefined type");
    // Before a reference pattern is set and a mask applied, the two maps are empty matrices and
    // not an error.
    EXPECT_EQ(pm.GetReduceMap().GetCount(), 0);
    EXPECT_EQ(pm.GetConjMap().GetCount(), 0);
}

// ---- Energy series: the host calls of every frame ------------------------------------------

class RecordingHost : public HostProxy {
public:
    using HostProxy::HostProxy;
    // Every override logs before it forwards, so the list keeps the order in which the calls
    // arrive, and the model behind the proxy still receives each frame.
    bool SelectWindow(int window) override
    {
        calls.push_back("SelectWindow " + std::to_string(window));
        return HostProxy::SelectWindow(window);
    }
    void SetFrameIndex(int frame) override
    {
        calls.push_back("SetFrameIndex " + std::to_string(frame));
        HostProxy::SetFrameIndex(frame);
    }
    void SetFrameImage(const VqFloatMatrix* image) override
    {
        // The size is read through the pointer before forwarding, so a null image is not accepted
        // here.
        calls.push_back("SetFrameImage " + std::to_string(image->GetColSize()) + "x" +
                        std::to_string(image->GetRowSize()));
        HostProxy::SetFrameImage(image);
    }
    void SetFrameValue(const VqFloatMatrix* value) override
    {
        // The count comes first, then the first element, so the matrix must hold at least one
        // value. std::to_string prints a double with six decimals, hence 450.000000 in the
        // expected list.
        calls.push_back("SetFrameValue " + std::to_string(value->GetCount()) + " " +
                        std::to_string(static_cast<double>(value->GetData()[0])));
        HostProxy::SetFrameValue(value);
    }
    void SetFrameFileName(const char* name) override
    {
        calls.push_back(std::string("SetFrameFileName ") + name);
        HostProxy::SetFrameFileName(name);
    }
    void FinishFrame() override
    {
        calls.push_back("FinishFrame");
        HostProxy::FinishFrame();
    }
    void UpdateSeries() override
    {
        calls.push_back("UpdateSeries");
        HostProxy::UpdateSeries();
    }
    std::vector<std::string> calls;
};

TEST(EnergySeriesHostCalls, EveryFrameInTheOrderOfTheCalls)
{
    HostModel model;
    RecordingHost host(model);
    const int series = model.NewSeriesWindow("");
    VqDocScattering s;
    // Energies come in equal pairs: four entries make two frames, since entries of the same energy
    // are combined into one.
    for (long double e : {450.0L, 450.0L, 512.5L, 512.5L})
        s.ListScatteringData.push_back(MakeEntry(e, {{0, 0, 2.5e-10L}}));
    VqDocPattern_AzimuthalEquidistant_EnergyDependence p;
    // A step of 30 degrees gives 90 / 30 = 3 pixels on either side of the centre, so 2 * 3 + 1 = 7
    // in each direction.
    p.SetDegreePerPixel(30.0L);
    p.SetSelection({true, true});
    p.SetSeriesWindow(&host, series);
    p.SetBaseFileName("/data/cu.run.xml");
    p.MakeScreen();
    VqNotifyTerminateDummy cancel;
    p.Calculate(cancel, s);
    const std::string w = std::to_string(series);
    // Each frame repeats the whole sequence, starting with the window selection. The energy goes
    // in front of the last extension, so cu.run.xml becomes cu.run_450.xml, and decimals appear
    // just where needed: 450 but 512.5.
    const std::vector<std::string> expected = {
        "SelectWindow " + w, "SetFrameIndex 0", "SetFrameImage 7x7", "SetFrameValue 1 450.000000",
        "SetFrameFileName /data/cu.run_450.xml", "FinishFrame", "UpdateSeries",
        "SelectWindow " + w, "SetFrameIndex 1", "SetFrameImage 7x7", "SetFrameValue 1 512.500000",
        "SetFrameFileName /data/cu.run_512.5.xml", "FinishFrame", "UpdateSeries"};
    EXPECT_EQ(host.calls, expected);

    // Without a host nothing is computed or written.
    VqDocPattern_AzimuthalEquidistant_EnergyDependence orphan;
    orphan.SetSelection({true});
    orphan.SetBaseFileName("run");
    orphan.MakeScreen();
    EXPECT_EQ(Message([&] { orphan.Calculate(cancel, s); }), "Series window is not defined");
}

TEST(EnergySeriesHostCalls, CancelLeavesTheFramesWrittenSoFar)
{
    HostModel model;
    HostProxy host(model);
    const int series = model.NewSeriesWindow("");
    VqDocScattering s;
    // No scatterers are given, so each entry holds the emitter's direct wave alone; the test needs
    // the count of pixels, not their values.
    for (long double e : {450.0L, 460.0L, 470.0L}) s.ListScatteringData.push_back(MakeEntry(e, {}));
    VqDocPattern_AzimuthalEquidistant_EnergyDependence p;
    p.SetDegreePerPixel(45.0L);
    p.SetSelection({true});
    p.SetSeriesWindow(&host, series);
    p.SetBaseFileName("run");
    p.MakeScreen();
    // One frame of 5 x 5 pixels asks once per block and once per pixel: stop in the second.
    struct StopAfter : VqNotifyTerminate {
        // The first 30 asks return false and the 31st returns true, as left then falls to -1.
        // Frame one has 25 pixels, which leaves 5 asks for its blocks, and the rest cannot cover
        // the 25 pixels of frame two. The counter is atomic so that asks from several threads are
        // each counted once.
        std::atomic<int> left{30};
        bool IsTerminated() override { return --left < 0; }
    } cancel;
    p.Calculate(cancel, s);
    // The interrupted second frame is not stored, so a cancelled series holds complete frames
    // only.
    EXPECT_EQ(model.GetFrameCount(series), 1);
    // A base name without an extension gets .xml after the energy.
    EXPECT_EQ(model.GetFileName(series, 0), "run_450.xml");
}

// ---- Nano pattern: phase factors and the screen -------------------------------------------

TEST(NanoPatternPhase, PhaseAngleAndTimeTurnTheField)
{
    VqDocScattering s;
    s.ListScatteringData.push_back(MakeEntry(300.0L, {{0, 0, 2.5e-10L}}, 0.05L, 4, 2.0L));
    // The expected field is taken from the same wave set that the entry carries, so the test
    // isolates the phase factors, the ratio and the placing of the points.
    const VqVectorFreeElectron& W = s.ListScatteringData[0].NextListScatterer;
    const long double e = 1.60217733e-19L, inverseHbar = 9.482513906126765e33L;
    // The angular frequency is the energy in joules over h-bar: 300 eV gives about 4.558e17 rad/s,
    // so 1e-18 s turns the field by about 0.456 rad, or 26 degrees.
    const long double omega = 300.0L * e * inverseHbar;
    struct Case {
        long double phase_deg, t_s;
        int kind;
    };
    // The cases take phase alone, time alone and both together, with real and imaginary output. In
    // the last one the turns add up: 45 degrees plus about 52 degrees for 2e-18 s.
    const Case cases[] = {{0, 0, 0}, {90, 0, 0}, {30, 0, 1}, {0, 1e-18L, 0}, {45, 2e-18L, 1}};
    VqNotifyTerminateDummy cancel;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.phase_deg);
        VqDocPatternNano p;
        // The arguments are the lower x and y, then the upper x and y: here x runs from 1e-10 to
        // 2e-10 and y from -1e-10 to 0. Unequal starts would reveal swapped axes.
        p.SetRegion(1e-10L, -1e-10L, 2e-10L, 0.0L);
        p.SetStep(1e-10L);
        p.SetPhase(k.phase_deg);
        p.SetPhaseTime(k.t_s);
        p.SetOutputKind(k.kind);
        p.SetSelection({true});
        p.MakeScreen();
        p.Calculate(cancel, s);
        const long double a = k.phase_deg * kPi / 180.0L;
        // psi e^(-i a) e^(-i omega t), times the entry's ratio 2.
        const Complex turn = std::polar(1.0L, -a) * std::polar(1.0L, -omega * k.t_s);
        // With an empty screen the loops below would pass without comparing anything.
        ASSERT_GE(p.GetColCount(), 1);
        ASSERT_GE(p.GetRowCount(), 1);
        for (int ci = 0; ci < p.GetColCount(); ++ci)
            for (int ri = 0; ri < p.GetRowCount(); ++ri) {
                // Column ci and row ri are counted from the lower corner of the region in steps of
                // 1e-10, in the plane z = 0.
                const Complex psi =
                    W.ValueAtPoint(1e-10L + 1e-10L * ci, -1e-10L + 1e-10L * ri, 0) * turn;
                // Kind 0 shows the real part and kind 1 the imaginary part; the factor 2 is the
                // entry's ratio.
                const long double expected = 2.0L * (k.kind == 0 ? psi.real() : psi.imag());
                // The small absolute term keeps the tolerance above zero where the expected part
                // itself passes through zero.
                EXPECT_NEAR(static_cast<double>(p.SphereMap.layers[0].At(ci, ri)),
                            static_cast<double>(expected), 1e-9 * std::fabs(double(expected)) + 1e-15);
            }
    }
    // A region changed after MakeScreen no longer fits the screen.
    VqDocPatternNano p;
    p.SetRegion(0, 0, 2e-10L, 2e-10L);
    p.SetStep(1e-10L);
    p.SetSelection({true});
    p.MakeScreen();
    // Widening x from 2e-10 to 5e-10 at the same step changes the column count, so the screen made
    // before has the wrong size.
    p.SetRegion(0, 0, 5e-10L, 2e-10L);
    EXPECT_EQ(Message([&] { p.Calculate(cancel, s); }), "Screen is not made");
    // A region that the step divides into more points than an int holds, or a region without
    // a value, is refused before anything is sized.
    const long double nan = std::numeric_limits<long double>::quiet_NaN();
    struct Region {
        long double xmin, xmax, step;
    };
    // The first region asks for 1e-7 / 1e-20 = 1e13 columns, while a 32-bit int ends near 2.1e9.
    // The second has a NaN edge, for which every ordering comparison is false, so a plain test for
    // too large a count would let it pass.
    for (const Region& r : {Region{0, 1e-7L, 1e-20L}, Region{nan, 1e-9L, 1e-11L}}) {
        VqDocPatternNano big;
        big.SetRegion(r.xmin, 0, r.xmax, 1e-10L);
        big.SetStep(r.step);
        EXPECT_EQ(Message([&] { big.GetColCount(); }), "Region is too large for the step");
        EXPECT_THROW(big.MakeScreen(), std::logic_error);
        // The layer list is still empty after the throw, which shows that the count is checked
        // before any allocation.
        EXPECT_TRUE(big.SphereMap.layers.empty());
    }
}

// ---- Pattern matrix: reference maps, radial corrections, damping ---------------------------

TEST(PatternMatrixForms, ReferenceMapsFromTheBorderMask)
{
    VqDocScatteringPatternMatrix pm;
    pm.ReferencePattern.SetSize(2, 21);
    for (int c = 0; c < 2; ++c)
        for (int j = 0; j < 21; ++j) pm.ReferencePattern.At(c, j) = std::sin(0.3L * j + c) + 2.0L;
    pm.SetPatternMask(2);
    pm.SetMaskBorder(1);
    pm.SetThreshold(20.0);
    // The content of m does not matter here: applying the mask is what builds the two maps from
    // the reference, and these are read afterwards.
    LDoubleMatrix m(2, 21);
    m.Fill(1.0L);
    pm.ApplyWindowMask(m);
    const LDoubleMatrix conj = pm.GetConjMap();
    const LDoubleMatrix reduce = pm.GetReduceMap();
    // Both maps have the reference's shape, 2 * 21 = 42 elements.
    ASSERT_EQ(conj.GetCount(), 42);
    ASSERT_EQ(reduce.GetCount(), 42);
    // The derivative is scaled to the reference's norm.
    EXPECT_NEAR(static_cast<double>(SumOfSquares(conj)),
                static_cast<double>(SumOfSquares(pm.ReferencePattern)), 1e-12);
    // The first and last rows are left out because a central difference needs a neighbour on both
    // sides.
    for (int c = 0; c < 2; ++c)
        for (int j = 1; j < 20; ++j) {
            const long double r = pm.ReferencePattern.At(c, j);
            const long double d = conj.At(c, j);
            // The reduced map is the magnitude of the reference and its scaled derivative taken as
            // two perpendicular parts: sqrt(r * r + d * d).
            EXPECT_NEAR(static_cast<double>(reduce.At(c, j)), std::sqrt(double(r * r + d * d)), 1e-15);
            // The derivative keeps the sign of the central difference.
            const long double diff = pm.ReferencePattern.At(c, j + 1) - pm.ReferencePattern.At(c, j - 1);
            // A product that is not negative means equal signs, and zero is allowed for a flat
            // spot.
            EXPECT_GE(static_cast<double>(d * diff), 0.0);
        }
}

TEST(PatternMatrixForms, RadialCorrectionFactorsOfAKnownColumn)
{
    VqDocScatteringPatternMatrix pm;
    // The number of radii, the length of Radii and the columns of v must agree, as each column is
    // corrected with the radius of the same index.
    pm.rn = 2;
    pm.Radii.SetVectorSize(2);
    pm.Radii.VectorAt(0) = 2e-10L;
    pm.Radii.VectorAt(1) = 3.5e-10L;
    // Column 0 from the forward row down: 10, 5, 2 (falling), 3, 4 (rising), 3: the ring is the
    // row holding 4. Column 1 only falls: no ring.
    const long double column0[11] = {1, 1, 1, 1, 1, 3, 4, 3, 2, 5, 10};
    LDoubleMatrix v(2, 11);
    for (int j = 0; j < 11; ++j) {
        v.At(0, j) = column0[j];
        // Row 10 is the forward row, so read downwards this column goes 11, 10, 9 and so on to 1,
        // with no rise that could mark a ring.
        v.At(1, j) = j + 1;
    }
    long double sum0 = 0, sum1 = 0, gauss0 = 0;
    for (int j = 0; j < 11; ++j) {
        // The plain sums of squares come to 168 for column 0 and 506 for column 1.
        sum0 += column0[j] * column0[j];
        sum1 += (j + 1.0L) * (j + 1.0L);
        // The weight is 1 in the forward row and drops fast away from it: exp(-4), about 0.018, at
        // row 5 and exp(-16) at row 0. The forward peak therefore dominates this sum.
        const long double g = std::exp(-std::pow(4.0L * (10 - j) / 10.0L, 2.0L));
        gauss0 += column0[j] * g * column0[j] * g;
    }
    struct Case {
        int type;
        long double f0, f1;
    };
    // Type 0 multiplies by the radius in units of 1e-10 m, type 1 leaves the column as it is, and
    // type 2 divides by the sum of squares. Type 3 divides by the ring value, 1 / 4 = 0.25, and
    // gives 0 to a column without a ring. Type 4 divides by the Gaussian-weighted sum; its -1
    // means that the second factor is not compared.
    const Case cases[] = {{0, 2.0L, 3.5L},
                          {1, 1.0L, 1.0L},
                          {2, 1.0L / sum0, 1.0L / sum1},
                          {3, 0.25L, 0.0L},
                          {4, 1.0L / gauss0, -1.0L}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.type);
        pm.RadialCorrectionType = k.type;
        // The factors are a by-product of this call, so they have to be fetched after it and
        // belong to the type set just before.
        const LDoubleMatrix r = pm.RadialCorrection(v);
        const std::vector<long double> f = pm.GetRadialCorrectionFactors();
        ASSERT_EQ(f.size(), 2u);
        EXPECT_NEAR(static_cast<double>(f[0]), static_cast<double>(k.f0), 1e-12 * double(k.f0));
        if (k.f1 >= 0) {
            EXPECT_NEAR(static_cast<double>(f[1]), static_cast<double>(k.f1), 1e-15);
        }
        // The same multiplication is repeated here, so the match is exact and needs no tolerance.
        for (int j = 0; j < 11; ++j) EXPECT_EQ(r.At(0, j), v.At(0, j) * f[0]);
    }
}

TEST(PatternMatrixForms, ThermalDampingActsOnTheInterferenceOnly)
{
    VqDocScatteringPhaseShift phaseShifts;
    phaseShifts.ListScatteringPhaseShift.emplace_back();
    VqScatteringPhaseShift& rec = phaseShifts.ListScatteringPhaseShift.back();
    rec.Ek_eV = 400.0L;
    rec.AtomName = "Cu";
    rec.Exp2iDeltaMinus1.SetVectorSize(5);
    // The record stores exp(2 i delta) - 1 and not delta. The angle 1.2 / (l + 1) is 2 delta, so
    // delta is 0.6 rad for l = 0 and falls with l.
    for (int l = 0; l < 5; ++l)
        rec.Exp2iDeltaMinus1[l] = std::polar(1.0L, 1.2L / (l + 1)) - Complex(1.0L, 0.0L);
    VqFinalState wave;
    wave.Ek = 400.0L;
    wave.Ratio = 1;
    wave.coeff.Resize(1);
    wave.coeff.At(0, 0) = Complex(1, 0);
    // The final states are taken from the shared document and not passed to the matrix. Assigning
    // one element replaces whatever was there, and its energy matches the 400 eV of the
    // phase-shift record.
    GetDoc()->GetFinalState()->assign(1, wave);
    VqDocScattering scattering;
    VqDocScatteringPatternMatrix pm;
    pm.SetParts(&scattering, &phaseShifts);
    pm.SetCheckList({true});
    pm.SetReferenceWindow(-1);
    pm.SetTriplePattern(0);
    pm.SetPatternType(VqDocScatteringPatternMatrix::TypeRaw());
    // Two radii, 2.5e-10 and 3.5e-10 m, with 31 rows each, so that every row can be compared with
    // one thermal factor.
    pm.rmin = 2.5e-10L;
    pm.rstep = 1e-10L;
    pm.rn = 2;
    pm.zn = 31;
    pm.Calculate();
    // Total minus direct minus scattered intensity leaves the cross term of the two waves. It is
    // copied now because the next Calculate replaces the sums.
    const LDoubleMatrix coldInterference = pm.SumTotal - pm.SumF0 - pm.SumFS;
    const LDoubleMatrix coldF0 = pm.SumF0;
    pm.SetTemperature(300.0);
    pm.SetUsePrevious(true);
    pm.Calculate();
    // Cleared ahead of the first fatal assertion, so that a failure cannot leave the wave in the
    // shared document.
    GetDoc()->GetFinalState()->clear();
    long double ek = 0;
    LDoubleMatrix damped;
    ASSERT_TRUE(pm.GetResult(ek, damped));
    VqHologramThermalFactor thermal;
    // Temperature and energy must equal those of the pattern run, or the factors would describe a
    // different damping.
    thermal.SetTemperature(300.0L);
    thermal.SetKineticEnergy(400.0L);
    std::vector<long double> z, factors;
    // The rows span the cosine from -1 to 1 in steps of 2 / 30: row 0 is backward, row 15 is 0 and
    // row 30 is forward.
    for (int j = 0; j < 31; ++j) z.push_back(j * (2.0L / 30) - 1.0L);
    thermal.Factors(z, factors);
    // The damping is in the scattered amplitude, once: the raw pattern is the sum as made, the
    // direct wave is untouched, and the interference carries the factor once.
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 31; ++j) {
            EXPECT_EQ(damped.At(i, j), pm.SumTotal.At(i, j));
            EXPECT_EQ(pm.SumF0.At(i, j), coldF0.At(i, j));
            // The scattered intensity of this run is subtracted, not the one from the first run,
            // because damping the amplitude changes that term as well.
            const long double interference = pm.SumTotal.At(i, j) - pm.SumF0.At(i, j) - pm.SumFS.At(i, j);
            // The factor depends on the row alone, so both radii use the same one. A factor
            // applied twice would show up here as its square.
            const long double expected = coldInterference.At(i, j) * factors[static_cast<size_t>(j)];
            // The relative part follows the undamped interference, and the tiny absolute part
            // covers points where that is zero.
            EXPECT_NEAR(static_cast<double>(interference), static_cast<double>(expected),
                        1e-9 * std::fabs(double(coldInterference.At(i, j))) + 1e-25);
        }
    // Forward (z = 1) no damping; backward the interference is damped.
    EXPECT_NEAR(static_cast<double>(factors[30]), 1.0, 1e-15);
    EXPECT_LT(factors[0], 1.0L);
}

}  // namespace
