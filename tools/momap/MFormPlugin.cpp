/*
 * Converts an azimuthal map in the host's current window into a k-space image in a new window.
 * Execute stores the host in MomapHost, selects the window and runs the modal form; the OK handler
 * then calls ComputeKSpaceMap, which reads the edit fields, fills the result column by column and
 * finally writes the axis data. Result carries the outcome from the button handlers back to
 * Execute. Refusals travel as std::logic_error to the handler that shows them, and the dialog
 * stays open after a failed OK.
 */
#include "tools/momap/MFormPlugin.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>

#include "tools/momap/Kspacemap.h"
#include "vq_lib/vq_lib_attribute_keys.h"
#include "vq_lib/vq_lib_builder.h"
#include "vq_lib/vq_lib_tool_entry.h"

TFMMomap* FMMomap = nullptr;

namespace {

VqPexaHost* MomapHost = nullptr;   // the host of the latest Execute

// Needs MomapHost to be set. A negative window number is refused before the host is asked, and a
// window that cannot be selected gives the same message, so after a normal return the window is
// the selected one.
void SelectOrRefuse(int window)
{
    if (window < 0 || !MomapHost->SelectWindow(window)) throw std::logic_error("Please select window");
}

template <class T>
T* Make(TFMMomap* form, const char* name, int left, int top, int width, int height)
{
    return MakeToolControl<T>(form, form, name, left, top, width, height);
}

TLabel* MakeLabel(TFMMomap* form, const char* name, const char* caption, int left, int top)
{
    TLabel* l = Make<TLabel>(form, name, left, top, 120, 13);
    l->SetCaption(caption);
    return l;
}

TEdit* MakeEdit(TFMMomap* form, const char* name, const char* text, int top, bool readOnly)
{
    TEdit* e = Make<TEdit>(form, name, 184, top, 121, 21);
    e->SetText(text);
    e->SetReadOnly(readOnly);
    return e;
}

} // namespace

TFMMomap::TFMMomap(TComponent* AOwner) : TForm(AOwner)
{
    SetCaption("正距方位図法から、K空間に貼り付け(ARUPS)");
    SetBorderStyle(bsDialog);
    SetClientWidth(321);
    SetClientHeight(300);
    vcl::SetOwnerWindow(this, dynamic_cast<TWinControl*>(AOwner));

    Memo1 = Make<TMemo>(this, "Memo1", 8, 8, 305, 57);
    Memo1->SetReadOnly(true);
    Memo1->Lines()->Add("角度分解光電子用の機能。");
    Memo1->Lines()->Add("1枚のAzimuthal Equidistant mapから、");
    Memo1->Lines()->Add("K-SPACEのマッピングに変換します。");

    Label4 = MakeLabel(this, "Label4", "Target Image", 16, 80);
    Edit5 = MakeEdit(this, "Edit5", "", 76, true);
    Label3 = MakeLabel(this, "Label3", "Kinetic Energy(eV)", 16, 108);
    Edit3 = MakeEdit(this, "Edit3", "20", 104, false);
    Label6 = MakeLabel(this, "Label6", "波数(Å^-1)", 16, 136);
    Edit4 = MakeEdit(this, "Edit4", "", 132, true);
    Label5 = MakeLabel(this, "Label5", "生成画像 (K SPACE MAPPING IMAGE)", 8, 168);
    Label1 = MakeLabel(this, "Label1", "画像サイズの半径(N)", 16, 192);
    Edit1 = MakeEdit(this, "Edit1", "100", 188, false);
    Label2 = MakeLabel(this, "Label2", "K-Spaceの半径(Å^-1)", 16, 220);
    Edit2 = MakeEdit(this, "Edit2", "2", 216, false);

    ButtonOK = Make<TButton>(this, "ButtonOK", 144, 264, 75, 25);
    ButtonOK->SetCaption("OK");
    ButtonOK->OnClick = [this](TObject* s) { ButtonOKClick(s); };
    BitBtn1 = Make<TBitBtn>(this, "BitBtn1", 232, 264, 75, 25);
    BitBtn1->SetKind(bkCancel);
    BitBtn1->SetCaption("Cancel");
    BitBtn1->OnClick = [this](TObject* s) { BitBtn1Click(s); };

    // Attached after Edit4 exists, because the handler writes to it. The starting text "20" was
    // set earlier, so its wave number comes from FormCreate.
    Edit3->OnChange = [this](TObject* s) { Edit3Change(s); };
    OnCreate = [this](TObject* s) { FormCreate(s); };
    DoCreate();
}

TFMMomap::~TFMMomap()
{
    // Clears the global only when it points to this form, so deleting another instance leaves it
    // intact.
    if (FMMomap == this) FMMomap = nullptr;
}

void TFMMomap::FormCreate(TObject* Sender)
{
    Edit3Change(Sender);
}

void TFMMomap::Edit3Change(TObject*)
{
    // An empty field, as happens while retyping, is not a number to convert; the wave number shown
    // before stays.
    if (Edit3->Text().empty()) return;
    Edit4->SetText(FloatToStr(WaveNumberPerAngstrom(StrToFloat(Edit3->Text()))));
}

bool TFMMomap::Execute(VqPexaHost* host)
{
    // Must come before SelectOrRefuse, which works through this pointer, as do the button handlers
    // later.
    MomapHost = host;
    // Reset for each run, so a dialog closed without OK does not return the outcome of an earlier
    // one.
    Result = false;
    try {
        SelectOrRefuse(host->GetCurrentWindow());
        const char* title = host->GetTitle();
        Edit5->SetText(title ? title : "");
        ShowModal();
    } catch (const std::logic_error& e) {
        ShowExceptionMessage(e);
    }
    return Result;
}

void TFMMomap::ButtonOKClick(TObject*)
{
    try {
        Result = ComputeKSpaceMap();
        // A false result, from a new window that could not be selected, keeps the dialog open for
        // another try.
        if (Result) Close();
    } catch (const std::logic_error& e) {
        Result = false;
        ShowExceptionMessage(e);
    }
}

void TFMMomap::BitBtn1Click(TObject*)
{
    Result = false;
    Close();
}

bool TFMMomap::ComputeKSpaceMap()
{
    const int w0 = MomapHost->GetCurrentWindow();
    SelectOrRefuse(w0);
    const VqFloatMatrix* image = MomapHost->GetImage();
    // A copy, so the source stays unchanged while windows are created and messages are processed
    // below. A null image becomes a default-constructed matrix instead of being dereferenced.
    const VqFloatMatrix S = image ? *image : VqFloatMatrix();
    const int N = StrToInt(Edit1->Text());
    const double kmax = StrToFloat(Edit2->Text());
    const double E = StrToFloat(Edit3->Text());

    // Refused before anything is made: N = 0 or E = 0 would turn 0/0 into a pixel index, and a
    // source that is not square from index 0 would be read beyond its rows or begins.
    if (N < 1) throw std::logic_error("The radius N of the image must be 1 or more");
    // Written as a negation so that NaN is refused along with zero and negative energies.
    if (!(E > 0)) throw std::logic_error("The kinetic energy must be above 0 eV");
    if (S.GetRowSize() < S.GetColSize())
        throw std::logic_error("The source image must have at least as many rows as columns");
    if (S.GetColBegin() != 0 || S.GetRowBegin() != 0)
        throw std::logic_error("The source image must begin at column 0 and row 0");
    // Computed in 64 bits because the 32-bit expression could overflow before the test: N =
    // 1073741823 gives exactly the largest int and passes, one more is refused.
    if (2 * int64_t(N) + 1 > std::numeric_limits<int32_t>::max()) throw std::logic_error("Cannot Get Memory");
    // N pixels on either side of a centre pixel: N = 100 gives a 201 x 201 image.
    const int M = 2 * N + 1;

    const double k = WaveNumberPerAngstrom(E);
    Edit4->SetText(FloatToStr(k));
    VqFloatMatrix R(M, M);
    // The whole matrix is sent after every column, so those not yet computed must already hold 0.
    R.Fill(0);

    const int w1 = MomapHost->NewWindow();
    if (!MomapHost->SelectWindow(w1)) return false;
    for (int i = 0; i < M; ++i) {
        FillKSpaceColumn(R, S, i, N, kmax, k);
        // Sending the partial image each time shows the progress. ProcessMessages then lets other
        // events run, which is why the target window has to be selected again before the next
        // column.
        MomapHost->SetImage(&R);
        MomapHost->Refresh();
        Application->ProcessMessages();
        // The user may have closed the window or selected another meanwhile.
        SelectOrRefuse(w1);
    }

    struct Axis {
        const char *name, *unit, *min, *max;
    };
    // Written after the loop, whose last step left the new window selected. The map is square, so
    // both axes share the range -kmax to kmax.
    for (const Axis& a : {Axis{VqKeyAxisXName, VqKeyAxisXUnit, VqKeyAxisXMin, VqKeyAxisXMax},
                          Axis{VqKeyAxisYName, VqKeyAxisYUnit, VqKeyAxisYMin, VqKeyAxisYMax}}) {
        MomapHost->SetString(a.name, 0, "wave number");
        MomapHost->SetString(a.unit, 0, "Angstrom^{-1}");
        MomapHost->SetNumber(a.min, 0, -kmax);
        MomapHost->SetNumber(a.max, 0, kmax);
    }
    for (int n = 0; n < M; ++n) {
        const double v = KSpaceAxisValue(n, N, kmax);
        MomapHost->SetNumber(VqKeyAxisXListValue, n, v);
        MomapHost->SetNumber(VqKeyAxisYListValue, n, v);
    }
    return true;
}
