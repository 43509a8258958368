/*
 * Holds helpers that the forms build on: setters and factories for controls, a program-wide flag
 * for outside runs, and the filling of the cluster list and picture. The factories give each new
 * control to an owner component, so callers can keep plain pointers. An OutsideProgramRun object
 * holds the flag for its lifetime, and making a second one meanwhile throws. DrawClusterPicture
 * turns the atoms, sorts them by depth and then paints them in that order into the image's bitmap.
 */
#include "zorv2/forms/FormServices.h"

#include <map>
#include <string>

#include "vq_lib/vq_lib_matrix.h"
#include "vq_lib/vq_lib_string.h"

namespace zorv2forms {

void TakeOwnersWindow(TForm* form, TComponent* owner)
{
    // For a null owner or one that is not a windowed control the cast gives null, and the form's
    // owner window is left as it was.
    if (auto* window = dynamic_cast<TWinControl*>(owner)) vcl::SetOwnerWindow(form, window);
}

void SetControlFont(TControl* control, const char* name, int height, int charset)
{
    control->Font()->SetName(name);
    control->Font()->SetHeight(height);
    control->Font()->SetCharset(charset);
}

TLabel* MakeLabel(TComponent* owner, TWinControl* parent, const char* name, const String& caption, int left,
                  int top)
{
    TLabel* l = new TLabel(owner);
    l->SetName(name);
    l->SetParent(parent);
    l->SetCaption(caption);
    l->SetLeft(left);
    l->SetTop(top);
    return l;
}

TTabSheet* MakePage(TComponent* owner, TPageControl* pages, const char* name, const String& caption)
{
    TTabSheet* page = new TTabSheet(owner);
    page->SetName(name);
    page->SetPageControl(pages);
    page->SetCaption(caption);
    return page;
}

TMenuItem* MakeMenuItem(TComponent* owner, const char* name, const String& caption, TNotifyEvent onClick)
{
    TMenuItem* item = new TMenuItem(owner);
    item->SetName(name);
    item->SetCaption(caption);
    item->OnClick = std::move(onClick);
    return item;
}

}  // namespace zorv2forms

namespace zorv2forms {

namespace {
// Read and written without a lock, so OutsideProgramRun objects belong on one thread.
bool OutsideRunning = false;
}

OutsideProgramRun::OutsideProgramRun()
{
    // No destructor runs for an object whose constructor throws, so a refused second run leaves
    // the flag set for the first.
    if (OutsideRunning) throw std::logic_error("The calculation program is already running");
    OutsideRunning = true;
}

OutsideProgramRun::~OutsideProgramRun()
{
    OutsideRunning = false;
}

bool OutsideProgramRun::Running()
{
    return OutsideRunning;
}

TRadioGroup* MakeRadioGroup(TComponent* owner, TWinControl* parent, const char* name, const String& caption,
                            std::initializer_list<const char*> items, int index, Bounds b)
{
    TRadioGroup* g = Make<TRadioGroup>(owner, parent, name, b.left, b.top, b.width, b.height);
    g->SetCaption(caption);
    for (const char* item : items) g->Items()->Add(item);
    g->Rebuild();
    // Set after the items are added, since an index can select only an item that exists.
    g->SetItemIndex(index);
    return g;
}

}  // namespace zorv2forms

namespace zorv2forms {

void FillClusterList(TListBox* list, const VqDocCluster& clusters)
{
    // An item's place in the list is its cluster's index, which DrawSelected relies on, so the
    // list must not be sorted or filtered. A first cluster of 20 atoms, emitter included, reads
    // "Cluster 0,N=20".
    list->Clear();
    for (size_t i = 0; i < clusters.size(); ++i)
        list->Items()->Add("Cluster " + LongToString(static_cast<int32_t>(i)) + ",N=" +
                           LongToString(static_cast<int32_t>(clusters[i].size())));
    if (list->Count() > 0) list->SetItemIndex(0);
}

namespace {

// One atom to draw: its turned position (metres) and colour.
struct ClusterAtomDisc {
    LDoubleMatrix position;
    TColor color = 0x00FFFF;
};

// Colours by the rank of the atom's name in byte-wise order; ranks from 7 on are grey.
constexpr TColor kNameColors[] = {0xFFFF00, 0x00FFFF, 0x000080, 0xFF0000, 0xC0C0C0, 0x000080, 0xFF00FF};
constexpr TColor kManyNamesColor = 0x808080;
// TColor keeps red in the lowest byte, so this is pure red and 0xFF0000 is blue.
constexpr TColor kEmitterColor = 0x0000FF;

}  // namespace

void DrawClusterPicture(TImage* image, const VqAtomCluster& cluster, int azimuth, int polar, long double third)
{
    const long double toRad = 3.14159265358979323846L * (1.0L / 180.0L);
    // Azimuth 45 and polar 15 thus turn by 90 and 30 degrees.
    const LDoubleMatrix R = EulerRotationMatrix(2.0L * azimuth * toRad, 2.0L * polar * toRad, third * toRad);

    // Sorted by turned y, smallest first. A multimap keeps atoms of equal y in order of insertion,
    // so the emitter, entered first, is painted under others at its depth.
    std::multimap<long double, ClusterAtomDisc> depth;
    if (!cluster.empty()) {
        ClusterAtomDisc emitter;
        emitter.position = R * cluster[0].position;
        emitter.color = kEmitterColor;
        depth.emplace(emitter.position.Y(), emitter);
    }
    std::map<std::string, long> names;
    // Collects the distinct names; the next loop numbers them in map order, so Cu, O and Fe get
    // the ranks Cu 0, Fe 1, O 2. The emitter's name takes no rank unless another atom bears it.
    for (size_t i = 1; i < cluster.size(); ++i) names.emplace(cluster[i].name, 0);
    long rank = 0;
    for (auto& entry : names) entry.second = rank++;
    for (size_t i = 1; i < cluster.size(); ++i) {
        ClusterAtomDisc at;
        at.position = R * cluster[i].position;
        const long r = names[cluster[i].name];
        at.color = r < 7 ? kNameColors[r] : kManyNamesColor;
        depth.emplace(at.position.Y(), at);
    }

    const int W = image->Width(), H = image->Height();
    // Sized anew on every draw, so the picture follows the image when the form is resized; the
    // white rectangle then covers the previous drawing.
    image->Picture()->Bitmap()->SetSize(W, H);
    TCanvas* canvas = image->Canvas();
    canvas->Brush()->SetStyle(bsSolid);
    canvas->Brush()->SetColor(clWhite);
    canvas->Rectangle(0, 0, W, H);
    canvas->Pen()->SetColor(clBlack);
    const int r = 5;
    // Metres to pixels, at 10 pixels for 1e-10 m: an atom at x = 2e-10 is drawn 20 pixels right of
    // the centre. The scale does not adapt to the cluster's size.
    const long double cx = W * 0.5L, cy = H * 0.5L, scale = 1e10L * 10.0L;
    for (const auto& [key, at] : depth) {
        const long double px = cx + at.position.X() * scale;
        // Measured upward, while canvas rows count downward, hence H - qy below. With H 300 and z
        // 3e-10, qy is 180 and the disc's centre lies at row 120.
        const long double qy = cy + at.position.Z() * scale;
        canvas->Brush()->SetColor(at.color);
        canvas->Ellipse(static_cast<int>(px - r), static_cast<int>(H - qy - r), static_cast<int>(px + r),
                        static_cast<int>(H - qy + r));
    }
}

}  // namespace zorv2forms
