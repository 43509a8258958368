/*
 * Checks hologram patterns on the sphere and their smoothing, with clusters whose symmetry or
 * closed form fixes the expected result. A test sets up a pattern and calls MakeScreen, which
 * prepares the direction and weight tables; Calculate then adds the selected scattering entries
 * into layers 0 and 1. CalcPatternConvolution reads layer 0 and writes layer 2, so tests of the
 * smoothing alone fill layer 0 by hand and skip Calculate. Tolerances range from near rounding
 * error to bit-for-bit equality, the latter where thread count or loop order must not alter the
 * result.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <stdexcept>

#include "tests/zorv2/engine/pattern_fixtures.h"
#include "zorv2/engine/VqDocPattern.h"
#include "zorv2/engine/VqParallelColumns.h"

using namespace pattern_test;

namespace {

constexpr long double kAngstrom = 1e-10L;

// Puts one atom at distance d above the emitter. With everything on the z axis the pattern depends
// on theta alone, and its forward direction is the pole.
void PairOnZ(VqDocScattering& s, long double ek = 500.0L, long double d = 2.5e-10L)
{
    s.ListScatteringData.push_back(MakeEntry(ek, {{0, 0, d}}));
}

// Puts the thread count back to 0 when the test scope ends. A failed ASSERT returns from the test
// early, and without the destructor the one-thread setting would leak into later tests.
struct ThreadCountGuard {
    ~ThreadCountGuard() { SetPatternThreadCount(0); }
};

// The pixel of the largest layer-0 value must be the pixel nearest to the pole.
void ExpectForwardMaximum(VqDocPattern& p)
{
    const VqSphereMap& m = p.SphereMap;
    const LDoubleMatrix& L0 = m.layers[0];
    int bc = 0, br = 0, pc = 0, pr = 0;
    // bestZ starts below -1, the smallest z of a unit vector, so the first pixel with weight
    // replaces it. The strict comparisons below keep the first of several equal pixels.
    long double best = -1, bestZ = -2;
    for (int c = 0; c < L0.GetColSize(); ++c)
        for (int r = 0; r < L0.GetRowSize(); ++r) {
            if (m.weight.At(c, r) == 0.0L) continue;
            if (L0.At(c, r) > best) {
                best = L0.At(c, r);
                bc = c;
                br = r;
            }
            if (m.dirZ.At(c, r) > bestZ) {
                bestZ = m.dirZ.At(c, r);
                pc = c;
                pr = r;
            }
        }
    // The z components are compared, not the pixel indices: in the cylindrical map a whole row of
    // pixels shares theta = 0, so the two searches may stop at different pixels of the same
    // direction.
    EXPECT_NEAR(static_cast<double>(m.dirZ.At(bc, br)), static_cast<double>(bestZ), 1e-15)
        << "maximum at (" << bc << ", " << br << "), pole pixel (" << pc << ", " << pr << ")";
}

TEST(HologramPatternTest, ForwardFocusingMaximumAtThetaZeroInEveryProjection)
{
    VqDocScattering s;
    PairOnZ(s, 500.0L);
    VqNotifyTerminateDummy cancel;
    VqDocPattern_AzimuthalEquidistant ae;
    ae.SetStep(2.0L);
    VqDocPattern_EquidistantCylindrical ec;
    ec.SetStep(2.0L);
    VqDocPattern_StereoProjection st;
    st.SetImageSize(61);
    VqDocPattern_Orthographic ortho;
    ortho.SetImageSize(61);
    VqDocPattern_Kelvo kelvo;
    kelvo.SetImageSize(61);
    VqDocPattern* patterns[] = {&ae, &ec, &st, &ortho, &kelvo};
    for (VqDocPattern* p : patterns) {
        SCOPED_TRACE(p->SphereMap.GetName());
        p->SetSelection({true});
        p->MakeScreen();
        p->Calculate(cancel, s);
        ExpectForwardMaximum(*p);
        // I0 of an s wave is the same in every direction: |Y00|^2.
        const LDoubleMatrix& L1 = p->SphereMap.layers[1];
        // Every seventh column and row is enough of a sample, since the expected value, about
        // 0.0796, is the same for each direction.
        for (int c = 0; c < L1.GetColSize(); c += 7)
            for (int r = 0; r < L1.GetRowSize(); r += 7)
                if (p->SphereMap.weight.At(c, r) != 0.0L) {
                    EXPECT_NEAR(static_cast<double>(L1.At(c, r)), 1.0 / (4.0 * M_PI), 1e-15);
                }
    }
}

TEST(HologramPatternTest, FourFoldClusterGivesFourFoldAzimuthalEquidistantMap)
{
    // Four atoms at distance a from the axis share the height h and the fifth lies on the axis, so
    // a quarter turn about z maps the cluster onto itself.
    const long double a = 2.55e-10L, h = 1.8e-10L;
    VqDocScattering s;
    s.ListScatteringData.push_back(
        MakeEntry(600.0L, {{a, 0, h}, {0, a, h}, {-a, 0, h}, {0, -a, h}, {0, 0, 3.6e-10L}}));
    VqDocPattern_AzimuthalEquidistant ae;
    ae.SetStep(2.0L);
    ae.SetSelection({true});
    ae.MakeScreen();
    VqNotifyTerminateDummy cancel;
    ae.Calculate(cancel, s);
    const LDoubleMatrix& L0 = ae.SphereMap.layers[0];
    const int n = L0.GetColSize();
    // The tolerance below scales with the largest value of the map. A limit relative to each pixel
    // would be too strict where the waves nearly cancel and rounding errors weigh more.
    long double maxValue = 0;
    for (int p = 0; p < n; ++p)
        for (int q = 0; q < n; ++q) maxValue = std::max(maxValue, L0.At(p, q));
    int compared = 0;
    // With the pole at the centre pixel (n - 1) / 2, the quarter turn takes pixel (p, q) to (n - 1
    // - q, p). For n = 91, pixel (55, 45) goes to (45, 55).
    for (int p = 0; p < n; ++p)
        for (int q = 0; q < n; ++q) {
            if (ae.SphereMap.weight.At(p, q) == 0.0L) continue;
            // 90 degrees about z: (x, y) -> (-y, x).
            EXPECT_NEAR(static_cast<double>(L0.At(p, q)), static_cast<double>(L0.At(n - 1 - q, p)),
                        static_cast<double>(1e-12L * maxValue));
            ++compared;
        }
    // Guards against an empty pass: if the weights were all zero, the loop would compare nothing
    // and still succeed.
    EXPECT_GT(compared, 5000);
}

TEST(HologramPatternTest, TwoProjectionsAgreeAtTheSameDirections)
{
    // Off-axis scatterers make the pattern depend on phi.
    VqDocScattering s;
    s.ListScatteringData.push_back(MakeEntry(500.0L, {{1.5e-10L, 0.5e-10L, 2.0e-10L}, {0, 0, 3e-10L}}));
    VqNotifyTerminateDummy cancel;
    VqDocPattern_AzimuthalEquidistant ae;  // pixel (90 + r, 90) is theta = r, phi = 0
    VqDocPattern_EquidistantCylindrical ec;  // pixel (0, r) is theta = r, phi = 0
    // The casts give both list elements one type; without them the braced list of two different
    // pointer types would not compile.
    for (VqDocPattern* p : {static_cast<VqDocPattern*>(&ae), static_cast<VqDocPattern*>(&ec)}) {
        p->SetSelection({true});
        // Both maps get the same non-zero rotation, so a projection that applied the Euler angles
        // differently would show up here. The step is left at its default, for which one pixel is
        // one degree.
        p->SetEulerAngles(10.0L, 20.0L, 30.0L);
        p->MakeScreen();
        p->Calculate(cancel, s);
    }
    const LDoubleMatrix& A = ae.SphereMap.layers[0];
    const LDoubleMatrix& E = ec.SphereMap.layers[0];
    // r runs from the pole to the horizon. The small constant added to each relative tolerance
    // keeps the limit usable where the intensity is close to zero.
    for (int r = 0; r <= 90; ++r) {
        SCOPED_TRACE(r);
        EXPECT_NEAR(static_cast<double>(A.At(90 + r, 90)), static_cast<double>(E.At(0, r)),
                    1e-12 * std::fabs(static_cast<double>(E.At(0, r))) + 1e-15);
        // phi = 90 degrees: AE pixel (90, 90 + r), EC column 90.
        EXPECT_NEAR(static_cast<double>(A.At(90, 90 + r)), static_cast<double>(E.At(90, r)),
                    1e-12 * std::fabs(static_cast<double>(E.At(90, r))) + 1e-15);
    }
}

TEST(HologramPatternTest, OneThreadAndAllCoresGiveIdenticalLayers)
{
    ThreadCountGuard guard;
    VqDocScattering s;
    s.ListScatteringData.push_back(MakeEntry(500.0L, {{1.8e-10L, 0, 1.8e-10L}, {0, 0, 2.5e-10L}}));
    s.ListScatteringData.push_back(MakeEntry(500.0L, {{0, 1.8e-10L, 1.8e-10L}}));
    VqNotifyTerminateDummy cancel;
    std::unique_ptr<VqDocPattern_AzimuthalEquidistant> results[2];
    for (int k = 0; k < 2; ++k) {
        // The first pass runs on one thread; the second passes 0, which lifts that limit. Each
        // pass builds its own pattern, because a second Calculate on the same one would add to the
        // first result.
        SetPatternThreadCount(k == 0 ? 1 : 0);
        results[k] = std::make_unique<VqDocPattern_AzimuthalEquidistant>();
        VqDocPattern_AzimuthalEquidistant& p = *results[k];
        p.SetStep(3.0L);
        p.SetSelection({true, true});
        p.SetConvolutionSigma(5.0L);
        p.MakeScreen();
        p.Calculate(cancel, s);
        // Smoothing is part of the comparison as well, so layer 2 must not depend on the thread
        // count either.
        CalcPatternConvolution(p, cancel);
    }
    for (int layer = 0; layer < 3; ++layer) {
        const LDoubleMatrix& a = results[0]->SphereMap.layers[static_cast<size_t>(layer)];
        const LDoubleMatrix& b = results[1]->SphereMap.layers[static_cast<size_t>(layer)];
        ASSERT_EQ(a.GetCount(), b.GetCount());
        // Ten bytes are the value of an x87 extended long double; the rest of its storage is
        // padding with no defined content. Comparing bytes is also stricter than ==, which takes 0
        // and -0 as equal.
        for (int i = 0; i < a.GetCount(); ++i)
            ASSERT_EQ(std::memcmp(&a.GetData()[i], &b.GetData()[i], 10), 0) << layer << " " << i;
    }
}

TEST(HologramPatternTest, EntriesSelectionWeightsAndRepeats)
{
    VqDocScattering s;
    s.ListScatteringData.push_back(MakeEntry(500.0L, {{0, 0, 2.5e-10L}}));
    s.ListScatteringData.push_back(MakeEntry(500.0L, {{0, 2.5e-10L, 0}}));
    VqNotifyTerminateDummy cancel;
    // Builds a fresh pattern with the given selection and calls Calculate the given number of
    // times without a new MakeScreen, so repeated calls add up in the same layers.
    auto run = [&](std::vector<bool> sel, int times) {
        auto p = std::make_unique<VqDocPattern_StereoProjection>();
        p->SetImageSize(21);
        p->SetConeAngle(100.0L);
        p->SetSelection(sel);
        p->MakeScreen();
        for (int t = 0; t < times; ++t) p->Calculate(cancel, s);
        return p;
    };
    auto none = run({false, false}, 1);
    auto first = run({true, false}, 1);
    auto second = run({false, true}, 1);
    auto both = run({true, true}, 1);
    auto twice = run({true, false}, 2);
    const LDoubleMatrix& w = both->SphereMap.weight;
    int outside = 0;
    for (int c = 0; c < 21; ++c)
        for (int r = 0; r < 21; ++r) {
            for (int layer = 0; layer < 2; ++layer) {
                auto v = [&](const std::unique_ptr<VqDocPattern_StereoProjection>& p) {
                    return p->SphereMap.layers[static_cast<size_t>(layer)].At(c, r);
                };
                EXPECT_EQ(v(none), 0.0L);
                EXPECT_NEAR(static_cast<double>(v(both)), static_cast<double>(v(first) + v(second)),
                            1e-14);
                // Adding a value to itself is exact in binary floating point, so the doubled run
                // can be compared with ==. The sum of two different entries above needs a
                // tolerance.
                EXPECT_EQ(v(twice), 2.0L * v(first));
                if (w.At(c, r) == 0.0L) {
                    EXPECT_EQ(v(both), 0.0L);
                }
            }
            if (w.At(c, r) == 0.0L) ++outside;
        }
    (void)outside;
    // Each entry counts with its ratio: 0.25 and 0.75 give those parts of their own patterns.
    VqDocScattering weighted;
    weighted.ListScatteringData.push_back(
        MakeEntry(500.0L, {{0, 0, 2.5e-10L}}, 0.05L, 10, 0.25L));
    weighted.ListScatteringData.push_back(
        MakeEntry(500.0L, {{0, 2.5e-10L, 0}}, 0.05L, 10, 0.75L));
    auto mixed = std::make_unique<VqDocPattern_StereoProjection>();
    mixed->SetImageSize(21);
    mixed->SetConeAngle(100.0L);
    mixed->SetSelection({true, true});
    mixed->MakeScreen();
    mixed->Calculate(cancel, weighted);
    for (int layer = 0; layer < 2; ++layer)
        for (int c = 0; c < 21; ++c)
            for (int r = 0; r < 21; ++r) {
                const size_t k = static_cast<size_t>(layer);
                // The patterns of the single entries were made with the default ratio, so scaling
                // them by 0.25 and 0.75 gives the mixed result without a second formula.
                const long double expected = 0.25L * first->SphereMap.layers[k].At(c, r) +
                                             0.75L * second->SphereMap.layers[k].At(c, r);
                EXPECT_NEAR(static_cast<double>(mixed->SphereMap.layers[k].At(c, r)),
                            static_cast<double>(expected),
                            1e-15 * std::fabs(static_cast<double>(expected)) + 1e-300);
            }
    // A selection flag beyond the list's end.
    auto beyond = std::make_unique<VqDocPattern_StereoProjection>();
    beyond->SetImageSize(5);
    // Flag 2 has no entry, as the list holds only entries 0 and 1. Setting the selection is
    // accepted; the error comes from Calculate, once the list is known.
    beyond->SetSelection({false, false, true});
    beyond->MakeScreen();
    EXPECT_THROW(beyond->Calculate(cancel, s), std::out_of_range);
}

TEST(HologramPatternTest, EscapeWeightingAndEmitterDepth)
{
    VqNotifyTerminateDummy cancel;
    struct Case {
        const char* name;
        long double lambda;
        bool escape;
        bool backZero;  // theta > 90 degrees gets 0 in both layers
    };
    // The back half is zeroed only when the flag is on and lambda is above 0. In the other two
    // cases the weight is 1 and the back half must stay bright.
    const Case cases[] = {{"lambda > 0", 1e-9L, true, true},
                          {"lambda = 0: weight 1", 0.0L, true, false},
                          {"flag off", 1e-9L, false, false}};
    VqDocScattering s;
    PairOnZ(s);
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        VqDocPattern_EquidistantCylindrical ec;
        ec.SetStep(5.0L);
        ec.SetSelection({true});
        ec.SetMeanFreePath(k.lambda);
        ec.SetEscapeWeighting(k.escape);
        ec.MakeScreen();
        ec.Calculate(cancel, s);
        const VqSphereMap& m = ec.SphereMap;
        for (int c = 0; c < m.layers[0].GetColSize(); ++c)
            for (int r = 0; r < m.layers[0].GetRowSize(); ++r) {
                // The small margin keeps pixels at theta = 90 degrees out of the back half when
                // rounding leaves their z slightly below zero.
                const bool back = m.dirZ.At(c, r) < -1e-12L;
                for (int layer = 0; layer < 2; ++layer) {
                    const long double v = m.layers[static_cast<size_t>(layer)].At(c, r);
                    // Neither lambda = 0 nor a direction along the horizon may lead to a NaN or an
                    // infinity.
                    ASSERT_TRUE(std::isfinite(v));
                    if (back && k.backZero) {
                        ASSERT_EQ(v, 0.0L);
                    }
                    if (back && !k.backZero) {
                        ASSERT_GT(v, 0.0L);
                    }
                }
            }
    }
    // Depth: the highest atom (at least 0) plus half an angstrom.
    VqDocScattering below;
    // The highest atom here lies at z = 0, level with the emitter, so only the extra 0.5e-10
    // remains. In the second cluster the atom at 3e-10 gives 3.5e-10.
    below.ListScatteringData.push_back(MakeEntry(500.0L, {{0, 0, -2e-10L}, {1e-10L, 0, 0}}));
    EXPECT_EQ(GetEmitterDepth(below, 0), 5e-11L);
    VqDocScattering above;
    above.ListScatteringData.push_back(MakeEntry(500.0L, {{0, 0, -2e-10L}, {0, 0, 3e-10L}}));
    EXPECT_EQ(GetEmitterDepth(above, 0), 3e-10L + 5e-11L);
    // The intensity at the pole is I0 weighted by exp(-depth / lambda).
    VqDocPattern_EquidistantCylindrical ec;
    ec.SetStep(5.0L);
    ec.SetSelection({true});
    ec.SetMeanFreePath(1e-9L);
    ec.SetEscapeWeighting(true);
    ec.MakeScreen();
    VqDocScattering single;
    // An entry without atoms still holds the emitter, so layer 1 is the plain s wave times the
    // escape weight. With depth 5e-11 and lambda 1e-9 that is exp(-0.05) / (4 pi), about 0.0757.
    single.ListScatteringData.push_back(MakeEntry(500.0L, {}));
    ec.Calculate(cancel, single);
    EXPECT_NEAR(static_cast<double>(ec.SphereMap.layers[1].At(0, 0)),
                std::exp(-5e-11 / 1e-9) / (4.0 * M_PI), 1e-15);
}

TEST(HologramPatternTest, ScattererSelectionDampingAndPhase)
{
    VqDocScattering s;
    s.ListScatteringData.push_back(
        MakeEntry(500.0L, {{0, 0, 5e-10L}, {0, 0, 4.999e-10L}, {2e-10L, 0, 0}}));
    struct Case {
        const char* name;
        long double outer, inner;
        size_t kept;
    };
    // The counts include the emitter, and a radius of 0 sets no limit. An atom exactly at either
    // radius is left out: with both limits set, those at 5e-10 and 2e-10 go, leaving the emitter
    // and the atom at 4.999e-10.
    const Case cases[] = {{"no limit", 0, 0, 4},
                          {"outer 5e-10 leaves out the atom at 5e-10", 5e-10L, 0, 3},
                          {"inner 2e-10 leaves out the atom at 2e-10, keeps the emitter", 0, 2e-10L, 3},
                          {"both", 5e-10L, 2e-10L, 2}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        VqDocPattern_AzimuthalEquidistant p;
        p.SetOuterRadius(k.outer);
        p.InnerRadius = k.inner;
        SelectPatternAtoms(p, s, 0);
        EXPECT_EQ(p.WaveSet.waves.size(), k.kept);
        EXPECT_EQ(p.ReferenceSet.waves.size(), 1u);
        // The emitter must stay first in the wave set; the checks below rely on index 0 being the
        // emitter and index 1 the first atom.
        EXPECT_EQ(p.WaveSet.waves[0].Position.Z(), 0.0L);
    }
    // Damping by exp(-distance / lambda) and the emitter phase; lambda = 0 damps nothing.
    VqDocPattern_AzimuthalEquidistant p;
    p.SetDampScattered(true);
    p.SetMeanFreePath(1e-9L);
    p.SetEmitterPhase(90.0L);
    SelectPatternAtoms(p, s, 0);
    const auto& src = s.ListScatteringData[0].ListScatterer.waves;
    // The first atom is 5e-10 from the emitter, so with lambda = 1e-9 its amplitude falls by
    // exp(-0.5), about 0.607.
    EXPECT_NEAR(static_cast<double>(std::abs(p.WaveSet.waves[1].CoeffPlus.At(1, 0))),
                static_cast<double>(std::abs(src[1].CoeffPlus.At(1, 0)) * std::exp(-0.5L)), 1e-15);
    EXPECT_NEAR(static_cast<double>(p.WaveSet.waves[0].CoeffPlus.At(0, 0).imag()), 1.0, 1e-15);
    // The reference wave keeps the emitter's own coefficient; the phase goes only to the copy in
    // the wave set.
    EXPECT_EQ(p.ReferenceSet.waves[0].CoeffPlus.At(0, 0), src[0].CoeffPlus.At(0, 0));
    p.SetMeanFreePath(0.0L);
    p.SetEmitterPhase(0.0L);
    // Selecting again must start from the source entry. If it worked on the waves already damped,
    // the exact comparison below would fail.
    SelectPatternAtoms(p, s, 0);
    EXPECT_EQ(p.WaveSet.waves[1].CoeffPlus.At(1, 0), src[1].CoeffPlus.At(1, 0));
}

TEST(HologramPatternTest, PatternTypeOneIsRefused)
{
    VqNotifyTerminateDummy cancel;
    struct Case {
        int version;
        const char* message;
    };
    const Case cases[] = {{0, "MAKING"},
                          {1, "The conbination of Version and Type is not permitted"},
                          {2, "The conbination of Version and Type is not permitted"}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.version);
        VqDocScattering s;
    PairOnZ(s);
        s.SetCalculationType(k.version);
        VqDocPattern_Orthographic p;
        p.SetImageSize(9);
        p.SetType(1);
        p.SetSelection({true});
        p.MakeScreen();
        // A try block is used because the message matters too: it depends on the calculation type
        // and is compared letter for letter.
        try {
            p.Calculate(cancel, s);
            ADD_FAILURE() << "no error";
        } catch (const std::logic_error& e) {
            EXPECT_STREQ(e.what(), k.message);
        }
        // The refusal must come before any intensity is added, so the layer is still all zero.
        for (int i = 0; i < p.SphereMap.layers[0].GetCount(); ++i)
            EXPECT_EQ(p.SphereMap.layers[0].GetData()[i], 0.0L);
    }
}

// Answers false to the first n calls and true from then on: fetch_sub returns the value before the
// decrement, so with n = 50 the 51st call sees 0. The counter is atomic because several worker
// threads may ask at once.
class CancelAfter : public VqNotifyTerminate {
public:
    explicit CancelAfter(int n) : left(n) {}
    bool IsTerminated() override { return left.fetch_sub(1) <= 0; }
    std::atomic<int> left;
};

TEST(HologramPatternTest, CancelKeepsWhatWasAdded)
{
    VqDocScattering s;
    PairOnZ(s);
    VqDocPattern_AzimuthalEquidistant p;
    p.SetStep(10.0L);
    p.SetSelection({true});
    p.MakeScreen();
    CancelAfter cancel(50);
    p.Calculate(cancel, s);
    int filled = 0;
    // Layer 1 is counted because the emitter's own intensity is non-zero in every computed
    // direction, so each non-zero pixel is one that was finished before the cancel.
    for (int i = 0; i < p.SphereMap.layers[1].GetCount(); ++i)
        if (p.SphereMap.layers[1].GetData()[i] != 0.0L) ++filled;
    EXPECT_GT(filled, 0);
    EXPECT_LT(filled, 50);
}

// ---- Convolution -------------------------------------------------------------------------

TEST(PatternConvolutionTest, ConstantPatternStaysConstant)
{
    VqNotifyTerminateDummy cancel;
    VqDocPattern_AzimuthalEquidistant ae;
    ae.SetStep(3.0L);
    ae.SetConvolutionSigma(4.0L);
    ae.MakeScreen();
    VqSphereMap& m = ae.SphereMap;
    // Fill also writes to pixels off the sphere. A weighted mean of a constant is that constant,
    // while pixels without a direction must come out as 0 in spite of the 2.5 in layer 0.
    m.layers[0].Fill(2.5L);
    CalcPatternConvolution(ae, cancel);
    for (int c = 0; c < m.layers[2].GetColSize(); ++c)
        for (int r = 0; r < m.layers[2].GetRowSize(); ++r) {
            const bool onSphere = m.dirX.At(c, r) != 0 || m.dirY.At(c, r) != 0 || m.dirZ.At(c, r) != 0;
            if (onSphere) {
                ASSERT_NEAR(static_cast<double>(m.layers[2].At(c, r)), 2.5, 1e-14);
            } else {
                ASSERT_EQ(m.layers[2].At(c, r), 0.0L);
            }
        }
}

TEST(PatternConvolutionTest, BrightPixelSpreadsSymmetricallyWithinTwentyDegrees)
{
    VqNotifyTerminateDummy cancel;
    VqDocPattern_AzimuthalEquidistant ae;
    ae.SetStep(2.0L);
    ae.SetConvolutionSigma(8.0L);
    ae.MakeScreen();
    VqSphereMap& m = ae.SphereMap;
    const int n = m.layers[0].GetColSize();
    const int centre = (n - 1) / 2;
    m.layers[0].At(centre, centre) = 1.0L;
    CalcPatternConvolution(ae, cancel);
    const LDoubleMatrix& L2 = m.layers[2];
    int spread = 0;
    for (int p = 0; p < n; ++p)
        for (int q = 0; q < n; ++q) {
            // Rounding can push z slightly above 1, where acos gives NaN, hence the cap. A pixel
            // off the sphere has z = 0, counts as 90 degrees and falls outside.
            const long double angle = std::acos(std::min(1.0L, m.dirZ.At(p, q)));
            const long double v = L2.At(p, q);
            if (m.weight.At(p, q) == 0.0L || angle > 20.0L * kPi / 180.0L + 1e-12L) {
                ASSERT_EQ(v, 0.0L) << p << " " << q;
                continue;
            }
            if (v > 0.0L) ++spread;
            // Mirror and quarter-turn symmetry about the bright pixel.
            ASSERT_NEAR(static_cast<double>(v), static_cast<double>(L2.At(n - 1 - p, q)), 1e-15);
            ASSERT_NEAR(static_cast<double>(v), static_cast<double>(L2.At(n - 1 - q, p)), 1e-15);
        }
    // At 2 degrees per pixel the 20 degree disc has a radius of 10 pixels and holds 317 of them.
    // Twelve lie exactly on the rim and may fall either way by rounding, which leaves at least
    // 305.
    EXPECT_GT(spread, 300);  // every pixel within 20 degrees sees the bright one
    // Farther from the bright pixel, less of it.
    EXPECT_GT(L2.At(centre + 2, centre), L2.At(centre + 6, centre));
    // Six pixels are 12 degrees, still inside the cut-off; the Gaussian there is exp(-(12 / 8)^2),
    // about 0.105 before normalising.
    EXPECT_GT(L2.At(centre + 6, centre), 0.0L);
}

// The convolution exactly as the formula reads: every pixel pair, column outer, row inner.
LDoubleMatrix ConvolutionByDefinition(const VqSphereMap& m, long double sigma_deg)
{
    const LDoubleMatrix& L0 = m.layers[0];
    // The copy only provides the matrix size. After Clear, a pixel that finds no neighbour keeps
    // 0; this is the case off the sphere, where the zero direction gives c = 0, below cmin.
    LDoubleMatrix L2 = L0;
    L2.Clear();
    const long double sigma = sigma_deg * kPi / 180.0L;
    // This is 20 degrees in radians. Comparing cosines reverses the order, so c >= cmin means at
    // most 20 degrees apart.
    const long double cmin = std::cos(0.3490658503988659L);
    for (int pc = 0; pc < L0.GetColSize(); ++pc)
        for (int pr = 0; pr < L0.GetRowSize(); ++pr) {
            long double S = 0, N = 0;
            for (int qc = 0; qc < L0.GetColSize(); ++qc)
                for (int qr = 0; qr < L0.GetRowSize(); ++qr) {
                    long double c = m.dirX.At(qc, qr) * m.dirX.At(pc, pr) +
                                    m.dirY.At(qc, qr) * m.dirY.At(pc, pr) +
                                    m.dirZ.At(qc, qr) * m.dirZ.At(pc, pr);
                    // The product of a unit vector with itself can round to just above 1, and acos
                    // would then turn the whole sum into NaN.
                    if (c > 1.0L) c = 1.0L;
                    if (c >= cmin) {
                        // There is no factor 1/2 in the exponent, so at an angle of sigma the
                        // weight has dropped to 1/e, about 0.37.
                        const long double g = std::exp(-(std::acos(c) / sigma) * (std::acos(c) / sigma));
                        S += L0.At(qc, qr) * g * m.weight.At(qc, qr);
                        N += g * m.weight.At(qc, qr);
                    }
                }
            if (N != 0.0L) L2.At(pc, pr) = S / N;
        }
    return L2;
}

TEST(PatternConvolutionTest, SameBitsAsEveryPixelPairInOrder)
{
    VqNotifyTerminateDummy cancel;
    VqDocPattern_StereoProjection st;
    st.SetImageSize(41);
    st.SetConeAngle(120.0L);
    st.SetConvolutionSigma(6.0L);
    st.MakeScreen();
    LDoubleMatrix& L0 = st.SphereMap.layers[0];
    // The pattern varies differently along columns and rows and takes both signs, so swapped axes
    // or a lost sign would change the result.
    for (int c = 0; c < 41; ++c)
        for (int r = 0; r < 41; ++r) L0.At(c, r) = std::sin(0.37L * c) + std::cos(0.21L * r * r);
    CalcPatternConvolution(st, cancel);
    const LDoubleMatrix expected = ConvolutionByDefinition(st.SphereMap, 6.0L);
    const LDoubleMatrix& L2 = st.SphereMap.layers[2];
    int nonZero = 0;
    for (int i = 0; i < L2.GetCount(); ++i) {
        ASSERT_EQ(std::memcmp(&L2.GetData()[i], &expected.GetData()[i], 10), 0) << i;
        if (L2.GetData()[i] != 0.0L) ++nonZero;
    }
    // Ensures that the equal bits are not just zeros on both sides; the image has 1681 pixels in
    // all.
    EXPECT_GT(nonZero, 1000);
}

TEST(PatternConvolutionTest, RefusesAWidthThatIsNotPositive)
{
    VqNotifyTerminateDummy cancel;
    VqDocPattern_AzimuthalEquidistant ae;
    ae.SetStep(10.0L);
    ae.MakeScreen();
    // The fill value is a marker: the width is checked before layer 2 is touched, so 7 must
    // survive the exception. No width is set here, so the default itself is refused.
    ae.SphereMap.layers[2].Fill(7.0L);
    EXPECT_THROW(CalcPatternConvolution(ae, cancel), std::logic_error);
    EXPECT_EQ(ae.SphereMap.layers[2].At(0, 0), 7.0L);
    // A step of 0 is accepted by the setter and refused only when MakeScreen uses it.
    ae.SetStep(0.0L);
    EXPECT_THROW(ae.MakeScreen(), std::logic_error);
}

}  // namespace
