// The hologram window on the host model: selection, projection runs, the timer's windows,
// "Terminate", "Close" and the plug-in's release during a run, and failures.
#include "tests/zorvfluor/fluor_forms_support.h"

#include "zorvfluor/MViewXFHologram.h"
#include "zorvfluor/ZorvFluor.h"

#include <functional>

using namespace fluortest;
using xfhtest::MakeCluster;

namespace {

// Clusters are put into the shared document, the hologram window is opened on them and a click on
// a projection button starts a run; the click returns only when the run is over, so results can be
// read right after it. Whatever must happen during a run is posted to the main thread before the
// click and executes in a message-loop turn of the run. The images left on the host model are
// compared with ones computed here straight from the engine, while messages, buttons and the timer
// tell how the run ended. The first site of a cluster does not count as a scatterer, so these
// three sites give two.
const std::vector<xfhtest::Site> kThree = {{"Fe", 0, 0, 0}, {"Fe", 0, 0, 2.5L}, {"O", 0, 2.0L, 0}};

class FluorHologram : public FluorForms {
protected:
    // The document is filled before the button is clicked, because the window lists the clusters
    // it finds there. The pointer kept in w stays usable until the plug-in's release deletes the
    // windows.
    void Open(const VqDocCluster& clusters)
    {
        *zorvfluor::GetDoc().GetCluster() = clusters;
        FMZorvFluor->Button18->Click();
        w = FMViewXFHologram;
    }
    // Counts one text among all messages, so a test can demand exactly one "Finished" without
    // fixing what else was said.
    std::vector<std::string> MessagesOf(const std::string& text)
    {
        std::vector<std::string> found;
        for (const std::string& m : Messages())
            if (m == text) found.push_back(m);
        return found;
    }
    // The layer 0 the run must leave: the scatterers of the cluster computed here.
    VqFloatMatrix Expected(const std::vector<xfhtest::Site>& sites, int n)
    {
        // A fresh engine with its default energy and factors, so the result matches a run only
        // while the document's parameters are untouched.
        VqDocXFH xfh;
        VqDocPattern_Orthographic p;
        // The size has to be set before MakeScreen, which builds the layers that CalculateHologram
        // then fills.
        p.SetImageSize(n);
        p.Selected = {true};
        p.MakeScreen();
        xfh.CalculateHologram(p, {MakeCluster(sites)});
        VqFloatMatrix m;
        AssignMatrix(m, p.SphereMap.layers[0]);
        return m;
    }
    // Exact comparison without tolerance: both sides must come from the same sums in the same
    // order. The sizes are compared first so that At is not asked for a cell b lacks.
    static bool Same(const VqFloatMatrix& a, const VqFloatMatrix& b)
    {
        if (a.GetColSize() != b.GetColSize() || a.GetRowSize() != b.GetRowSize()) return false;
        for (int c = 0; c < a.GetColSize(); ++c)
            for (int r = 0; r < a.GetRowSize(); ++r)
                if (a.At(c, r) != b.At(c, r)) return false;
        return true;
    }

    // Null until Open is called; the main window owns the form, not the fixture.
    TFMViewXFHologram* w = nullptr;
};

}  // namespace

TEST_F(FluorHologram, OrthographicRunOnTwoClusters)
{
    Open({MakeCluster(kThree), MakeCluster(kThree)});
    EXPECT_EQ(w->Caption(), "XFH Pattern");
    ASSERT_EQ(w->CheckListBox1->Count(), 2);
    EXPECT_EQ(w->CheckListBox1->Items()->Strings(0), "Structure:0");
    EXPECT_FALSE(w->CheckListBox1->Checked(0));
    // Checks all the structures, which start unchecked; without it the run would be refused.
    w->Button3->Click();
    w->PageControl2->SetActivePage(w->TabOrthographic);
    w->ButtonOrthographic->Click();

    ASSERT_EQ(model.GetWindowList().size(), 1u);
    const int win = model.GetWindowList()[0];
    // The whole list is compared, so this run may draw only once: the window is made and selected
    // before the image and its values are set, and Refresh comes last.
    const std::vector<std::string> calls = {
        "NewWindow", "SelectWindow", "SetImage", "SetTitle Pattern", "SetNumber __XFH.PhotonEnergy_eV",
        "SetNumber __XFH.F1", "SetNumber __XFH.F2", "SetString __SphereProjection.Name", "Refresh"};
    EXPECT_EQ(host.calls, calls);
    EXPECT_EQ(model.GetTitle(win), "Pattern");
    EXPECT_EQ(model.GetImage(win)->GetColSize(), 100);
    EXPECT_EQ(model.GetImage(win)->GetRowSize(), 100);
    EXPECT_EQ(model.GetNumber(win, "__XFH.PhotonEnergy_eV", 0), 12000);
    EXPECT_EQ(model.GetNumber(win, "__XFH.F1", 0), 0);
    EXPECT_EQ(model.GetNumber(win, "__XFH.F2", 0), 0);
    EXPECT_EQ(model.GetString(win, "__SphereProjection.Name", 0), "Orthographic");
    EXPECT_NE(w->Label1->Caption().find("Cluster=2/2"), std::string::npos) << w->Label1->Caption();
    // The label counts from one while the list counts from zero: "Structure:1" is shown here as
    // cluster 2 of 2.
    EXPECT_EQ(w->Label1->Caption(), "Progress: Cluster=2/2; Atoms=3/3");
    EXPECT_EQ(MessagesOf("Finished").size(), 1u);
    EXPECT_TRUE(w->ButtonOrthographic->Enabled());
    EXPECT_FALSE(w->Timer1->Enabled());

    // Twice the first cluster's image, since both are taken.
    VqFloatMatrix twice = Expected(kThree, 100);
    for (int c = 0; c < 100; ++c)
        for (int r = 0; r < 100; ++r) twice.At(c, r) = 2 * twice.At(c, r);
    // Needs a tolerance, since the expected value was rounded to float before it was doubled.
    EXPECT_NEAR(model.GetImage(win)->At(50, 50), twice.At(50, 50), 1e-9f);

    // A second run makes its own window and leaves the first as it was.
    w->CheckListBox1->SetChecked(1, false);
    w->ButtonOrthographic->Click();
    ASSERT_EQ(model.GetWindowList().size(), 2u);
    EXPECT_NEAR(model.GetImage(win)->At(50, 50), twice.At(50, 50), 1e-9f);
    // With one cluster left checked the image equals a single calculation exactly, which also
    // shows that nothing of the first run's sum is carried over.
    EXPECT_TRUE(Same(*model.GetImage(model.GetWindowList()[1]), Expected(kThree, 100)));
}

TEST_F(FluorHologram, NothingChecked)
{
    Open({MakeCluster(kThree)});
    // Clicked with no box checked: the refusal comes before a window is made, and the button has
    // to be usable again afterwards.
    w->ButtonAzimuthal->Click();
    EXPECT_EQ(Messages(), std::vector<std::string>{"List of Structure is not selected"});
    EXPECT_TRUE(model.GetWindowList().empty());
    EXPECT_TRUE(w->ButtonAzimuthal->Enabled());
}

TEST_F(FluorHologram, ProjectionSizes)
{
    Open({MakeCluster({{"Fe", 0, 0, 0}, {"O", 0, 0, 2.0L}})});
    w->Button3->Click();
    w->ButtonAzimuthal->Click();
    w->ButtonCylindrical->Click();
    w->ButtonStereo->Click();
    w->ButtonGnomonic->Click();
    const auto windows = model.GetWindowList();
    ASSERT_EQ(windows.size(), 4u);
    struct Size {
        int cols, rows;
        const char* name;
    };
    // Listed in the order of the clicks, because windows are matched by index. The first two are
    // the sizes of a one-degree step: 180 / 1 + 1 = 181, and 360 / 1 = 360 columns without the
    // added one.
    const Size sizes[] = {{181, 181, "AzimuthalEquidistant"}, {360, 181, "EquidistantCylindrical"},
                          {100, 100, "Stereographic"}, {100, 100, "Gnomonic"}};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(model.GetImage(windows[i])->GetColSize(), sizes[i].cols);
        EXPECT_EQ(model.GetImage(windows[i])->GetRowSize(), sizes[i].rows);
        EXPECT_EQ(model.GetString(windows[i], "__SphereProjection.Name", 0), sizes[i].name);
    }
}

TEST_F(FluorHologram, ClosedResultWindowIsMadeAnew)
{
    // Four sites give three scatterers, so the run has turns left for the second tick after the
    // first has made a window.
    Open({MakeCluster({{"Fe", 0, 0, 0}, {"Fe", 0, 0, 2.5L}, {"O", 0, 2.0L, 0}, {"O", 2.0L, 0, 0}})});
    w->Button3->Click();
    const int bystander = model.NewWindow();
    // A 3 by 3 image cannot be mistaken for the run's 100 by 100 one, so a draw into the wrong
    // window shows in the size.
    model.SetImage(bystander, VqFloatMatrix(3, 3));
    int first = -1;
    // First turn: a tick makes the window, the user closes it and selects another one; the next
    // turn's tick must open a new window.
    vcl::PostToMainThread([&] {
        w->Timer1Timer(w->Timer1);
        first = model.GetWindowList().back();
        model.CloseWindow(first);
        // Selected both in the model and through the host, so a tick that drew into whatever is
        // selected would hit this window.
        model.SetCurrentWindow(bystander);
        host.SelectWindow(bystander);
        // Posted from inside the first turn, so it waits for the following one and the run goes on
        // in between.
        vcl::PostToMainThread([&] { w->Timer1Timer(w->Timer1); });
    });
    w->ButtonOrthographic->Click();
    const auto windows = model.GetWindowList();
    ASSERT_EQ(windows.size(), 2u);
    EXPECT_EQ(windows[0], bystander);
    EXPECT_NE(windows[1], first);
    EXPECT_EQ(model.GetImage(bystander)->GetColSize(), 3);
    EXPECT_EQ(model.GetTitle(windows[1]), "Pattern");
    EXPECT_EQ(model.GetImage(windows[1])->GetColSize(), 100);
}

TEST_F(FluorHologram, TerminateAfterTheFirstScatterer)
{
    Open({MakeCluster(kThree), MakeCluster(kThree)});
    w->Button3->Click();
    vcl::PostToMainThread([&] { w->Button1->Click(); });
    w->ButtonOrthographic->Click();
    ASSERT_EQ(model.GetWindowList().size(), 1u);
    // The posted click takes effect in the first turn, after one scatterer of the first cluster:
    // the image holds sites 0 and 1 only, and the second cluster adds nothing.
    EXPECT_TRUE(Same(*model.GetImage(model.GetWindowList()[0]), Expected({kThree[0], kThree[1]}, 100)));
    EXPECT_EQ(MessagesOf("Finished").size(), 1u);
    EXPECT_TRUE(w->ButtonOrthographic->Enabled());
}

// Closing the window during a run stops it as "Terminate" does, whichever way it is closed.
TEST_F(FluorHologram, CloseAfterTheFirstScattererStopsTheRun)
{
    Open({MakeCluster(kThree), MakeCluster(kThree)});
    struct Case {
        const char* name;
        std::function<void()> close;
    };
    const Case cases[] = {
        {"Close", [&] { w->BitBtn1->Click(); }},
        {"the window's own close", [&] { w->Close(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Drops the messages of the case before, so that "Finished" is counted for this run alone.
        vcl::testing::Reset();
        // The case before left the window closed, so it is opened again.
        w->Open();
        w->Button3->Click();
        vcl::PostToMainThread(c.close);
        w->ButtonOrthographic->Click();
        EXPECT_FALSE(w->Visible());
        // Result windows pile up over the cases; the newest is the last.
        EXPECT_TRUE(Same(*model.GetImage(model.GetWindowList().back()), Expected({kThree[0], kThree[1]}, 100)));
        EXPECT_EQ(MessagesOf("Finished").size(), 1u);
        EXPECT_TRUE(w->ButtonOrthographic->Enabled());
    }
    // Closed while idle: the next run is not stopped by it.
    w->Open();
    w->Button3->Click();
    w->Close();
    // The button is clicked with the window still closed. A stop request left behind by Close
    // would end this run early, and the label would not reach the last atom.
    w->ButtonOrthographic->Click();
    EXPECT_EQ(w->Label1->Caption(), "Progress: Cluster=2/2; Atoms=3/3");
}

// The host releases the plug-in from inside the run's message-loop turn: the run stops, calls
// its host no more and asks nothing, and the windows outlive its handler; a later Release
// deletes them.
TEST_F(FluorHologram, ReleaseDuringARunStopsItAndKeepsTheWindowsForItsHandler)
{
    Open({MakeCluster(kThree), MakeCluster(kThree)});
    w->Button3->Click();
    bool keptDuringRun = false;
    vcl::PostToMainThread([&] {
        zorvfluor::Entry().Release();
        // Read inside the turn, while the button's handler is still on the stack; the flag stays
        // false too if this function never ran.
        keptDuringRun = FMZorvFluor != nullptr && FMViewXFHologram == w;
    });
    // Forgets the calls made so far, so that the empty list below speaks for the run alone.
    host.calls.clear();
    w->ButtonOrthographic->Click();
    EXPECT_TRUE(keptDuringRun);
    // The indices stand where the run stopped: at the first scatterer of the first cluster.
    EXPECT_EQ(zorvfluor::GetDoc().GetXFH()->AtomIndex, 1);
    EXPECT_EQ(zorvfluor::GetDoc().GetXFH()->ClusterIndex, 0);
    EXPECT_TRUE(host.calls.empty());
    EXPECT_TRUE(Messages().empty());
    EXPECT_FALSE(w->Timer1->Enabled());
    // The handler has returned, so this Release can delete the windows; w dangles from here on and
    // only the global pointers may be read.
    zorvfluor::Entry().Release();
    EXPECT_EQ(FMZorvFluor, nullptr);
    EXPECT_EQ(FMViewXFHologram, nullptr);
}

TEST_F(FluorHologram, UnknownElementStopsTheTicks)
{
    // The unknown element comes last, so one scatterer succeeds and the posted tick makes a window
    // before the run fails.
    Open({MakeCluster({{"Fe", 0, 0, 0}, {"Fe", 0, 0, 2.5L}, {"Xx", 0, 2.0L, 0}})});
    w->Button3->Click();
    vcl::PostToMainThread([&] { w->Timer1Timer(w->Timer1); });
    w->ButtonOrthographic->Click();
    EXPECT_EQ(MessagesOf("Error in element name").size(), 1u);
    EXPECT_TRUE(MessagesOf("Finished").empty());
    EXPECT_FALSE(w->Timer1->Enabled());
    EXPECT_TRUE(w->ButtonOrthographic->Enabled());
    ASSERT_EQ(model.GetWindowList().size(), 1u);
    // The user closes the result window and selects another: no tick comes to write anywhere.
    model.CloseWindow(model.GetWindowList()[0]);
    const int other = model.NewWindow();
    model.SetImage(other, VqFloatMatrix(2, 2));
    host.SelectWindow(other);
    // Gives a timer that was still running the time to tick; a tick would resize the 2 by 2 image
    // or add a window.
    PumpFor(2100);
    EXPECT_EQ(model.GetImage(other)->GetColSize(), 2);
    EXPECT_EQ(model.GetWindowList().size(), 1u);
}
