// Cluster generator: clusters by shells and by radius, spherical shells, equivalent emitters,
// the impurity mode, marking, the cuts, rotation and every message of the generator.
#include "physics/Gencluster.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Every copper distance expected below comes from this constant. With a = 3.61e-10 the first three
// shells around an atom lie at a/√2 = 2.553e-10, a = 3.61e-10 and a·√1.5 = 4.421e-10, holding 12,
// 6 and 24 atoms.
const double kCuA = 3.61e-10;  // m

// Runs the generator once with a fresh catalogue and an empty output list, so no state passes from
// one case to the next. The defaults are a single emitter at copper site 0 in a sphere. No size is
// set here, so every callback has to choose one, by shell number or by radius.
VqDocCluster Generate(const std::function<void(VqGenCluster&)>& settings)
{
    VqCreateCrystalStructure catalogue;
    VqGenCluster gen;
    gen.SetStructureName("Cu");
    gen.SetEmitterIndex(0);
    gen.SetEmitterSingle();
    gen.SetShapeSphere();
    // The callback runs after the defaults, so a later call on the same generator replaces them.
    // The spherical shell and impurity cases depend on this order.
    settings(gen);
    VqDocCluster clusters;
    gen.Generate(catalogue, clusters);
    return clusters;
}

// Number of atoms at each distance (m, within 1e-13 m), ascending.
std::vector<std::pair<double, int>> Histogram(const VqAtomCluster& cluster)
{
    std::vector<std::pair<double, int>> h;
    // Sorting puts equal distances next to each other, so comparing each value with the last group
    // alone is enough.
    std::vector<double> d;
    for (const VqAtomPosition& atom : cluster) d.push_back(static_cast<double>(Norm(atom.position)));
    std::sort(d.begin(), d.end());
    for (double x : d) {
        // Each group keeps its first and smallest distance as reference, so a group cannot creep
        // outwards through a chain of small steps. The 1e-13 m window is far above rounding error
        // and far below the gaps between copper shells, of which the smallest used here is about
        // 0.8e-10 m.
        if (!h.empty() && std::fabs(h.back().first - x) < 1e-13)
            ++h.back().second;
        else
            h.push_back({x, 1});
    }
    return h;
}

// The tolerance applies to each coordinate separately, and the position is relative to the
// cluster's origin, not to the crystal cell.
bool HasAtomAt(const VqAtomCluster& cluster, double x, double y, double z)
{
    for (const VqAtomPosition& atom : cluster) {
        if (std::fabs(static_cast<double>(atom.position.X()) - x) < 1e-15 &&
            std::fabs(static_cast<double>(atom.position.Y()) - y) < 1e-15 &&
            std::fabs(static_cast<double>(atom.position.Z()) - z) < 1e-15)
            return true;
    }
    return false;
}

}  // namespace

TEST(GenClusterTest, CopperByShellsAndByRadius)
{
    // The radius cases bracket these values: 2.5e-10 stops short of s1 = 2.553e-10 and 2.6e-10
    // just takes it in, 3.7e-10 lies past s2 but before s3, and 4.5e-10 lies past s3 = 4.421e-10.
    const double s1 = kCuA / std::sqrt(2.0), s2 = kCuA, s3 = kCuA * std::sqrt(1.5);
    struct Case {
        const char* what;
        std::function<void(VqGenCluster&)> settings;
        // N counts the emitter as the first shell, so N = 2 means the emitter and its nearest
        // neighbours, 1 + 12 atoms.
        std::vector<std::pair<double, int>> shells;  // (distance, atoms), emitter first
    } cases[] = {
        {"N = 1: emitter alone", [](VqGenCluster& g) { g.SetSizeNthNeighbour(1); }, {{0, 1}}},
        {"N = 2", [](VqGenCluster& g) { g.SetSizeNthNeighbour(2); }, {{0, 1}, {s1, 12}}},
        {"N = 3", [](VqGenCluster& g) { g.SetSizeNthNeighbour(3); },
         {{0, 1}, {s1, 12}, {s2, 6}}},
        {"N = 4", [](VqGenCluster& g) { g.SetSizeNthNeighbour(4); },
         {{0, 1}, {s1, 12}, {s2, 6}, {s3, 24}}},
        {"spherical shell N = 3",
         [](VqGenCluster& g) {
             // A spherical shell drops the shells between the emitter and the Nth one. N = 3
             // therefore gives 1 + 6 atoms, without the 12 nearest neighbours that the sphere of
             // the same N holds.
             g.SetSizeNthNeighbour(3);
             g.SetShapeSphericalShell();
         },
         {{0, 1}, {s2, 6}}},
        {"spherical shell N = 4",
         [](VqGenCluster& g) {
             g.SetSizeNthNeighbour(4);
             g.SetShapeSphericalShell();
         },
         {{0, 1}, {s3, 24}}},
        {"spherical shell N = 1: no second emitter",
         [](VqGenCluster& g) {
             // Here the Nth shell is the emitter itself. It must be listed once, although it is
             // both the centre and the outermost shell.
             g.SetSizeNthNeighbour(1);
             g.SetShapeSphericalShell();
         },
         {{0, 1}}},
        {"radius 2.5e-10 m", [](VqGenCluster& g) { g.SetSizeRadius(2.5e-10L); }, {{0, 1}}},
        {"radius 2.6e-10 m", [](VqGenCluster& g) { g.SetSizeRadius(2.6e-10L); },
         {{0, 1}, {s1, 12}}},
        {"radius 3.7e-10 m", [](VqGenCluster& g) { g.SetSizeRadius(3.7e-10L); },
         {{0, 1}, {s1, 12}, {s2, 6}}},
        {"radius 4.5e-10 m", [](VqGenCluster& g) { g.SetSizeRadius(4.5e-10L); },
         {{0, 1}, {s1, 12}, {s2, 6}, {s3, 24}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const VqDocCluster clusters = Generate(c.settings);
        // The ASSERT forms guard the indexing that follows. A failure leaves the whole test, so
        // the remaining cases are then not run.
        ASSERT_EQ(clusters.size(), 1u);
        const VqAtomCluster& cluster = clusters[0];
        ASSERT_FALSE(cluster.empty());
        EXPECT_EQ(Norm(cluster[0].position), 0);  // the emitter first, at the origin
        const auto h = Histogram(cluster);
        // The number of groups is compared first, because the loop below indexes both lists with
        // the same i.
        ASSERT_EQ(h.size(), c.shells.size());
        for (size_t i = 0; i < h.size(); ++i) {
            EXPECT_NEAR(h[i].first, c.shells[i].first, 1e-18);
            EXPECT_EQ(h[i].second, c.shells[i].second);
        }
        // Without marking, the emitter carries the plain element name like every other atom, so
        // the check makes no exception for index 0.
        for (const VqAtomPosition& atom : cluster) {
            EXPECT_EQ(atom.name, "Cu");
            EXPECT_EQ(atom.atom, "Cu");
        }
    }
}

TEST(GenClusterTest, ShellsAreAppendedWholeInSearchOrder)
{
    // By radius the shell just inside is taken whole; the cluster is not sorted.
    const VqDocCluster clusters = Generate([](VqGenCluster& g) { g.SetSizeNthNeighbour(3); });
    // The emitter takes index 0, the 12 nearest neighbours indices 1 to 12 and the 6 second
    // neighbours 13 to 18, which makes 19 atoms. The order inside one shell is left open.
    const VqAtomCluster& c = clusters[0];
    ASSERT_EQ(c.size(), 19u);
    for (size_t i = 1; i < 13; ++i)
        EXPECT_NEAR(static_cast<double>(Norm(c[i].position)), kCuA / std::sqrt(2.0), 1e-18);
    for (size_t i = 13; i < 19; ++i)
        EXPECT_NEAR(static_cast<double>(Norm(c[i].position)), kCuA, 1e-18);
}

TEST(GenClusterTest, MarkEmitter)
{
    const VqDocCluster clusters = Generate([](VqGenCluster& g) {
        g.SetSizeNthNeighbour(2);
        g.SetMarkEmitter(true);
    });
    ASSERT_EQ(clusters[0].size(), 13u);
    // Marking puts the prefix into the name only. The atom field keeps the bare element, so code
    // that looks up the element has to read that field.
    EXPECT_EQ(clusters[0][0].name, "E:Cu");
    EXPECT_EQ(clusters[0][0].atom, "Cu");
    for (size_t i = 1; i < 13; ++i) EXPECT_EQ(clusters[0][i].name, "Cu");
}

// In this mode the generator makes one cluster for each site that holds the same element as the
// chosen emitter, each with its own emitter at the origin.
TEST(GenClusterTest, EquivalentEmitters)
{
    const double a = 5.43e-10, q = a / 4;
    VqCreateCrystalStructure catalogue;
    VqGenCluster gen;
    gen.SetStructureName("Si");
    gen.SetEmitterIndex(0);
    gen.SetEmitterEquivalent();
    // In the diamond structure N = 2 gives the emitter and its 4 nearest neighbours, hence the 5
    // atoms expected below.
    gen.SetSizeNthNeighbour(2);
    gen.SetShapeSphere();
    gen.SetMarkEmitter(true);
    // The list starts with five empty clusters, so a final size of 2 shows that the generator
    // replaces the old contents. Appending would give 7.
    VqDocCluster clusters(5);
    gen.Generate(catalogue, clusters);
    ASSERT_EQ(clusters.size(), 2u);
    for (const VqAtomCluster& c : clusters) {
        ASSERT_EQ(c.size(), 5u);
        EXPECT_EQ(c[0].name, "E:Si");
    }
    // Atom 0 has a neighbour at +a/4 (1, 1, 1), atom 4 (at a/4 (1, 1, 1)) one at -a/4 (1, 1, 1).
    EXPECT_TRUE(HasAtomAt(clusters[0], q, q, q));
    // The two sites see their neighbours in opposite directions. The negative checks would fail if
    // both clusters had been built around the same site.
    EXPECT_FALSE(HasAtomAt(clusters[0], -q, -q, -q));
    EXPECT_TRUE(HasAtomAt(clusters[1], -q, -q, -q));
    EXPECT_FALSE(HasAtomAt(clusters[1], q, q, q));

    // A site of another element is no equivalent emitter.
    VqCrystalStructure mixed;
    VqCreateCrystalStructure::MakeDiamond(mixed, "GaAs-like", "Ga", 5.65L);
    // The atoms placed by the diamond builder are removed first, so that only the three added
    // below count. The sites are then built again from them before the structure enters the
    // catalogue.
    mixed.ClearAtoms();
    mixed.AddAtom("0", "0", "0", "Ga", 0, 0);
    mixed.AddAtom("1/4", "1/4", "1/4", "As", 1, 0);
    mixed.AddAtom("1/2", "1/2", "0", "Ga", 2, 0);
    mixed.BuildSites();
    catalogue.Add(mixed);
    gen.SetStructureName("GaAs-like");
    gen.Generate(catalogue, clusters);
    // Two of the three sites hold Ga, the element at emitter index 0. Counting the As site would
    // give 3 clusters, and keeping the two from the previous run would give 4.
    EXPECT_EQ(clusters.size(), 2u);
}

TEST(GenClusterTest, Impurity)
{
    const long double halfPi = std::acos(-1.0L) / 2;
    const VqDocCluster clusters = Generate([&](VqGenCluster& g) {
        // This replaces the single-emitter mode set by the helper. The impurity becomes the first
        // atom of the cluster, and the copper atom at site 0 remains as the centre behind it.
        g.SetEmitterImpurity();
        g.SetImpurityAtom(26);
        g.SetImpurityPosition(0.9e-10L, 0.5e-10L, 0.1e-10L);
        // The rotation also applies to the impurity's position. A quarter turn about z maps (x, y,
        // z) to (-y, x, z), so (0.9, 0.5, 0.1)e-10 becomes (-0.5, 0.9, 0.1)e-10.
        g.SetEulerAngles(halfPi, 0, 0);  // x -> y
        g.SetSizeNthNeighbour(2);
        g.SetMarkEmitter(true);
    });
    ASSERT_EQ(clusters.size(), 1u);
    const VqAtomCluster& c = clusters[0];
    // The shell number still counts around the centre atom: one impurity, one centre and 12
    // nearest neighbours make 14.
    ASSERT_EQ(c.size(), 14u);
    EXPECT_EQ(c[0].name, "E:Fe");
    EXPECT_EQ(c[0].atom, "Fe");
    EXPECT_EQ(c[0].valency, 0);
    EXPECT_NEAR(static_cast<double>(c[0].position.X()), -0.5e-10, 1e-22);
    EXPECT_NEAR(static_cast<double>(c[0].position.Y()), 0.9e-10, 1e-22);
    EXPECT_NEAR(static_cast<double>(c[0].position.Z()), 0.1e-10, 1e-22);
    EXPECT_EQ(c[1].name, "Cu");  // the centre is not marked in this mode
    EXPECT_EQ(Norm(c[1].position), 0);
}

TEST(GenClusterTest, ImpurityRelativeToAnOffOriginCentre)
{
    // Site 1 of Si is atom 4 at a/4 (1, 1, 1): the impurity is placed relative to it.
    const double q = 5.43e-10 / 4;
    VqCreateCrystalStructure catalogue;
    VqGenCluster gen;
    gen.SetStructureName("Si");
    gen.SetEmitterIndex(1);
    gen.SetEmitterImpurity();
    gen.SetImpurityAtom(5);
    // The position is given in the cell's coordinates, while the cluster's origin is the centre
    // atom at (q, q, q). An impurity at the cell origin therefore ends up at (-q, -q, -q).
    gen.SetImpurityPosition(0, 0, 0);
    gen.SetSizeNthNeighbour(1);
    VqDocCluster clusters;
    gen.Generate(catalogue, clusters);
    // N = 1 leaves only the centre atom, and the impurity comes in addition to it.
    ASSERT_EQ(clusters[0].size(), 2u);
    EXPECT_EQ(clusters[0][0].name, "B");
    EXPECT_NEAR(static_cast<double>(clusters[0][0].position.X()), -q, 1e-22);
    EXPECT_NEAR(static_cast<double>(clusters[0][0].position.Z()), -q, 1e-22);
}

TEST(GenClusterTest, Cuts)
{
    // The uncut cluster has 13 atoms: 4 neighbours at z = +a/2 = 1.805e-10, 4 at z = 0 beside the
    // emitter and 4 at z = -a/2. A cut at 1e-10 on one side leaves 9 and cuts on both sides leave
    // 5.
    const VqDocCluster full = Generate([](VqGenCluster& g) { g.SetSizeNthNeighbour(2); });
    struct Case {
        const char* what;
        std::function<void(VqGenCluster&)> cut;
        std::function<bool(long double z)> kept;
        size_t atoms;
    } cases[] = {
        {"above 1e-10 m",
         [](VqGenCluster& g) {
             // The distance and the switch are separate settings. The last case sets only the
             // distance and must lose no atom.
             g.SetCutAboveDistance(1e-10L);
             g.SetCutAbove(true);
         },
         [](long double z) { return z <= 1e-10L; }, 9},
        {"below -1e-10 m",
         [](VqGenCluster& g) {
             g.SetCutBelowDistance(-1e-10L);
             g.SetCutBelow(true);
         },
         [](long double z) { return z >= -1e-10L; }, 9},
        {"both",
         [](VqGenCluster& g) {
             g.SetRemoveAboveZ(1e-10L);
             g.SetRemoveAbove(true);
             g.SetRemoveBelowZ(-1e-10L);
             g.SetRemoveBelow(true);
         },
         [](long double z) { return z <= 1e-10L && z >= -1e-10L; }, 5},
        {"distance set, switch off",
         [](VqGenCluster& g) { g.SetCutAboveDistance(1e-10L); },
         [](long double) { return true; }, 13},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const VqDocCluster cut = Generate([&](VqGenCluster& g) {
            g.SetSizeNthNeighbour(2);
            c.cut(g);
        });
        VqAtomCluster expected;
        for (const VqAtomPosition& atom : full[0])
            if (c.kept(atom.position.Z())) expected.push_back(atom);
        ASSERT_EQ(cut[0].size(), c.atoms);
        // This checks the written count against the predicate itself, and it keeps the loop below
        // inside the bounds of both lists.
        ASSERT_EQ(expected.size(), c.atoms);
        for (size_t i = 0; i < c.atoms; ++i)  // the others keep their order
            EXPECT_EQ(Norm(cut[0][i].position - expected[i].position), 0);
    }
}

TEST(GenClusterTest, RotationActsOnACopy)
{
    const long double quarterPi = std::acos(-1.0L) / 4;
    VqCreateCrystalStructure catalogue;
    VqGenCluster gen;
    gen.SetStructureName("Cu");
    // The second Euler angle turns about y. The neighbour at a/2 (-1, 0, 1) is a/√2 from the
    // origin, so that is its height once it lies on the z axis.
    gen.SetEulerAngles(0, quarterPi, 0);
    gen.SetSizeNthNeighbour(2);
    VqDocCluster clusters;
    gen.Generate(catalogue, clusters);
    ASSERT_EQ(clusters[0].size(), 13u);
    // Rotating by 45 degrees about y turns the neighbour at a/2 (-1, 0, 1) onto the z axis.
    EXPECT_TRUE(HasAtomAt(clusters[0], 0, 0, kCuA / std::sqrt(2.0)));
    VqCrystalStructure cu;
    catalogue.Find("Cu", cu);
    // The catalogue still holds the unrotated cell after the run. Had its own entry been turned by
    // 45 degrees, the first vector would have a z component of about 2.55 in size. Cell vectors
    // are in ångströms here, while cluster positions are in metres.
    EXPECT_NEAR(static_cast<double>(cu.GetUnitCellVector(0).X()), 3.61, 1e-15);
    EXPECT_EQ(cu.GetUnitCellVector(0).Z(), 0);
}

TEST(GenClusterTest, Messages)
{
    struct Case {
        const char* what;
        std::function<void(VqGenCluster&, VqDocCluster&)> run;
        std::string message;
        size_t clustersAfter;  // 1 = the sentinel list unchanged, or the replaced list's size
        size_t atomsAfter;     // in cluster 0
    } cases[] = {
        {"structure not in the catalogue",
         [](VqGenCluster& g, VqDocCluster& l) {
             g.SetStructureName("Unobtainium");
             g.Generate(VqCreateCrystalStructure(), l);
         },
         "Undefined structure", 1, 3},
        {"site past the last",
         [](VqGenCluster& g, VqDocCluster& l) {
             g.SetEmitterIndex(1);
             g.Generate(VqCreateCrystalStructure(), l);
         },
         "Error", 1, 3},
        {"impurity atomic number without an element",
         [](VqGenCluster& g, VqDocCluster& l) {
             g.SetEmitterImpurity();
             g.SetImpurityAtom(104);
             g.Generate(VqCreateCrystalStructure(), l);
         },
         "Atomic number is out of range", 1, 3},
        {"radius with spherical shell",
         [](VqGenCluster& g, VqDocCluster& l) {
             // Unlike the other refusals, this one comes after the list has been replaced, so the
             // caller is left with one cluster that holds one atom.
             g.SetSizeRadius(3e-10L);
             g.SetShapeSphericalShell();
             g.Generate(VqCreateCrystalStructure(), l);
         },
         "この組み合わせはサポートしていません", 1, 1},
        {"cut above at zero",
         [](VqGenCluster& g, VqDocCluster&) { g.SetCutAboveDistance(0); },
         "Surface distance value should be positive", 1, 3},
        {"cut above negative",
         [](VqGenCluster& g, VqDocCluster&) { g.SetRemoveAboveZ(-1e-10L); },
         "Surface distance value should be positive", 1, 3},
        {"cut below at zero",
         [](VqGenCluster& g, VqDocCluster&) { g.SetCutBelowDistance(0); },
         "Remove Z<t, t should be negative", 1, 3},
        {"cut below positive",
         [](VqGenCluster& g, VqDocCluster&) { g.SetRemoveBelowZ(1e-10L); },
         "Remove Z<t, t should be negative", 1, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        VqGenCluster gen;
        gen.SetStructureName("Cu");
        gen.SetSizeNthNeighbour(2);
        // Valid distances are stored first, so the checks after the exception can tell a kept
        // value from an overwritten one. Since only positive values are accepted above and
        // negative ones below, a cut plane cannot pass through the origin.
        gen.SetCutAboveDistance(2e-10L);
        gen.SetCutBelowDistance(-2e-10L);
        // One cluster of three default atoms serves as the sentinel. A size of 1 with 3 atoms
        // afterwards means that the generator did not touch the list.
        VqDocCluster list(1, VqAtomCluster(3));
        try {
            c.run(gen, list);
            FAIL() << "no exception";
        } catch (const std::logic_error& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
        ASSERT_EQ(list.size(), c.clustersAfter);
        EXPECT_EQ(list[0].size(), c.atomsAfter);
        EXPECT_EQ(gen.GetCutAboveDistance(), 2e-10L);  // a refused value changes nothing
        EXPECT_EQ(gen.GetCutBelowDistance(), -2e-10L);
    }
}
