// Atom clusters: XYZ and ".xml_cl" files (well-formed and malformed), the checks, the two
// selection sorts, the element list and the dimer search.
#include "physics/vq_atom_cluster.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/common/vq_test_files.h"
#include "vq_lib/vq_lib_xml.h"

namespace {

// Coordinates are given in angstrom. The one string fills both name and atom, so an atom made as
// "E:Cu" carries that text in both fields. A test that needs them to differ overwrites atom
// afterwards, as ClusterFileRoundTrip does.
VqAtomPosition Atom(const std::string& name, long double x_A, long double y_A, long double z_A)
{
    VqAtomPosition atom;
    atom.name = name;
    atom.atom = name;
    LDoubleMatrix p(3);
    p.SetX(x_A);
    p.SetY(y_A);
    p.SetZ(z_A);
    atom.SetPositionAngstrom(p);
    return atom;
}

// A list that a failed load must leave as it was.
VqDocCluster Sentinel()
{
    // One atom whose name occurs in no test input, so LoadMessage can tell an untouched list from
    // a loaded one by name alone.
    VqAtomCluster cluster;
    cluster.push_back(Atom("Sentinel", 0, 0, 0));
    return VqDocCluster{cluster};
}

// Joins the names without a separator, which makes the atom order comparable in one string:
// "E:CuCu" stands for E:Cu followed by Cu.
std::string Names(const VqAtomCluster& cluster)
{
    std::string names;
    for (const VqAtomPosition& atom : cluster) names += atom.name;
    return names;
}

// A file that reads well but fails a check is loaded; its message is still thrown.
bool IsCheckMessage(const std::string& message)
{
    // rfind with position 0 matches only at the start, so this is a prefix test: the message ends
    // in the indices of the pair, such as "0.vs.1", which differ by case. The spelling has to stay
    // exactly as the library throws it, because LoadMessage decides from this match which state of
    // the list to expect.
    return message.rfind("Atomic distance should be larger thatn 0.5A ", 0) == 0 ||
           message == "Emitter shoud be located at origin (0,0,0)";
}

// Runs `load` on a sentinel list: "" when it succeeded, otherwise the failure's message. After
// a failed check the list holds the loaded clusters, after any other failure it is unchanged.
template <class Load>
std::string LoadMessage(Load load, VqDocCluster& list)
{
    // Overwrites whatever the caller passed in, so after a load that changes nothing the caller
    // sees the sentinel and not an empty list.
    list = Sentinel();
    try {
        load(list);
        return "";
    } catch (const std::logic_error& e) {
        // The size is tested first, so list[0] is not touched when the list is empty.
        const bool kept = list.size() == 1 && Names(list[0]) == "Sentinel";
        // One comparison covers both rules. For "This is not double" the sentinel must still be
        // there; for a distance or emitter message it must be gone, replaced by the clusters that
        // were read.
        EXPECT_EQ(kept, !IsCheckMessage(e.what())) << e.what();
        return e.what();
    }
}

}  // namespace

TEST(AtomClusterTest, XyzFiles)
{
    const std::string longComment(2000, 'x');
    // The text "Cu 0 0 2.55" has 11 characters and 1100 blanks follow, so the junk starts at
    // offset 1111. Its three words must not be counted: the "five words" case shows that extra
    // words on an atom line make the load fail.
    const std::string longAtomLine = "Cu 0 0 2.55" + std::string(1100, ' ') + "junk beyond 1023";
    // In "close pair after sorting" the distances 4.3, 0, 2, 4 become 0, 2, 4, 4.3, so the pair
    // 0.3 A apart has indices 2 and 3. The two emitter cases bracket the tolerance: 0.02 A from
    // the origin is refused, 0.009 A is accepted.
    struct Case {
        const char* what;
        std::string content;
        std::string message;  // "" = loads
        // Compared only when clusters were loaded, which includes the cases that end in a check
        // message; the 0 in the other rows is not looked at.
        size_t atoms;
    } cases[] = {
        {"two atoms", "2\ncomment\nCu 0 0 0\nCu 0 0 2.55\n", "", 2},
        {"too close", "2\nc\nCu 0 0 0\nCu 0 0 0.4\n",
         "Atomic distance should be larger thatn 0.5A 0.vs.1", 2},
        {"just far enough", "2\nc\nCu 0 0 0\nCu 0 0 0.6\n", "", 2},
        // The pair is named by its indices after the sort by distance (file order: 0 and 3).
        {"close pair after sorting", "4\nc\nCu 0 0 4.3\nCu 0 0 0\nCu 0 0 2\nCu 0 0 4\n",
         "Atomic distance should be larger thatn 0.5A 2.vs.3", 4},
        {"emitter off origin", "2\nc\nCu 0.02 0 0\nCu 0 0 2.5\n",
         "Emitter shoud be located at origin (0,0,0)", 2},
        {"emitter nearly at origin", "2\nc\nCu 0.009 0 0\nCu 0 0 2.5\n", "", 2},
        {"fewer atom lines than count", "3\nc\nCu 0 0 0\nCu 0 0 2.55\n", "", 2},
        {"three words", "2\nc\nCu 0 0 0\nCu 0 2.55\n", "File is not XYZ structure", 0},
        {"five words", "1\nc\nCu 0 0 0 1\n", "File is not XYZ structure", 0},
        {"count is a word", "two\nc\nCu 0 0 0\n", "File is not XYZ structure", 0},
        {"empty file", "", "File is not XYZ structure", 0},
        {"negative count", "-2\nc\nCu 0 0 0\n", "Cluster has no atom", 0},
        {"count without atom lines", "2\ncomment\n", "Cluster has no atom", 0},
        {"no comment line", "2\n", "Cluster has no atom", 0},
        {"number that is none", "1\nc\nCu 0 x 0\n", "This is not double", 0},
        {"CR LF, no end at last line", "2\r\nc\r\nO 0 0 0\r\nCu 1 1 1", "", 2},
        {"long comment line", "2\n" + longComment + "\nCu 0 0 0\nCu 0 0 2.55\n", "", 2},
        {"long atom line", "2\nc\nCu 0 0 0\n" + longAtomLine + "\n", "", 2},
        {"tabs and blanks", "1\nc\n\t Cu\t0  0 0 \n", "", 1},
    };
    vqtest::ScratchDir scratch;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string file = scratch.Write("cluster.xyz", c.content);
        VqDocCluster list;
        // The return value is tested inside the lambda because a throwing load never reaches
        // EXPECT_TRUE; such a case is judged by its message instead.
        const std::string message =
            LoadMessage([&](VqDocCluster& l) { EXPECT_TRUE(LoadClusterListXyz(l, file)); }, list);
        EXPECT_EQ(message, c.message);
        // A failed check still leaves a full, sorted list, so these cases go through the same size
        // and order tests as a clean load.
        if (c.message.empty() || IsCheckMessage(c.message)) {
            ASSERT_EQ(list.size(), 1u);
            ASSERT_EQ(list[0].size(), c.atoms);
            // Starts at 1 because each atom is compared with the one before it; equal distances
            // are allowed.
            for (size_t i = 1; i < list[0].size(); ++i)
                EXPECT_LE(Norm(list[0][i - 1].position), Norm(list[0][i].position));
        }
    }
}

TEST(AtomClusterTest, XyzAtomsInMetresNamedByElement)
{
    vqtest::ScratchDir scratch;
    // The atom at the origin is written second on purpose, so that the loaded order and the file
    // order differ and the sort can be seen.
    const std::string file = scratch.Write("a.xyz", "2\nc\nCu 0 0 2.55\nO 0 0 0\n");
    VqDocCluster list;
    ASSERT_TRUE(LoadClusterListXyz(list, file));
    ASSERT_EQ(list.size(), 1u);
    ASSERT_EQ(list[0].size(), 2u);
    // The check sorts by distance: the atom at the origin comes first.
    EXPECT_EQ(list[0][0].name, "O");
    EXPECT_EQ(list[0][0].atom, "O");
    EXPECT_EQ(list[0][1].name, "Cu");
    EXPECT_EQ(list[0][1].atom, "Cu");
    EXPECT_EQ(list[0][1].valency, 0);
    // 2.55 A is 2.55e-10 m. The tolerance is about 4e-15 of that value, so nearly full double
    // precision has to survive the reading and the change of unit.
    EXPECT_NEAR(static_cast<double>(list[0][1].position.Z()), 2.55e-10, 1e-24);
    EXPECT_EQ(list[0][1].position.X(), 0);

    VqAtomCluster raw;
    EXPECT_TRUE(ReadXyzStructure(raw, file));  // the reader alone keeps the file order
    EXPECT_EQ(Names(raw), "CuO");
}

TEST(AtomClusterTest, XyzMissingFile)
{
    vqtest::ScratchDir scratch;
    const std::string file = scratch.File("missing.xyz");
    VqDocCluster list;
    // The message must end in the path exactly as it was passed. As this is not a check message,
    // LoadMessage also verifies that the sentinel is still in the list.
    EXPECT_EQ(LoadMessage([&](VqDocCluster& l) { LoadClusterListXyz(l, file); }, list),
              "File cannot open:" + file);
}

TEST(AtomClusterTest, ClusterFileRoundTrip)
{
    VqAtomCluster first;
    // At 2.5527 A this atom lies just beyond the O below, whose distance is 1.805 times the root
    // of 2, about 2.55266 A. The read-back order Cu last therefore depends on digits that the file
    // must keep.
    first.push_back(Atom("Cu", 0, 0, 2.5527));
    first.push_back(Atom("E:Cu", 0, 0, 0));
    // The name holds characters that XML reserves, so it returns intact only if it is escaped on
    // writing and decoded on reading. The x value has nine significant digits, one more than the
    // file keeps.
    first.push_back(Atom("O<&\"", 1.80500001, -1.805, 0));
    // Makes atom differ from name, so a mix-up of the two elements in the file would show.
    first[2].atom = "O";
    first[2].valency = -2;
    VqAtomCluster second;
    second.push_back(Atom("Si", 0, 0, 0));
    VqDocCluster list{first, second};

    vqtest::ScratchDir scratch;
    const std::string file = scratch.File("list.xml_cl");
    {
        // The inner block destroys the writer before the reader opens the same path.
        // ExchangeClusterList serves both directions, and the mode given to VqBarnFile selects
        // which one.
        VqBarnFile out(file, "w");
        EXPECT_TRUE(ExchangeClusterList(list, out));
    }
    VqDocCluster loaded;
    {
        VqBarnFile in(file, "r");
        ASSERT_TRUE(ExchangeClusterList(loaded, in));
    }
    ASSERT_EQ(loaded.size(), 2u);
    ASSERT_EQ(loaded[0].size(), 3u);
    ASSERT_EQ(loaded[1].size(), 1u);
    // Read back ordered by distance from the origin.
    EXPECT_EQ(loaded[0][0].name, "E:Cu");
    EXPECT_EQ(loaded[0][1].name, "O<&\"");
    EXPECT_EQ(loaded[0][1].atom, "O");
    EXPECT_EQ(loaded[0][1].valency, -2);
    EXPECT_EQ(loaded[0][2].name, "Cu");
    // Eight significant digits in angstrom.
    EXPECT_NEAR(static_cast<double>(loaded[0][1].position.X()), 1.805e-10, 1e-18);
    EXPECT_NEAR(static_cast<double>(loaded[0][1].position.Y()), -1.805e-10, 1e-18);
    EXPECT_NEAR(static_cast<double>(loaded[0][2].position.Z()), 2.5527e-10, 1e-18);
    EXPECT_EQ(loaded[1][0].name, "Si");
}

TEST(AtomClusterTest, ClusterFileWithCloseAtomsLoadsAndReportsTheCheck)
{
    // The generator can make such a cluster and the viewer save it: it must load again, with
    // the check's message for the form to show.
    VqAtomCluster first;
    first.push_back(Atom("Cu", 0, 0, 2.55));
    first.push_back(Atom("E:Cu", 0, 0, 0));
    VqAtomCluster second;
    // Squared distances from the origin are 1.04 for this O, 0 for the Cu and 1.36 for the last O.
    // Sorted, the two O atoms take indices 1 and 2, which is the pair named in the message.
    second.push_back(Atom("O", 1, 0, 0.2));
    second.push_back(Atom("Cu", 0, 0, 0));
    second.push_back(Atom("O", 1, 0, 0.6));  // 0.4 A from the first O
    VqDocCluster list{first, second};
    vqtest::ScratchDir scratch;
    const std::string file = scratch.File("close.xml_cl");
    {
        VqBarnFile out(file, "w");
        // Writing must succeed although the second cluster breaks the distance rule: the check
        // belongs to the reading side.
        ASSERT_TRUE(ExchangeClusterList(list, out));
    }
    VqDocCluster loaded;
    const std::string message = LoadMessage(
        [&](VqDocCluster& l) {
            VqBarnFile in(file, "r");
            ExchangeClusterList(l, in);
        },
        loaded);
    EXPECT_EQ(message, "Atomic distance should be larger thatn 0.5A 1.vs.2");
    // Both clusters must be present and sorted, although the message concerns only the second.
    ASSERT_EQ(loaded.size(), 2u);
    EXPECT_EQ(Names(loaded[0]), "E:CuCu");
    EXPECT_EQ(Names(loaded[1]), "CuOO");
    EXPECT_NEAR(static_cast<double>(loaded[1][2].position.Z()), 0.6e-10, 1e-18);
}

TEST(AtomClusterTest, ClusterFileWithManyAtomsGrowsPastTheListStep)
{
    VqAtomCluster cluster;
    // The step of 0.6 A stays above the 0.5 A limit and atom 0 sits at the origin, so both checks
    // pass for all 300 atoms and ExchangeClusterList does not throw on reading.
    for (int i = 0; i < 300; ++i) cluster.push_back(Atom("C", 0, 0, i * 0.6L));
    VqDocCluster list{cluster};
    vqtest::ScratchDir scratch;
    const std::string file = scratch.File("big.xml_cl");
    {
        VqBarnFile out(file, "w");
        ExchangeClusterList(list, out);
    }
    VqDocCluster loaded;
    VqBarnFile in(file, "r");
    ASSERT_TRUE(ExchangeClusterList(loaded, in));
    ASSERT_EQ(loaded.size(), 1u);
    EXPECT_EQ(loaded[0].size(), 300u);
}

TEST(AtomClusterTest, MalformedClusterFiles)
{
    const std::string head = "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\r\n";
    // A complete atom at the origin. Cases that should get past the emitter check include it; the
    // missing-values case puts it second, so that only a sort brings it to the front.
    const std::string atom0 = "<i><name>Cu</name><atom>Cu</atom><valency>0</valency>"
                              "<x>0</x><y>0</y><z>0</z></i>";
    struct Case {
        const char* what;
        std::string body;
        // The expected return value, compared only when nothing is thrown; in the rows with a
        // check message it has no effect.
        bool loaded;
        std::string message;  // thrown; "" = none
        std::string names;    // of cluster 0 after a load
    } cases[] = {
        {"other root", "<other><data></data></other>", false, "", ""},
        {"no data", "<vq_crystal_structure_data></vq_crystal_structure_data>", false, "", ""},
        {"no list_structure",
         "<vq_crystal_structure_data><data></data></vq_crystal_structure_data>", false, "", ""},
        {"empty cluster list",
         "<vq_crystal_structure_data><data><list_structure></list_structure></data>"
         "</vq_crystal_structure_data>",
         true, "", ""},
        {"structure without atoms",
         "<vq_crystal_structure_data><data><list_structure><structure></structure>"
         "</list_structure></data></vq_crystal_structure_data>",
         false, "Cluster has no atom", ""},
        {"atoms without any atom",
         "<vq_crystal_structure_data><data><list_structure><structure><atoms></atoms>"
         "</structure></list_structure></data></vq_crystal_structure_data>",
         false, "Cluster has no atom", ""},
        {"missing values read as defaults, sorted on read",
         "<vq_crystal_structure_data><data><list_structure><structure><atoms>"
         "<i><name>O</name><z>2</z></i>" + atom0 +
             "</atoms></structure></list_structure></data></vq_crystal_structure_data>",
         true, "", "CuO"},
        {"atoms too close",
         "<vq_crystal_structure_data><data><list_structure><structure><atoms>" + atom0 +
             "<i><name>O</name><x>0.3</x></i></atoms></structure></list_structure></data>"
             "</vq_crystal_structure_data>",
         true, "Atomic distance should be larger thatn 0.5A 0.vs.1", "CuO"},
        {"emitter off origin in the second cluster",
         "<vq_crystal_structure_data><data><list_structure><structure><atoms>" + atom0 +
             "</atoms></structure><structure><atoms><i><name>O</name><x>1</x></i></atoms>"
             "</structure></list_structure></data></vq_crystal_structure_data>",
         true, "Emitter shoud be located at origin (0,0,0)", "Cu"},
        {"number that is none",
         "<vq_crystal_structure_data><data><list_structure><structure><atoms>"
         "<i><name>O</name><x>abc</x></i></atoms></structure></list_structure></data>"
         "</vq_crystal_structure_data>",
         false, "This is not double", ""},
    };
    vqtest::ScratchDir scratch;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string file = scratch.Write("f.xml_cl", head + c.body + "\r\n");
        VqDocCluster list;
        bool loaded = false;
        const std::string message = LoadMessage(
            [&](VqDocCluster& l) {
                // Opened inside the lambda, so the file object is destroyed when a load throws and
                // the next case can write the same file again.
                VqBarnFile in(file, "r");
                loaded = ExchangeClusterList(l, in);
            },
            list);
        EXPECT_EQ(message, c.message);
        if (IsCheckMessage(message)) {
            // read in full: the list holds what was read, sorted
            ASSERT_FALSE(list.empty());
            EXPECT_EQ(Names(list[0]), c.names);
            continue;
        }
        // For the remaining messages LoadMessage has already verified that the sentinel was kept.
        if (!c.message.empty()) continue;
        EXPECT_EQ(loaded, c.loaded);
        // A plain false comes without an exception, so the handler in LoadMessage did not run and
        // the unchanged list has to be tested here.
        if (!loaded) {
            ASSERT_EQ(list.size(), 1u);
            EXPECT_EQ(Names(list[0]), "Sentinel");
        } else if (!c.names.empty()) {
            ASSERT_EQ(list.size(), 1u);
            EXPECT_EQ(Names(list[0]), c.names);
            // Only the missing-values case gets here. Its O has neither an atom nor a valency
            // element and sorts second with z = 2, so index 1 must show the defaults.
            EXPECT_EQ(list[0][1].atom, "");
            EXPECT_EQ(list[0][1].valency, 0);
        } else {
            // An empty list_structure counts as a successful load: the result is true and the
            // sentinel is replaced by a list with no clusters.
            EXPECT_TRUE(list.empty());
        }
    }
}

TEST(AtomClusterTest, SortByDistanceSwapsOnlyOnStrictlySmallerKeys)
{
    // Keys (A^2) 1, 1, 0, 1: the selection sort swaps A and C and leaves B before A, unlike a
    // stable sort (C A B D).
    VqAtomCluster cluster;
    cluster.push_back(Atom("A", 0, 0, 1));
    cluster.push_back(Atom("B", 1, 0, 0));
    cluster.push_back(Atom("C", 0, 0, 0));
    cluster.push_back(Atom("D", 0, 1, 0));
    // Marks A, so that its place after the sort can be recognised by a field that is not part of
    // the key.
    cluster[0].valency = 7;
    cluster.SortByDistance();
    EXPECT_EQ(Names(cluster), "CBAD");
    EXPECT_EQ(cluster[2].valency, 7);  // the whole atom moves
    // Exact comparison in long double: the sort may move a position but must not recompute it.
    EXPECT_EQ(cluster[2].position.Z(), 1e-10L);
}

TEST(AtomClusterTest, SortAlongWaveVector)
{
    // Keys along z: A 1, B 1, C 0.5, E -3, O (5e-12 m from the origin) -10000.
    VqAtomCluster cluster;
    // The first swap exchanges A with O, the next B with E, giving O E C B A; B and A then have
    // equal keys and stay. By its plain projection of -0.05 O would come after E, so its place at
    // the front shows the special key for an atom this close to the origin.
    cluster.push_back(Atom("A", 0, 0, 1));
    cluster.push_back(Atom("B", 1, 0, 1));
    cluster.push_back(Atom("C", 0, 0, 0.5));
    cluster.push_back(Atom("E", 0, 0, -3));
    cluster.push_back(Atom("O", 0, 0, -0.05));
    LDoubleMatrix k(3);
    k.SetX(0);
    k.SetY(0);
    k.SetZ(2.5e10L);  // only the direction counts
    cluster.SortAlongWaveVector(k);
    EXPECT_EQ(Names(cluster), "OECBA");  // a stable sort would give OECAB

    LDoubleMatrix zero(3);
    zero.Clear();
    try {
        cluster.SortAlongWaveVector(zero);
        // FAIL returns from the test and throws nothing, so a missing exception cannot end up in
        // the handler below.
        FAIL();
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "ERROR: WAVE VECTOR IS ZERO");
    }
}

TEST(AtomClusterTest, CollectElementNames)
{
    VqAtomCluster a, b;
    a.push_back(Atom("Si", 0, 0, 0));
    a.push_back(Atom("C", 0, 0, 1));
    b.push_back(Atom("Si", 0, 0, 0));
    b.push_back(Atom("E:Cu", 0, 0, 0));
    b.push_back(Atom("Cu", 0, 0, 0));
    // The old entry must vanish: the result replaces the vector's content and is not appended to
    // it.
    std::vector<std::string> names{"stale"};
    EXPECT_TRUE(CollectElementNames(VqDocCluster{a, b}, names));
    // Each name appears once although Si is in both clusters, in plain string order. "E:Cu" counts
    // as a name of its own next to "Cu".
    EXPECT_EQ(names, (std::vector<std::string>{"C", "Cu", "E:Cu", "Si"}));
    EXPECT_TRUE(CollectElementNames(VqDocCluster{}, names));
    EXPECT_TRUE(names.empty());
}

TEST(AtomClusterTest, FindSmallestDimer)
{
    // Si at 0 and 1.5 A, C at 2 A: the closest pair starting at an Si is (Si 1.5, C 2).
    VqAtomCluster cluster;
    // Distances from an Si are 1.5 and 2 A for the one at the origin and 0.5 A from the other Si
    // to the C. The partner may thus be another element, while the first atom must carry the
    // requested name.
    cluster.push_back(Atom("Si", 0, 0, 0));
    cluster.push_back(Atom("C", 0, 0, 2));
    cluster.push_back(Atom("Si", 0, 0, 1.5));
    cluster[1].valency = 4;
    const VqAtomCluster dimer = FindSmallestDimer(VqDocCluster{cluster}, "Si");
    ASSERT_EQ(dimer.size(), 2u);
    EXPECT_EQ(dimer[0].name, "Si");
    // The pair is shifted so that its first atom lies at the origin; the partner keeps only the
    // difference, 2 - 1.5 = 0.5 A, together with its other fields such as the valency.
    EXPECT_EQ(Norm(dimer[0].position), 0);
    EXPECT_EQ(dimer[1].name, "C");
    EXPECT_EQ(dimer[1].valency, 4);
    EXPECT_NEAR(static_cast<double>(dimer[1].position.Z()), 0.5e-10, 1e-22);

    // Equally close pairs: the first found keeps the place.
    VqAtomCluster tie;
    tie.push_back(Atom("Cu", 0, 0, 0));
    tie.push_back(Atom("A", 0, 0, 2));
    tie.push_back(Atom("B", 0, 2, 0));
    EXPECT_EQ(FindSmallestDimer(VqDocCluster{tie}, "Cu")[1].name, "A");

    VqAtomCluster single;
    single.push_back(Atom("Cu", 0, 0, 0));
    // Two different reasons give the same message: Fe is not in the cluster at all, and the single
    // Cu has no partner.
    for (const std::string& name : {std::string("Fe"), std::string("Cu")}) {
        SCOPED_TRACE(name);
        try {
            FindSmallestDimer(VqDocCluster{single}, name);
            FAIL();
        } catch (const std::logic_error& e) {
            EXPECT_STREQ(e.what(), "Smallest Dimer is not found");
        }
    }
}
