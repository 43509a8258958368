// The potential form: the required potentials, files, the dimer calculation and its drawing,
// and the test calculation under the single-calculation control into the graph window.
#include "tests/zorv2/forms/forms_test_support.h"

#include <QImage>
#include <QPainter>

#include <algorithm>

#include "plot/ViewGraph.h"
#include "zorv2/engine/VqSThCalc.h"
#include "zorv2/forms/MCreatePotential.h"

using namespace formstest;
using vcl::testing::answers;

namespace {

// Fixture for the potential form, which is opened through the main menu as a modal window. A
// scripted answer closes the modal display at once, and the tests then work on the form's controls
// directly, checking the document's potential map, the form's graph and the graph window. TearDown
// lets a calculation still running come to its end first.
class PotentialForm : public FormsTest {
protected:
    void SetUp() override
    {
        FormsTest::SetUp();
        form = FMCreatePotential;
    }
    void TearDown() override
    {
        // The base teardown must not start under a running calculation, so this waits for it, up
        // to the limit.
        PumpUntil([] { return GetSThControl()->IsNotRunning(); }, 60000);
        // The condition is never true, so this pumps events for the whole 1200 limit and lets late
        // ones be handled before the teardown.
        PumpUntil([] { return false; }, 1200);
        FormsTest::TearDown();
    }
    // Opens the form; the modal display is closed at once by the scripted answer.
    void Open()
    {
        // The answer must be queued before the click, because the modal display happens inside it.
        answers().Modal([](TForm*) { return mrOk; });
        FMMainMenu->Button12->Click();
    }
    // The document's own map, so changes made through it are what the form sees.
    static VqMapAPotential& Map() { return *GetDoc()->GetMapAPotential(); }
    static std::vector<std::string> Names()
    {
        std::vector<std::string> names;
        for (const auto& [name, record] : Map()) names.push_back(name);
        return names;
    }
    TFMCreatePotential* form = nullptr;
};

TEST_F(PotentialForm, OpeningWithoutAClusterIsRefusedBeforeShowing)
{
    FMMainMenu->Button12->Click();
    // Exactly one question was asked, the message itself; a modal display would have counted as a
    // second.
    ASSERT_EQ(vcl::testing::asked().size(), 1u);
    EXPECT_EQ(Messages(), (std::vector<std::string>{"Cluster is not prepared."}));
}

TEST_F(PotentialForm, RequiredPotentialsFollowTheClusters)
{
    VqDocCluster& clusters = *GetDoc()->GetCluster();
    clusters = {VqAtomCluster{Atom("Cu", 0, 0, 0), Atom("Cu", 0, 0, 2.55)},
                VqAtomCluster{Atom("Cu", 0, 0, 0), Atom("O", 0, 0, 1.8)}};
    Open();
    EXPECT_EQ(vcl::testing::asked().back().kind, vcl::testing::QuestionKind::Modal);
    // Cu occurs three times over the two clusters but gets one entry, since potentials are kept
    // per element name.
    EXPECT_EQ(Names(), (std::vector<std::string>{"Cu", "O"}));
    EXPECT_EQ(Lines(form->ListBox1->Items()), (std::vector<std::string>{"Cu: Auto [Calculate using dimer in cluster]",
                                                                        "O: Auto [Calculate using dimer in cluster]"}));
    EXPECT_EQ(Lines(form->ComboBox1->Items()), (std::vector<std::string>{"Structure 0", "Structure 1"}));
    // A chosen file shows without its folder; nothing is read yet.
    form->ListBox1->SetItemIndex(1);
    answers().File(dir.File("o_pot.xml_pot"));
    form->S1->Click();
    EXPECT_EQ(form->ListBox1->Items()->Strings(1), "O: o_pot.xml_pot");
    form->ListBox1->SetItemIndex(1);
    form->SetAuto1->Click();
    EXPECT_EQ(form->ListBox1->Items()->Strings(1), "O: Auto [Calculate using dimer in cluster]");
    // Index -1 means no selection, and choosing a file must then be refused with a message.
    form->ListBox1->SetItemIndex(-1);
    form->S1->Click();
    EXPECT_EQ(Messages().back(), "Please select an atomic site");

    // Without the second structure no cluster contains O, so reopening must drop its entry as well
    // as keep Cu.
    clusters.pop_back();
    Open();
    EXPECT_EQ(Names(), (std::vector<std::string>{"Cu"}));
}

TEST_F(PotentialForm, DimerPotentialIsPreparedDrawnSavedAndLoadedBack)
{
    *GetDoc()->GetCluster() = {VqAtomCluster{Atom("Cu", 0, 0, 0), Atom("Cu", 0, 0, 2.55), Atom("Cu", 2.55, 0, 0)}};
    Open();
    form->Button2->Click();
    ASSERT_TRUE(Messages().empty()) << Messages()[0];
    // This reference is used to the end of the test, so the later button presses must refill the
    // entry in place and not remove it from the map.
    VqAPotential& cu = Map().at("Cu");
    ASSERT_TRUE(cu.ready);
    ASSERT_GT(cu.r.size(), 10u);
    // The potential is exactly zero at its last radius, not merely small.
    EXPECT_EQ(cu.V.back(), 0.0L);
    // The muffin-tin radius lies about half way to the neighbour 2.55 A away.
    EXPECT_NEAR(static_cast<double>(cu.r.back()), 1.275e-10, 0.05e-10);
    EXPECT_EQ(form->PageControl1->ActivePageIndex(), 2);
    EXPECT_EQ(Lines(form->ListBox2->Items()), (std::vector<std::string>{"Cu"}));
    std::vector<long double> x, y;
    form->Graph.GetWave(0, x, y);
    ASSERT_EQ(x.size(), cu.r.size());
    // The graph shows V times r against the base-10 logarithm of r; point 3 is checked as a
    // sample.
    EXPECT_EQ(x[3], std::log10(cu.r[3]));
    EXPECT_EQ(y[3], cu.V[3] * cu.r[3]);
    // The legend line is written in the curve's colour.
    QImage picture(80, 16, QImage::Format_RGB32);
    // White has equal channels and so a spread of 0, which leaves coloured text as the only source
    // of a larger spread.
    picture.fill(Qt::white);
    {
        QPainter painter(&picture);
        form->ListBox2->DrawItem(&painter, 0, TRect(0, 0, 80, 16), 0);
    }
    const TColor c = static_cast<TColor>(form->Graph.GetWaveColor(0));
    // The text is smoothed: its most saturated pixel has the curve's hue.
    const int want[3] = {static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF), static_cast<int>((c >> 16) & 0xFF)};
    // Starting at -1 lets the first pixel be taken even when its spread is 0.
    int best = -1, got[3] = {0, 0, 0};
    for (int px = 0; px < 80; ++px)
        for (int py = 0; py < 16; ++py) {
            const QRgb v = picture.pixel(px, py);
            const int rgb[3] = {qRed(v), qGreen(v), qBlue(v)};
            const int spread = std::max({rgb[0], rgb[1], rgb[2]}) - std::min({rgb[0], rgb[1], rgb[2]});
            if (spread > best) {
                best = spread;
                std::copy(rgb, rgb + 3, got);
            }
        }
    // Guards the hue check: with no coloured text found, the best pixel would be nearly grey and
    // its largest channel would mean nothing.
    ASSERT_GT(best, 60) << std::hex << c;
    // Only which channels are the largest is compared, since smoothing mixes the text with white.
    // A wanted 255, 0, 0 and a found 255, 90, 90 agree, because red alone is the largest in both.
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(got[k] == std::max({got[0], got[1], got[2]}), want[k] == std::max({want[0], want[1], want[2]}))
            << std::hex << c << " channel " << k;

    form->ListBox2->SetItemIndex(-1);
    form->Button3->Click();
    EXPECT_EQ(Messages(), (std::vector<std::string>{"Please select potential"}));
    vcl::testing::Reset();
    const std::string file = dir.File("cu.xml_pot");
    form->ListBox2->SetItemIndex(0);
    answers().File(file);
    form->Button3->Click();
    ASSERT_TRUE(Messages().empty());
    // Copies, because cu refers to the record that is emptied next.
    const std::vector<long double> r = cu.r, V = cu.V;
    cu.r.clear();
    cu.V.clear();
    cu.lnR.clear();
    // With the arrays empty and the record marked not ready, the values compared below must have
    // been put back by the next press, now with a file name set.
    cu.ready = false;
    cu.fileName = file;
    form->Button2->Click();
    ASSERT_TRUE(Messages().empty());
    ASSERT_EQ(cu.r.size(), r.size());
    // The same curve to the precision of the file's numbers.
    for (size_t i = 0; i < r.size(); ++i) {
        // The radii can be compared as a ratio, but V ends at zero. Its tolerance therefore adds a
        // fixed 1e-9 to the relative part, which would be zero there.
        EXPECT_NEAR(static_cast<double>(cu.r[i] / r[i]), 1.0, 1e-7) << i;
        EXPECT_NEAR(static_cast<double>(cu.V[i]), static_cast<double>(V[i]), 1e-7 * std::fabs(static_cast<double>(V[i])) + 1e-9)
            << i;
    }
    EXPECT_TRUE(cu.ready);
}

TEST_F(PotentialForm, AForeignPotentialFileGivesItsMessageAndKeepsTheRecord)
{
    *GetDoc()->GetCluster() = {VqAtomCluster{Atom("Cu", 0, 0, 0), Atom("Cu", 0, 0, 2.55)}};
    Open();
    VqAPotential& cu = Map().at("Cu");
    // Valid XML with a foreign root element, so the file can be read but is not accepted as a
    // potential.
    cu.fileName = dir.Write("bad.xml_pot", "<?xml version=\"1.0\"?><other/>");
    form->Button2->Click();
    EXPECT_EQ(Messages(), (std::vector<std::string>{"This is not zorv potenital file"}));
    // The refused file must leave nothing behind: the record is still not ready and holds no
    // radii.
    EXPECT_FALSE(cu.ready);
    EXPECT_TRUE(cu.r.empty());
}

TEST_F(PotentialForm, TestCalculationRefusesASecondRunAndASmallClusterAndPlotsIntoTheGraphWindow)
{
    *GetDoc()->GetCluster() = {VqAtomCluster{Atom("Cu", 0, 0, 0)},
                               VqAtomCluster{Atom("Cu", 0, 0, 0), Atom("Cu", 0, 0, 2.55)}};
    Open();
    vcl::testing::Reset();
    // Structure 0 has a single atom, so there is no neighbour to form a dimer with and the press
    // must end in the message.
    form->ComboBox1->SetItemIndex(0);
    form->Button1->Click();
    ASSERT_EQ(vcl::testing::asked().size(), 1u);
    EXPECT_EQ(Messages(), (std::vector<std::string>{"The cluster needs at least two atoms for the potential calculation"}));

    // An earlier series in the graph window stays when the answer is No.
    TSData earlier;
    earlier.push_back(TSPoint());
    // A series already in the graph window is what makes the question about clearing the graph
    // appear later.
    FViewGraph->AddData(earlier);
    vcl::testing::Reset();
    form->ComboBox1->SetItemIndex(1);
    form->ComboBox2->SetItemIndex(0);
    answers().File(dir.File("test.xml_pot"));
    form->Button1->Click();
    // The calculation must still be running when the click returns, or the second press below
    // would start a new one and not be refused.
    ASSERT_TRUE(GetSThControl()->IsRunning());
    form->Button1->Click();   // before any dialog
    EXPECT_EQ(Messages(), (std::vector<std::string>{"Calc thread is already running"}));
    // Queued before events are pumped, because the question comes up while the finished result is
    // being plotted.
    answers().Button(mrNo);
    ASSERT_TRUE(PumpUntil([] { return GetSThControl()->IsNotRunning(); }, 60000));
    // The end of the calculation and the plotting are awaited separately, as the curve may arrive
    // only with later events. Two series means the earlier one was kept and the new one added.
    ASSERT_TRUE(PumpUntil([] { return FViewGraph->Paper.Graphs.size() == 1 && FViewGraph->Paper.Graphs[0].Series.size() == 2; }, 10000));
    EXPECT_EQ(Messages().back(), "Clear Graph (Y/N)");
    EXPECT_TRUE(FViewGraph->Visible());
    TSGraph& graph = FViewGraph->Paper.Graphs[0];
    EXPECT_EQ(graph.MainAxis(0).Title.Text, "log10 r (m)");
    EXPECT_EQ(graph.SecondAxis(0).Title.Text, "Potential*r(eV*m)");
    // The new curve follows the earlier series at index 1 and has one point for each point of the
    // calculated potential.
    EXPECT_EQ(static_cast<int>(graph.Series[1].size()), GetDoc()->GetCalcPotential()->GetPointCount());
    EXPECT_TRUE(std::filesystem::exists(dir.File("test.xml_pot")));
}

}  // namespace
