// Damaged cluster files, XYZ files, crystal catalogues, potential files and coefficient tables,
// each written by the project's writer and then damaged: refused with their messages, the
// object keeps its old content, and no read asks for more than a few megabytes.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "physics/vq_apotential.h"
#include "physics/vq_atom_cluster.h"
#include "physics/vq_coeff_sh.h"
#include "physics/vq_crystal_structure.h"
#include "tests/common/vq_test_damage.h"
#include "vq_lib/vq_lib_string.h"
#include "vq_lib/vq_lib_xml.h"

namespace {

using vqtest::DamagedFile;
using vqtest::ReplaceContent;
using vqtest::ScratchDir;

using vqtest::Append;

// Text form of a number for the snapshots below, so that old and new content can be compared as
// strings.
std::string Number(long double v) { return vqtest::PrintNumber(v); }

// ---------------------------------------------------------------------------------------------
// Cluster list

VqDocCluster Clusters(int atoms, long double spacing)
{
    // One cluster with its atoms on the z axis: 4 atoms at spacing 2.55 lie at 0, 2.55, 5.1 and
    // 7.65. The first atom is named differently from the rest.
    VqDocCluster list(1);
    for (int i = 0; i < atoms; ++i) {
        VqAtomPosition a;
        a.name = a.atom = i == 0 ? "E:Cu" : "Cu";
        LDoubleMatrix p(3);
        // Sets x and y to zero too, since the next line assigns just z.
        p.Clear();
        p.SetZ(spacing * i);
        a.SetPositionAngstrom(p);
        list[0].push_back(a);
    }
    return list;
}

std::string PrintClusters(const VqDocCluster& list)
{
    std::string s;
    for (const VqAtomCluster& c : list) {
        // The bar opens each cluster, so the same atoms split differently between clusters give
        // another string.
        s += "|";
        for (const VqAtomPosition& a : c)
            s += a.name + Number(a.position.X()) + Number(a.position.Y()) + Number(a.position.Z());
    }
    return s;
}

TEST(DamagedFiles, ClusterListFile)
{
    ScratchDir dir;
    // ExchangeClusterList serves both directions: here it writes through the given xml object, and
    // below the same call reads from a file opened with "r".
    const std::string good = vqtest::WrittenBytes(dir, [](VqBarnXml& xml) {
        VqDocCluster list = Clusters(4, 2.55L);
        ExchangeClusterList(list, xml);
    });
    std::vector<DamagedFile> cases = vqtest::StructureDamages(good, "x");
    Append(cases, vqtest::NumberDamages(good, "x"));
    Append(cases, vqtest::NumberDamages(good, "z"));
    Append(cases, vqtest::NumberDamages(good, "valency"));
    // Finite as long doubles, but no arithmetic of the engine holds them.
    for (const char* z : {"1e4000", "-1.5e6"})
        cases.push_back({std::string("z ") + z, ReplaceContent(good, "z", z, "</i>"),
                         "z must lie between -1e+06 and 1e+06 angstrom"});
    // The object starts with 2 atoms at spacing 3, unlike the 4 atoms in the file, so a partly
    // read list would show up in the printed content.
    vqtest::ExpectDamagesRefused<VqDocCluster>(
        dir, cases, Clusters(2, 3.0L),
        [](const std::string& f, VqDocCluster& list) {
            VqBarnFile xml(f, "r");
            ExchangeClusterList(list, xml);
        },
        PrintClusters);
}

TEST(DamagedFiles, XyzFile)
{
    ScratchDir dir;
    const std::string good = "3\ncomment\nCu 0 0 0\nCu 0 0 2.55\nCu 2.55 0 0\n";
    // Taking 6 characters off the good text leaves its last line as "Cu 2.5": a name and one
    // coordinate where three are needed.
    const std::vector<DamagedFile> cases = {
        {"nan", "3\nc\nCu 0 0 0\nCu 0 nan 2.55\nCu 2.55 0 0\n", "y is not a finite number"},
        {"inf", "3\nc\nCu 0 0 0\nCu 0 0 2.55\nCu inf 0 0\n", "x is not a finite number"},
        {"cut inside a line", good.substr(0, good.size() - 6), "File is not XYZ structure"},
        {"beyond the bound", "3\nc\nCu 0 0 0\nCu 0 0 1e4000\nCu 2.55 0 0\n",
         "z must lie between -1e+06 and 1e+06 angstrom"},
    };
    auto read = [](const std::string& f, VqDocCluster& list) { LoadClusterListXyz(list, f); };
    vqtest::ExpectDamagesRefused<VqDocCluster>(dir, cases, Clusters(2, 3.0L), read, PrintClusters);

    // A count of 1e9 over a few lines reads the lines there are, and nothing more is taken.
    VqDocCluster list;
    // Created before the read, so that the allocations of the read are the ones it watches.
    vqtest::ReadMemoryWatch watch;
    read(dir.Write("big.xyz", "1000000000\nc\nCu 0 0 0\nCu 0 0 2.55\n"), list);
    // Fatal on failure, because the next line reads the first cluster.
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].size(), 2u);
    EXPECT_LT(watch.Largest(), vqtest::ReadMemoryWatch::kFewMegabytes);
}

// ---------------------------------------------------------------------------------------------
// Crystal catalogue

std::string PrintCatalogue(const VqCreateCrystalStructure& c)
{
    // The snapshot holds the name, the first edge length and the x coordinate of each atom; other
    // members do not take part in the comparison.
    std::string s;
    for (const auto& [name, structure] : c) {
        s += name + ":" + Number(structure.GetUnitCellLength(0));
        for (int i = 0; i < structure.GetAtomCount(); ++i)
            s += Number(structure.GetAtom(i).position.X());
    }
    return s;
}

TEST(DamagedFiles, CrystalCatalogue)
{
    ScratchDir dir;
    const std::string file = dir.File("cat.xml");
    VqCreateCrystalStructure written;
    // A catalogue just constructed already holds the built-in structures, so the saved file has
    // several entries to damage.
    written.SaveFile(file);
    const std::string good = vqtest::ReadBytes(file);
    std::vector<DamagedFile> cases = vqtest::StructureDamages(good, "a1");
    Append(cases, vqtest::NumberDamages(good, "a0"));  // the first a0 is a cell length
    // Where long double reaches beyond 1e4000, each factor is finite, but the product 1e8000
    // overflows to infinity. The check therefore has to look at the result of the formula, not
    // just at its numbers.
    cases.push_back({"a position that gives no number",
                     ReplaceContent(good, "position", "<a0>1e4000*1e4000</a0><a1>0</a1><a2>0</a2>"),
                     "position is not a finite number"});
    VqCreateCrystalStructure old;
    VqCrystalStructure extra;
    VqCreateCrystalStructure::MakeFcc(extra, "Ag", "Ag", 4.09L);
    // Clearing first leaves Ag as the sole entry, a name the file does not contain, so any
    // structure taken over from a damaged file is visible.
    old.clear();
    old.Add(extra);
    vqtest::ExpectDamagesRefused<VqCreateCrystalStructure>(
        dir, cases, old,
        [](const std::string& f, VqCreateCrystalStructure& c) { c.LoadFile(f); }, PrintCatalogue);
}

// ---------------------------------------------------------------------------------------------
// Potential curve file

VqAPotential Curve(int points, long double depth)
{
    VqAPotential p;
    for (int i = 0; i < points; ++i) {
        // ln r grows in steps of 0.05 from -30, and r is computed from it, so the two columns
        // agree. The potential falls off as -depth / (1 + i): -30, -15, -10 for depth 30.
        const long double x = -30.0L + 0.05L * i;
        p.lnR.push_back(x);
        p.r.push_back(std::exp(x));
        p.V.push_back(-depth / (1 + i));
    }
    return p;
}

std::string PrintCurve(const VqAPotential& p)
{
    std::string s;
    // One index runs over all three columns, so they must have equal length; r sets the count.
    for (size_t i = 0; i < p.r.size(); ++i) s += Number(p.r[i]) + Number(p.lnR[i]) + Number(p.V[i]);
    return s;
}

TEST(DamagedFiles, PotentialCurveFile)
{
    ScratchDir dir;
    // The same member function writes here and reads below, and both calls must pass the same root
    // name.
    const std::string good = vqtest::WrittenBytes(dir, [](VqBarnXml& xml) {
        VqAPotential p = Curve(6, 30);
        p.ExchangeLogPotential(xml, "zorv_potential_file");
    });
    std::vector<DamagedFile> cases = vqtest::StructureDamages(good, "ln_r");
    Append(cases, vqtest::NumberDamages(good, "r"));
    Append(cases, vqtest::NumberDamages(good, "V"));
    Append(cases, vqtest::NumberDamages(good, "ln_r"));
    // The old curve has 3 points and depth 10 against 6 points and depth 30 in the file, so values
    // from the two cannot be confused.
    vqtest::ExpectDamagesRefused<VqAPotential>(
        dir, cases, Curve(3, 10),
        [](const std::string& f, VqAPotential& p) {
            VqBarnFile xml(f, "r");
            p.ExchangeLogPotential(xml, "zorv_potential_file");
        },
        PrintCurve);
}

// ---------------------------------------------------------------------------------------------
// Coefficient table

VqLComplexCoeffSH Table(int L)
{
    VqLComplexCoeffSH t;
    t.SetSizeL(L);
    // Each (l, m) gets its own value: the imaginary part gives m and the real part then gives l.
    // Multiples of 1/4 are exact in binary, so writing them as double loses nothing.
    for (int l = 0; l < L; ++l)
        for (int m = -l; m <= l; ++m) t.At(l, m) = {0.5L * l + m, 0.25L * m};
    return t;
}

std::string PrintTable(const VqLComplexCoeffSH& t)
{
    // The size comes first, so tables of different L differ in the string from the start.
    std::string s = std::to_string(t.GetSizeL()) + ":";
    for (int i = 0; i < t.GetSize(); ++i) s += Number(t.GetData()[i].real()) + Number(t.GetData()[i].imag());
    return s;
}

// The block is read into a fresh table that replaces the object only when it is whole, as the
// emitter and scattering-data readers use it.
void ReadTable(const std::string& f, VqLComplexCoeffSH& t)
{
    VqBarnFile xml(f, "r");
    xml.OpenRack("root");
    VqLComplexCoeffSH read;
    // Exchange reports some damage by returning false and some by throwing. Turning false into an
    // exception lets the cases treat both alike. The "t" given here also serves blocks written
    // with "b", as the NaN test below shows.
    if (!read.Exchange(xml, "c", "t")) throw std::logic_error("damaged block");
    // Reached after a complete read; an exception before this line leaves t as it was.
    t = read;
}

TEST(DamagedFiles, CoefficientTable)
{
    ScratchDir dir;
    for (const char* format : {"t", "b"}) {
        const std::string good = vqtest::WrittenBytes(dir, [&](VqBarnXml& xml) {
            VqLComplexCoeffSH t = Table(3);
            xml.OpenRack("root");
            t.Exchange(xml, "c", format);
            xml.CloseRack("root");
        });
        const bool text = std::string(format) == "t";
        // The text form keeps the numbers in r and i elements and the binary form in one base64
        // element, so the element to damage depends on the format.
        std::vector<DamagedFile> cases = vqtest::StructureDamages(good, text ? "r" : "base64");
        if (text) {
            Append(cases, vqtest::NumberDamages(good, "r", "c"));
            Append(cases, vqtest::NumberDamages(good, "i", "c"));
            // More elements than Size_l declares: a fourth m for l = 1, a fourth l.
            cases.push_back({"four m for l = 1", vqtest::DuplicateElement(good, "m", "</l>"),
                             "damaged block"});
            std::string extraL = good;
            // Inserted just before the closing tag, the extra element becomes the fourth l in a
            // table that declares three.
            extraL.insert(extraL.find("</Value>"), "<l><m><r>1</r><i>0</i></m></l>");
            cases.push_back({"four l for Size_l 3", extraL, "damaged block"});
        }
        // Size_l 1e9 over the few coefficients there are.
        cases.push_back({"Size_l 1e9", ReplaceContent(good, "Size_l", "1000000000"),
                         text ? "Invalid Tag Name:Value <> m" : "damaged block"});
        cases.push_back({"Size_l 1e9 without coefficients",
                         "<root><c><Size_l>1000000000</Size_l></c></root>", "damaged block"});
        vqtest::ExpectDamagesRefused<VqLComplexCoeffSH>(dir, cases, Table(2), ReadTable, PrintTable);
    }
}

// A binary block holding a NaN (the writer rounds to doubles, so it is made by hand).
TEST(DamagedFiles, CoefficientTableBinaryNaN)
{
    ScratchDir dir;
    VqLComplexCoeffSH t = Table(2);
    t.At(1, 0) = {std::nanl(""), 0};
    const std::string file = dir.Write("n.xml", vqtest::WrittenBytes(dir, [&](VqBarnXml& xml) {
        xml.OpenRack("root");
        t.Exchange(xml, "c", "b");
        xml.CloseRack("root");
    }));
    // The kept table has a single coefficient against four in the file, so the final comparison
    // would reveal a replaced table by its size alone.
    VqLComplexCoeffSH kept = Table(1);
    EXPECT_EQ(vqtest::LogicErrorText([&] { ReadTable(file, kept); }), "c is not a finite number");
    EXPECT_EQ(PrintTable(kept), PrintTable(Table(1)));
}

}  // namespace
