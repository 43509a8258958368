// The hologram pattern from the real chain of the engine (table potential, phase shifts, single
// scattering) and on its worker threads.
#include <gtest/gtest.h>
#include "tests/common/vq_test_events.h"

#include <QCoreApplication>

#include <chrono>
#include <cmath>
#include <functional>
#include <thread>

#include "platform/vcl/Testing.h"
#include "zorv2/engine/ThreadCalcHologramPattern_Kelvo.h"
#include "zorv2/engine/VqDoc.h"
#include "zorv2/engine/VqDocCalcPotential.h"
#include "zorv2/engine/VqMultipleScattering.h"
#include "zorv2/engine/VqScatteringPhaseShift.h"

namespace {

using vqtest::PumpUntil;

// Builds a copper pair on the z axis and carries it through the table potential, the phase shifts
// and single scattering to give one scattering entry, from which holograms are then computed. The
// stages must run in that order, since the potential feeds the phase shifts and both the phase
// shifts and the s-wave final state feed the scattering. One test calls five projections directly
// on a local scattering document. The other works on the document behind GetDoc(), where worker
// threads write the pattern and the test pumps events until a global thread pointer becomes null.
VqAtomPosition Atom(long double z)
{
    VqAtomPosition a;
    a.name = a.atom = "Cu";
    a.valency = 0;
    LDoubleMatrix p(3);
    p.SetX(0);
    p.SetY(0);
    p.SetZ(z);
    a.SetPosition(p);
    return a;
}

// An s-wave emitter and one Cu atom 2.55 A above it at 600 eV, through the whole engine.
void ComputeScatteringOfPairOnZ(VqDocScattering& scattering)
{
    VqAtomCluster pair{Atom(0), Atom(2.55e-10L)};
    VqDocCalcPotential calc;
    calc.Setup(1e-16L, 0.01L, pair[1].position, pair, 2);
    calc.IterateUntilConverged();
    VqMapAPotential potentials;
    VqAPotential cu;
    cu.name = "Cu";
    // The three columns are filled in lockstep so that index k means the same radius in each; the
    // spline is prepared after the last point is in.
    for (int k = 0; k < calc.GetPointCount(); ++k) {
        cu.r.push_back(calc.GetPoint(k).r);
        cu.lnR.push_back(calc.GetPoint(k).lnR);
        cu.V.push_back(calc.GetPoint(k).V);
    }
    cu.PrepareSpline();
    potentials.Add(cu);
    VqDocScatteringPhaseShift phaseShifts;
    VqNotifyTerminateDummy never;
    CalculatePhaseShifts(phaseShifts, never, {600.0L}, potentials);
    // A fatal assertion needs a function that returns void, and it leaves this helper without
    // ending the calling test.
    ASSERT_FALSE(phaseShifts.HasError()) << phaseShifts.GetErrorText();
    VqFinalState s;
    s.Ek = 600.0L;
    s.Ratio = 1;
    s.coeff.Resize(1);
    s.coeff.At(0, 0) = {1, 0};
    VqDocCluster clusters{pair};
    scattering.SetCalculationType(0);
    scattering.MultiScattering = 1;
    scattering.FileName = ::testing::TempDir() + "pattern_chain.xml_sf";
    CalculateMultipleScattering(scattering, never, clusters, {s}, phaseShifts, scattering);
    // One energy and one final state give exactly one entry, which is why the tests select with a
    // single flag.
    ASSERT_EQ(scattering.ListScatteringData.size(), 1u);
}

TEST(PatternChainTest, PairOnZGivesForwardFocusingAtThetaZeroInEveryProjection)
{
    VqDocScattering scattering;
    ComputeScatteringOfPairOnZ(scattering);
    VqNotifyTerminateDummy cancel;
    VqDocPattern_AzimuthalEquidistant ae;
    ae.SetStep(3.0L);
    VqDocPattern_EquidistantCylindrical ec;
    ec.SetStep(3.0L);
    VqDocPattern_StereoProjection st;
    st.SetImageSize(41);
    VqDocPattern_Orthographic ortho;
    ortho.SetImageSize(41);
    VqDocPattern_Kelvo kelvo;
    kelvo.SetImageSize(41);
    // Base pointers let one body check all five projections. The screen is made after the step or
    // image size is set, and the calculation fills that screen.
    for (VqDocPattern* p : std::initializer_list<VqDocPattern*>{&ae, &ec, &st, &ortho, &kelvo}) {
        SCOPED_TRACE(p->SphereMap.GetName());
        p->SetSelection({true});
        p->MakeScreen();
        p->Calculate(cancel, scattering);
        const VqSphereMap& m = p->SphereMap;
        // The start values lie below anything a pixel can hold: a direction cosine is at least -1,
        // so -2 is replaced by the first weighted pixel.
        long double best = -1, bestZ = -2, poleZ = -2;
        for (int c = 0; c < m.layers[0].GetColSize(); ++c)
            for (int r = 0; r < m.layers[0].GetRowSize(); ++r) {
                // Weight 0 marks pixels outside the projection, which have no direction and must
                // not count as a maximum or as the pole.
                if (m.weight.At(c, r) == 0.0L) continue;
                if (m.layers[0].At(c, r) > best) {
                    best = m.layers[0].At(c, r);
                    bestZ = m.dirZ.At(c, r);
                }
                poleZ = std::max(poleZ, m.dirZ.At(c, r));
            }
        // Direction cosines are compared instead of pixel indices, because in the cylindrical map
        // a whole row shares the pole. Both values come from the same matrix, so exact equality
        // holds without a tolerance.
        EXPECT_EQ(bestZ, poleZ);
        // Forward focusing: far above the direct intensity alone.
        long double i0 = 0;
        for (int i = 0; i < m.layers[1].GetCount(); ++i) i0 = std::max(i0, m.layers[1].GetData()[i]);
        EXPECT_GT(best, 2.0L * i0);
    }
}

TEST(PatternChainTest, HologramAndConvolutionThreads)
{
    VqDocScattering& scattering = *GetDoc()->GetScattering();
    // The helper asserts a list of size 1, so entries left in the shared document must go first.
    scattering.ListScatteringData.clear();
    ComputeScatteringOfPairOnZ(scattering);
    VqDocPattern_AzimuthalEquidistant& p = *GetDoc()->GetPatternAzimuthalEquidistant();
    p.SetStep(5.0L);
    p.SetSelection({true});
    p.SetConvolutionSigma(5.0L);
    p.MakeScreen();
    EXPECT_TRUE(VqNotifyTerminateThreadCalcHologramPattern().IsTerminated());  // none running
    new TThreadCalcHologramPattern(&p);
    EXPECT_NE(RunningHologramThread.load(), nullptr);
    ASSERT_TRUE(PumpUntil([] { return RunningHologramThread.load() == nullptr; }));
    // With an odd width the middle index is exact: 7 columns give (7 - 1) / 2 = 3.
    const int centre = (p.SphereMap.layers[0].GetColSize() - 1) / 2;
    EXPECT_GT(p.SphereMap.layers[0].At(centre, centre), 0.0L);
    // The convolution starts after the hologram thread has ended, because it works on the pattern
    // that thread wrote; its result is read from layer 2.
    new TThreadCalcConvolution(&p);
    ASSERT_TRUE(PumpUntil([] { return RunningConvolutionThread.load() == nullptr; }));
    EXPECT_GT(p.SphereMap.layers[2].At(centre, centre), 0.0L);

    // A failure is shown, not thrown: type 1 on fast multiple-scattering data.
    scattering.SetCalculationType(2);
    p.SetType(1);
    // Emptied first, so that the message read with back() below comes from this run.
    vcl::testing::asked().clear();
    new TThreadCalcHologramPattern(&p);
    ASSERT_TRUE(PumpUntil([] { return RunningHologramThread.load() == nullptr; }));
    // The message may arrive after the thread pointer is cleared, so there is a second, bounded
    // wait; the assertion after it decides the outcome.
    PumpUntil([] { return !vcl::testing::asked().empty(); }, 2000);
    ASSERT_FALSE(vcl::testing::asked().empty());
    EXPECT_EQ(vcl::testing::asked().back().text,
              "The conbination of Version and Type is not permitted");
    // The pattern and scattering documents are shared through GetDoc(), so the type, calculation
    // type and entries changed here are put back.
    p.SetType(0);
    scattering.SetCalculationType(0);
    scattering.ListScatteringData.clear();
}

}  // namespace
