// Neighbour search: the known shells of the fcc and diamond structures, the shell grouping rule
// and the order of equal distances.
#include "physics/vq_find_neighbors.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// Checks a neighbour search against distances and counts that follow from crystal geometry.
// Structures come from the catalogue by name or are built by hand, atom by atom, with BuildSites
// before the search. Search takes the structure, the index of the centre atom and a cell range;
// GetList then gives the atoms found and GetShell the groups of equal distance, counted from shell
// 0, the centre itself.
VqCrystalStructure Built(const std::string& name)
{
    VqCreateCrystalStructure catalogue;
    VqCrystalStructure s;
    // ASSERT_TRUE would not compile in a function that returns a value, so a failed lookup is
    // recorded and the test still goes on with s.
    EXPECT_TRUE(catalogue.Find(name, s));
    return s;
}

// Every member lies within 0.001 A of the shell's distance.
void ExpectShell(const std::vector<VqNeighborAtom>& shell, size_t count, double distance)
{
    EXPECT_EQ(shell.size(), count);
    // The tolerance is 1e-9, so this helper suits only shells whose members share one distance,
    // not shells that merge slightly different ones.
    for (const VqNeighborAtom& atom : shell)
        EXPECT_NEAR(static_cast<double>(Norm(atom.position)), distance, 1e-9);
}

}  // namespace

TEST(FindNeighborsTest, FccCopperShells)
{
    const double a = 3.61;
    VqFindNeighbors search;
    search.Search(Built("Cu"), 0, 2);
    // Range 2 covers cells -2 to 2 on each axis: 5^3 = 125 cells with 4 atoms each, the centre
    // included.
    EXPECT_EQ(search.GetList().size(), 125u * 4);
    const std::vector<VqNeighborAtom> centre = search.GetShell(0);
    ASSERT_EQ(centre.size(), 1u);
    EXPECT_EQ(Norm(centre[0].position), 0);
    EXPECT_EQ(centre[0].name, "Cu");
    ExpectShell(search.GetShell(1), 12, a / std::sqrt(2.0));  // 2.5527 A
    ExpectShell(search.GetShell(2), 6, a);
    ExpectShell(search.GetShell(3), 24, a * std::sqrt(1.5));
    ExpectShell(search.GetShell(4), 12, a * std::sqrt(2.0));
    EXPECT_TRUE(search.GetShell(100000).empty());
}

TEST(FindNeighborsTest, DiamondStructureShells)
{
    struct Case {
        const char* name;
        double a;
    } cases[] = {{"Diamond", 3.567}, {"Si", 5.43}, {"Ge", 5.658}, {"alpha-Sn", 6.49}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const VqCrystalStructure s = Built(c.name);
        for (int centre : {0, 4}) {
            SCOPED_TRACE(centre);
            VqFindNeighbors search;
            search.Search(s, centre, 1);
            const std::vector<VqNeighborAtom> first = search.GetShell(1);
            ExpectShell(first, 4, c.a * std::sqrt(3.0) / 4);  // Si: 2.3513 A
            // Atoms 0 and 4 sit on different sublattices, and a nearest neighbour belongs to the
            // other one, so the expected id flips with the centre.
            for (const VqNeighborAtom& atom : first) EXPECT_EQ(atom.id, centre == 0 ? 1 : 0);
            ExpectShell(search.GetShell(2), 12, c.a / std::sqrt(2.0));
        }
    }
}

TEST(FindNeighborsTest, CellRangeZeroListsTheOwnCellOnly)
{
    VqFindNeighbors search;
    search.Search(Built("Si"), 4, 0);
    EXPECT_EQ(search.GetList().size(), 8u);
    for (const auto& entry : search.GetList()) {
        for (int i = 0; i < 3; ++i) EXPECT_EQ(entry.second.cellIndex[i], 0);
    }
    // The cell has 8 atoms, so index 8 is the first one out of range. The exception is a bare
    // string, not a std::exception.
    EXPECT_THROW(search.Search(Built("Si"), 8, 0), const char*);
}

TEST(FindNeighborsTest, ShellStartsAtItsFirstDistance)
{
    // Atoms 2.0000, 2.0008 and 2.0012 A from the centre, far from the other cells.
    VqCrystalStructure s;
    s.SetCubicAxes();
    for (int i = 0; i < 3; ++i) s.SetUnitCellLength(i, 100);
    s.AddAtom("0", "0", "0", "C", 0, 0);
    s.AddAtom("0.02", "0", "0", "A", 0, 0);
    // Fraction 0.020008 of 100 A is 2.0008 A, 0.0008 beyond A and so in its shell. D is only
    // 0.0004 beyond B but 0.0012 beyond A, so measuring from the previous atom instead of the
    // shell's first would wrongly merge all three.
    s.AddAtom("0", "0.020008", "0", "B", 0, 0);
    s.AddAtom("0", "0", "0.020012", "D", 0, 0);
    s.BuildSites();
    VqFindNeighbors search;
    search.Search(s, 0, 0);
    std::vector<VqNeighborAtom> shell = search.GetShell(1);
    ASSERT_EQ(shell.size(), 2u);
    EXPECT_EQ(shell[0].name, "A");
    EXPECT_EQ(shell[1].name, "B");
    shell = search.GetShell(2);
    ASSERT_EQ(shell.size(), 1u);
    EXPECT_EQ(shell[0].name, "D");
    EXPECT_TRUE(search.GetShell(3).empty());
}

TEST(FindNeighborsTest, EqualDistancesKeepTheSearchOrder)
{
    // Simple cubic, a = 2: the six nearest neighbours lie at exactly 2 A.
    VqCrystalStructure s;
    s.SetCubicAxes();
    for (int i = 0; i < 3; ++i) s.SetUnitCellLength(i, 2);
    s.AddAtom("0", "0", "0", "P", 0, 0);
    s.BuildSites();
    VqFindNeighbors search;
    search.Search(s, 0, 1);
    const std::vector<VqNeighborAtom> shell = search.GetShell(1);
    ASSERT_EQ(shell.size(), 6u);
    // The third cell index runs fastest and the first slowest. A sort that reorders equal
    // distances would break this sequence.
    const int expected[6][3] = {{-1, 0, 0}, {0, -1, 0}, {0, 0, -1},
                                {0, 0, 1},  {0, 1, 0},  {1, 0, 0}};
    for (int n = 0; n < 6; ++n) {
        SCOPED_TRACE(n);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(shell[n].cellIndex[i], expected[n][i]);
        EXPECT_EQ(shell[n].position.X(), 2.0L * expected[n][0]);
    }
}
