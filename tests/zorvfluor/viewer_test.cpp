// The cluster viewer, checked by the key pixels of its picture.
#include "tests/zorvfluor/fluor_forms_support.h"

#include <cmath>

#include "zorvfluor/MViewClusterStructure.h"

using namespace fluortest;
using xfhtest::MakeCluster;

namespace {

constexpr TColor kRed = 0x0000FF, kCyan = 0xFFFF00, kYellow = 0x00FFFF, kMaroon = 0x000080;

class FluorViewer : public FluorForms {
protected:
    void Show(const std::vector<xfhtest::Site>& sites)
    {
        zorvfluor::GetDoc().GetCluster()->assign(1, MakeCluster(sites));
        view = FMViewClusterStructureX;
        view->ShowCluster();
        view->CheckBox1->SetChecked(false);
        view->Timer1->SetEnabled(false);
        view->DrawClusterStructure();
        W = view->Image1->Width();
        H = view->Image1->Height();
    }
    TColor At(long double x, long double y) const { return view->Image1->Canvas()->Pixels(int(x), int(y)); }

    TFMViewClusterStructureX* view = nullptr;
    int W = 0, H = 0;
};

}  // namespace

TEST_F(FluorViewer, EmitterAloneIsARedDiscAtTheCentre)
{
    Show({{"Fe", 0, 0, 0}});
    ASSERT_GT(W, 20);
    EXPECT_EQ(view->Caption(), "View of atomic cluster");
    EXPECT_EQ(At(W * 0.5, H - H * 0.5), kRed);
    EXPECT_EQ(At(W * 0.5 + 12, H * 0.5), clWhite);
    EXPECT_EQ(At(0, 0), clBlack);  // the frame
}

TEST_F(FluorViewer, AtomOnXLandsInItsBox)
{
    // Azimuth 0, polar 30 degrees: (1 A, 0, 0) turns to (-cos 30, 0, -sin 30) A.
    Show({{"Fe", 0, 0, 0}, {"Fe", 1.0L, 0, 0}});
    const long double cx = W * 0.5L, cy = H * 0.5L;
    const long double X = cx - 10 * std::cos(xfhtest::kPi / 6), Y = cy - 5;
    const int left = int(X - 5), top = int(H - Y - 5), right = int(X + 5), bottom = int(H - Y + 5);
    EXPECT_EQ(left, int(cx - 13.660254L));
    EXPECT_EQ(top, int(H - cy));
    EXPECT_EQ(At((left + right) / 2.0, (top + bottom) / 2.0), kCyan);
    EXPECT_EQ(At(right + 2, (top + bottom) / 2.0), clWhite);
}

TEST_F(FluorViewer, ColoursByNameAndDepthOrder)
{
    // C -> cyan, Fe -> yellow, O -> maroon in byte-wise order, whatever the order of appearance.
    Show({{"Fe", 0, 0, 0}, {"O", 0, 0, 3.0L}, {"Fe", 0, 0, -3.0L}, {"C", 3.0L, 0, 0}});
    auto pixelOf = [&](long double x, long double z) {
        // The same rotation as the viewer at its defaults: x' = -x cos30 - z sin30... taken from the
        // drawing itself: R = Rz(180) Ry(30).
        const long double c = std::cos(xfhtest::kPi / 6), s = std::sin(xfhtest::kPi / 6);
        const long double xr = -(c * x + s * z), zr = -s * x + c * z;
        return At(W * 0.5L + 10 * xr, H - (H * 0.5L + 10 * zr));
    };
    EXPECT_EQ(pixelOf(0, 3), kMaroon);
    EXPECT_EQ(pixelOf(0, -3), kYellow);
    EXPECT_EQ(pixelOf(3, 0), kCyan);

    // Equal rotated y: the later atom is painted over the earlier one. The emitter's name takes
    // no index here, so C -> cyan and O -> yellow.
    Show({{"Fe", 0, 0, 0}, {"O", 0, 0, 2.0L}, {"C", 0, 0, 2.0L}});
    EXPECT_EQ(pixelOf(0, 2), kCyan);
    Show({{"Fe", 0, 0, 0}, {"C", 0, 0, 2.0L}, {"O", 0, 0, 2.0L}});
    EXPECT_EQ(pixelOf(0, 2), kYellow);
}

TEST_F(FluorViewer, TicksTurnTheAzimuthAndWrap)
{
    Show({{"Fe", 0, 0, 0}});
    view->CheckBox1->SetChecked(true);
    view->TrackBar2->SetPosition(178);
    view->Timer1Timer(view->Timer1);
    EXPECT_EQ(view->TrackBar2->Position(), 179);
    view->Timer1Timer(view->Timer1);
    EXPECT_EQ(view->TrackBar2->Position(), 0);
    view->CheckBox1->SetChecked(false);
    view->Timer1Timer(view->Timer1);
    EXPECT_EQ(view->TrackBar2->Position(), 0);
    // Shown and activated: the timer runs; hidden: it stops.
    view->Hide();
    EXPECT_FALSE(view->Timer1->Enabled());
    view->Show();
    EXPECT_TRUE(view->Timer1->Enabled());
}

TEST_F(FluorViewer, NothingToDrawLeavesThePicture)
{
    Show({{"Fe", 0, 0, 0}});
    view->Image1->Canvas()->SetPixels(W / 2, H / 2, 0x123456);
    zorvfluor::GetDoc().GetCluster()->clear();
    view->DrawClusterStructure();
    EXPECT_EQ(At(W / 2, H / 2), TColor(0x123456));
    // A selection beyond the list (the list kept from the last ShowCluster).
    zorvfluor::GetDoc().GetCluster()->assign(1, MakeCluster({{"Fe", 0, 0, 0}}));
    view->ListBox3->Items()->Add("Cluster 1,N=1");
    view->ListBox3->SetItemIndex(1);
    view->DrawClusterStructure();
    EXPECT_EQ(At(W / 2, H / 2), TColor(0x123456));
}

TEST_F(FluorViewer, SavedFileReadsBack)
{
    Show({{"Fe", 0, 0, 0}, {"O", 0, 0, 2.0L}, {"C", 1.5L, -1.5L, 0.5L}});
    const std::string file = dir.File("saved.xml_cl");
    vcl::testing::answers().File(file);
    view->Saveclusterstructuredata1->Click();
    VqDocCluster back;
    {
        VqBarnFile in(file, "r");
        ASSERT_TRUE(ExchangeClusterList(back, in));
    }
    const VqDocCluster& saved = *zorvfluor::GetDoc().GetCluster();
    ASSERT_EQ(back.size(), 1u);
    ASSERT_EQ(back[0].size(), saved[0].size());
    for (size_t i = 0; i < saved[0].size(); ++i) {
        EXPECT_EQ(back[0][i].atom, saved[0][i].atom);
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(static_cast<double>(back[0][i].position[k]), static_cast<double>(saved[0][i].position[k]), 1e-17);
    }
}

TEST_F(FluorViewer, Picture)
{
    Show({{"Fe", 0, 0, 0}, {"O", 0, 0, 2.0L}, {"O", 2.0L, 0, 0}, {"C", 0, 2.0L, 1.0L}, {"Fe", -1.4L, 1.4L, 1.0L},
          {"C", 1.4L, 1.4L, 2.2L}});
    tooltest::SaveWindow(view, "zorvfluor_cluster_viewer.png");
}
