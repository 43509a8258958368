/*
 * Checks three pattern calculations on scattering data built in memory: a series of frames over
 * energy, a pattern along one arc, and a pattern on a plane grid close to the emitter. Each test
 * sets the parameters, calls MakeScreen to lay out the points and then Calculate to fill the
 * layers. Expected values come from an independent route, such as the plain azimuthal pattern, the
 * wave sum at a point or a closed formula. The series is also run on a worker thread, with its
 * frames going through a host proxy into a model that the test inspects.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <stdexcept>
#include <thread>

#include "host/host_model.h"
#include "host/host_proxy.h"
#include "tests/zorv2/engine/pattern_fixtures.h"
#include "zorv2/engine/VqDocPatternEnergyDependence.h"
#include "zorv2/engine/VqDocPatternNano.h"
#include "zorv2/engine/VqDocPatternOneDimensional.h"

using namespace pattern_test;

namespace {

// ---- Energy series -------------------------------------------------------------------------

TEST(EnergySeriesTest, FramesReachTheHostInOrderFromTheWorker)
{
    HostModel model;
    HostProxy host(model);
    const int series = model.NewSeriesWindow("");
    const int other = model.NewWindow();
    // A selection of 3 over 10 entries: frames of entries 0-2, 3-5, 6-8; entry 9 unused.
    const long double energies[10] = {600, 600, 600, 700, 700, 700, 800.5L, 800.5L, 800.5L, 900};
    VqDocScattering s;
    for (long double e : energies) s.ListScatteringData.push_back(MakeEntry(e, {{0, 0, 2.5e-10L}}));

    VqDocPattern_AzimuthalEquidistant_EnergyDependence p;
    p.SetStep(10.0L);
    // The length of the selection is the block size and its flags pick entries within each block.
    // Three flags over ten entries give 10 / 3 = 3 whole blocks, and in each the first and third
    // entries are used.
    p.SetSelection({true, false, true});
    p.SetSeriesWindow(&host, series);
    p.SetBaseFileName("/data/run.xml");
    p.MakeScreen();
    host.SelectWindow(other);  // the GUI thread's selection must not move
    // An exception that left the thread function would end the process, so it is carried out
    // through this pointer. It is read only after join, so it needs no lock.
    std::exception_ptr failure;
    std::thread worker([&] {
        try {
            VqNotifyTerminateDummy cancel;
            p.Calculate(cancel, s);
        } catch (...) {
            failure = std::current_exception();
        }
    });
    worker.join();
    // The worker's calls to the host are taken up on this thread, so the events are pumped before
    // the frames are counted.
    model.PumpEvents();
    ASSERT_FALSE(failure);
    EXPECT_EQ(host.GetSelectedWindow(), other);
    ASSERT_EQ(model.GetFrameCount(series), 3);
    // The energy goes between the base name and its extension, without trailing zeros: 600 and
    // 800.5.
    const char* names[3] = {"/data/run_600.xml", "/data/run_700.xml", "/data/run_800.5.xml"};
    const float values[3] = {600.0f, 700.0f, 800.5f};
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(model.GetFrameValue(series, k), values[k]);
        EXPECT_EQ(model.GetFileName(series, k), names[k]);
        EXPECT_TRUE(model.IsFrameFinished(series, k));
        // The frame is the pattern of its block's selected entries.
        VqDocPattern_AzimuthalEquidistant direct;
        direct.SetStep(10.0L);
        std::vector<bool> sel(10, false);
        // For k = 1 this sets entries 3 and 5, the flags {true, false, true} moved to the second
        // block.
        sel[static_cast<size_t>(3 * k)] = sel[static_cast<size_t>(3 * k + 2)] = true;
        direct.SetSelection(sel);
        direct.MakeScreen();
        VqNotifyTerminateDummy cancel;
        direct.Calculate(cancel, s);
        // The frame holds floats, so the direct result goes through the same narrowing first.
        // After that the values can be compared for equality, without a tolerance.
        const VqFloatMatrix expected = ToFloatMatrix(direct.SphereMap.layers[0]);
        const auto frame = model.GetImage(series, k);
        ASSERT_EQ(frame->GetCount(), expected.GetCount());
        for (int i = 0; i < expected.GetCount(); ++i)
            ASSERT_EQ(frame->GetData()[i], expected.GetData()[i]);
    }
}

TEST(EnergySeriesTest, EdgeCases)
{
    HostModel model;
    HostProxy host(model);
    VqNotifyTerminateDummy cancel;
    VqDocScattering s;
    // Energies 500 to 503 differ within a block, so a frame's name shows which entry of the block
    // it was taken from.
    for (int i = 0; i < 4; ++i) s.ListScatteringData.push_back(MakeEntry(500.0L + i, {}));
    {
        // No flag set still writes every frame, with zero layers.
        const int series = model.NewSeriesWindow("");
        VqDocPattern_AzimuthalEquidistant_EnergyDependence p;
        p.SetStep(20.0L);
        p.SetSelection({false, false});
        p.SetSeriesWindow(&host, series);
        p.SetBaseFileName("run");
        p.MakeScreen();
        p.Calculate(cancel, s);
        ASSERT_EQ(model.GetFrameCount(series), 2);
        // Two flags over four entries give blocks 0-1 and 2-3. The second frame takes its energy
        // from entry 2, 500 + 2 = 502, and .xml is added although the base name has no extension.
        EXPECT_EQ(model.GetFileName(series, 1), "run_502.xml");
        EXPECT_EQ(model.GetImage(series, 1)->GetData()[0], 0.0f);
    }
    {
        // An empty selection writes nothing and raises nothing.
        const int series = model.NewSeriesWindow("");
        VqDocPattern_AzimuthalEquidistant_EnergyDependence p;
        p.SetStep(20.0L);
        // SetSelection is not called on this object, so its selection is still empty when
        // Calculate runs.
        p.SetSeriesWindow(&host, series);
        p.SetBaseFileName("run");
        p.MakeScreen();
        EXPECT_NO_THROW(p.Calculate(cancel, s));
        EXPECT_EQ(model.GetFrameCount(series), 0);
        // No base file name.
        p.SetBaseFileName("");
        // With an empty selection the run above returned quietly, so a flag is set here to give it
        // a frame to write and bring the missing name to light.
        p.SetSelection({true});
        try {
            p.Calculate(cancel, s);
            ADD_FAILURE();
        } catch (const std::logic_error& e) {
            EXPECT_STREQ(e.what(), "err");
        }
    }
    // Only the extension at the end is split off, so a path with a drive letter and backslashes
    // stays whole. The second name has no extension and gets .xml after the energy.
    EXPECT_EQ(MakeEnergyFrameFileName("C:\\data\\run.xml", 600.0L), "C:\\data\\run_600.xml");
    EXPECT_EQ(MakeEnergyFrameFileName("/tmp/run", 600.25L), "/tmp/run_600.25.xml");
}

// ---- One-dimensional pattern -----------------------------------------------------------------

TEST(OneDimensionalPatternTest, PointsFollowTheArcAndMatchTheMap)
{
    struct Case {
        long double step, max;
        int points;
        long double last;
    };
    // The arc runs one step past the maximum, so the count is max / step + 2. For 0.5 and 180 that
    // is 360 + 2 = 362 points, the last at 361 * 0.5 = 180.5. A maximum of 0 is allowed and gives
    // the two angles 0 and 1.
    const Case cases[] = {{1.0L, 90.0L, 92, 91.0L}, {0.5L, 180.0L, 362, 180.5L}, {1.0L, 0.0L, 2, 1.0L}};
    for (const Case& k : cases) {
        VqDocPattern_OneDimensional p;
        p.SetStep(k.step);
        p.SetMaxAngle(k.max);
        p.MakeScreen();
        EXPECT_EQ(p.AngleList.GetVectorSize(), k.points);
        EXPECT_EQ(p.AngleList.VectorAt(k.points - 1), k.last);
    }
    VqDocPattern_OneDimensional bad;
    // A step of 0 and a negative maximum are both refused by MakeScreen, before any points are
    // laid out.
    bad.SetStep(0.0L);
    EXPECT_THROW(bad.MakeScreen(), std::logic_error);
    bad.SetStep(1.0L);
    bad.SetMaxAngle(-5.0L);
    EXPECT_THROW(bad.MakeScreen(), std::logic_error);

    VqDocScattering s;
    s.ListScatteringData.push_back(MakeEntry(500.0L, {{1.5e-10L, 0, 2e-10L}, {0, 0, 3e-10L}}));
    VqNotifyTerminateDummy cancel;
    VqDocPattern_OneDimensional line;
    line.SetStep(1.0L);
    line.SetMaxAngle(90.0L);
    line.SetSelection({true});
    line.MakeScreen();
    line.Calculate(cancel, s);
    VqDocPattern_AzimuthalEquidistant ae;  // pixel (90 + r, 90): theta = r, phi = 0
    ae.SetSelection({true});
    ae.MakeScreen();
    ae.Calculate(cancel, s);
    // The comparison stops at 90 although the line has a further point at 91. The tolerance is
    // relative, so weak points are held to the same precision as strong ones.
    for (int r = 0; r <= 90; ++r)
        EXPECT_NEAR(static_cast<double>(line.SphereMap.layers[0].VectorAt(r)),
                    static_cast<double>(ae.SphereMap.layers[0].At(90 + r, 90)),
                    1e-12 * static_cast<double>(std::fabs(ae.SphereMap.layers[0].At(90 + r, 90))));

    // The plain plot has one point for each angle, with the angle as X and layer 0 as Y.
    TSData plain = PlotOneDimensionalPattern(line);
    ASSERT_EQ(plain.size(), 92u);
    EXPECT_EQ(plain[10].X(), 10.0L);
    EXPECT_EQ(plain[10].Y(), line.SphereMap.layers[0].VectorAt(10));
    line.SetDifference(true);
    // Making the two layers equal at point 3 forces a difference of exactly 0 there, while point
    // 10 keeps its calculated layers and checks the subtraction and its sign.
    line.SphereMap.layers[1].VectorAt(3) = line.SphereMap.layers[0].VectorAt(3);
    TSData diff = PlotOneDimensionalPattern(line);
    EXPECT_EQ(diff[3].Y(), 0.0L);
    EXPECT_EQ(diff[10].Y(), line.SphereMap.layers[0].VectorAt(10) - line.SphereMap.layers[1].VectorAt(10));
    EXPECT_NE(diff.Name, plain.Name);
}

// ---- Nano pattern --------------------------------------------------------------------------

TEST(NanoPatternTest, GridCountsFollowTheExtendedArithmetic)
{
    VqDocPatternNano p;
    // (1e-9 - -1e-9) / 1e-11 + 1 from the double constants, in extended precision.
    EXPECT_EQ(p.GetColCount(), 201);
    EXPECT_EQ(p.GetRowCount(), 201);
    p.SetRegion(0, 0, 1e-10L, 5e-11L);
    p.SetStep(1e-11L);
    // Both ends of the region are grid points: 1e-10 / 1e-11 + 1 = 11 columns and 5e-11 / 1e-11 +
    // 1 = 6 rows.
    EXPECT_EQ(p.GetColCount(), 11);
    EXPECT_EQ(p.GetRowCount(), 6);
    p.MakeScreen();
    EXPECT_EQ(p.SphereMap.layers.size(), 3u);
    EXPECT_EQ(p.SphereMap.weight.At(3, 3), 0.0L);
    p.SetStep(0);
    // A zero step has to be caught before the division that yields the count.
    EXPECT_THROW(p.GetColCount(), std::logic_error);
}

TEST(NanoPatternTest, PlanesOutputKindsAndClipping)
{
    using Complex = std::complex<long double>;
    VqDocScattering s;
    s.ListScatteringData.push_back(MakeEntry(300.0L, {{0, 0, 2.5e-10L}}, 0.05L, 4, 0.5L));
    // A reference into the entry's own set, valid as long as the list in s is not changed. The
    // expected values are summed from the same waves that the pattern uses.
    const VqVectorFreeElectron& W = s.ListScatteringData[0].NextListScatterer;
    VqNotifyTerminateDummy cancel;
    struct Case {
        int plane, kind;
        bool radial;
    };
    // Kind 0 is the real part, 1 the imaginary part and 2 the squared modulus. Plane 7 is not one
    // of the known planes and must give the same result as plane 0.
    const Case cases[] = {{0, 0, false}, {1, 1, false}, {2, 2, true}, {7, 0, false}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.plane);
        VqDocPatternNano p;
        // The arguments are the lower corner and then the upper one. Columns run over 1e-10 to
        // 3e-10 and rows over 2e-10 to 3e-10, so there are three columns and two rows; unequal
        // counts reveal swapped axes.
        p.SetRegion(1e-10L, 2e-10L, 3e-10L, 3e-10L);
        p.SetStep(1e-10L);
        p.SetPlane(k.plane);
        p.SetOutputKind(k.kind);
        p.SetRadialCorrection(k.radial);
        p.SetSelection({true});
        p.MakeScreen();
        p.Calculate(cancel, s);
        for (int ci = 0; ci < 3; ++ci)
            for (int ri = 0; ri < 2; ++ri) {
                const long double u = 1e-10L + 1e-10L * ci, v = 2e-10L + 1e-10L * ri;
                long double x = u, y = v, z = 0;
                // The plane coordinates follow the cyclic order of the axes: (x, y) for plane 0,
                // (y, z) for plane 1 and (z, x) for plane 2. In plane 2 the column is therefore z
                // and the row x.
                if (k.plane == 1) { x = 0; y = u; z = v; }
                if (k.plane == 2) { x = v; y = 0; z = u; }
                const Complex psi = W.ValueAtPoint(x, y, z);
                // The correction is the distance from the origin in units of 1e-11. At z = 1e-10,
                // x = 2e-10 it is about 22.4.
                const long double f = k.radial ? std::sqrt(x * x + y * y + z * z) * 1e11L : 1.0L;
                long double value = k.kind == 0 ? psi.real() : (k.kind == 1 ? psi.imag() : std::norm(psi) * f);
                // The squared modulus already carries one factor f, so it ends up multiplied by f
                // squared, which balances the fall of a spherical wave's intensity with distance.
                // The real and imaginary parts get f once.
                value *= f;
                EXPECT_NEAR(static_cast<double>(p.SphereMap.layers[0].At(ci, ri)),
                            static_cast<double>(0.5L * value), 1e-12);
            }
    }
    // Values beyond 1000 are stored as 1000 times the ratio.
    VqDocScattering strong;
    strong.ListScatteringData.push_back(MakeEntry(300.0L, {}, 0.05L, 4, 0.5L));
    // The huge coefficient drives the squared modulus far beyond 1000. The limit applies before
    // the ratio of 0.5, so the stored value is 500 and not 1000.
    strong.ListScatteringData[0].NextListScatterer.waves[0].CoeffPlus.At(0, 0) = Complex(1e8L, 0);
    VqDocPatternNano p;
    p.SetRegion(1e-10L, 1e-10L, 2e-10L, 2e-10L);
    p.SetStep(1e-10L);
    p.SetOutputKind(2);
    p.SetSelection({true});
    p.MakeScreen();
    p.Calculate(cancel, strong);
    EXPECT_EQ(p.SphereMap.layers[0].At(1, 1), 500.0L);
    // The direct wave removed: only the scatterer's wave is left.
    p.SetRemoveDirectWave(true);
    p.MakeScreen();
    p.Calculate(cancel, strong);
    EXPECT_EQ(p.SphereMap.layers[0].At(1, 1), 0.0L);
    // The grid through the emitter itself holds no infinity or NaN.
    VqDocPatternNano centre;
    // With a step of 1e-10 this is a grid of three by three points whose middle one is the origin,
    // where a spherical wave has no finite value.
    centre.SetRegion(-1e-10L, -1e-10L, 1e-10L, 1e-10L);
    centre.SetStep(1e-10L);
    centre.SetOutputKind(0);
    centre.SetSelection({true});
    centre.MakeScreen();
    centre.Calculate(cancel, s);
    for (int i = 0; i < centre.SphereMap.layers[0].GetCount(); ++i)
        EXPECT_TRUE(std::isfinite(centre.SphereMap.layers[0].GetData()[i]));
}

TEST(NanoPatternTest, TestKernel)
{
    using Complex = std::complex<long double>;
    VqDocScattering s;
    s.ListScatteringData.push_back(MakeEntry(300.0L, {{0, 0, 2.5e-10L}}));
    const VqVectorFreeElectron& W = s.ListScatteringData[0].NextListScatterer;
    LDoubleMatrix p(3);
    p.SetX(1e-10L);
    p.SetY(0);
    p.SetZ(0);
    const Complex psi0 = W.waves[0].Value(0, 0, 2.5e-10L);
    const long double k = W.GetWaveNumber();
    // The distance from the point (1e-10, 0, 0) to the scatterer at z = 2.5e-10, about 2.69e-10.
    const long double d = std::sqrt(1e-20L + 6.25e-20L);
    // The kernel is the conjugate phase of the path from scatterer to point, divided by the direct
    // wave at the scatterer. Its modulus is therefore 1 / |psi0|, whatever the distance.
    const Complex expected = (1.0L / psi0) * Complex(std::cos(k * d), -std::sin(k * d));
    const Complex G = NanoTestKernel(W, W, p);
    EXPECT_NEAR(static_cast<double>(G.real()), static_cast<double>(expected.real()), 1e-9);
    EXPECT_NEAR(static_cast<double>(G.imag()), static_cast<double>(expected.imag()), 1e-9);
    VqVectorFreeElectron silent = W;
    // Silencing the direct wave would put a zero under the division. The kernel must answer with a
    // plain zero here, not with infinity or NaN.
    silent.waves[0].CoeffPlus.At(0, 0) = Complex(0, 0);
    EXPECT_EQ(NanoTestKernel(W, silent, p), Complex(0, 0));
}

}  // namespace
