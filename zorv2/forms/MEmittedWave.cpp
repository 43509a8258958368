/*
 * Builds the emitter window and turns what the user enters into the emitted waves kept in the
 * document. The buttons beside and on the upper pages extend or cut down ListEnergy, and
 * ShowEnergyList redraws the grid from it after each change. The "Set emitted electron" buttons
 * below copy that list into two parallel vectors, hand them to the document's generator with the
 * settings of their page, then close the window and bring up the final states. On the dipole page
 * UpdatePhoton must first bring the document's photon in line with the fields, because the
 * generator reads the photon and not the form.
 */
#include "zorv2/forms/MEmittedWave.h"

#include <cmath>
#include <stdexcept>

#include "vq_lib/vq_lib_string.h"
#include "zorv2/engine/Cblurforspattern.h"
#include "zorv2/engine/VqDoc.h"
#include "zorv2/forms/FormServices.h"
#include "zorv2/forms/MViewFinalState.h"

// Assigned by the code that creates the form, not by the constructor, so it is still null while
// the controls are being built; UpdatePhoton returns early in that case.
TFMEmittedWave* FMEmittedWave = nullptr;

using namespace zorv2forms;

// The order matters: FormCreate uses PageControl2, so the controls must exist before DoCreate, and
// OnCreate must be assigned before DoCreate for the handler to be found.
TFMEmittedWave::TFMEmittedWave(TComponent* Owner) : TForm(Owner)
{
    SetName("FMEmittedWave");
    SetCaption("Emitter: Parameter for emitted electron wave.");
    SetBorderStyle(bsDialog);
    SetPosition(poMainFormCenter);
    SetControlFont(this, kGothicP, 12, kShiftJisCharset);
    SetClientWidth(522);
    SetClientHeight(471);
    CreateControls();
    TakeOwnersWindow(this, Owner);
    OnCreate = [this](TObject* s) { FormCreate(s); };
    DoCreate();
}

// Item orders set here are part of the logic: the handlers work with item indexes, not with the
// texts, for the polarization, the initial state and the Auger wave.
void TFMEmittedWave::CreateControls()
{
    auto edit = [this](TWinControl* parent, const char* name, const char* text, int left, int top, int width) {
        TEdit* e = Make<TEdit>(this, parent, name, left, top, width, 20);
        e->SetText(text);
        return e;
    };
    // The member function pointer and this are copied into the closure, so one lambda serves
    // buttons with different handlers; the button must not be clicked after the form is gone.
    auto button = [this](TWinControl* parent, const char* name, const char* caption, int left, int top, int width,
                         void (TFMEmittedWave::*handler)(TObject*)) {
        TButton* b = Make<TButton>(this, parent, name, left, top, width, 25);
        b->SetCaption(caption);
        b->OnClick = [this, handler](TObject* s) { (this->*handler)(s); };
        return b;
    };
    auto bitButton = [this](TWinControl* parent, const char* name, const char* caption, int left, int top,
                            void (TFMEmittedWave::*handler)(TObject*)) {
        TBitBtn* b = Make<TBitBtn>(this, parent, name, left, top, 160, 25);
        b->SetCaption(caption);
        b->OnClick = [this, handler](TObject* s) { (this->*handler)(s); };
        return b;
    };

    Label4 = MakeLabel(this, this, "Label4", "Kinetic energis [運動エネルギーの設定(複数可能)]", 8, 4);
    StringGrid1 = Make<TStringGrid>(this, this, "StringGrid1", 8, 22, 230, 190);
    Button1 = button(this, "Button1", "->Delete", 8, 216, 110, &TFMEmittedWave::Button1Click);
    Button4 = button(this, "Button4", "-> Clear all [全消去]", 122, 216, 116, &TFMEmittedWave::Button4Click);

    PageControl1 = Make<TPageControl>(this, this, "PageControl1", 246, 22, 268, 218);
    TabSheet1 = MakePage(this, PageControl1, "TabSheet1", "Single energy");
    // The label is longer than the page is wide: its lines wrap, the field and button follow them.
    TLabel* label1 = MakeLabel(this, TabSheet1, "Label1", "Kinetic energy (eV) in solid (Inner potential is included)", 4, 8);
    label1->SetWordWrap(true);
    label1->SetWidth(PageControl1->Width() - 12);
    // Read only after wrapping and width (268 - 12 = 256) are set, since the height depends on
    // both. The button then sits 28 pixels under the top of the field.
    const int top = label1->Top() + label1->Height() + 8;
    Edit9 = edit(TabSheet1, "Edit9", "1000", 4, top, 120);
    Button3 = button(TabSheet1, "Button3", "<- Add [追加]", 4, top + 28, 120, &TFMEmittedWave::Button3Click);

    TabSheet2 = MakePage(this, PageControl1, "TabSheet2", "Multi energy");
    MakeLabel(this, TabSheet2, "Label5", "Add multi Kinetic energy", 4, 4);
    MakeLabel(this, TabSheet2, "Label6", "High Energy", 4, 26);
    Edit10 = edit(TabSheet2, "Edit10", "900", 100, 24, 100);
    MakeLabel(this, TabSheet2, "Label7", "Low energy", 4, 52);
    Edit11 = edit(TabSheet2, "Edit11", "400", 100, 50, 100);
    MakeLabel(this, TabSheet2, "Label8", "Energy Step", 4, 78);
    Edit12 = edit(TabSheet2, "Edit12", "50", 100, 76, 100);
    Button5 = button(TabSheet2, "Button5", "<- Add Multi-kinetic energy", 4, 106, 196, &TFMEmittedWave::Button5Click);

    TabSheet3 = MakePage(this, PageControl1, "TabSheet3", "Multi energy (Gauss)");
    MakeLabel(this, TabSheet3, "Label9", "Kinetic energy (eV)", 4, 8);
    Edit3 = edit(TabSheet3, "Edit3", "1000", 130, 6, 90);
    MakeLabel(this, TabSheet3, "Label10", "Gaussian Sigma (eV)", 4, 34);
    Edit2 = edit(TabSheet3, "Edit2", "4", 130, 32, 90);
    MakeLabel(this, TabSheet3, "Label11", "NDivision", 4, 60);
    Edit4 = edit(TabSheet3, "Edit4", "10", 130, 58, 90);
    MakeLabel(this, TabSheet3, "Label12", "NSigma", 4, 86);
    ComboBox3 = Make<TComboBox>(this, TabSheet3, "ComboBox3", 130, 84, 90, 20);
    ComboBox3->Items()->Add("2");
    ComboBox3->Items()->Add("3");
    ComboBox3->SetText("2");
    Button2 = button(TabSheet3, "Button2", "Add ", 4, 114, 100, &TFMEmittedWave::Button2Click);

    PageControl2 = Make<TPageControl>(this, this, "PageControl2", 8, 248, 506, 216);
    TabSheet4 = MakePage(this, PageControl2, "TabSheet4", "s-wave");
    Memo1 = Make<TMemo>(this, TabSheet4, "Memo1", 4, 4, 490, 110);
    Memo1->SetReadOnly(true);
    for (const char* line : {"s波の設定です。", "●光電子ホログラフィーでは、近似的な計算になります。",
                             "より正確には、双極子近似が必要になります。", "●逆光電子ホログラフィーはこの設定で計算します。"})
        Memo1->Lines()->Add(line);
    BitBtn1 = bitButton(TabSheet4, "BitBtn1", "Set emitted electron", 4, 122, &TFMEmittedWave::BitBtn1Click);

    TabSheet5 = MakePage(this, PageControl2, "TabSheet5", "Auger electron");
    Memo2 = Make<TMemo>(this, TabSheet5, "Memo2", 4, 4, 240, 110);
    for (const char* line : {"オージェ電子用の設定", "オージェ電子は、遷移パスによって対称性が変わります。",
                             "対称性に関しては、文献などをご利用ください。"})
        Memo2->Lines()->Add(line);
    // The index of each item is the quantum number itself: item 0 is l=0, item 5 is l=5.
    // BitBtn2Click passes the index on unchanged, so an item inserted in between would shift the
    // later ones.
    RadioGroup1 = Make<TRadioGroup>(this, TabSheet5, "RadioGroup1", 250, 4, 244, 150);
    RadioGroup1->SetCaption("Orbital angular momentum quantum number for Auger electron");
    for (const char* item : {"s wave (l=0)", "p wave (l=1)", "d wave (l=2)", "f wave (l=3)", "g wave (l=4)",
                             "h wave (l=5)"})
        RadioGroup1->Items()->Add(item);
    RadioGroup1->Rebuild();
    RadioGroup1->SetItemIndex(0);
    BitBtn2 = bitButton(TabSheet5, "BitBtn2", "Set emitted electron。", 4, 122, &TFMEmittedWave::BitBtn2Click);

    TabSheet6 = MakePage(this, PageControl2, "TabSheet6", "Photoelectron (Dipole transition)");
    MakeLabel(this, TabSheet6, "Label13", "Polarization of Light", 4, 6);
    ComboBox2 = Make<TComboBox>(this, TabSheet6, "ComboBox2", 4, 22, 130, 20);
    ComboBox2->SetStyle(csDropDownList);
    // Same order as the cases 0 to 3 in UpdatePhoton. No item is selected here, which is why
    // Button7Click has to check for a missing choice.
    for (const char* item : {"Linear -x", "Linear-y", "Circular +1", "Circular -1"}) ComboBox2->Items()->Add(item);
    ComboBox2->OnChange = [this](TObject* s) { ComboBox2Change(s); };
    ComboBox2->OnExit = [this](TObject* s) { EalphaExit(s); };
    MakeLabel(this, TabSheet6, "Label14", "Incident angle (Eualr Angle)", 4, 50);
    MakeLabel(this, TabSheet6, "Label15", "alpha", 4, 70);
    Ealpha = edit(TabSheet6, "Ealpha", "0", 50, 68, 80);
    MakeLabel(this, TabSheet6, "Label16", "beta", 4, 94);
    Ebeta = edit(TabSheet6, "Ebeta", "0", 50, 92, 80);
    MakeLabel(this, TabSheet6, "Label17", "gamma", 4, 118);
    Egamma = edit(TabSheet6, "Egamma", "0", 50, 116, 80);
    for (TEdit* e : {Ealpha, Ebeta, Egamma}) e->OnExit = [this](TObject* s) { EalphaExit(s); };
    MakeLabel(this, TabSheet6, "Label18", "Initial state", 150, 6);
    ComboBox1 = Make<TComboBox>(this, TabSheet6, "ComboBox1", 150, 22, 190, 20);
    // Same order as the cases 0 to 6 in Button7Click. The blank eighth item has index 7 and ends
    // in that switch's default, as does no selection.
    for (const char* item : {"s", "p (px,py,pz)", "d (dxy,dyz,dzx,dz2,dx2+dy2)", "f (f)", "p(p-1,p0,p1)",
                             "d(d-2,d-1,d0,d1,d2)", "f(f-2,f-1,f,f+1,f+2,f+3)", ""})
        ComboBox1->Items()->Add(item);
    MakeLabel(this, TabSheet6, "Label19", "wave vector of light", 150, 50);
    MakeLabel(this, TabSheet6, "Label20", "real part", 190, 66);
    MakeLabel(this, TabSheet6, "Label21", "imag part", 300, 66);
    const char* rows[] = {"Ex", "Ey", "Ez"};
    // Holds the addresses of the form's own pointers, so the loop below fills the members
    // themselves. Row is the component, column 0 the real and column 1 the imaginary part; for
    // r=1, c=1 it creates Ewyi at left 300, top 108. They are read-only because UpdatePhoton
    // writes them from the photon.
    TEdit** fields[3][2] = {{&Ewxr, &Ewxi}, {&Ewyr, &Ewyi}, {&Ewzr, &Ewzi}};
    const char* names[3][2] = {{"Ewxr", "Ewxi"}, {"Ewyr", "Ewyi"}, {"Ewzr", "Ewzi"}};
    const char* defaults[3][2] = {{"1", "0"}, {"0", "0"}, {"0", "0"}};
    for (int r = 0; r < 3; ++r) {
        MakeLabel(this, TabSheet6, (String("Label") + rows[r]).c_str(), rows[r], 150, 86 + 24 * r);
        for (int c = 0; c < 2; ++c) {
            *fields[r][c] = edit(TabSheet6, names[r][c], defaults[r][c], 190 + 110 * c, 84 + 24 * r, 105);
            (*fields[r][c])->SetReadOnly(true);
        }
    }
    Button7 = button(TabSheet6, "Button7", "Set emitted electron", 4, 160, 160, &TFMEmittedWave::Button7Click);

    TabSheet7 = MakePage(this, PageControl2, "TabSheet7", "Test");
    MakeLabel(this, TabSheet7, "Label22", "Direction of plane wave(Eualr angle, beta, gamma)", 4, 8);
    Edit6 = edit(TabSheet7, "Edit6", "0", 4, 28, 80);
    Edit7 = edit(TabSheet7, "Edit7", "0", 90, 28, 80);
    BitBtn3 = bitButton(TabSheet7, "BitBtn3", "Set emitted electron", 4, 60, &TFMEmittedWave::BitBtn3Click);
}

TFMEmittedWave::~TFMEmittedWave()
{
    // Only the instance that the global points to clears it, so destroying another one leaves the
    // global valid.
    if (FMEmittedWave == this) FMEmittedWave = nullptr;
}

// Shows the form without waiting for it to close, so the caller goes on at once and the other
// windows stay usable. The energy list survives between openings.
bool TFMEmittedWave::Open()
{
    Show();
    BringToFront();
    return true;
}

void TFMEmittedWave::FormCreate(TObject*)
{
    PageControl2->SetActivePageIndex(0);
}

// Redraws the whole grid from ListEnergy; the grid is a view only and is never read back, except
// for its selected row. Must be called after every change of the list, or the row picked for
// deletion no longer matches the item.
void TFMEmittedWave::ShowEnergyList()
{
    StringGrid1->SetColCount(4);
    StringGrid1->SetRowCount(2);
    StringGrid1->SetCells(1, 0, "Energy");
    StringGrid1->SetCells(2, 0, "Intensity");
    StringGrid1->SetCells(3, 0, "RW");
    // An empty list keeps one blank row under the headings. Its cells are cleared by hand because
    // the texts of the last deleted item would otherwise remain.
    if (ListEnergy.size() == 0) {
        for (int c = 0; c < 4; ++c) StringGrid1->SetCells(c, 1, "");
        return;
    }
    // One row more than items, for the headings: three energies give four rows, and item 2 stands
    // in row 3 with the number 2 in column 0.
    StringGrid1->SetRowCount(static_cast<int>(ListEnergy.size()) + 1);
    for (size_t i = 0; i < ListEnergy.size(); ++i) {
        const int row = static_cast<int>(i) + 1;
        StringGrid1->SetCells(0, row, LongToString(static_cast<int32_t>(i)));
        StringGrid1->SetCells(1, row, NumberText(ListEnergy.at(i).Ek));
        StringGrid1->SetCells(2, row, NumberText(ListEnergy.at(i).Intensity));
        StringGrid1->SetCells(3, row, "");
    }
    AutoSizeGridColumns(StringGrid1);
}

// Appends to both vectors without clearing them, so callers pass empty ones. Entries with the same
// index belong together, and the order is that of the list.
void TFMEmittedWave::GetEnergyLists(std::vector<long double>& energies, std::vector<long double>& intensities) const
{
    if (ListEnergy.size() == 0) throw std::logic_error("Please input kinetic energy.");
    for (size_t i = 0; i < ListEnergy.size(); ++i) {
        energies.push_back(ListEnergy.at(i).Ek);
        intensities.push_back(ListEnergy.at(i).Intensity);
    }
}

void TFMEmittedWave::Button3Click(TObject*)
{
    RunCommand([this] {
        // A single energy gets the weight 1. Nothing is sorted or checked for duplicates, so
        // adding the same value twice gives two entries.
        ListEnergy.append(StrToFloat(Edit9->Text()), 1.0L);
        ShowEnergyList();
    });
}

void TFMEmittedWave::Button5Click(TObject*)
{
    RunCommand([this] {
        const double high = StrToFloat(Edit10->Text());
        const double low = StrToFloat(Edit11->Text());
        const double step = StrToFloat(Edit12->Text());
        // Ends quietly with the list unchanged; equal limits pass and add one energy.
        if (high < low) return;
        // A step that is not a positive finite number would never reach the low energy.
        if (!(step > 0.0) || !std::isfinite(step)) throw std::logic_error("Energy step should be a positive number");
        // The slack of a tenth of a step keeps the low end in the list when repeated subtraction
        // lands slightly under it. With 900, 400 and 50 the limit is 395, giving 11 energies from
        // 900 down to 400. With a low end of 420 the limit is 415 and the last one is 450.
        for (double E = high; E >= low - 0.1 * step; E -= step) ListEnergy.append(E, 1.0L);
        ShowEnergyList();
    });
}

// Samples a Gaussian symmetrically around the centre and appends each point with the curve's value
// as its weight, adding to what the list already holds.
void TFMEmittedWave::Button2Click(TObject*)
{
    RunCommand([this] {
        const long double centre = StrToFloat(Edit3->Text());
        const long double sigma = StrToFloat(Edit2->Text());
        int n = StrToInt(Edit4->Text());
        const long double nsigma = StrToFloat(ComboBox3->Text());
        // Prevents a division by zero in the step; with 1 the result is three points: centre and
        // both ends.
        if (n < 1) n = 1;
        // n is the number of steps on each side, not the total. With sigma 4, range 2 and n 10 the
        // step is 0.8, and the loop adds 21 energies from 992 to 1008 around 1000.
        const long double step = sigma * nsigma / n;
        FuncGauss gauss;
        gauss.SetSigma(sigma);
        for (int i = -n; i <= n; ++i) {
            const long double x = i * step;
            // The curve is evaluated at the distance from the centre, not at the energy, so it
            // peaks at x = 0.
            ListEnergy.append(centre + x, gauss(x));
        }
        ShowEnergyList();
    });
}

void TFMEmittedWave::Button1Click(TObject*)
{
    RunCommand([this] {
        // Row 0 holds the headings, so grid row 1 is item 0.
        const int index = StringGrid1->Row() - 1;
        // The blank row of an empty list can be selected too; it gives index 0, which must not
        // reach erase.
        if (index < 0 || ListEnergy.size() == 0 || index >= static_cast<int>(ListEnergy.size())) return;
        ListEnergy.erase(static_cast<size_t>(index));
        ShowEnergyList();
    });
}

void TFMEmittedWave::Button4Click(TObject*)
{
    RunCommand([this] {
        ListEnergy.clear();
        ShowEnergyList();
    });
}

// The energies are fetched before the document is touched, so an empty list throws and leaves the
// old final states in place.
void TFMEmittedWave::BitBtn1Click(TObject*)
{
    RunCommand([this] {
        std::vector<long double> energies, intensities;
        GetEnergyLists(energies, intensities);
        VqDoc* doc = GetDoc();
        doc->GetGenFinalState()->GenFinalStateSWave(*doc->GetFinalState(), energies, intensities);
        FMViewFinalState->ShowFinalStates();
        Close();
    });
}

void TFMEmittedWave::BitBtn2Click(TObject*)
{
    RunCommand([this] {
        std::vector<long double> energies, intensities;
        GetEnergyLists(energies, intensities);
        const int l = RadioGroup1->ItemIndex();
        VqDoc* doc = GetDoc();
        doc->GetGenFinalState()->GenFinalStateLWave(*doc->GetFinalState(), energies, intensities, l);
        FMViewFinalState->ShowFinalStates();
        Close();
    });
}

// The conversions at the start discard their results: UpdatePhoton reads the same fields again but
// swallows its errors, so a bad angle has to be caught here.
void TFMEmittedWave::Button7Click(TObject*)
{
    RunCommand([this] {
        // The angles first: a field that is not a number stops the command with the conversion
        // error, instead of going on with an unrotated photon.
        StrToFloat(Ealpha->Text());
        StrToFloat(Ebeta->Text());
        StrToFloat(Egamma->Text());
        std::vector<long double> energies, intensities;
        GetEnergyLists(energies, intensities);
        // Without a selection UpdatePhoton would skip the polarization and leave whatever the
        // photon had before.
        if (ComboBox2->ItemIndex() < 0) throw std::logic_error("Please select light polarization");
        // Repeated here although leaving a field already does it, so the photon matches the form
        // whichever way the command was started.
        UpdatePhoton();
        VqDoc* doc = GetDoc();
        VqDocInitialState& initial = *doc->GetInitialState();
        // Fills the document's initial state, which the generator below takes together with the
        // photon. An undefined index throws before the final states change, though the photon has
        // been updated by then.
        switch (ComboBox1->ItemIndex()) {
        case 0: SetInitialStateS(initial); break;
        case 1: SetInitialStatePReal(initial); break;
        case 2: SetInitialStateDReal(initial); break;
        case 3: SetInitialStateFReal(initial); break;
        case 4: SetInitialStatePM(initial); break;
        case 5: SetInitialStateDM(initial); break;
        case 6: SetInitialStateFM(initial); break;
        default: throw std::logic_error("Undefined Initial State Index");
        }
        doc->GetGenFinalState()->GenFinalStateDipole(*doc->GetFinalState(), energies, intensities, initial,
                                                     *doc->GetPhoton());
        Close();
        FMViewFinalState->ShowFinalStates();
    });
}

// Takes only beta and gamma for the direction; both are converted first, so a bad number ends the
// command before the generator runs.
void TFMEmittedWave::BitBtn3Click(TObject*)
{
    RunCommand([this] {
        const long double beta = StrToFloat(Edit6->Text());
        const long double gamma = StrToFloat(Edit7->Text());
        std::vector<long double> energies, intensities;
        GetEnergyLists(energies, intensities);
        VqDoc* doc = GetDoc();
        doc->GetGenFinalState()->GenFinalStateTest(*doc->GetFinalState(), energies, intensities, beta, gamma);
        FMViewFinalState->ShowFinalStates();
        Close();
    });
}

void TFMEmittedWave::ComboBox2Change(TObject*)
{
    UpdatePhoton();
}

// Shared by the three angle fields and the polarization box, so leaving any of them refreshes the
// photon and the field values shown.
void TFMEmittedWave::EalphaExit(TObject*)
{
    UpdatePhoton();
}

void UpdatePhoton()
{
    TFMEmittedWave* form = FMEmittedWave;
    if (form == nullptr) return;
    try {
        VqDocPhoton& photon = *GetDoc()->GetPhoton();
        // The polarization is set before the angles are converted. If beta is not a number, the
        // new polarization stays, SetEulerAngles is not reached and the six fields keep their old
        // texts.
        switch (form->ComboBox2->ItemIndex()) {
        case 0: photon.SetLinearX(); break;
        case 1: photon.SetLinearY(); break;
        case 2: photon.SetCircularPlus(); break;
        case 3: photon.SetCircularMinus(); break;
        default: break;
        }
        const long double alpha = StrToFloat(form->Ealpha->Text());
        const long double beta = StrToFloat(form->Ebeta->Text());
        const long double gamma = StrToFloat(form->Egamma->Text());
        photon.SetEulerAngles(alpha, beta, gamma);
        // Read back after the rotation, so the fields show the vector the photon really holds.
        const VqDocPhoton::Complex E[3] = {photon.GetEx(), photon.GetEy(), photon.GetEz()};
        TEdit* fields[3][2] = {{form->Ewxr, form->Ewxi}, {form->Ewyr, form->Ewyi}, {form->Ewzr, form->Ewzi}};
        for (int i = 0; i < 3; ++i) {
            fields[i][0]->SetText(NumberText(E[i].real()));
            fields[i][1]->SetText(NumberText(E[i].imag()));
        }
    } catch (...) {
        // The photon keeps what the steps before the error did; nothing is shown.
    }
}
