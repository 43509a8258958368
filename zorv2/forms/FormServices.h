// Small services shared by the Zorv2 forms: the owner window, the catch of the system's own
// exception type around a command, the fonts and the number texts of the forms.
#pragma once

#include <initializer_list>
#include <stdexcept>
#include <string>

#include "physics/vq_atom_cluster.h"
#include "platform/vcl/vcl.h"
#include "vq_lib/vq_lib_builder.h"
#include "vq_lib/vq_lib_tool_entry.h"

namespace zorv2forms {

// The class library's character-set number of Shift_JIS.
constexpr int kShiftJisCharset = 128;
constexpr const char* kGothicP = "ＭＳ Ｐゴシック";

// The owner's window becomes the form's owner window (when the owner is a windowed control),
// so the form stays above it.
void TakeOwnersWindow(TForm* form, TComponent* owner);

void SetControlFont(TControl* control, const char* name, int height, int charset = 1);

// Runs one command; a std::logic_error, or a text that the plotting library or the free-electron
// evaluations throw bare, is shown with ShowExceptionMessage and ends it. Errors of the class
// library itself go on to its own report.
template <class F>
void RunCommand(F&& command)
{
    try {
        command();
    } catch (const std::logic_error& e) {
        ShowExceptionMessage(e);
    } catch (const char* text) {
        ShowExceptionMessage(std::logic_error(text));
    }
}

// The value rounded to double precision in the class library's general format, 15 digits.
inline String NumberText(long double value)
{
    return FloatToStr(static_cast<double>(value));
}

// Controls made in code the way the forms lay them out.
template <class T>
T* Make(TComponent* owner, TWinControl* parent, const char* name, int left, int top, int width, int height)
{
    return MakeToolControl<T>(owner, parent, name, left, top, width, height);
}

TLabel* MakeLabel(TComponent* owner, TWinControl* parent, const char* name, const String& caption, int left,
                  int top);
TTabSheet* MakePage(TComponent* owner, TPageControl* pages, const char* name, const String& caption);
TMenuItem* MakeMenuItem(TComponent* owner, const char* name, const String& caption, TNotifyEvent onClick = {});

struct Bounds {
    int left, top, width, height;
};
// A radio group with its items, item index selected.
TRadioGroup* MakeRadioGroup(TComponent* owner, TWinControl* parent, const char* name, const String& caption,
                            std::initializer_list<const char*> items, int index, Bounds b);

// Lists the clusters as "Cluster i,N=n" and selects the first.
void FillClusterList(TListBox* list, const VqDocCluster& clusters);

// Draws the cluster into the picture at the picture's own size, turned by the Euler angles 2 *
// azimuth and 2 * polar degrees (the track bar positions) and third degrees: every atom a disc
// coloured by the rank of its name, the emitter (atom 0) red, atoms of larger turned y painted
// over those of smaller y.
void DrawClusterPicture(TImage* image, const VqAtomCluster& cluster, int azimuth, int polar, long double third);

}  // namespace zorv2forms

namespace zorv2forms {

// One outside-program run at a time for the scattering and hologram forms together: the wait
// processes messages, and a second run would rewrite or delete the files the first one uses.
class OutsideProgramRun {
public:
    // Throws std::logic_error when a run is going on.
    OutsideProgramRun();
    ~OutsideProgramRun();
    OutsideProgramRun(const OutsideProgramRun&) = delete;
    OutsideProgramRun& operator=(const OutsideProgramRun&) = delete;
    static bool Running();
};

}  // namespace zorv2forms
