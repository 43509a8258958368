// Crystal structures and the ".xml_uc" catalogue: the built-in structures, formula coordinates,
// rotation, the index errors, file round trips and malformed files (a failed load leaves the
// catalogue as it was).
#include "physics/vq_crystal_structure.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/common/vq_test_files.h"
#include "vq_lib/vq_lib_xml.h"

namespace {

// The tolerance is absolute, in the unit of the vector, and a tolerance of 0 demands equality
// after the conversion to double.
void ExpectVector(const LDoubleMatrix& v, double x, double y, double z, double tol = 1e-12)
{
    EXPECT_NEAR(static_cast<double>(v.X()), x, tol);
    EXPECT_NEAR(static_cast<double>(v.Y()), y, tol);
    EXPECT_NEAR(static_cast<double>(v.Z()), z, tol);
}

// Keeps the iteration order of the catalogue, so comparing with a list checks the order as well as
// the names.
std::vector<std::string> Names(const VqCreateCrystalStructure& catalogue)
{
    std::vector<std::string> names;
    for (const auto& entry : catalogue) names.push_back(entry.first);
    return names;
}

// One "ci" element of a catalogue file; `atoms` holds the "ia" elements.
std::string StructureXml(const std::string& name, const std::string& atoms,
                         const std::string& length = "2")
{
    // All three edges get the same length text, which is passed through unchecked so that a case
    // can supply something that is no number.
    std::string s = "<ci><name>" + name + "</name><unitcell_length><a0>" + length + "</a0><a1>" +
                    length + "</a1><a2>" + length + "</a2></unitcell_length><unitcell_vector>";
    const char* axes[3] = {"<x>1</x><y>0</y><z>0</z>", "<x>0</x><y>1</y><z>0</z>",
                           "<x>0</x><y>0</y><z>1</z>"};
    for (int i = 0; i < 3; ++i)
        s += "<a" + std::to_string(i) + ">" + axes[i] + "</a" + std::to_string(i) + ">";
    s += "</unitcell_vector><true_unitcell>";
    // b0, b1 and b2 all get the coefficients (1, 0, 0), so each true cell vector comes out along x
    // with the edge length, 2 by default.
    for (int i = 0; i < 3; ++i)
        s += "<b" + std::to_string(i) + "><a0>1</a0><a1>0</a1><a2>0</a2></b" +
             std::to_string(i) + ">";
    s += "</true_unitcell><atomlist>" + atoms + "</atomlist></ci>";
    return s;
}

std::string AtomXml(const std::string& name, const std::string& a0, const std::string& extra = "")
{
    // The id is 0 for each atom, so all atoms made here share one site. a0 is a formula text,
    // which lets a case plant a coordinate that fails in evaluation.
    return "<ia><name>" + name + "</name><id>0</id><valency>0</valency>" + extra +
           "<position><a0>" + a0 + "</a0><a1>0</a1><a2>0</a2></position></ia>";
}

std::string CatalogueFile(const std::string& structures)
{
    // The root element name is what marks the file as a catalogue; the case with another root is
    // refused by its own message.
    return "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\r\n<zorv_crystal_data>" + structures +
           "</zorv_crystal_data>\r\n";
}

}  // namespace

TEST(CrystalStructureTest, BuiltInCatalogue)
{
    VqCreateCrystalStructure catalogue;
    // Names sort by character code, so the lower-case alpha-Sn comes after all the capitalised
    // ones.
    EXPECT_EQ(Names(catalogue),
              (std::vector<std::string>{"Cu", "Diamond", "Ge", "Si", "alpha-Sn"}));

    struct Case {
        const char* name;
        const char* atom;
        double a;
        int atoms, sites;
    } cases[] = {{"Cu", "Cu", 3.61, 4, 1},       {"Diamond", "C", 3.567, 8, 2},
                 {"Si", "Si", 5.43, 8, 2},       {"Ge", "Ge", 5.658, 8, 2},
                 {"alpha-Sn", "Sn", 6.49, 8, 2}};
    // An fcc cell has 4 atoms on one site; the diamond cell has two such sets, hence 8 atoms and 2
    // sites.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VqCrystalStructure s;
        ASSERT_TRUE(catalogue.Find(c.name, s));
        EXPECT_EQ(s.GetName(), c.name);
        EXPECT_EQ(s.GetAtomCount(), c.atoms);
        EXPECT_EQ(s.GetSiteCount(), c.sites);
        ExpectVector(s.GetUnitCellVector(0), c.a, 0, 0);
        ExpectVector(s.GetUnitCellVector(2), 0, 0, c.a);
        // The true cell is the primitive fcc cell, whose vectors run from a corner to the face
        // centres: (0, a/2, a/2) and so on.
        ExpectVector(s.GetTrueUnitCellVector(0), 0, c.a / 2, c.a / 2);
        ExpectVector(s.GetTrueUnitCellVector(2), c.a / 2, c.a / 2, 0);
        for (int i = 0; i < s.GetAtomCount(); ++i) {
            EXPECT_EQ(s.GetAtomName(i), c.atom);
            EXPECT_EQ(s.GetAtom(i).valency, 0);
            // Atoms 0 to 3 form the first fcc set and 4 to 7 the second, each set sharing one id.
            EXPECT_EQ(s.GetAtom(i).id, i < 4 ? 0 : 1);
        }
        // This is the face centre (1/2, 1/2, 0) moved by a quarter of the cell diagonal. For Si it
        // gives (4.0725, 4.0725, 1.3575).
        if (c.atoms == 8) ExpectVector(s.GetAtomPosition(5), 0.75 * c.a, 0.75 * c.a, 0.25 * c.a);
    }

    VqCrystalStructure cu;
    catalogue.Find("Cu", cu);
    ExpectVector(cu.GetAtomPosition(0), 0, 0, 0);
    ExpectVector(cu.GetAtomPosition(1), 0, 1.805, 1.805);
    ExpectVector(cu.GetAtomPosition(2), 1.805, 0, 1.805);
    ExpectVector(cu.GetAtomPosition(3), 1.805, 1.805, 0);
    // Lengths are in angstrom, so 1.805 becomes 1.805e-10. The tolerance shrinks by the same
    // factor 1e-10; the default 1e-12 would let an error of about half a percent pass.
    ExpectVector(cu.GetAtom(1).GetPositionInMetres(), 0, 1.805e-10, 1.805e-10, 1e-22);
}

TEST(CrystalStructureTest, Sites)
{
    VqCreateCrystalStructure catalogue;
    VqCrystalStructure si;
    catalogue.Find("Si", si);
    EXPECT_EQ(si.GetSiteAtomIndex(0), 0);
    // Atoms 0 to 3 share the first id, so the second site is represented by atom 4.
    EXPECT_EQ(si.GetSiteAtomIndex(1), 4);
    try {
        // One past the last site. This index error is a std::logic_error, unlike the bare strings
        // thrown for cell vectors and atoms.
        si.GetSiteAtomIndex(2);
        FAIL();
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "Error");
    }

    // Sites follow the ordered ids; the first atom of each id stands for the site.
    VqCrystalStructure s;
    s.SetCubicAxes();
    for (int i = 0; i < 3; ++i) s.SetUnitCellLength(i, 1);
    s.AddAtom("0", "0", "0", "A", 7, 0);
    s.AddAtom("0.5", "0", "0", "B", -3, 0);
    s.AddAtom("0", "0.5", "0", "C", 7, 0);
    // Sites are formed from the atoms added so far, so this comes after the last AddAtom. The ids
    // 7, -3, 7 give two sites: -3 sorts first and is represented by atom 1, then 7 by atom 0, with
    // atom 2 joining it.
    s.BuildSites();
    EXPECT_EQ(s.GetSiteCount(), 2);
    EXPECT_EQ(s.GetSiteAtomIndex(0), 1);
    EXPECT_EQ(s.GetSiteAtomIndex(1), 0);
}

TEST(CrystalStructureTest, FormulaCoordinatesAndDirections)
{
    VqCrystalStructure s;
    // The directions have lengths 2, 3 and 1, yet each edge must come out as 4: a direction gives
    // the orientation, and the length is set on its own.
    s.SetUnitCellDirection(0, 2, 0, 0);
    s.SetUnitCellDirection(1, 0, 3, 0);
    s.SetUnitCellDirection(2, 0, 0, 1);
    for (int i = 0; i < 3; ++i) s.SetUnitCellLength(i, 4);
    // Coefficients are formulas in units of the cell vectors. 1/3+0.5 is 0.8333, which times the
    // edge 4 gives 3.3333; an integer division would give 2.
    s.SetTrueUnitCellVector(0, "1/3+0.5", "0", "0");
    s.SetTrueUnitCellVector(1, "0", "sqrt(0.25)", "0");
    // A minus sign right after an operator has to be accepted: 2 * -0.25 = -0.5, which times 4
    // gives -2.
    s.SetTrueUnitCellVector(2, "0", "0", "2*-(0.25)");
    // The texts evaluate to 0.25, 0.5 and -0.125, and the edge 4 turns them into the position (1,
    // 2, -0.5).
    s.AddAtom("1/4", "max(0.1,0.5)", "-(1/8)", "X", 0, 1.5);
    s.BuildSites();
    ExpectVector(s.GetUnitCellDirection(0), 1, 0, 0);  // normalised in place
    ExpectVector(s.GetUnitCellDirection(1), 0, 1, 0);
    ExpectVector(s.GetUnitCellVector(1), 0, 4, 0);
    ExpectVector(s.GetTrueUnitCellVector(0), 4 * (1.0 / 3 + 0.5), 0, 0);
    ExpectVector(s.GetTrueUnitCellVector(1), 0, 2, 0);
    ExpectVector(s.GetTrueUnitCellVector(2), 0, 0, -2);
    ExpectVector(s.GetAtomPosition(0), 1, 2, -0.5);

    // A zero direction stays zero.
    VqCrystalStructure flat;
    flat.SetUnitCellDirection(0, 1, 0, 0);
    flat.SetUnitCellLength(0, 2);
    flat.SetUnitCellLength(1, 2);
    // Direction 1 was never set. Normalising it must not divide by its zero length, which would
    // fill the vector with NaN.
    flat.BuildSites();
    ExpectVector(flat.GetUnitCellVector(1), 0, 0, 0);
}

TEST(CrystalStructureTest, EvaluatorErrorsReachTheCaller)
{
    VqCrystalStructure s;
    s.SetCubicAxes();
    // AddAtom stands outside the try block because it just stores the text; the formula is
    // evaluated, and fails, in BuildSites.
    s.AddAtom("1/0", "0", "0", "X", 0, 0);
    try {
        s.BuildSites();
        FAIL();
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "error: Divide by 0.");
    }
    VqCrystalStructure lexical;
    lexical.SetTrueUnitCellVector(1, "0", "#", "0");
    // A character unknown to the lexer is reported as a thrown const char*, while the division by
    // zero above is a std::logic_error. A caller that wants both needs two handlers.
    EXPECT_THROW(lexical.BuildSites(), const char*);
}

TEST(CrystalStructureTest, Rotate)
{
    VqCreateCrystalStructure catalogue;
    VqCrystalStructure cu, original;
    catalogue.Find("Cu", cu);
    catalogue.Find("Cu", original);

    // Rotation by zero angles must return the very same numbers, hence the tolerance 0 below.
    cu.Rotate(0, 0, 0);
    for (int i = 0; i < 4; ++i) {
        LDoubleMatrix a = cu.GetAtomPosition(i), b = original.GetAtomPosition(i);
        ExpectVector(a, static_cast<double>(b.X()), static_cast<double>(b.Y()),
                     static_cast<double>(b.Z()), 0);
    }

    const long double halfPi = std::acos(-1.0L) / 2;
    cu.Rotate(halfPi, 0, 0);  // z rotation: x -> y
    // A quarter turn takes (x, y, z) to (-y, x, z): the edge (3.61, 0, 0) becomes (0, 3.61, 0),
    // and the true vector (0, 1.805, 1.805) becomes (-1.805, 0, 1.805).
    ExpectVector(cu.GetUnitCellVector(0), 0, 3.61, 0);
    ExpectVector(cu.GetTrueUnitCellVector(0), -1.805, 0, 1.805);
    ExpectVector(cu.GetAtomPosition(3), -1.805, 1.805, 0);
    ExpectVector(cu.GetUnitCellDirection(0), 1, 0, 0);  // the directions stay

    // BuildSites computes vectors and positions afresh from the lengths, directions and formula
    // texts, none of which Rotate changes, so any rotation is undone by it.
    cu.BuildSites();
    ExpectVector(cu.GetUnitCellVector(0), 3.61, 0, 0);
    ExpectVector(cu.GetAtomPosition(3), 1.805, 1.805, 0);

    // Copies taken out of the catalogue are independent of it.
    VqCrystalStructure again;
    cu.Rotate(halfPi, halfPi, 0);
    catalogue.Find("Cu", again);
    ExpectVector(again.GetUnitCellVector(0), 3.61, 0, 0);
}

TEST(CrystalStructureTest, IndexErrorsThrowTheBareString)
{
    VqCreateCrystalStructure catalogue;
    VqCrystalStructure cu;
    catalogue.Find("Cu", cu);
    // Turns the outcome of a call into a string, so that a thrown const char*, any other exception
    // and a normal return can be told apart in one comparison.
    auto bare = [](auto call) {
        try {
            call();
        } catch (const char* text) {
            return std::string(text);
        } catch (...) {
            return std::string("other exception");
        }
        return std::string("no exception");
    };
    // The cell vectors have indices 0 to 2 and the four Cu atoms 0 to 3, so 3 and 4 are the first
    // indices past the end. The text is matched letter by letter, spelling included.
    EXPECT_EQ(bare([&] { cu.GetUnitCellVector(3); }), "IlligalIndex");
    EXPECT_EQ(bare([&] { cu.GetUnitCellVector(-1); }), "IlligalIndex");
    EXPECT_EQ(bare([&] { cu.GetAtomName(4); }), "IlligalIndex");
    EXPECT_EQ(bare([&] { cu.GetAtomPosition(-1); }), "IlligalIndex");
    EXPECT_EQ(bare([&] { cu.GetAtomName(3); }), "no exception");
}

TEST(CrystalStructureTest, FindAndAdd)
{
    VqCreateCrystalStructure catalogue;
    VqCrystalStructure out;
    out.SetName("untouched");
    EXPECT_FALSE(catalogue.Find("cu", out));  // names are case-sensitive
    // A search without a hit leaves the output object as it was.
    EXPECT_EQ(out.GetName(), "untouched");

    VqCrystalStructure other;
    // The second argument is the catalogue name and the third the atom name. Putting silver atoms
    // under the name Cu shows which of the two structures survives the Add.
    VqCreateCrystalStructure::MakeFcc(other, "Cu", "Ag", 4.09L);
    catalogue.Add(other);  // a present name keeps its structure
    catalogue.Find("Cu", out);
    EXPECT_EQ(out.GetAtomName(0), "Cu");

    // The object still holds the four fcc atoms from above. The count of 8 below, not 12, shows
    // that MakeDiamond replaces the old atoms instead of adding to them.
    VqCreateCrystalStructure::MakeDiamond(other, "InSb?", "Sb", 6.48L);
    catalogue.Add(other);
    ASSERT_TRUE(catalogue.Find("InSb?", out));
    EXPECT_EQ(out.GetAtomCount(), 8);
    // Five built-in structures plus the new one; the repeated Cu added nothing.
    EXPECT_EQ(catalogue.size(), 6u);
}

TEST(CrystalStructureTest, CatalogueFileRoundTrip)
{
    vqtest::ScratchDir scratch;
    const std::string file = scratch.File("catalogue.xml_uc");
    VqCreateCrystalStructure written;
    VqCrystalStructure odd;
    // The name holds characters that have a meaning in XML, so it survives the round trip only if
    // the writer escapes them and the reader turns them back.
    odd.SetName("Odd <&> \"one\"");
    odd.SetUnitCellDirection(0, 2, 0, 0);
    odd.SetUnitCellDirection(1, 0, 3, 0);
    odd.SetUnitCellDirection(2, 0, 0, 1);
    for (int i = 0; i < 3; ++i) odd.SetUnitCellLength(i, 4);
    odd.SetTrueUnitCellVector(0, "1/2", "1/2", "0");
    odd.AddAtom("1/3", "0.25", "0", "O&", 5, -2.5L);
    odd.BuildSites();
    written.Add(odd);
    written.SaveFile(file);

    std::string text;
    // Line breaks are dropped so that the searches below can span several elements wherever the
    // writer breaks its lines.
    for (char c : vqtest::ReadBytes(file))
        if (c != '\r' && c != '\n') text += c;
    // Structures in name order, directions written normalised.
    EXPECT_LT(text.find("<name>Cu</name>"), text.find("<name>Diamond</name>"));
    EXPECT_LT(text.find("<name>Si</name>"), text.find("<name>alpha-Sn</name>"));
    EXPECT_NE(text.find("<unitcell_vector><a0><x>1</x><y>0</y><z>0</z></a0><a1><x>0</x><y>1</y>"),
              std::string::npos);
    EXPECT_NE(text.find("Odd &lt;&amp;&gt; &quot;one&quot;"), std::string::npos);

    VqCreateCrystalStructure loaded;
    // Empties the built-in structures first, so whatever is found afterwards came from the file.
    loaded.clear();
    ASSERT_TRUE(loaded.LoadFile(file));
    EXPECT_EQ(Names(loaded), Names(written));
    for (const auto& entry : written) {
        SCOPED_TRACE(entry.first);
        VqCrystalStructure s;
        ASSERT_TRUE(loaded.Find(entry.first, s));
        const VqCrystalStructure& w = entry.second;
        ASSERT_EQ(s.GetAtomCount(), w.GetAtomCount());
        EXPECT_EQ(s.GetSiteCount(), w.GetSiteCount());
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(s.GetUnitCellLength(i), w.GetUnitCellLength(i));
            // The formula texts are compared, not their values: 1/2 has to come back as 1/2 and
            // not as 0.5.
            for (int j = 0; j < 3; ++j)
                EXPECT_EQ(s.GetTrueUnitCellText(i, j), w.GetTrueUnitCellText(i, j));
        }
        for (int i = 0; i < s.GetAtomCount(); ++i) {
            const VqAtomAttr &a = s.GetAtom(i), &b = w.GetAtom(i);
            EXPECT_EQ(a.name, b.name);
            EXPECT_EQ(a.id, b.id);
            EXPECT_EQ(a.valency, b.valency);
            for (int j = 0; j < 3; ++j) EXPECT_EQ(a.positionText[j], b.positionText[j]);
            // Positions are computed again after loading, so they are compared as a distance with
            // a tolerance, whereas the stored texts, ids and valencies must match exactly.
            EXPECT_NEAR(static_cast<double>(Norm(a.position - b.position)), 0, 1e-7);
        }
    }
}

TEST(CrystalStructureTest, CatalogueFiles)
{
    const std::string one = AtomXml("A", "0");
    struct Case {
        const char* what;
        std::string file;
        std::string message;                 // "" = loads
        std::vector<std::string> names;      // of the catalogue after a load
    } cases[] = {
        {"loading replaces the built-ins", CatalogueFile(StructureXml("X", one)), "", {"X"}},
        {"repeated name keeps the first",
         CatalogueFile(StructureXml("X", one) + StructureXml("X", one + AtomXml("B", "1/2"))),
         "",
         {"X"}},
        {"no structures", CatalogueFile(""), "", {}},
        {"atom lacks valency",
         CatalogueFile(StructureXml("Y", one) +
                       StructureXml("X", "<ia><name>A</name><id>0</id><position><a0>0</a0>"
                                         "<a1>0</a1><a2>0</a2></position></ia>")),
         "err",
         {}},
        {"atom lacks position",
         CatalogueFile(StructureXml("X", "<ia><name>A</name><id>0</id><valency>0</valency></ia>")),
         "err",
         {}},
        {"structure lacks atomlist",
         CatalogueFile("<ci><name>X</name><unitcell_length><a0>1</a0><a1>1</a1><a2>1</a2>"
                       "</unitcell_length></ci>"),
         "err",
         {}},
        {"length that is no number", CatalogueFile(StructureXml("X", one, "abc")),
         "This is not double", {}},
        {"coordinate the evaluator rejects", CatalogueFile(StructureXml("X", AtomXml("A", "1/0"))),
         "error: Divide by 0.", {}},
        {"coordinate the lexer rejects", CatalogueFile(StructureXml("X", AtomXml("A", "2^3"))),
         "字句解析エラー。", {}},
        {"other kind of file", "<?xml version=\"1.0\"?>\r\n<other></other>\r\n",
         "This is not crystal file for zorv", {}},
    };
    vqtest::ScratchDir scratch;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string file = scratch.Write("c.xml_uc", c.file);
        // A new catalogue for each case starts with the five built-in structures, which is what a
        // failed load has to leave behind.
        VqCreateCrystalStructure catalogue;
        std::string message;
        // Failures arrive as std::logic_error or as a bare string, depending on the stage that
        // rejects the file. Both are reduced to their text, and a load that succeeds leaves the
        // message empty.
        try {
            EXPECT_TRUE(catalogue.LoadFile(file));
        } catch (const std::logic_error& e) {
            message = e.what();
        } catch (const char* text) {
            message = text;
        }
        EXPECT_EQ(message, c.message);
        if (c.message.empty()) {
            // A successful load replaces the content even when the file holds no structure, so the
            // catalogue is then empty.
            EXPECT_EQ(Names(catalogue), c.names);
        } else {
            // In the case of the missing valency a whole structure Y stands before the broken X. A
            // loader that added structures as it read them would show Y here.
            EXPECT_EQ(Names(catalogue),
                      (std::vector<std::string>{"Cu", "Diamond", "Ge", "Si", "alpha-Sn"}))
                << "a failed load changed the catalogue";
        }
    }
}

TEST(CrystalStructureTest, AtomListWithoutAtomsAndRepeatedNames)
{
    vqtest::ScratchDir scratch;
    const std::string file = scratch.Write(
        "c.xml_uc", CatalogueFile(StructureXml("E", "") +
                                  StructureXml("X", AtomXml("first", "0")) +
                                  StructureXml("X", AtomXml("second", "0"))));
    VqCreateCrystalStructure catalogue;
    ASSERT_TRUE(catalogue.LoadFile(file));
    VqCrystalStructure s;
    ASSERT_TRUE(catalogue.Find("E", s));
    // An atomlist element without atoms is accepted and gives an empty structure, while a
    // structure lacking the element is refused.
    EXPECT_EQ(s.GetAtomCount(), 0);
    EXPECT_EQ(s.GetSiteCount(), 0);
    ASSERT_TRUE(catalogue.Find("X", s));
    EXPECT_EQ(s.GetAtomName(0), "first");
    // The file gives b1 as (1, 0, 0), and the edge length 2 turns it into (2, 0, 0).
    ExpectVector(s.GetTrueUnitCellVector(1), 2, 0, 0);  // evaluated after reading
}
