/*
 * Turns the fields of a small form into two images for the host: a partial-wave expansion of the
 * emitter's wave about one atom, and the same wave evaluated directly. Button1Click does the whole
 * job in one pass. It checks the input, adds a scattering record to the document to obtain the
 * waves, moves the origin to the atom, expands, and samples both waves on one grid. The document
 * needs a cluster and an emitted wave beforehand. A refusal is thrown as an exception inside
 * RunCommand.
 */
#include "zorv2/forms/MTestSphericalExpansion.h"

#include <cmath>
#include <complex>
#include <stdexcept>

#include "physics/vq_free_electron.h"
#include "physics/vq_integral_sh_series.h"
#include "vq_lib/vq_lib_pexa.h"
#include "zorv2/engine/VqDoc.h"
#include "zorv2/forms/FormServices.h"

TFMTestSphericalExpansion* FMTestSphericalExpansion = nullptr;

namespace {

using zorv2forms::Make;
using zorv2forms::MakeLabel;

constexpr long double kAngstrom = 1e-10L;
constexpr long double kExpansionTolerance = 0.01L;

// The point of grid coordinates (u, v) on the chosen plane; the chosen atom is the origin.
void PlanePoint(int plane, long double u, long double v, long double& x, long double& y, long double& z)
{
    // The plane number is the item index in ComboBox1, so the cases must keep the order in which
    // the constructor adds the items. The axes follow cyclically: on plane 2, (u, v) = (1, 2)
    // becomes (x, y, z) = (2, 0, 1).
    switch (plane) {
    case 1: x = 0, y = u, z = v; break;   // yz-plane
    case 2: x = v, y = 0, z = u; break;   // zx-plane
    default: x = u, y = v, z = 0; break;  // xy-plane
    }
}

// Grid points from first to last in steps of h, both ends included when the range is a whole
// multiple of h.
int GridCount(long double first, long double last, long double h)
{
    // One is added for the starting point and a half for rounding, so a quotient just under a
    // whole number loses no point. From -10 to 10 in steps of 0.1 the sum is 200 + 1.5, which
    // gives 201 points. When h does not divide the range, the last point may lie up to half a step
    // beyond the end.
    return static_cast<int>(std::floor((last - first) / h + 1.5L));
}

void SendImage(const VqFloatMatrix& m, const char* title)
{
    VqPexaHost* host = GetHost();
    // A new window for every image keeps the results of earlier runs on screen. It is selected
    // first because the image and title calls name no window.
    const int window = host->NewWindow();
    host->SelectWindow(window);
    host->SetImage(&m);
    host->SetTitle(title);
    host->Refresh();
}

}  // namespace

TFMTestSphericalExpansion::TFMTestSphericalExpansion(TComponent* Owner) : TForm(Owner)
{
    SetName("FMTestSphericalExpansion");
    SetCaption("FMTestSphericalExpansion");
    SetPosition(poMainFormCenter);
    Font()->SetName("Tahoma");
    SetClientWidth(321);
    SetClientHeight(286);

    Memo1 = Make<TMemo>(this, this, "Memo1", 0, 0, 321, 49);
    Memo1->SetAlign(alTop);
    Memo1->Lines()->Clear();
    Memo1->Lines()->Add("Please execute this test program after ");
    Memo1->Lines()->Add("\"Crystal structrure Dialog\" and \"Emitted wave Dialog\" are ");
    Memo1->Lines()->Add("setted.");

    Label5 = MakeLabel(this, this, "Label5", "Image window size (unit: Angstrom)", 8, 56);
    auto edit = [this](const char* labelName, const char* caption, const char* name, const char* text,
                       int left, int top, TLabel*& label) {
        label = MakeLabel(this, this, labelName, caption, left, top + 3);
        TEdit* e = Make<TEdit>(this, this, name, left + 96, top, 56, 21);
        e->SetText(text);
        return e;
    };
    Edit1 = edit("Label1", "Image Xmin", "Edit1", "-10", 8, 74, Label1);
    Edit3 = edit("Label3", "Image Xmax", "Edit3", "10", 164, 74, Label3);
    Edit2 = edit("Label2", "Image Ymin", "Edit2", "-10", 8, 100, Label2);
    Edit4 = edit("Label4", "Image Ymax", "Edit4", "10", 164, 100, Label4);
    Edit5 = edit("Label6", "Resolution", "Edit5", "0.1", 8, 128, Label6);
    Edit6 = edit("Label7", "Angular momentum l", "Edit6", "10", 164, 128, Label7);
    Edit7 = edit("Label10", "Index of Structure", "Edit7", "0", 8, 156, Label10);
    Edit8 = edit("Label8", "Index of Atom (>=1)", "Edit8", "1", 164, 156, Label8);
    Edit9 = edit("Label9", "Index of Emitted wave", "Edit9", "0", 8, 184, Label9);

    ComboBox1 = Make<TComboBox>(this, this, "ComboBox1", 8, 218, 145, 21);
    ComboBox1->SetStyle(csDropDownList);
    ComboBox1->Items()->Add("xy-plane");
    ComboBox1->Items()->Add("yz-plane");
    ComboBox1->Items()->Add("zx-plane");
    // No plane is preselected, so Button1Click refuses to run until the user has chosen one.
    ComboBox1->SetItemIndex(-1);

    Button1 = Make<TButton>(this, this, "Button1", 164, 250, 149, 25);
    Button1->SetCaption("Spherical Expansion");
    Button1->OnClick = [this](TObject* s) { Button1Click(s); };

    zorv2forms::TakeOwnersWindow(this, Owner);
    DoCreate();
}

TFMTestSphericalExpansion::~TFMTestSphericalExpansion()
{
    // The global is cleared only when it points to this instance, so destroying another instance
    // leaves it intact.
    if (FMTestSphericalExpansion == this) FMTestSphericalExpansion = nullptr;
}

bool TFMTestSphericalExpansion::Open()
{
    Show();
    BringToFront();
    return true;
}

void TFMTestSphericalExpansion::Button1Click(TObject*)
{
    zorv2forms::RunCommand([this] {
        // The fields are in angstroms and the calculation is in metres: 10 becomes 1e-9.
        const long double umin = StrToFloat(Edit1->Text()) * kAngstrom;
        const long double vmin = StrToFloat(Edit2->Text()) * kAngstrom;
        const long double umax = StrToFloat(Edit3->Text()) * kAngstrom;
        const long double vmax = StrToFloat(Edit4->Text()) * kAngstrom;
        const long double h = StrToFloat(Edit5->Text()) * kAngstrom;
        const int lcount = StrToInt(Edit6->Text());
        const int structure = StrToInt(Edit7->Text());
        const int atom = StrToInt(Edit8->Text());
        const int waveIndex = StrToInt(Edit9->Text());
        const int plane = ComboBox1->ItemIndex();
        if (plane < 0) throw std::logic_error("Slice plane is not selected");

        // Refused before any work: indices outside their lists and an empty grid.
        VqDoc* doc = GetDoc();
        VqDocCluster& clusters = *doc->GetCluster();
        const VqDocFinalState& waves = *doc->GetFinalState();
        // The sign is tested before the cast, because a negative index would turn into a huge
        // unsigned one. The atom check below indexes clusters with this value and relies on the
        // test.
        if (structure < 0 || static_cast<size_t>(structure) >= clusters.size())
            throw std::logic_error("Index of Structure is out of range");
        if (waves.empty()) throw std::logic_error("Emitted wave is not defined");
        if (waveIndex < 0 || static_cast<size_t>(waveIndex) >= waves.size())
            throw std::logic_error("Index of Emitted wave is out of range");
        // Entry 0 is the emitter itself, so the neighbouring atoms start at 1.
        if (atom < 1 || static_cast<size_t>(atom) >= clusters[static_cast<size_t>(structure)].size())
            throw std::logic_error("Index of Atom is out of range");
        // Written as a negation so that a NaN is refused along with zero and negative steps.
        // GridCount divides by h.
        if (!(h > 0)) throw std::logic_error("Resolution should be positive");
        const int nx = GridCount(umin, umax, h);
        const int ny = GridCount(vmin, vmax, h);
        if (nx < 1 || ny < 1) throw std::logic_error("Image window has no point");

        // The record stays in the document after a good run; a failed run takes it out again.
        std::vector<VqScatteringData>& list = doc->GetScattering()->ListScatteringData;
        list.emplace_back();
        const size_t added = list.size();
        struct Undo {
            std::vector<VqScatteringData>& list;
            size_t added;
            bool done = false;
            ~Undo()
            {
                // The destructor runs on every way out of the lambda, exceptions included. The
                // size comparison keeps it from removing a different record if the list has
                // changed length meanwhile.
                if (!done && list.size() == added) list.pop_back();
            }
        } undo{list, added};
        // Taken after emplace_back, which may move the records. Another insertion into the list
        // could leave this reference dangling.
        VqScatteringData& R = list.back();
        R.SetStructure(clusters, structure);
        R.SetEmittedWave(waves, waveIndex);

        const long double Ek = R.ListScatterer.GetKineticEnergy();
        const long double lambda = R.ListScatterer.GetMeanFreePath();
        // P gets just two waves, the emitter at 0 and the chosen atom at 1. That is why
        // GetOthersRelativeTo is called with 1 whatever the atom's index in the cluster.
        VqVectorFreeElectron P;
        P.waves.push_back(R.ListScatterer.waves.at(0));
        P.waves.push_back(R.ListScatterer.waves.at(static_cast<size_t>(atom)));
        P.SetKineticEnergy(Ek);
        P.SetMeanFreePath(lambda);
        // The emitter's wave seen from the atom.
        VqVectorFreeElectron S;
        P.GetOthersRelativeTo(S, 1);
        S.SetKineticEnergy(Ek);
        S.SetMeanFreePath(lambda);

        VqIntegralShSeries series;
        series.SetEps(kExpansionTolerance);
        series.SetLCount(lcount);
        VqWaveVectorFreeElectron source;
        source.SetVectorFreeElectron(&S);
        VqFreeElectron E;
        series.ExpandToFreeElectron(E, source);

        VqFloatMatrix partial(nx, ny);
        partial.Clear();
        long double x, y, z;
        for (int j = 0; j < ny; ++j)
            for (int i = 0; i < nx; ++i) {
                // Column i follows u and row j follows v, measured from the atom. With umin at -10
                // angstroms and steps of 0.1, column 100 passes through the atom.
                PlanePoint(plane, umin + i * h, vmin + j * h, x, y, z);
                partial.At(i, j) = static_cast<float>(E.Value(x, y, z).real());
            }
        SendImage(partial, "Partial wave function");

        VqFloatMatrix exact(nx, ny);
        exact.Clear();
        for (int j = 0; j < ny; ++j)
            for (int i = 0; i < nx; ++i) {
                // The same grid points as for the expansion, so the two images can be compared
                // pixel by pixel.
                PlanePoint(plane, umin + i * h, vmin + j * h, x, y, z);
                exact.At(i, j) = static_cast<float>(S.ValueAtPoint(x, y, z).real());
            }
        SendImage(exact, "Source wave function");
        // Set last, so a failure in either image still takes the record out.
        undo.done = true;
    });
}
