/*
 * Asks for an element and a grid of distances and angles, computes the scattering-pattern matrix
 * and puts it in a new host window. Open fills the element list and shows the dialog; Button2Click
 * then does the rest in one pass: read, check, store, compute, send. The grid is stored in the
 * document's VqDocXFH object, the same one the hologram window runs, so it is written only after
 * every check has passed. Errors of type std::logic_error are shown and leave the dialog open.
 */
#include "zorvfluor/MXFHSPattern.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>

#include "physics/vq_atom_name.h"
#include "vq_lib/vq_lib_builder.h"
#include "vq_lib/vq_lib_matrix.h"
#include "vq_lib/vq_lib_pexa.h"
#include "vq_lib/vq_lib_string.h"
#include "zorv2/forms/FormServices.h"
#include "zorvfluor/VqDoc.h"

TFMXFHSPattern* FMXFHSPattern = nullptr;

namespace {

using zorv2forms::Make;
using zorv2forms::MakeLabel;

// Throws the type that Button2Click catches, so a refusal ends the calculation and its text
// reaches the user.
void Refuse(const char* text) { throw std::logic_error(text); }

}  // namespace

void FillElementComboBox(TComboBox* box)
{
    // Clearing first keeps repeated calls from adding the elements twice. Row i holds atomic
    // number i + 1, and Button2Click depends on that order.
    box->Items()->Clear();
    VqAtomName element;
    for (int Z = 1; Z <= 82; ++Z) {
        element.SetAtomicNumber(Z);
        box->Items()->Add(LongToString(Z) + ":" + element.GetName());
    }
}

TFMXFHSPattern::TFMXFHSPattern(TComponent* Owner) : TForm(Owner)
{
    SetName("FMXFHSPattern");
    SetCaption("FMXFHSPattern");
    SetClientWidth(360);
    SetClientHeight(300);

    PageControl1 = Make<TPageControl>(this, this, "PageControl1", 0, 0, 360, 300);
    PageControl1->SetAlign(alClient);
    TabSheet1 = zorv2forms::MakePage(this, PageControl1, "TabSheet1", "Scattering Pattern Matrix");
    TabSheet2 = zorv2forms::MakePage(this, PageControl1, "TabSheet2", "One scattering pattern");
    PageControl2 = Make<TPageControl>(this, TabSheet1, "PageControl2", 4, 4, 344, 210);
    TabSheet3 = zorv2forms::MakePage(this, PageControl2, "TabSheet3", "Parameters");
    TabSheet4 = zorv2forms::MakePage(this, PageControl2, "TabSheet4", "Extra Parameters");

    Label1 = MakeLabel(this, TabSheet3, "Label1", "Atomic number", 8, 12);
    ComboBox2 = Make<TComboBox>(this, TabSheet3, "ComboBox2", 190, 8, 130, 21);
    // This style allows a choice from the list but no typed text, so the row index is enough to
    // identify the element.
    ComboBox2->SetStyle(csDropDownList);
    auto edit = [this](TLabel*& label, TEdit*& e, const char* labelName, const char* editName,
                       const char* caption, const char* text, int top) {
        label = MakeLabel(this, TabSheet3, labelName, caption, 8, top + 4);
        e = Make<TEdit>(this, TabSheet3, editName, 190, top, 130, 21);
        e->SetText(text);
    };
    edit(Label2, Edit1, "Label2", "Edit1", "Minimum distance (\u00c5)", "1.5", 40);
    edit(Label3, Edit2, "Label3", "Edit2", "Maxumum distance(\u00c5)", "15", 70);
    edit(Label4, Edit3, "Label4", "Edit3", "Step for distance", "0.02", 100);
    edit(Label5, Edit4, "Label5", "Edit4", "Division number of cos(theta)", "1024", 130);

    RadioGroup1 = Make<TRadioGroup>(this, TabSheet4, "RadioGroup1", 8, 8, 320, 160);
    RadioGroup1->SetCaption("Radial Correction");
    for (const char* item : {" Correction |a|", "No Correction", "Correction by |F|^2=1",
                             "Correction by 1st Ring=1", "Correcton by |F Gauss|^2=1"})
        RadioGroup1->Items()->Add(item);
    RadioGroup1->SetItemIndex(0);

    Label6 = MakeLabel(this, TabSheet2, "Label6", "Distance(A)", 8, 12);
    Edit5 = Make<TEdit>(this, TabSheet2, "Edit5", 120, 8, 100, 21);
    Edit5->SetText("2.35");
    ComboBox1 = Make<TComboBox>(this, TabSheet2, "ComboBox1", 8, 40, 120, 21);
    ComboBox1->Items()->Add("x-axis (degree)");
    ComboBox1->SetItemIndex(0);
    Edit6 = Make<TEdit>(this, TabSheet2, "Edit6", 140, 40, 80, 21);
    Edit6->SetText("180");
    CheckBox1 = Make<TCheckBox>(this, TabSheet2, "CheckBox1", 8, 72, 200, 17);
    CheckBox1->SetCaption("Remove I0 interfernce");
    CheckBox2 = Make<TCheckBox>(this, TabSheet2, "CheckBox2", 8, 94, 200, 17);
    CheckBox2->SetCaption("Remove I0 Intenity");
    CheckBox2->SetChecked(true);
    CheckBox3 = Make<TCheckBox>(this, TabSheet2, "CheckBox3", 8, 116, 200, 17);
    CheckBox3->SetCaption("Normalized by I0");
    CheckBox3->SetChecked(true);
    Button3 = Make<TButton>(this, TabSheet2, "Button3", 8, 144, 75, 25);
    Button3->SetCaption("Calculate");

    Button2 = Make<TButton>(this, TabSheet1, "Button2", 180, 224, 75, 25);
    Button2->SetCaption("Calculate");
    Button2->OnClick = [this](TObject* s) { Button2Click(s); };
    Button1 = Make<TButton>(this, TabSheet1, "Button1", 264, 224, 75, 25);
    Button1->SetCaption("Cancel");
    Button1->OnClick = [this](TObject* s) { Button1Click(s); };

    zorv2forms::TakeOwnersWindow(this, Owner);
    OnCreate = [this](TObject* s) { FormCreate(s); };
    DoCreate();
}

TFMXFHSPattern::~TFMXFHSPattern()
{
    if (FMXFHSPattern == this) FMXFHSPattern = nullptr;
}

void TFMXFHSPattern::FormCreate(TObject*)
{
    // Hides "Extra Parameters" and "One scattering pattern", which leaves the user with the
    // "Parameters" page. The controls on the hidden pages still exist.
    TabSheet4->SetVisible(false);
    TabSheet2->SetVisible(false);
}

bool TFMXFHSPattern::Open()
{
    try {
        FillElementComboBox(ComboBox2);
        // Index 25 is atomic number 26, iron. The list is refilled at every Open, so an earlier
        // choice is replaced by this one.
        ComboBox2->SetItemIndex(25);
        Show();
    } catch (const std::logic_error& e) {
        ShowExceptionMessage(e);
    }
    return true;
}

void TFMXFHSPattern::Button2Click(TObject*)
{
    try {
        VqDocXFH& xfh = *zorvfluor::GetDoc().GetXFH();
        // Turns the row index back into the atomic number: row 25 gives 26.
        const long double Z = ComboBox2->ItemIndex() + 1;
        // The edits are in ångströms and the calculation in metres, so 1.5 becomes 1.5e-10. The
        // division number has no unit and just loses its fraction: 1024.7 becomes 1024.
        const long double rmin = StrToFloat(Edit1->Text()) * 1e-10L;
        const long double rmax = StrToFloat(Edit2->Text()) * 1e-10L;
        const long double rstep = StrToFloat(Edit3->Text()) * 1e-10L;
        const long double divisions = std::trunc(static_cast<long double>(StrToFloat(Edit4->Text())));
        // Inputs that give no usable matrix are refused before anything is stored or computed.
        if (!(rmin > 0)) Refuse("Minimum distance (\u00c5) should be larger than 0");
        // The conditions are written as negated comparisons because a NaN fails every comparison
        // and is therefore refused as well.
        if (!(rmax >= rmin)) Refuse("Maxumum distance(\u00c5) should not be below Minimum distance (\u00c5)");
        if (!(rstep > 0)) Refuse("Step for distance should be larger than 0");
        if (!(divisions >= 1)) Refuse("Division number of cos(theta) should be 1 or more");
        // Counts the distances with both ends included and rounds to the nearest whole step. The
        // defaults give (15 - 1.5) / 0.02 = 675, plus 1.5 is 676.5, cut to 676. The extra half
        // keeps a quotient just below 675 from losing the last distance.
        const long double count = std::trunc((rmax - rmin) / rstep + 1.5L);
        const long double limit = std::numeric_limits<int32_t>::max();
        // The limits are tested in long double, before the casts below, because converting a value
        // outside the int32_t range is undefined. N divisions count as N + 1 points: the defaults
        // give 676 * 1025 = 692900 elements, far below the limit of 2147483647.
        if (!(divisions < limit && count * (divisions + 1) <= limit))
            Refuse("Step for distance and Division number of cos(theta) give a matrix too large");
        xfh.RMin_m = rmin;
        xfh.RCount = static_cast<int32_t>(count);
        xfh.RStep_m = rstep;
        xfh.CosDivisions = static_cast<int32_t>(divisions);

        LDoubleMatrix M;
        xfh.CalculatePatternMatrix(M, Z);
        VqFloatMatrix image;
        AssignMatrix(image, M);

        VqPexaHost* host = zorvfluor::GetHost();
        const int w = host->NewWindow();
        // The new window is selected first, so that the image and the numbers that follow go to
        // it. The distances are passed on in metres, not in the ångströms of the edits.
        host->SelectWindow(w);
        host->SetImage(&image);
        host->SetNumber("_spattern_rmin", 0, static_cast<double>(rmin));
        host->SetNumber("_spattern_rn", 0, xfh.RCount);
        host->SetNumber("_spattern_rstep", 0, static_cast<double>(rstep));
        host->SetNumber("_spattern_zn", 0, xfh.CosDivisions);
        host->SetNumber("_spattern_ek", 0, static_cast<double>(xfh.PhotonEnergy_eV));
        host->SetString("_spattern_element", 0, "");
        host->Refresh();
        // Reached only after success. After an error the dialog stays open with its entries, ready
        // to be corrected.
        Close();
    } catch (const std::logic_error& e) {
        ShowExceptionMessage(e);
    }
}

void TFMXFHSPattern::Button1Click(TObject*) { Close(); }
