/*
 * Shows the document's emitted waves in one list and the coefficients of the selected wave in
 * another, and saves all the waves to a file. ShowFinalStates fills the first list and selects its
 * first entry, and ShowParameters then fills the second list from that selection. A click on the
 * first list runs ShowParameters again. The waves are read from the document each time and no copy
 * is kept in the form.
 */
#include "zorv2/forms/MViewFinalState.h"

#include <cmath>

#include "physics/vq_free_electron.h"
#include "vq_lib/vq_lib_string.h"
#include "vq_lib/vq_lib_xml.h"
#include "zorv2/engine/VqDoc.h"
#include "zorv2/engine/VqEmittedWaveData.h"
#include "zorv2/forms/FormServices.h"

TFMViewFinalState* FMViewFinalState = nullptr;

namespace {

// A blank before a non-negative number lines the numbers up under each other.
String Signed(long double value)
{
    // 0.5 becomes " 0.5" while -0.5 keeps its sign in the same column.
    return (value >= 0 ? " " : "") + zorv2forms::NumberText(value);
}

}  // namespace

TFMViewFinalState::TFMViewFinalState(TComponent* Owner) : TForm(Owner)
{
    using namespace zorv2forms;
    SetName("FMViewFinalState");
    SetCaption("Emitted wave function");
    SetBorderStyle(bsSingle);
    SetControlFont(this, kGothicP, 12, kShiftJisCharset);
    MainMenu1 = new TMainMenu(this);
    MainMenu1->SetName("MainMenu1");
    File1 = MakeMenuItem(this, "File1", "File(&F)");
    Saveemittedwavefunction1 = MakeMenuItem(this, "Saveemittedwavefunction1", "Save emitted wave function", [this](TObject* s) { Saveemittedwavefunction1Click(s); });
    File1->Add(Saveemittedwavefunction1);
    MainMenu1->Items()->Add(File1);
    SetClientWidth(543);
    SetClientHeight(152);

    Label1 = MakeLabel(this, this, "Label1", "List of emitted electrons", 4, 4);
    ListBox1 = Make<TListBox>(this, this, "ListBox1", 4, 20, 121, 128);
    ListBox1->OnClick = [this](TObject* s) { ListBox1Click(s); };
    Label2 = MakeLabel(this, this, "Label2", "Parameters of emitted electron", 132, 4);
    ListBox2 = Make<TListBox>(this, this, "ListBox2", 132, 20, 407, 100);
    SetControlFont(ListBox2, "ＭＳ 明朝", 11, kShiftJisCharset);
    // These rows last only until ShowParameters clears the list for the first time.
    for (int m = -3; m <= 3; ++m) ListBox2->Items()->Add(LongToString(m));
    BitBtn1 = Make<TBitBtn>(this, this, "BitBtn1", 458, 124, 81, 25);
    BitBtn1->SetKind(bkClose);
    BitBtn1->SetCaption("Close(&C)");
    SaveDialog1 = new TSaveDialog(this);
    SaveDialog1->SetName("SaveDialog1");
    SaveDialog1->SetDefaultExt("xml_emt");
    SaveDialog1->SetFileName("emitter");
    SaveDialog1->SetFilter("*.xml_emt|*.xml_emt|XML|*.xml|*.*|*.*");

    TakeOwnersWindow(this, Owner);
    // The handler has to be in place before DoCreate, which fires it and so centres the form.
    OnCreate = [this](TObject* s) { FormCreate(s); };
    DoCreate();
}

TFMViewFinalState::~TFMViewFinalState()
{
    if (FMViewFinalState == this) FMViewFinalState = nullptr;
}

void TFMViewFinalState::FormCreate(TObject*)
{
    CenterForm(this);
}

bool TFMViewFinalState::ShowFinalStates()
{
    ListBox1->Clear();
    const VqDocFinalState& waves = *GetDoc()->GetFinalState();
    for (size_t i = 0; i < waves.size(); ++i)
        ListBox1->Items()->Add("Emitter[" + LongToString(static_cast<int32_t>(i)) + "]");
    // With no waves nothing is selected, and ShowParameters then just empties the parameter list.
    if (ListBox1->Count() > 0) ListBox1->SetItemIndex(0);
    ShowParameters();
    Show();
    BringToFront();
    return true;
}

void TFMViewFinalState::ShowParameters()
{
    using zorv2forms::NumberText;
    ListBox2->Clear();
    const int selected = ListBox1->ItemIndex();
    const VqDocFinalState& waves = *GetDoc()->GetFinalState();
    // The list may be older than the document, so the selection is checked against the present
    // number of waves. A stale or missing selection leaves the parameter list empty.
    if (selected < 0 || selected >= static_cast<int>(waves.size())) return;
    const VqFinalState& wave = waves[static_cast<size_t>(selected)];
    VqFreeElectron electron;
    electron.SetKineticEnergy(wave.Ek);
    const long double k = electron.GetWaveNumber();
    // The wavelength is 2π/k, turned from metres into angstroms and then rounded to five decimals.
    // For k = 1e11 it is 0.628318..., which times 100000 plus a half is floored to 62832 and shown
    // as 0.62832.
    long double lambda = 2.0L * 3.14159265358979323846L / k * 1.0e10L;
    lambda = std::floor(lambda * 100000.0L + 0.5L) * 0.00001L;
    // Each l contributes 2l + 1 lines, so a size of 3 gives 1 + 3 + 5 = 9 lines.
    for (int l = 0; l < wave.coeff.GetSizeL(); ++l)
        for (int m = -l; m <= l; ++m) {
            const auto c = wave.coeff.At(l, m);
            ListBox2->Items()->Add("Ek=" + NumberText(wave.Ek) + ":" + "(l,m)=(" + LongToString(l) + "," +
                                   (m >= 0 ? " " : "") + LongToString(m) + "):(" + Signed(c.real()) + "," +
                                   Signed(c.imag()) + ")" + "λ=" + NumberText(lambda) + "Å" + "k=" +
                                   NumberText(k));
        }
}

void TFMViewFinalState::ListBox1Click(TObject*)
{
    zorv2forms::RunCommand([this] { ShowParameters(); });
}

void TFMViewFinalState::Saveemittedwavefunction1Click(TObject*)
{
    zorv2forms::RunCommand([this] {
        // A cancelled dialog leaves before the file is opened for writing, so an existing file
        // stays as it was.
        if (!SaveDialog1->Execute()) return;
        VqBarnFile file(SaveDialog1->FileName(), "w");
        ExchangeEmittedWaveData(*GetDoc()->GetFinalState(), file);
    });
}
