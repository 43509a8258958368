// The cluster creation form: the catalogue lists, the selected structure, the generator's
// settings, a created cluster in the cluster view, and the unit-cell files.
#include "tests/zorv2/forms/forms_test_support.h"

#include <cmath>
#include <filesystem>
#include <fstream>

#include "physics/Gencluster.h"
#include "physics/vq_crystal_structure.h"
#include "vq_lib/vq_lib_string.h"
#include "zorv2/forms/MCreateCluster.h"
#include "zorv2/forms/MViewClusterStructure.h"

using namespace formstest;
using vcl::testing::answers;

namespace {

// The form takes angles in degrees while the generator reports radians, so entries of 30, 45 and
// 90 are checked against this constant divided by 6, 4 and 2.
constexpr long double kPi = 3.141592653589793238462643383279502884L;

// The shared document outlives a test, and the base class does not empty the crystal catalogue or
// the generator settings. Both are therefore replaced by default-constructed objects before and
// after each test, so erased structures or odd settings cannot leak into the next one.
class CreateClusterForm : public FormsTest {
protected:
    void SetUp() override
    {
        FormsTest::SetUp();
        *GetDoc()->GetCreateCrystalStructure() = VqCreateCrystalStructure();
        *GetDoc()->GetGenCluster() = VqGenCluster();
        form = FMCreateCluster;
        // The catalogue was replaced without the form being told, so the list has to be refilled
        // before a test reads it.
        form->RefreshCatalogue();
        form->Show();
    }
    void TearDown() override
    {
        *GetDoc()->GetCreateCrystalStructure() = VqCreateCrystalStructure();
        *GetDoc()->GetGenCluster() = VqGenCluster();
        FormsTest::TearDown();
    }
    // Picks a structure as a user would: the index is set first, then the click handler is called
    // by hand so that the vectors and site list follow. An unknown name leaves the selection as it
    // was.
    void Select(const std::string& name)
    {
        for (int i = 0; i < form->ListBox1->Count(); ++i)
            if (form->ListBox1->Items()->Strings(i) == name) form->ListBox1->SetItemIndex(i);
        form->ListBox1Click(nullptr);
    }
    // Whole lists are compared with this, so the order counts: upper case sorts before lower case,
    // which puts alpha-Sn last.
    const std::vector<std::string> builtIn = {"Cu", "Diamond", "Ge", "Si", "alpha-Sn"};
    TFMCreateCluster* form = nullptr;
};

TEST_F(CreateClusterForm, ListsTheCatalogueAndTheElements)
{
    EXPECT_EQ(form->Caption(), "Create atomic cluster");
    EXPECT_TRUE(form->AutoSize());
    EXPECT_EQ(form->ClientWidth(), 485);
    EXPECT_EQ(form->ClientHeight(), 569);
    EXPECT_FALSE(form->TabSheet2->TabVisible());
    EXPECT_EQ(Lines(form->ListBox1->Items()), builtIn);
    EXPECT_EQ(form->ComboBox1->Items()->Count(), 54);
    EXPECT_EQ(form->ComboBox1->Items()->Strings(0), "1:H");
    // The list starts at atomic number 1, so an entry's index is its number less one: index 25 is
    // element 26.
    EXPECT_EQ(form->ComboBox1->Items()->Strings(25), "26:Fe");
    EXPECT_EQ(form->ComboBox1->Items()->Strings(53), "54:Xe");
    form->RefreshCatalogue();
    // A second refresh must replace the entries; appending would give 108.
    EXPECT_EQ(form->ComboBox1->Items()->Count(), 54);
    EXPECT_EQ(form->Edit21->Text(), "1");
    EXPECT_EQ(form->UpDown21->Position(), 1);
    EXPECT_EQ(form->RadioGroup2->ItemIndex(), 1);
    EXPECT_EQ(form->RadioGroup4->ItemIndex(), 0);
}

TEST_F(CreateClusterForm, DiamondShowsItsCellVectorsAndSites)
{
    Select("Diamond");
    VqCrystalStructure diamond;
    ASSERT_TRUE(GetDoc()->GetCreateCrystalStructure()->Find("Diamond", diamond));
    const char* names[] = {"a=", "b=", "c="};
    TLabel* labels[] = {form->Label10, form->Label11, form->Label12};
    for (int i = 0; i < 3; ++i) {
        // The expected caption is built from the catalogue's own numbers, so this checks the
        // layout, such as "a=(x,y,z)", and the number format, not the cell size itself.
        const LDoubleMatrix v = diamond.GetUnitCellVector(i);
        EXPECT_EQ(labels[i]->Caption(), std::string(names[i]) + "(" + LongDoubleToString(v.X()) + "," +
                                            LongDoubleToString(v.Y()) + "," + LongDoubleToString(v.Z()) + ")");
        // A cubic cell: the vector along its own axis only.
        EXPECT_GT(v.VectorAt(v.GetVectorBegin() + i), 0.0L);
    }
    // Without at least one site the loop below would pass without checking anything.
    ASSERT_GE(diamond.GetSiteCount(), 1);
    ASSERT_EQ(form->ListBox2->Count(), diamond.GetSiteCount());
    for (int k = 0; k < diamond.GetSiteCount(); ++k)
        EXPECT_EQ(form->ListBox2->Items()->Strings(k), std::to_string(k) + ":C");
    // A site is preselected, which matters because Button3 stops early when there is none.
    EXPECT_EQ(form->ListBox2->ItemIndex(), 0);
}

TEST_F(CreateClusterForm, NeighbourOrderEditFollowsItsUpDown)
{
    form->UpDown21->Press(btNext);
    EXPECT_EQ(form->Edit21->Text(), "2");
    // Setting the text does not stand for typing; the key handler is what carries the 5 over to
    // the up-down.
    form->Edit21->SetText("5");
    unsigned short key = 0;
    form->Edit21KeyUp(nullptr, key, 0);
    EXPECT_EQ(form->UpDown21->Position(), 5);
    form->Edit21->SetText("");
    form->Edit21KeyUp(nullptr, key, 0);
    // Empty text is no number, so the last good position stays.
    EXPECT_EQ(form->UpDown21->Position(), 5);
}

TEST_F(CreateClusterForm, PartialSettingsAndRefusedCuts)
{
    VqGenCluster& gen = *GetDoc()->GetGenCluster();
    VqDocCluster& clusters = *GetDoc()->GetCluster();
    // A one-atom marker: a refused run that cleared or replaced the list would change its sizes.
    clusters.push_back(VqAtomCluster{Atom("O", 0, 0, 0)});

    // No unit cell: nothing happens.
    form->ListBox1->SetItemIndex(-1);
    // A marker name that survives only if the click returns before it stores anything.
    gen.SetStructureName("unchanged");
    form->Button3->Click();
    EXPECT_EQ(gen.GetStructureName(), "unchanged");

    // A unit cell but no site: structure, angles and size are stored, nothing more.
    form->ListBox1->SetItemIndex(0);
    // Emptied after the structure is chosen, which leaves a unit cell without a site.
    form->ListBox2->Clear();
    form->Edit10->SetText("30");
    form->Edit11->SetText("45");
    form->Edit12->SetText("90");
    // The generator's emitter index is written after the site check, so this marker must survive
    // the click.
    gen.SetEmitterIndex(7);
    form->Button3->Click();
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(gen.GetStructureName(), "Cu");
    EXPECT_NEAR(static_cast<double>(gen.GetAlpha()), static_cast<double>(kPi / 6), 1e-15);
    EXPECT_NEAR(static_cast<double>(gen.GetBeta()), static_cast<double>(kPi / 4), 1e-15);
    EXPECT_NEAR(static_cast<double>(gen.GetGamma()), static_cast<double>(kPi / 2), 1e-15);
    EXPECT_EQ(gen.GetSizeMode(), 0);
    EXPECT_EQ(gen.GetShellLimit(), 2);  // neighbour order 1 reaches the generator as 2
    EXPECT_EQ(gen.GetEmitterIndex(), 7);
    form->RadioGroup4->SetItemIndex(1);
    form->Edit4->SetText("7.5");
    form->Button3->Click();
    EXPECT_EQ(gen.GetSizeMode(), 1);
    // The box is in angstrom and the generator in metres, hence 7.5 becomes 7.5e-10.
    EXPECT_NEAR(static_cast<double>(gen.GetRadius()), 7.5e-10, 1e-24);
    form->RadioGroup4->SetItemIndex(0);

    // s = 0 or t = 0 is refused with both cut boxes off; the cluster list stays.
    Select("Cu");
    form->Edit10->SetText("0");
    form->Edit11->SetText("0");
    form->Edit12->SetText("0");
    // Each case pairs one zero with a valid partner, so the message shows which of the two values
    // was refused.
    struct Case {
        const char* s;
        const char* t;
        const char* message;
    } cases[] = {{"0", "-1.5", "Surface distance value should be positive"},
                 {"1.5", "0", "Remove Z<t, t should be negative"}};
    for (const Case& c : cases) {
        // Drops the previous case's message, so the exact comparison sees this click alone.
        vcl::testing::Reset();
        form->CheckBox2->SetChecked(false);
        form->CheckBox3->SetChecked(false);
        form->Edit5->SetText(c.s);
        form->Edit6->SetText(c.t);
        form->Button3->Click();
        EXPECT_EQ(Messages(), std::vector<std::string>{c.message});
        ASSERT_EQ(clusters.size(), 1u);
        EXPECT_EQ(clusters[0].size(), 1u);
        // A refusal leaves the form open for correction, while a successful creation hides it.
        EXPECT_TRUE(form->Visible());
    }
}

TEST_F(CreateClusterForm, CreatedClusterIsTheGeneratorsAndShownInTheView)
{
    Select("Cu");
    form->RadioGroup2->SetItemIndex(0);  // one emitter
    form->CheckBox2->SetChecked(true);   // surface at s = 1.5 angstrom
    form->Button3->Click();
    EXPECT_TRUE(Messages().empty());
    EXPECT_FALSE(form->Visible());
    EXPECT_TRUE(FMViewClusterStructure->Visible());

    // A second generator is given by hand what the form should have passed on. Both work from the
    // same catalogue, so names and positions must agree exactly, without a tolerance.
    VqGenCluster direct;
    direct.SetStructureName("Cu");
    direct.SetEulerAngles(0, 0, 0);
    direct.SetSizeNthNeighbour(2);
    direct.SetEmitterIndex(0);
    direct.SetShapeSphere();
    direct.SetEmitterSingle();
    direct.SetEmitterSpecialPotential(false);
    direct.SetRemoveAbove(true);
    direct.SetRemoveAboveZ(1.5e-10L);
    direct.SetRemoveBelow(false);
    direct.SetRemoveBelowZ(-1.5e-10L);
    VqDocCluster expected;
    direct.Generate(*GetDoc()->GetCreateCrystalStructure(), expected);
    const VqDocCluster& made = *GetDoc()->GetCluster();
    // The sizes are asserted before indexing, since a shorter list would be read past its end.
    ASSERT_EQ(made.size(), expected.size());
    ASSERT_GE(made.size(), 1u);
    for (size_t c = 0; c < made.size(); ++c) {
        ASSERT_EQ(made[c].size(), expected[c].size());
        for (size_t a = 0; a < made[c].size(); ++a) {
            EXPECT_EQ(made[c][a].name, expected[c][a].name);
            for (int k = 0; k < 3; ++k) {
                const int b = made[c][a].position.GetVectorBegin();
                EXPECT_EQ(made[c][a].position.VectorAt(b + k), expected[c][a].position.VectorAt(b + k));
            }
        }
    }
    // Nearest neighbours of fcc Cu: 12, of which those above s are cut.
    EXPECT_GT(made[0].size(), 1u);
    // The upper bound is the emitter plus its 12 neighbours; more than one atom means that some
    // neighbours survived the cut.
    EXPECT_LE(made[0].size(), 13u);
    EXPECT_EQ(FMViewClusterStructure->ListBox3->Items()->Strings(0),
              "Cluster 0,N=" + std::to_string(made[0].size()));
}

TEST_F(CreateClusterForm, SavedCatalogueLoadsBackAndAForeignFileIsRefused)
{
    EXPECT_EQ(form->SaveDialog1->DefaultExt(), "xml_uc");
    EXPECT_EQ(form->OpenDialog1->FileName(), "unitcell");
    EXPECT_EQ(form->OpenDialog1->Filter(), "*.xml_uc|*.xml_uc|XML|*.xml|*.*|*.*");
    VqCreateCrystalStructure& catalogue = *GetDoc()->GetCreateCrystalStructure();
    // A copy, not a reference, because the catalogue is about to lose entries and be loaded again.
    const VqCreateCrystalStructure before = catalogue;
    const std::string file = dir.File("cells.xml_uc");
    // The answer must be queued before the click, which opens the dialog and takes it.
    answers().File(file);
    form->SaveCrystalstrucure1->Click();
    ASSERT_TRUE(std::filesystem::exists(file));

    catalogue.erase("Si");
    catalogue.erase("Ge");
    form->RefreshCatalogue();
    // Five built-in structures less the two erased; loading must bring both back.
    ASSERT_EQ(form->ListBox1->Count(), 3);
    answers().File(file);
    form->LoadCrystalStructures1->Click();
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(Lines(form->ListBox1->Items()), builtIn);
    EXPECT_EQ(form->ComboBox1->Items()->Count(), 54);
    ASSERT_EQ(catalogue.size(), before.size());
    for (const auto& [name, s] : before) {
        VqCrystalStructure back;
        ASSERT_TRUE(catalogue.Find(name, back)) << name;
        EXPECT_EQ(back.GetSiteCount(), s.GetSiteCount()) << name;
        EXPECT_EQ(back.GetAtomCount(), s.GetAtomCount()) << name;
        for (int i = 0; i < 3; ++i)
            for (int k = 0; k < 3; ++k) {
                const LDoubleMatrix a = back.GetUnitCellVector(i), b = s.GetUnitCellVector(i);
                // Exact equality: writing to the file and reading back must not lose digits of the
                // vectors.
                EXPECT_EQ(a.VectorAt(a.GetVectorBegin() + k), b.VectorAt(b.GetVectorBegin() + k)) << name;
            }
    }

    const std::string foreign = dir.File("foreign.xml_uc");
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // form opens it. It is well-formed XML with another root element, so the root is what gets it
    // refused.
    std::ofstream(foreign) << "<?xml version=\"1.0\"?>\n<zorv_potential_file></zorv_potential_file>\n";
    // With Cu gone, a refused load that still reset or refilled the catalogue would show up in the
    // count or bring Cu back.
    catalogue.erase("Cu");
    const size_t count = catalogue.size();
    vcl::testing::Reset();
    answers().File(foreign);
    form->LoadCrystalStructures1->Click();
    EXPECT_EQ(Messages(), std::vector<std::string>{"This is not crystal file for zorv"});
    EXPECT_EQ(catalogue.size(), count);
    EXPECT_EQ(catalogue.count("Cu"), 0u);
}

}  // namespace
