// The cluster view, the emitted-wave view and the emitter form.
#include "tests/zorv2/forms/forms_test_support.h"

#include <cmath>

#include "physics/vq_free_electron.h"
#include "zorv2/forms/MEmittedWave.h"
#include "zorv2/forms/MViewClusterStructure.h"
#include "zorv2/forms/MViewFinalState.h"

using namespace formstest;
using vcl::testing::answers;

namespace {

// Drives the cluster view through its own widgets and reads the result back from the picture. The
// tests put clusters into the document first and open the view afterwards, since opening is what
// fills the list. PixelAt reads whatever was painted last, so a test has to call DrawClusterView
// after changing the selection and before sampling a colour.
class ClusterView : public FormsTest {
protected:
    // Pixel of an atom at (0, 0, z) angstrom with the polar track bar at 0: the rotation about
    // z leaves it on the picture's vertical centre line, z * 10 pixels above the centre.
    TColor PixelAt(long double zAngstrom)
    {
        TImage* image = FMViewClusterStructure->Image1;
        const int W = image->Width(), H = image->Height();
        // qy counts upwards from the bottom edge while pixel rows count downwards, hence H - qy in
        // the lookup. With a height of 200, z = 2 gives qy = 120 and row 80, which is 20 pixels
        // above the centre row 100.
        const long double qy = H * 0.5L + zAngstrom * 10.0L;
        return image->Canvas()->Pixels(static_cast<int>(W * 0.5L), static_cast<int>(H - qy));
    }
};

TEST_F(ClusterView, ListsTheClustersAndPaintsAtomsByNameRank)
{
    // Nine names at z = 2, 3 … 10 angstrom, ranked A … I.
    VqAtomCluster many{Atom("Cu", 0, 0, 0)};
    // The names are deliberately out of alphabetical order, so colours handed out by order of
    // appearance would not match the ranks checked below.
    const char* names[] = {"I", "B", "A", "D", "C", "F", "E", "H", "G"};
    for (const char* n : names) many.push_back(Atom(n, 0, 0, -1.0L - (n[0] - 'A')));
    GetDoc()->GetCluster()->push_back(VqAtomCluster{Atom("Cu", 0, 0, 0), Atom("Cu", 0, 0, 2), Atom("Cu", 0, 0, -2)});
    GetDoc()->GetCluster()->push_back(many);
    TFMViewClusterStructure* view = FMViewClusterStructure;
    // With the box unchecked the timer does not turn the cluster, and track bar 1 at 0 keeps the z
    // axis upright. PixelAt relies on that upright position.
    view->CheckBox1->SetChecked(false);
    view->TrackBar1->SetPosition(0);
    view->Open();
    // Clusters are numbered from 0, and N includes the emitter: 1 + 2 atoms in the first, 1 + 9 in
    // the second.
    EXPECT_EQ(Lines(view->ListBox3->Items()), (std::vector<std::string>{"Cluster 0,N=3", "Cluster 1,N=10"}));
    EXPECT_EQ(view->ListBox3->ItemIndex(), 0);
    DrawClusterView();
    TImage* image = view->Image1;
    const int W = image->Width(), H = image->Height();
    ASSERT_GT(H, 120);
    TCanvas* c = image->Canvas();
    // Three samples on the edges find the black frame, and the one at (3, 3) finds the white
    // background just inside it.
    EXPECT_EQ(c->Pixels(0, 0), clBlack);
    EXPECT_EQ(c->Pixels(W - 1, H / 3), clBlack);
    EXPECT_EQ(c->Pixels(W / 3, H - 1), clBlack);
    EXPECT_EQ(c->Pixels(3, 3), clWhite);
    EXPECT_EQ(PixelAt(0), TColor(0x0000FF));   // the emitter, red
    EXPECT_EQ(PixelAt(2), TColor(0xFFFF00));   // one name: aqua
    EXPECT_EQ(PixelAt(-2), TColor(0xFFFF00));

    view->ListBox3->SetItemIndex(1);
    DrawClusterView();
    // The palette repeats itself: ranks 2 and 5 share one colour, and so do ranks 7 and 8. These
    // samples cannot tell the members of such a pair apart.
    const TColor byRank[] = {0xFFFF00, 0x00FFFF, 0x000080, 0xFF0000, 0xC0C0C0, 0x000080, 0xFF00FF, 0x808080, 0x808080};
    for (int rank = 0; rank < 9; ++rank) EXPECT_EQ(PixelAt(-1.0L - rank), byRank[rank]) << "rank " << rank;
}

TEST_F(ClusterView, AzimuthWrapsOnlyWhileRotatingAndNothingMovesWhileHidden)
{
    GetDoc()->GetCluster()->push_back(VqAtomCluster{Atom("Cu", 0, 0, 0)});
    TFMViewClusterStructure* view = FMViewClusterStructure;
    view->Open();
    EXPECT_TRUE(view->CheckBox1->Checked());
    // The azimuth runs from 0 to 179. One tick takes 178 to 179, and the next goes back to 0
    // rather than on to 180.
    view->TrackBar2->SetPosition(178);
    view->Timer1->Fire();
    EXPECT_EQ(view->TrackBar2->Position(), 179);
    view->Timer1->Fire();
    EXPECT_EQ(view->TrackBar2->Position(), 0);
    view->CheckBox1->SetChecked(false);
    // The same end position with rotation switched off: a tick must neither advance nor wrap it.
    view->TrackBar2->SetPosition(179);
    view->Timer1->Fire();
    EXPECT_EQ(view->TrackBar2->Position(), 179);

    // Rotation is switched on again before hiding, so it is the hidden state and not the check box
    // that keeps the position at 179.
    view->CheckBox1->SetChecked(true);
    view->Hide();
    EXPECT_FALSE(view->Timer1->Enabled());
    view->Image1->Picture()->Bitmap()->SetSize(10, 10);
    // A lime pixel serves as a marker on the small bitmap. It is still there after the tick only
    // if the hidden view did not repaint its picture.
    view->Image1->Canvas()->SetPixels(5, 5, clLime);
    view->Timer1->Fire();
    EXPECT_EQ(view->TrackBar2->Position(), 179);
    EXPECT_EQ(view->Image1->Canvas()->Pixels(5, 5), clLime);
}

TEST_F(ClusterView, SavingWritesEveryClusterAndLoadsBackEqual)
{
    VqDocCluster& list = *GetDoc()->GetCluster();
    list.push_back(VqAtomCluster{Atom("Cu", 0, 0, 0), Atom("O", 1.5, -0.5, 2)});
    list.push_back(VqAtomCluster{Atom("O", 0, 0, 0), Atom("Cu", 0, 0, -1.8), Atom("Cu", 2, 2, 2)});
    FMViewClusterStructure->Open();
    const std::string file = dir.File("saved.xml_cl");
    // The answer for the file dialogue has to be set before the click, because the click handler
    // asks for the name while it runs.
    answers().File(file);
    FMViewClusterStructure->Saveclusterstructuredata1->Click();
    VqDocCluster back;
    {
        // The file is read into a separate list, so the comparison is not the document against
        // itself. The inner block ends the reader's life before the file is removed further down.
        VqBarnFile in(file, "r");
        ASSERT_TRUE(ExchangeClusterList(back, in));
    }
    ASSERT_EQ(back.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        ASSERT_EQ(back[i].size(), list[i].size());
        for (size_t a = 0; a < back[i].size(); ++a) {
            // Names and positions are compared index by index, so a change in the order of atoms
            // or clusters fails as well. GetVectorBegin supplies the first index of a vector,
            // which the loop does not assume to be 0.
            EXPECT_EQ(back[i][a].name, list[i][a].name);
            for (int k = 0; k < 3; ++k)
                EXPECT_NEAR(static_cast<double>(back[i][a].position.VectorAt(k + back[i][a].position.GetVectorBegin())),
                            static_cast<double>(list[i][a].position.VectorAt(k + list[i][a].position.GetVectorBegin())),
                            1e-20);
        }
    }
    answers().Cancel();
    // The earlier file must go first; otherwise its presence after the cancelled dialogue would
    // say nothing about whether the click wrote one.
    std::filesystem::remove(file);
    FMViewClusterStructure->Saveclusterstructuredata1->Click();
    EXPECT_FALSE(std::filesystem::exists(file));
}

// ---- emitted-wave view --------------------------------------------------------------------

class EmittedWaveView : public FormsTest {};

TEST_F(EmittedWaveView, SWaveAt1000eVShowsItsExactLine)
{
    GetDoc()->GetGenFinalState()->GenFinalStateSWave(*GetDoc()->GetFinalState(), {1000}, {1});
    FMViewFinalState->ShowFinalStates();
    EXPECT_TRUE(FMViewFinalState->Visible());
    EXPECT_EQ(Lines(FMViewFinalState->ListBox1->Items()), (std::vector<std::string>{"Emitter[0]"}));
    const std::vector<std::string> lines = Lines(FMViewFinalState->ListBox2->Items());
    ASSERT_EQ(lines.size(), 1u);
    // The head holds the multibyte characters λ and Å. Both size() and substr() count bytes, so
    // the cut still falls exactly where the number for k begins.
    const std::string head = "Ek=1000:(l,m)=(0, 0):( 1, 0)λ=0.38783Åk=";
    ASSERT_EQ(lines[0].substr(0, head.size()), head) << lines[0];
    // k of a free electron: sqrt(2 m E) / hbar.
    const double k = std::sqrt(2 * 9.1093837015e-31 * 1000 * 1.602176634e-19) / 1.054571817e-34;
    // At 1000 eV, k is about 1.62e11 per metre, and 2 pi / k gives the 0.38783 angstrom in the
    // head. A relativistic k would be larger by about 5e-4 of its value, far outside the tolerance
    // of 1e-6.
    EXPECT_NEAR(std::stod(lines[0].substr(head.size())), k, k * 1e-6);
}

TEST_F(EmittedWaveView, PWaveGivesFourLinesAndAnEmptyListShowsNothing)
{
    // A wave of l = 1 has m = -1, 0 and 1, which makes three emitters in the first list. The
    // second list shows one emitter's coefficients for l = 0 and l = 1, so 1 + 3 = 4 lines.
    GetDoc()->GetGenFinalState()->GenFinalStateLWave(*GetDoc()->GetFinalState(), {500}, {1}, 1);
    FMViewFinalState->ShowFinalStates();
    EXPECT_EQ(FMViewFinalState->ListBox1->Count(), 3);
    const std::vector<std::string> lines = Lines(FMViewFinalState->ListBox2->Items());
    ASSERT_EQ(lines.size(), 4u);
    // The s coefficient is checked in full because it must be zero in a pure p wave. For the three
    // p lines only the labels and their order are fixed.
    const char* pairs[] = {"(l,m)=(0, 0):( 0, 0)", "(l,m)=(1,-1):(", "(l,m)=(1, 0):(", "(l,m)=(1, 1):("};
    for (int i = 0; i < 4; ++i) EXPECT_NE(lines[i].find(pairs[i]), std::string::npos) << lines[i];

    // Clearing the document does not update the view by itself; ShowFinalStates has to run again,
    // and it must then leave no selection behind.
    GetDoc()->GetFinalState()->clear();
    FMViewFinalState->ShowFinalStates();
    EXPECT_EQ(FMViewFinalState->ListBox1->Count(), 0);
    EXPECT_EQ(FMViewFinalState->ListBox1->ItemIndex(), -1);
    EXPECT_EQ(FMViewFinalState->ListBox2->Count(), 0);
}

TEST_F(EmittedWaveView, SavingAndLoadingThroughTheMainMenuShowsTheSameLines)
{
    // Two energies times the five m values of l = 2 give the ten entries counted after loading.
    GetDoc()->GetGenFinalState()->GenFinalStateLWave(*GetDoc()->GetFinalState(), {500, 700}, {1, 0.5L}, 2);
    FMViewFinalState->ShowFinalStates();
    FMViewFinalState->ListBox1->SetItemIndex(7);
    // The handler is called by hand after the index is set, so that the second list belongs to
    // entry 7 when its lines are kept for comparison.
    FMViewFinalState->ListBox1Click(nullptr);
    const std::vector<std::string> before = Lines(FMViewFinalState->ListBox2->Items());
    EXPECT_EQ(FMViewFinalState->SaveDialog1->DefaultExt(), "xml_emt");
    const std::string file = dir.File("waves.xml_emt");
    answers().File(file);
    FMViewFinalState->Saveemittedwavefunction1->Click();
    // With the document emptied, the saved file is the source the main menu's button has to
    // restore the waves from.
    GetDoc()->GetFinalState()->clear();
    answers().File(file);
    FMMainMenu->Button4->Click();
    EXPECT_TRUE(Messages().empty());
    ASSERT_EQ(FMViewFinalState->ListBox1->Count(), 10);
    FMViewFinalState->ListBox1->SetItemIndex(7);
    FMViewFinalState->ListBox1Click(nullptr);
    EXPECT_EQ(Lines(FMViewFinalState->ListBox2->Items()), before);
}

// ---- emitter form -------------------------------------------------------------------------

class EmitterForm : public FormsTest {
protected:
    // Returns a copy of the form's list as (energy, intensity) pairs in list order. It is a
    // snapshot, so it must be called again after a command has changed the list.
    std::vector<std::pair<long double, long double>> Items()
    {
        std::vector<std::pair<long double, long double>> out;
        for (size_t i = 0; i < FMEmittedWave->ListEnergy.size(); ++i)
            out.push_back({FMEmittedWave->ListEnergy.at(i).Ek, FMEmittedWave->ListEnergy.at(i).Intensity});
        return out;
    }
};

TEST_F(EmitterForm, EnergyListCommands)
{
    TFMEmittedWave* f = FMEmittedWave;
    const long double pi = 3.14159265358979323846L;
    // count is the expected length of the list, first and last are the energies at its ends, and a
    // null message means that no message may appear. The two energies are not looked at when count
    // is 0.
    struct Case {
        const char* name;
        std::function<void()> run;
        size_t count;
        long double first, last;
        const char* message;
    };
    // The series counts down from the high energy: (900 - 400) / 50 + 1 = 11 entries. The Gaussian
    // spans the centre plus and minus 2 * 4, so 992 to 1008, in 2 * 10 + 1 = 21 points; a division
    // of 0 gives three points, as a division of 1 would. Some cases leave fields as an earlier one
    // set them, for example the step in "high below low", so their order matters.
    const std::vector<Case> cases = {
        {"series", [&] { f->Edit10->SetText("900"); f->Edit11->SetText("400"); f->Edit12->SetText("50"); f->Button5->Click(); },
         11, 900, 400, nullptr},
        {"high below low", [&] { f->Edit10->SetText("400"); f->Edit11->SetText("900"); f->Button5->Click(); }, 0, 0, 0, nullptr},
        {"high equals low", [&] { f->Edit10->SetText("500"); f->Edit11->SetText("500"); f->Edit12->SetText("50"); f->Button5->Click(); },
         1, 500, 500, nullptr},
        {"zero step", [&] { f->Edit10->SetText("900"); f->Edit11->SetText("400"); f->Edit12->SetText("0"); f->Button5->Click(); },
         0, 0, 0, "Energy step should be a positive number"},
        {"negative step", [&] { f->Edit10->SetText("900"); f->Edit11->SetText("400"); f->Edit12->SetText("-5"); f->Button5->Click(); },
         0, 0, 0, "Energy step should be a positive number"},
        {"gauss", [&] { f->Edit3->SetText("1000"); f->Edit2->SetText("4"); f->Edit4->SetText("10"); f->ComboBox3->SetText("2"); f->Button2->Click(); },
         21, 992, 1008, nullptr},
        {"gauss NDivision 0", [&] { f->Edit3->SetText("1000"); f->Edit2->SetText("4"); f->Edit4->SetText("0"); f->ComboBox3->SetText("2"); f->Button2->Click(); },
         3, 992, 1008, nullptr},
        {"gauss sigma 0", [&] { f->Edit3->SetText("1000"); f->Edit2->SetText("0"); f->Edit4->SetText("10"); f->Button2->Click(); },
         0, 0, 0, "FuncGauss: Sigma should be positive"},
        {"single", [&] { f->Edit9->SetText("1234.5"); f->Button3->Click(); }, 1, 1234.5L, 1234.5L, nullptr},
    };
    for (const Case& c : cases) {
        // List and messages are emptied before each case, so both checks see the results of this
        // command alone.
        f->ListEnergy.clear();
        vcl::testing::Reset();
        c.run();
        const auto items = Items();
        ASSERT_EQ(items.size(), c.count) << c.name;
        if (c.message) {
            EXPECT_EQ(Messages(), (std::vector<std::string>{c.message})) << c.name;
        } else {
            EXPECT_TRUE(Messages().empty()) << c.name;
        }
        // front() and back() on an empty vector are undefined, so cases that expect no entries
        // stop here.
        if (c.count == 0) continue;
        EXPECT_NEAR(static_cast<double>(items.front().first), static_cast<double>(c.first), 1e-9) << c.name;
        EXPECT_NEAR(static_cast<double>(items.back().first), static_cast<double>(c.last), 1e-9) << c.name;
    }
    // The Gaussian weights are the normalised density; its centre is 1/sqrt(2 pi 16).
    f->ListEnergy.clear();
    // Only sigma and the division are set again; the centre 1000 and the range 2 are still in
    // their fields from the cases above.
    f->Edit2->SetText("4");
    f->Edit4->SetText("10");
    f->Button2->Click();
    ASSERT_EQ(Items().size(), 21u);
    EXPECT_NEAR(static_cast<double>(Items()[10].second), static_cast<double>(1 / std::sqrt(32 * pi)), 1e-15);
    EXPECT_NEAR(static_cast<double>(Items()[11].first - Items()[10].first), 0.8, 1e-12);
    // The first point lies 8 below the centre, which is two sigma. Its weight is the central one,
    // about 0.0997, times exp(-2), so about 0.0135.
    EXPECT_NEAR(static_cast<double>(Items()[0].second), static_cast<double>(std::exp(-2.0L) / std::sqrt(32 * pi)), 1e-15);
}

TEST_F(EmitterForm, GridCellsDeleteAndClear)
{
    TFMEmittedWave* f = FMEmittedWave;
    TStringGrid* g = f->StringGrid1;
    f->Edit9->SetText("1000");
    f->Button3->Click();
    f->Edit9->SetText("250.5");
    f->Button3->Click();
    ASSERT_EQ(g->RowCount(), 3);
    EXPECT_EQ(g->ColCount(), 4);
    const std::vector<std::vector<std::string>> rows = {
        {"", "Energy", "Intensity", "RW"}, {"0", "1000", "1", ""}, {"1", "250.5", "1", ""}};
    // Cells takes the column first, while the expected table is indexed by row first.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_EQ(g->Cells(c, r), rows[r][c]) << c << "," << r;
    // Row 0 is the heading, so grid row 2 stands for list entry 1. Deleting it removes 250.5 and
    // leaves 1000.
    g->SetRow(2);
    f->Button1->Click();
    ASSERT_EQ(g->RowCount(), 2);
    EXPECT_EQ(g->Cells(1, 1), "1000");
    f->Button4->Click();
    EXPECT_EQ(f->ListEnergy.size(), 0u);
    // The grid keeps one blank row under the heading when the list is empty, so its row count is 2
    // both for one entry and for none.
    EXPECT_EQ(g->RowCount(), 2);
    for (int c = 0; c < 4; ++c) EXPECT_EQ(g->Cells(c, 1), "");
    f->Button1->Click();   // an empty list: nothing
    EXPECT_TRUE(Messages().empty());
}

TEST_F(EmitterForm, SetEmittedElectronFillsTheDocumentAndShowsTheView)
{
    TFMEmittedWave* f = FMEmittedWave;
    VqDocFinalState& waves = *GetDoc()->GetFinalState();
    // Empty list: the message, the document as it was.
    GetDoc()->GetGenFinalState()->GenFinalStateSWave(waves, {42}, {1});
    // The casts give the braced list a single element type; without them the loop could not deduce
    // one from different button classes.
    for (TButton* b : {static_cast<TButton*>(f->BitBtn1), static_cast<TButton*>(f->BitBtn2), f->Button7,
                       static_cast<TButton*>(f->BitBtn3)}) {
        vcl::testing::Reset();
        b->Click();
        EXPECT_EQ(Messages(), (std::vector<std::string>{"Please input kinetic energy."}));
    }
    ASSERT_EQ(waves.size(), 1u);
    // The wave at 42 eV is a marker: if a refused command had cleared or refilled the document,
    // its energy or the count would differ.
    EXPECT_EQ(waves[0].Ek, 42);

    f->Edit10->SetText("600");
    f->Edit11->SetText("500");
    f->Edit12->SetText("50");
    f->Button5->Click();
    ASSERT_EQ(f->ListEnergy.size(), 3u);
    struct Case {
        const char* name;
        std::function<void()> press;
        size_t waves;
    };
    // Each count is three energies times the waves per energy: 1 for s, 5 for d, 3 for the m
    // values of a p initial state, 1 for a plane wave. Going from 15 to 9 to 3 also shows that a
    // command replaces the document's waves instead of adding to them.
    const std::vector<Case> cases = {
        {"s wave", [&] { f->BitBtn1->Click(); }, 3},
        {"Auger d", [&] { f->RadioGroup1->SetItemIndex(2); f->BitBtn2->Click(); }, 15},
        {"dipole from p", [&] { f->ComboBox2->SetItemIndex(0); f->ComboBox1->SetItemIndex(1); f->Button7->Click(); }, 9},
        {"plane wave", [&] { f->BitBtn3->Click(); }, 3},
    };
    for (const Case& c : cases) {
        vcl::testing::Reset();
        // A successful command hides the form, so it is opened again for each case. The view is
        // hidden as well, so that finding it visible afterwards is the work of this press.
        f->Open();
        FMViewFinalState->Hide();
        c.press();
        EXPECT_TRUE(Messages().empty()) << c.name;
        EXPECT_EQ(waves.size(), c.waves) << c.name;
        EXPECT_TRUE(FMViewFinalState->Visible()) << c.name;
        EXPECT_FALSE(f->Visible()) << c.name;
        EXPECT_EQ(FMViewFinalState->ListBox1->Count(), static_cast<int>(c.waves)) << c.name;
        EXPECT_EQ(f->ListEnergy.size(), 3u);
    }
    // This looks at the waves left by the last case, so the plane wave has to stay at the end of
    // the table.
    EXPECT_TRUE(waves[0].IsPlaneWave);
}

TEST_F(EmitterForm, PhotoelectronMessagesAndThePolarisationShown)
{
    TFMEmittedWave* f = FMEmittedWave;
    VqDocFinalState& waves = *GetDoc()->GetFinalState();
    f->Edit9->SetText("500");
    f->Button3->Click();
    f->Button7->Click();
    EXPECT_EQ(Messages(), (std::vector<std::string>{"Please select light polarization"}));

    vcl::testing::Reset();
    // The handler that fills the polarisation fields is called directly after the choice. The two
    // non-zero components are each 1/sqrt(2) in size, so their squares add up to 1.
    f->ComboBox2->SetItemIndex(2);
    f->ComboBox2Change(nullptr);
    EXPECT_EQ(f->Ewxr->Text(), "-0.707106781186548");
    EXPECT_EQ(f->Ewyi->Text(), "-0.707106781186548");
    EXPECT_EQ(f->Ewxi->Text(), "0");
    EXPECT_EQ(f->Ewzr->Text(), "0");
    // Polarisation is now chosen, so the command gets past the first check and stops at the
    // initial state, leaving the document empty.
    f->ComboBox1->SetItemIndex(7);
    f->Button7->Click();
    EXPECT_EQ(Messages(), (std::vector<std::string>{"Undefined Initial State Index"}));
    EXPECT_TRUE(waves.empty());

    // An angle that is not a number stops the command with the conversion error.
    vcl::testing::Reset();
    // The initial state is made valid again, which leaves the angle as the one wrong input.
    f->ComboBox1->SetItemIndex(0);
    f->Ebeta->SetText("abc");
    f->Button7->Click();
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_NE(Messages()[0].find("abc"), std::string::npos) << Messages()[0];
    EXPECT_TRUE(waves.empty());
    // Correcting the angle is enough for the same button to work: one energy and the first initial
    // state give one wave, so the failed attempts left nothing behind that blocks it.
    f->Ebeta->SetText("0");
    f->Button7->Click();
    EXPECT_EQ(waves.size(), 1u);
}

}  // namespace
