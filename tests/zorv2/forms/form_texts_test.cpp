// Texts of the forms shown whole as a user sees them: the emitter form's grid and labels, the
// phase-shift form's labels, the hologram form's pattern list and the phase-shift view's plot.
#include "tests/zorv2/forms/forms_test_support.h"

#include <QImage>
#include <QListWidget>
#include <QScrollBar>

#include "tests/common/vq_test_texts.h"
#include "zorv2/forms/MCalcPhaseShift.h"
#include "zorv2/forms/MEmittedWave.h"
#include "zorv2/forms/MViewScatteringData.h"
#include "zorv2/forms/MViewScatteringPhaseShift.h"

using namespace formstest;

namespace {

class FormTexts : public FormsTest {
protected:
    // The form as shown, saved for a person to look at.
    static QImage Shot(TForm* form, const char* file)
    {
        PumpUntil([] { return false; }, 20);
        QImage shot = form->Widget()->grab().toImage();
        EXPECT_FALSE(shot.isNull());
        EXPECT_TRUE(shot.save(file, "PNG"));
        return shot;
    }
    static TLabel* FindLabel(TForm* form, const char* name)
    {
        for (int i = 0; i < form->ComponentCount(); ++i)
            if (form->Components(i)->Name() == name) return dynamic_cast<TLabel*>(form->Components(i));
        return nullptr;
    }
};

TEST_F(FormTexts, EmitterFormGridAndEnergyLabel)
{
    TFMEmittedWave* f = FMEmittedWave;
    f->Open();
    f->Edit3->SetText("1000");
    f->Edit2->SetText("4");
    f->Edit4->SetText("10");
    f->Button2->Click();   // 992, 992.8 … with weights like 0.0134977416282970
    ASSERT_EQ(f->StringGrid1->RowCount(), 22);
    f->PageControl1->SetActivePageIndex(0);
    Shot(f, "emitter_form_texts.png");
    // The header row too: "Energy", "Intensity", "RW".
    EXPECT_EQ(vqtest::CutCells(f->StringGrid1), std::vector<std::string>{});

    TLabel* energy = FindLabel(f, "Label1");
    ASSERT_NE(energy, nullptr);
    EXPECT_EQ(vqtest::LabelTextCut(energy), "");
    EXPECT_GE(f->Edit9->Top(), energy->Top() + energy->Height());   // the field below its lines
    EXPECT_GT(f->Button3->Top(), f->Edit9->Top() + f->Edit9->Height());
    EXPECT_LE(f->Button3->Top() + f->Button3->Height(), f->TabSheet1->Height());
    for (const char* name : {"Label4", "Label5", "Label6", "Label9", "Label10"}) {
        TLabel* l = FindLabel(f, name);
        ASSERT_NE(l, nullptr) << name;
        if (auto* page = dynamic_cast<TTabSheet*>(l->Parent())) {
            f->PageControl1->SetActivePage(page);
            PumpUntil([] { return false; }, 5);
        }
        EXPECT_EQ(vqtest::LabelTextCut(l), "");
    }
    EXPECT_EQ(f->ClientWidth(), 522);
}

TEST_F(FormTexts, PhaseShiftFormLabels)
{
    PrepareSmallSimulation(2, {100, 200});
    TFMCalcPhaseShift* f = FMCalcPhaseShift;
    f->Open(FMMainMenu);
    const int width = f->ClientWidth();
    EXPECT_GE(width, 362);
    Shot(f, "phase_shift_form_calculation.png");
    EXPECT_EQ(vqtest::LabelTextCut(f->Label2), "");
    f->PageControl1->SetActivePageIndex(1);
    Shot(f, "phase_shift_form_extra_parameters.png");
    EXPECT_EQ(vqtest::LabelTextCut(f->Label3), "");
    EXPECT_EQ(vqtest::LabelTextCut(f->Label4), "");
    EXPECT_EQ(f->ClientHeight(), 126);
    f->Close();
    f->Open(FMMainMenu);   // no wider at a second opening
    EXPECT_EQ(f->ClientWidth(), width);
}

TEST_F(FormTexts, HologramPatternListWithoutHorizontalScroll)
{
    auto entries = [](int count, int first) {
        std::vector<VqScatteringData> list(count);
        for (int i = 0; i < count; ++i) {
            list[i].StIndex = first + i % 3;
            list[i].EWIndex = first * 10 + i;
            list[i].ListScatterer.SetKineticEnergy(500 + 12.345678L * i);
        }
        return list;
    };
    TFMViewScatteringData* f = FMViewScatteringData;
    auto* view = static_cast<QListWidget*>(f->CheckListBox1->Widget());
    struct Case {
        const char* file;
        int count, first;
    };
    int pages = -1, shortWidth = 0;
    for (const Case& c : {Case{"hologram_form_pattern_list_short.png", 1, 0}, Case{"hologram_form_pattern_list.png", 20, 10},
                          Case{"hologram_form_pattern_list_short_again.png", 1, 0}}) {
        GetDoc()->GetScattering()->ListScatteringData = entries(c.count, c.first);
        FMMainMenu->Button9->Click();
        ASSERT_EQ(f->CheckListBox1->Count(), c.count);
        Shot(f, c.file);
        EXPECT_FALSE(view->horizontalScrollBar()->isVisible()) << c.file;
        EXPECT_EQ(view->verticalScrollBar()->isVisible(), c.count == 20) << c.file;   // 20 lines: taller than the list
        EXPECT_EQ(vqtest::CutLines(f->CheckListBox1), std::vector<std::string>{}) << c.file;
        EXPECT_TRUE(f->Panel1->Widget()->rect().contains(view->geometry())) << c.file;
        EXPECT_GE(f->CheckListBox1->Width(), 252) << c.file;
        // The form widens with the list: the projection pages keep their width.
        if (pages < 0) pages = f->PageControl2->Width();
        EXPECT_EQ(f->PageControl2->Width(), pages) << c.file;
        if (c.count == 1 && shortWidth == 0) shortWidth = f->CheckListBox1->Width();
        if (c.count == 20) {
            EXPECT_GT(f->CheckListBox1->Width(), shortWidth);
        } else {
            EXPECT_EQ(f->CheckListBox1->Width(), shortWidth) << c.file << ": narrow again";
        }
    }
}

// The inside functions are of the order of 1e-12 to 1e-11: numerals as wide as the left margin
// allows, and clear of the ticks (the tick zones left of and below the frame look like those right
// of and above it, which hold nothing but ticks).
TEST_F(FormTexts, PhaseShiftPlotNumeralsClearOfTheTicks)
{
    PrepareSmallSimulation(2, {100});
    ComputePhaseShifts();
    TFMViewScatteringPhaseShift* view = FMViewScatteringPhaseShift;
    view->Open();
    view->ListBox3->SetItemIndex(0);
    view->ListBox3Click(nullptr);
    view->CheckListBox1->SetChecked(0, true);
    view->Button1->Click();
    Shot(view, "phase_shift_view_plot.png");
    TCanvas* c = view->Image1->Picture()->Bitmap()->Canvas();
    const int W = view->Image1->Width(), H = view->Image1->Height();
    const int L = 60, R = W - 10, T = 10, B = H - 20;
    int mismatches = 0;
    for (int k = 1; k <= 5; ++k) {
        for (int y = T; y <= B; ++y) mismatches += c->Pixels(L - k, y) != c->Pixels(R + k, y);
        for (int x = L; x <= R; ++x) mismatches += c->Pixels(x, B + k) != c->Pixels(x, T - k);
    }
    EXPECT_EQ(mismatches, 0);
    int ink = 0;
    for (int y = T; y <= B; ++y)
        for (int x = 0; x < L - 6; ++x) ink += c->Pixels(x, y) != clWhite;
    EXPECT_GT(ink, 0);   // the numerals are there
}

}  // namespace
