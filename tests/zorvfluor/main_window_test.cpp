// ZorvFluor's main window, its parameter dialog and its test plot.
#include "tests/zorvfluor/fluor_forms_support.h"

#include "zorvfluor/MViewClusterStructure.h"
#include "zorvfluor/MViewXFHologram.h"
#include "zorvfluor/MXFHSPattern.h"
#include "zorvfluor/MXFHSetParameter.h"

using namespace fluortest;
using vcl::testing::answers;

// The main window is driven through its buttons, with file and modal dialogs answered by replies
// queued beforehand, and the effects are read from the document, the sub-windows, the graph and
// the message list. A reply must be queued before the click that opens its dialog, since the click
// returns only after the dialog is done. Document values persist between the steps of a test, so
// later steps check that a cancelled or failed action left the earlier values alone.
TEST_F(FluorForms, MainWindowAndItsSubWindows)
{
    EXPECT_EQ(FMZorvFluor->Caption(), "X-ray ZORV\u3000[ Simulation for X-ray Hologram ]");
    EXPECT_EQ(FMZorvFluor->ClientWidth(), 706);
    EXPECT_EQ(FMZorvFluor->ClientHeight(), 267);
    EXPECT_TRUE(FMZorvFluor->Visible());
    EXPECT_EQ(FMZorvFluor->PageControl1->ActivePageIndex(), 0);
    EXPECT_EQ(FMZorvFluor->PageControl1->ActivePage()->Caption(), "X-ray hologram");

    FMZorvFluor->Run(&host);
    // The order matters: the vectors are compared element by element, so this is also the order of
    // registration.
    const std::vector<TForm*> expected = {FMViewClusterStructureX, FMXFHSPattern, FMViewXFHologram,
                                          FMXFHSetParameter};
    EXPECT_EQ(FMZorvFluor->RegisteredForms(), expected);
    for (TForm* f : expected) {
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->Owner(), FMZorvFluor);
    }
    EXPECT_EQ(zorvfluor::GetHost(), &host);

    // All are shown first, otherwise the check after Hide would pass for windows that were never
    // visible.
    for (TForm* f : expected) f->Show();
    FMZorvFluor->Hide();
    for (TForm* f : expected) EXPECT_FALSE(f->Visible()) << f->Caption();
}

TEST_F(FluorForms, LoadCluster)
{
    // Cancelled: nothing changes, nothing is said.
    FMZorvFluor->Button16->Click();
    EXPECT_TRUE(zorvfluor::GetDoc().GetCluster()->empty());
    EXPECT_TRUE(Messages().empty());

    const std::string other = dir.File("other.xml");
    // Well-formed XML with a foreign root element, so the refusal comes from the content and not
    // from a parse error.
    vqtest::WriteBytes(other, "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\n<other><a>1</a></other>\n");
    answers().File(other);
    FMZorvFluor->Button16->Click();
    EXPECT_EQ(Messages(), std::vector<std::string>{"This is not Cluster data"});
    EXPECT_FALSE(FMViewClusterStructureX->Visible());

    const std::string file = dir.File("two.xml_cl");
    // Clusters of two and three sites, so that the N in each list line tells them apart.
    WriteClusterFile(file, {xfhtest::MakeCluster({{"Fe", 0, 0, 0}, {"O", 0, 0, 2.0L}}),
                            xfhtest::MakeCluster({{"Fe", 0, 0, 0}, {"O", 2.0L, 0, 0}, {"O", 0, 2.0L, 0}})});
    answers().File(file);
    FMZorvFluor->Button16->Click();
    ASSERT_EQ(zorvfluor::GetDoc().GetCluster()->size(), 2u);
    EXPECT_TRUE(FMViewClusterStructureX->Visible());
    TStrings* lines = FMViewClusterStructureX->ListBox3->Items();
    ASSERT_EQ(lines->Count(), 2);
    EXPECT_EQ(lines->Strings(0), "Cluster 0,N=2");
    EXPECT_EQ(lines->Strings(1), "Cluster 1,N=3");
    EXPECT_EQ(FMViewClusterStructureX->ListBox3->ItemIndex(), 0);
}

TEST_F(FluorForms, ParameterDialog)
{
    VqDocXFH& xfh = *zorvfluor::GetDoc().GetXFH();
    // The function runs while the dialog is up. It returns mrNone so that the button it clicked
    // decides how the dialog closes.
    answers().Modal([](TForm* f) {
        auto* d = static_cast<TFMXFHSetParameter*>(f);
        EXPECT_EQ(f->Caption(), "Hologram parameters");
        EXPECT_EQ(d->Edit1->Text(), "0");
        EXPECT_EQ(d->Edit2->Text(), "0");
        // The dialog shows the energy in keV while the document holds eV: 12 stands for 12000, and
        // the 8.5 typed below is stored as 8500.
        EXPECT_EQ(d->Edit3->Text(), "12");
        d->Edit1->SetText("-2.5");
        d->Edit2->SetText("0.75");
        d->Edit3->SetText("8.5");
        d->Button1->Click();
        return mrNone;
    });
    FMZorvFluor->Button20->Click();
    // Exact comparison works because -2.5 and 0.75 have exact binary forms.
    EXPECT_EQ(xfh.F1, -2.5L);
    EXPECT_EQ(xfh.F2, 0.75L);
    EXPECT_EQ(xfh.PhotonEnergy_eV, 8500.0L);

    // Shown again as typed; Cancel stores nothing.
    answers().Modal([](TForm* f) {
        auto* d = static_cast<TFMXFHSetParameter*>(f);
        EXPECT_EQ(d->Edit3->Text(), "8.5");
        d->Edit3->SetText("20");
        d->Edit1->SetText("1");
        d->Button2->Click();
        return mrNone;
    });
    // Called directly rather than through the button, to see the false that Cancel returns.
    EXPECT_FALSE(FMXFHSetParameter->Execute());
    EXPECT_EQ(xfh.PhotonEnergy_eV, 8500.0L);
    EXPECT_EQ(xfh.F1, -2.5L);

    // A text that is not a number stores none of the three.
    answers().Modal([](TForm* f) {
        auto* d = static_cast<TFMXFHSetParameter*>(f);
        d->Edit1->SetText("3");
        d->Edit3->SetText("abc");
        d->Button1->Click();
        return mrNone;
    });
    // The conversion error reaches the caller. Edit1 holds a valid 3 and yet F1 keeps -2.5, so all
    // the texts must be converted before the first value is stored.
    EXPECT_THROW(FMXFHSetParameter->Execute(), EConvertError);
    EXPECT_EQ(xfh.F1, -2.5L);
}

TEST_F(FluorForms, ScatteringFactorTestPlot)
{
    FMZorvFluor->Button1->Click();
    std::vector<long double> x, y;
    FMZorvFluor->Graph.GetWave(0, x, y);
    ASSERT_EQ(x.size(), 250u);
    ASSERT_EQ(y.size(), 250u);
    EXPECT_EQ(x.front(), 0.0L);
    // 250 points from zero in steps of 0.02 end at 249 * 0.02 = 4.98. The values are narrowed
    // because EXPECT_NEAR works on doubles.
    EXPECT_NEAR(static_cast<double>(x.back()), 4.98, 1e-12);
    EXPECT_NEAR(static_cast<double>(y.front()), 7.9994, 1e-12);
    EXPECT_TRUE(Messages().empty());

    struct Case {
        const char* Z;
        const char* message;
    };
    // Two atomic numbers that fail in different ways; the message is compared whole, so its
    // wording is part of the check.
    for (const Case& c : {Case{"6", "ERROR: This element is not implimented."}, Case{"83", "invalid vector<T> subscript"}}) {
        // Clears the previous message, since each case expects a list of exactly one.
        vcl::testing::Reset();
        FMZorvFluor->LabeledEdit1->SetText(c.Z);
        FMZorvFluor->Button1->Click();
        EXPECT_EQ(Messages(), std::vector<std::string>{c.message}) << c.Z;
    }
    // Read again after both failures: a failed plot must not clear or shorten the wave already in
    // the graph.
    FMZorvFluor->Graph.GetWave(0, x, y);
    EXPECT_EQ(x.size(), 250u);  // the last good plot stays

    vcl::testing::Reset();
    FMZorvFluor->LabeledEdit1->SetText("8");
    FMZorvFluor->Button1->Click();
    // The first page is brought to the front for the picture saved next; these last steps assert
    // nothing themselves.
    FMZorvFluor->PageControl1->SetActivePageIndex(0);
    tooltest::SaveWindow(FMZorvFluor, "zorvfluor_main_window.png");
}
