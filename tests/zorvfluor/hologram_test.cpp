// The XFH hologram run: pixel values against the closed-form term at the projection's own
// directions, sums, selection, abort, failures, thread counts, and a picture of a Cu cluster.
#include "zorvfluor/VqDocXFH.h"

#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "physics/Gencluster.h"
#include "physics/vq_atom_name.h"
#include "platform/vcl/Classes.h"
#include "tests/common/vq_test_errors.h"
#include "tests/zorvfluor/xfh_test_support.h"
#include "zorv2/engine/VqParallelColumns.h"

using namespace xfhtest;

namespace {

// The atom at the origin is the fluorescing one and adds nothing. The single scatterer on +z makes
// a map that depends on the angle from the z axis alone.
const std::vector<Site> kFeOnZ = {{"Fe", 0, 0, 0}, {"Fe", 0, 0, 2.5L}};

// The expected layer 0 (column outer, row inner) of the scatterers of `sites` up to, not
// including, pixel `stop` of scatterer `stopAtom` (-1: all of them).
std::vector<long double> ExpectedLayer(const VqConvertMapping& projection, int cols, int rows,
                                       const std::vector<Site>& sites, const Beam& beam,
                                       const std::vector<long double>& T, int stopAtom = -1,
                                       int stop = 0)
{
    // Pixels are stored column after column, so pixel (c, q) is at c * rows + q, the order in
    // which the loops below visit them.
    std::vector<long double> layer(static_cast<size_t>(cols) * rows, 0.0L);
    for (size_t a = 0; a < sites.size(); ++a) {
        const Site& s = sites[a];
        const long double r = std::sqrt(s.x * s.x + s.y * s.y + s.z * s.z);
        // The atom at the origin has no direction, and the cosine below would divide by zero.
        if (r == 0) continue;
        VqAtomName element;
        element.SetName(s.atom);
        for (int c = 0; c < cols; ++c)
            for (int q = 0; q < rows; ++q) {
                const int pixel = c * rows + q;
                // Scatterers before stopAtom are complete by now, and stopAtom itself has its
                // pixels below stop. With 181 rows and stop 500, columns 0 and 1 are whole and
                // column 2 holds rows 0 to 137, as 500 = 2 * 181 + 138.
                if (static_cast<int>(a) == stopAtom && pixel >= stop) return layer;
                const Direction d = PixelDirection(projection, c, q, cols, rows);
                const long double cosTheta = (d.x * s.x + d.y * s.y + d.z * s.z) / r;
                // Rounding can push the cosine of a pixel straight towards or away from the
                // scatterer just past 1 or -1, so it is clamped before use.
                layer[static_cast<size_t>(pixel)] +=
                    ExpectedTerm(std::clamp(cosTheta, -1.0L, 1.0L), r, element.GetAtomicNumber(), beam, T);
            }
    }
    return layer;
}

// The tolerance is relative to the largest expected value of the layer, not to each pixel, because
// terms that nearly cancel leave small values with a large relative error. If all expected values
// are zero, the layer must be exactly zero.
void ExpectLayerNear(const LDoubleMatrix& L0, const std::vector<long double>& expected, const char* what)
{
    const int rows = L0.GetRowSize();
    long double scale = 0;
    for (long double v : expected) scale = std::max(scale, std::fabs(v));
    int bad = 0;
    for (int c = 0; c < L0.GetColSize(); ++c)
        for (int q = 0; q < rows; ++q) {
            const long double want = expected[static_cast<size_t>(c * rows + q)];
            // The counter goes up for each bad pixel, but only the first five are printed; the
            // total is checked at the end.
            if (std::fabs(L0.At(c, q) - want) > 1e-13L * scale && bad++ < 5)
                ADD_FAILURE() << what << ": pixel " << c << ", " << q << " is "
                              << static_cast<double>(L0.At(c, q)) << ", expected " << static_cast<double>(want);
        }
    EXPECT_EQ(bad, 0) << what;
}

// The selection is set and the screen made before the run, which adds its terms to layer 0 of the
// pattern's map.
void RunHologram(VqDocXFH& xfh, VqDocPattern& pattern, const VqDocCluster& clusters, std::vector<bool> selected)
{
    pattern.Selected = std::move(selected);
    pattern.MakeScreen();
    xfh.CalculateHologram(pattern, clusters);
}

// The comparison is by ==, without tolerance: +0 and -0 count as equal, and a NaN equals nothing.
// Layers of different size are never the same.
bool SameBits(const LDoubleMatrix& a, const LDoubleMatrix& b)
{
    if (a.GetColSize() != b.GetColSize() || a.GetRowSize() != b.GetRowSize()) return false;
    for (int c = 0; c < a.GetColSize(); ++c)
        for (int q = 0; q < a.GetRowSize(); ++q)
            if (!(a.At(c, q) == b.At(c, q))) return false;
    return true;
}

// Largest difference between the layer and its turn by 90 degrees about the centre.
long double RotationMismatch(const LDoubleMatrix& L0)
{
    // The map must be square, as n serves for both directions. The turn takes (c, q) to (n - 1 -
    // q, c): with n = 181, (10, 20) is compared with (160, 10), and the centre (90, 90) with
    // itself.
    const int n = L0.GetColSize();
    long double worst = 0;
    for (int c = 0; c < n; ++c)
        for (int q = 0; q < n; ++q) worst = std::max(worst, std::fabs(L0.At(c, q) - L0.At(n - 1 - q, c)));
    return worst;
}

// Holds a thread count for its scope. The destructor also runs when an assertion returns early or
// the run throws; it sets 0, not the count that was there before.
struct ThreadCount {
    explicit ThreadCount(int n) { SetPatternThreadCount(n); }
    ~ThreadCount() { SetPatternThreadCount(0); }
};

}  // namespace

TEST(XFHHologram, OneScattererOnZEveryPixel)
{
    VqDocXFH xfh;
    const VqDocCluster clusters = {MakeCluster(kFeOnZ)};
    // A default Beam has to describe the same radiation as a default VqDocXFH, since the run and
    // the expected values each use their own.
    const Beam beam;
    // The closed-form value at a right angle to the scatterer: cosine 0, distance 2.5, atomic
    // number 26 for Fe.
    const long double sideValue = ExpectedTerm(0, 2.5L, 26, beam, xfh.Pattern.Table);

    VqDocPattern_AzimuthalEquidistant azimuthal;
    azimuthal.SetStep(1.0L);
    VqDocPattern_Orthographic ortho;
    ortho.SetImageSize(100);
    const VqConvertAzimuthalEquidistantMap azimuthalMap;
    const VqConvertOrthographicMap orthoMap;
    // The members are references, so the run fills the patterns declared above even though the
    // cases are const.
    struct Case {
        const char* what;
        VqDocPattern& pattern;
        const VqConvertMapping& projection;
    };
    const Case cases[] = {{"azimuthal", azimuthal, azimuthalMap}, {"orthographic", ortho, orthoMap}};
    for (const Case& c : cases) {
        RunHologram(xfh, c.pattern, clusters, {true});
        const LDoubleMatrix& L0 = c.pattern.SphereMap.layers[0];
        const int n = L0.GetColSize();
        ExpectLayerNear(L0, ExpectedLayer(c.projection, n, n, kFeOnZ, beam, xfh.Pattern.Table), c.what);
        long double scale = 0;
        for (int col = 0; col < n; ++col)
            for (int row = 0; row < n; ++row) scale = std::max(scale, std::fabs(L0.At(col, row)));
        // With its scatterer on the z axis, the map has to stay the same when turned about its
        // centre, apart from the last digits.
        EXPECT_LE(RotationMismatch(L0), 1e-15L * scale) << c.what;
        // Off the projection: all the same 90-degree value.
        int off = 0;
        for (int col = 0; col < n; ++col)
            for (int row = 0; row < n; ++row)
                if (!PixelDirection(c.projection, col, row, n, n).onMap) {
                    ++off;
                    // The corner pixel (0, 0) serves as the common value here, and the check after
                    // the loops ties it to the closed form.
                    ASSERT_EQ(L0.At(col, row), L0.At(0, 0)) << c.what;
                }
        // Without a pixel off the projection the loop above would have checked nothing.
        EXPECT_GT(off, 0) << c.what;
        EXPECT_NEAR(static_cast<double>(L0.At(0, 0)), static_cast<double>(sideValue),
                    1e-14 * std::fabs(static_cast<double>(sideValue)))
            << c.what;
    }
}

TEST(XFHHologram, TwoScatterersGiveTheSumOfTheirMaps)
{
    VqDocXFH xfh;
    // The run takes its energy in eV and Beam takes keV, so 10000 here goes with Beam{10, ...} at
    // the end of the test.
    xfh.PhotonEnergy_eV = 10000;
    xfh.F1 = -1.2L;
    xfh.F2 = 0.6L;
    const std::vector<Site> both = {{"Fe", 0, 0, 0}, {"Fe", 0, 0, 2.5L}, {"O", 1.1L, -0.7L, 1.6L}};
    VqDocPattern_AzimuthalEquidistant sum, first, second;
    for (VqDocPattern_AzimuthalEquidistant* p : {&sum, &first, &second}) p->SetStep(2.0L);
    RunHologram(xfh, sum, {MakeCluster(both)}, {true});
    // Each part keeps the fluorescing atom at the origin. It adds nothing itself, so having it in
    // both parts does not count it twice.
    RunHologram(xfh, first, {MakeCluster({both[0], both[1]})}, {true});
    RunHologram(xfh, second, {MakeCluster({both[0], both[2]})}, {true});
    const LDoubleMatrix& S = sum.SphereMap.layers[0];
    for (int c = 0; c < S.GetColSize(); ++c)
        for (int q = 0; q < S.GetRowSize(); ++q)
            ASSERT_NEAR(static_cast<double>(S.At(c, q)),
                        static_cast<double>(first.SphereMap.layers[0].At(c, q) + second.SphereMap.layers[0].At(c, q)),
                        1e-19)
                << c << ", " << q;
    const VqConvertAzimuthalEquidistantMap projection;
    // Both the map's width and height are 91, from 180 degrees in steps of 2 with both ends
    // included.
    ExpectLayerNear(S, ExpectedLayer(projection, 91, 91, both, Beam{10, -1.2L, 0.6L}, xfh.Pattern.Table), "sum");
}

TEST(XFHHologram, SelectionAndProgressCounters)
{
    // The second cluster has other scatterers than the first, so any share of it in layer 0 would
    // show against the reference map.
    const VqDocCluster clusters = {MakeCluster(kFeOnZ),
                                   MakeCluster({{"Fe", 0, 0, 0}, {"O", 0, 2.0L, 0}, {"O", 2.0L, 0, 0}})};
    VqDocXFH xfh;
    VqDocPattern_AzimuthalEquidistant onlyFirst;
    onlyFirst.SetStep(3.0L);
    RunHologram(xfh, onlyFirst, {clusters[0]}, {true});

    struct Case {
        std::vector<bool> selected;
        bool first;  // layer 0 holds the first cluster's map, else nothing
        int atomIndex, atomCount;
    };
    // A cluster without a flag is not selected; the atom counters belong to selected clusters.
    const Case cases[] = {
        {{true, false}, true, 1, 2},
        {{true}, true, 1, 2},
        {{false, false}, false, 0, 0},
        {{}, false, 0, 0},
    };
    for (const Case& c : cases) {
        // A new object for each case lets the atom counters start at 0, the value they must still
        // have when nothing is selected.
        VqDocXFH run;
        VqDocPattern_AzimuthalEquidistant pattern;
        pattern.SetStep(3.0L);
        RunHologram(run, pattern, clusters, c.selected);
        // The cluster counters also pass over clusters that are not selected, so they end at index
        // 1 of 2 in every case.
        EXPECT_EQ(run.ClusterIndex, 1);
        EXPECT_EQ(run.ClusterCount, 2);
        // The first cluster has two atoms, so a run over it ends at atom index 1 of 2; the second
        // cluster's three atoms must not show.
        EXPECT_EQ(run.AtomIndex, c.atomIndex);
        EXPECT_EQ(run.AtomCount, c.atomCount);
        const LDoubleMatrix& L0 = pattern.SphereMap.layers[0];
        for (int col = 0; col < L0.GetColSize(); ++col)
            for (int row = 0; row < L0.GetRowSize(); ++row)
                ASSERT_EQ(L0.At(col, row), c.first ? onlyFirst.SphereMap.layers[0].At(col, row) : 0.0L);
    }

    // The run adds to what layer 0 holds.
    VqDocPattern_AzimuthalEquidistant twice;
    twice.SetStep(3.0L);
    RunHologram(xfh, twice, clusters, {true, false});
    // This call goes straight to the calculation without making the screen again, so the first
    // run's values are still in the layer.
    xfh.CalculateHologram(twice, clusters);
    // Steps of 3 degrees give 61 by 61 pixels, so (30, 30) is the centre. With one scatterer the
    // same value is added twice, and doubling is exact in binary, so no tolerance is needed.
    EXPECT_EQ(twice.SphereMap.layers[0].At(30, 30), 2 * onlyFirst.SphereMap.layers[0].At(30, 30));
}

TEST(XFHHologram, AbortAfterTheFirstScatterer)
{
    const std::vector<Site> three = {{"Fe", 0, 0, 0}, {"Fe", 0, 0, 2.5L}, {"O", 0, 2.0L, 0}};
    // Two clusters of three atoms give a full run the end state cluster 1, atom 2, which an
    // aborted run cannot be mistaken for.
    const VqDocCluster clusters = {MakeCluster(three), MakeCluster(three)};
    VqDocXFH xfh;
    VqDocPattern_AzimuthalEquidistant firstOnly;
    firstOnly.SetStep(3.0L);
    // The reference holds the first scatterer alone, which is what the aborted run must leave in
    // its layer.
    RunHologram(xfh, firstOnly, {MakeCluster(kFeOnZ)}, {true});

    // A flag left set from before is cleared when the run starts.
    VqDocPattern_AzimuthalEquidistant full;
    full.SetStep(3.0L);
    xfh.Abort = true;
    RunHologram(xfh, full, clusters, {true, true});
    EXPECT_EQ(xfh.ClusterIndex, 1);
    EXPECT_EQ(xfh.AtomIndex, 2);

    // The posted call runs in the message-loop turn after the first scatterer.
    VqDocPattern_AzimuthalEquidistant aborted;
    aborted.SetStep(3.0L);
    // The call has to be posted beforehand, because the run does not return until it ends; it is
    // delivered when the run itself handles messages.
    vcl::PostToMainThread([&xfh] { xfh.Abort = true; });
    RunHologram(xfh, aborted, clusters, {true, true});
    // The flag stays set after the run, so a caller can tell an aborted run from a complete one.
    EXPECT_TRUE(xfh.Abort);
    // Atom 0 is at the origin and atom 1 is the first scatterer, so the run stopped before atom 2
    // and never reached the second cluster.
    EXPECT_EQ(xfh.ClusterIndex, 0);
    EXPECT_EQ(xfh.AtomIndex, 1);
    EXPECT_TRUE(SameBits(aborted.SphereMap.layers[0], firstOnly.SphereMap.layers[0]));
}

TEST(XFHHologram, UnknownElements)
{
    VqDocXFH xfh;
    VqDocPattern_AzimuthalEquidistant reference, atOrigin, elsewhere;
    for (VqDocPattern_AzimuthalEquidistant* p : {&reference, &atOrigin, &elsewhere}) p->SetStep(3.0L);
    RunHologram(xfh, reference, {MakeCluster(kFeOnZ)}, {true});

    // The fluorescing atom is skipped before its element is looked up.
    RunHologram(xfh, atOrigin, {MakeCluster({{"Xx", 0, 0, 0}, {"Fe", 0, 0, 2.5L}})}, {true});
    EXPECT_TRUE(SameBits(atOrigin.SphereMap.layers[0], reference.SphereMap.layers[0]));

    // The unknown element stands between two known ones: Fe before it must be in the map, O after
    // it must not.
    const VqDocCluster bad = {MakeCluster({{"Fe", 0, 0, 0}, {"Fe", 0, 0, 2.5L}, {"Xx", 0, 2.0L, 0}, {"O", 2.0L, 0, 0}})};
    EXPECT_EQ(vqtest::LogicErrorText([&] { RunHologram(xfh, elsewhere, bad, {true}); }), "Error in element name");
    // The index stays at the atom that failed, and the terms added before it are kept.
    EXPECT_EQ(xfh.AtomIndex, 2);
    EXPECT_TRUE(SameBits(elsewhere.SphereMap.layers[0], reference.SphereMap.layers[0]));
}

TEST(XFHHologram, AnyThreadCountGivesTheSameBits)
{
    // The sum of several long double terms depends on the order of adding, so sharing out the work
    // must not change that order for any pixel.
    const std::vector<Site> sites = {{"Fe", 0, 0, 0},       {"Fe", 0, 0, 2.5L},  {"O", 1.8L, 0, 1.1L},
                                     {"Fe", -1.2L, 2.2L, 0.4L}, {"O", 0.3L, -1.9L, 2.6L}};
    const VqDocCluster clusters = {MakeCluster(sites)};
    VqDocXFH xfh;
    VqDocPattern_AzimuthalEquidistant one, all, three;
    for (auto [pattern, threads] : {std::pair{&one, 1}, {&all, 0}, {&three, 3}}) {
        // The object needs a name to live until the end of the loop body; a temporary would set
        // the count back before the run.
        ThreadCount count(threads);
        pattern->SetStep(1.0L);
        RunHologram(xfh, *pattern, clusters, {true});
    }
    EXPECT_TRUE(SameBits(one.SphereMap.layers[0], all.SphereMap.layers[0]));
    EXPECT_TRUE(SameBits(one.SphereMap.layers[0], three.SphereMap.layers[0]));
}

TEST(XFHHologram, FormFactorBeyondTheTableEndsTheRunAlikeOnAnyThreadCount)
{
    // At 30 keV the table ends near 112 degrees from a scatterer: the one on +z never gets there
    // on the upper hemisphere, the one on +x does on the far side of the map.
    const std::vector<Site> sites = {{"Fe", 0, 0, 0}, {"Fe", 0, 0, 2.5L}, {"Fe", 2.5L, 0, 0}, {"O", 0, 2.0L, 0}};
    const VqDocCluster clusters = {MakeCluster(sites)};
    const Beam beam{30, 0, 0};
    VqDocXFH xfh;
    xfh.PhotonEnergy_eV = 30000;
    const int n = 181;
    const VqConvertAzimuthalEquidistantMap projection;

    // The first pixel, in the order of the loops, whose angle from +x the table does not cover.
    int stop = -1;
    // This scan finds the failing pixel independently of the run. The scatterer lies on +x, so the
    // x component of a pixel's direction is already the cosine of its angle.
    for (int c = 0; c < n && stop < 0; ++c)
        for (int q = 0; q < n && stop < 0; ++q)
            if (!InTable(PixelDirection(projection, c, q, n, n).x, beam, xfh.Pattern.Table)) stop = c * n + q;
    // A value of -1 would mean that the table covers the whole map, and 0 would leave no pixel
    // before the failing one to compare.
    ASSERT_GT(stop, 0);

    VqDocPattern_AzimuthalEquidistant one, all;
    for (auto [pattern, threads] : {std::pair{&one, 1}, {&all, 0}}) {
        ThreadCount count(threads);
        pattern->SetStep(1.0L);
        try {
            RunHologram(xfh, *pattern, clusters, {true});
            // This failure does not end the test, so the checks after the catch still run. An
            // exception of another type is not caught here.
            ADD_FAILURE() << "the run must end in \"err\"";
        } catch (const std::out_of_range& e) {
            EXPECT_EQ(std::string(e.what()), "err");
        }
        // Index 2 is the scatterer on +x; the O atom after it must not have been started.
        EXPECT_EQ(xfh.AtomIndex, 2);
    }
    // Several threads may get past the failing pixel before the run ends, yet the layer must hold
    // no more than the single-threaded run left.
    EXPECT_TRUE(SameBits(one.SphereMap.layers[0], all.SphereMap.layers[0]));
    // The arguments 2 and stop ask for the whole map of the scatterer on +z plus the pixels of the
    // one on +x before the failing one.
    ExpectLayerNear(all.SphereMap.layers[0], ExpectedLayer(projection, n, n, sites, beam, xfh.Pattern.Table, 2, stop),
                    "before the failing pixel");
}

TEST(XFHHologram, CopperClusterPicture)
{
    VqCreateCrystalStructure catalogue;
    VqGenCluster gen;
    gen.SetStructureName("Cu");
    gen.SetEmitterIndex(0);
    gen.SetEmitterSingle();
    gen.SetSizeRadius(6.3e-10L);
    gen.SetCutBelow(true);
    gen.SetCutBelowDistance(-0.1e-10L);
    VqDocCluster clusters;
    gen.Generate(catalogue, clusters);
    // One emitter gives one cluster, so the single selection flag below is enough.
    ASSERT_EQ(clusters.size(), 1u);
    EXPECT_GT(clusters[0].size(), 40u);

    VqDocXFH xfh;
    VqDocPattern_AzimuthalEquidistant pattern;
    pattern.SetStep(1.0L);
    RunHologram(xfh, pattern, clusters, {true});
    const VqSphereMap& map = pattern.SphereMap;
    const LDoubleMatrix& L0 = map.layers[0];

    // The cluster's fourfold axis is the map's centre.
    long double scale = 0;
    // Pixels of weight zero are off the projection and are left out of the scale, so values within
    // it are at most 1 in size after the division.
    for (int c = 0; c < 181; ++c)
        for (int q = 0; q < 181; ++q)
            if (map.weight.At(c, q) != 0) scale = std::max(scale, std::fabs(L0.At(c, q)));
    // The scale is a divisor below, so it must not be zero.
    ASSERT_GT(scale, 0);
    // The limit is wider than for a single scatterer: a turned pixel adds the same terms of many
    // atoms in another order, which rounds differently.
    EXPECT_LE(RotationMismatch(L0), 1e-12L * scale);

    // Blue below zero, red above, black off the projection.
    QImage image(181, 181, QImage::Format_RGB32);
    image.fill(Qt::black);
    for (int c = 0; c < 181; ++c)
        for (int q = 0; q < 181; ++q) {
            if (map.weight.At(c, q) == 0) continue;
            const long double v = L0.At(c, q) / scale;
            // Strong values give a full colour and weak ones fade to white: v = -0.25 gives 255 *
            // 0.75 = 191.25, so 191 and a pale blue (191, 191, 255); v = 1 gives 0 and pure red.
            const int fade = static_cast<int>(std::lround(255 * (1 - std::fabs(v))));
            image.setPixel(c, q, v < 0 ? qRgb(fade, fade, 255) : qRgb(255, fade, fade));
        }
    const std::string file = std::string(VQ_BUILD_DIR) + "/zorvfluor_xfh_azimuthal.png";
    ASSERT_TRUE(image.save(QString::fromStdString(file), "PNG")) << file;
    // Reading the file back shows that it was written as a picture that can be loaded, at full
    // size.
    EXPECT_EQ(QImage(QString::fromStdString(file)).size(), QSize(181, 181));
}
