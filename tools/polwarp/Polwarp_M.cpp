/*
 * Converts a theta-phi scan in the host's current window into an azimuthal map in a new window.
 * Execute stores the host for the handlers, selects the window and runs the modal form. Button1
 * can take the rotation centre from a selected region; Button3 reads the three numbers, computes
 * the map and sends it, and Result tells Execute whether that succeeded.
 */
#include "tools/polwarp/Polwarp_M.h"

#include <stdexcept>

#include "tools/polwarp/Polwarpmap.h"
#include "vq_lib/vq_lib_builder.h"
#include "vq_lib/vq_lib_tool_entry.h"

TFMPolwarp* FMPolwarp = nullptr;

namespace {
VqPexaHost* PolwarpHost = nullptr;   // the host of the latest Execute
}

TFMPolwarp::TFMPolwarp(TComponent* AOwner) : TForm(AOwner)
{
    SetCaption("Theta-Phi scan data to AZ map");
    SetBorderStyle(bsSizeToolWin);
    SetBorderIcons(biSystemMenu);
    SetPosition(poMainFormCenter);
    SetClientWidth(297);
    SetClientHeight(236);

    Memo1 = MakeToolControl<TMemo>(this, this, "Memo1", 8, 8, 281, 73);
    Memo1->SetReadOnly(true);
    Memo1->Lines()->Add("Source image format:");
    Memo1->Lines()->Add("Theta: Horizonatal, Phi: vertical.");
    Memo1->Lines()->Add("The Rotation center can be input by ");
    Memo1->Lines()->Add("using Focused region position.");

    // Takes the member pointers by reference so that it can assign them. The label sits 4 pixels
    // below the top of its edit field to line up with the text.
    auto labelled = [this](TLabel*& l, TEdit*& e, const char* labelName, const char* caption, const char* editName,
                           const char* text, int top) {
        l = MakeToolControl<TLabel>(this, this, labelName, 8, top + 4, 150, 13);
        l->SetCaption(caption);
        e = MakeToolControl<TEdit>(this, this, editName, 160, top, 73, 21);
        e->SetText(text);
    };
    labelled(Label1, Edit1, "Label1", "Rotation Center", "Edit1", "100", 92);
    Button1 = MakeToolControl<TButton>(this, this, "Button1", 136, 120, 153, 25);
    Button1->SetCaption("Use Focused Region");
    Button1->OnClick = [this](TObject* s) { Button1Click(s); };
    labelled(Label2, Edit2, "Label2", "Angle per dot (Horizontal)", "Edit2", "1", 152);
    labelled(Label3, Edit3, "Label3", "Angle per dot(Vertical)", "Edit3", "1", 176);

    Button3 = MakeToolControl<TButton>(this, this, "Button3", 128, 206, 75, 25);
    Button3->SetCaption("OK");
    Button3->OnClick = [this](TObject* s) { Button3Click(s); };
    Button2 = MakeToolControl<TButton>(this, this, "Button2", 212, 206, 75, 25);
    Button2->SetCaption("Cancel");
    Button2->OnClick = [this](TObject* s) { Button2Click(s); };
}

TFMPolwarp::~TFMPolwarp()
{
    if (FMPolwarp == this) FMPolwarp = nullptr;
}

bool TFMPolwarp::Execute(VqPexaHost* host)
{
    Result = false;
    try {
        // Set before the dialog opens because both Button1Click and Button3Click use it.
        PolwarpHost = host;
        const int w = host->GetCurrentWindow();
        if (w < 0) throw std::logic_error("Please select window");
        host->SelectWindow(w);
        ShowModal();
    } catch (...) {
        // Every exception type that gets this far is reported here and ends the run as false, so
        // none reaches the caller.
        ShowToolException();
        return false;
    }
    return Result;
}

void TFMPolwarp::Button1Click(TObject*)
{
    const int object = PolwarpHost->GetSelectedObject();
    if (object < 0) {
        MessageDlg("Please select region", mtWarning, mbOK);
        return;
    }
    PolwarpHost->SelectRegion(object);
    float x = 0, y = 0;
    // Both coordinates are fetched, but only x is used: theta runs horizontally, so the centre is
    // a column position.
    PolwarpHost->GetRegionPosition(&x, &y);
    Edit1->SetText(FloatToStr(x));
}

void TFMPolwarp::Button3Click(TObject*)
{
    // Errors go to the framework's report and the dialog stays open; nothing reaches the host
    // before the map is complete.
    const long double centre = StrToFloat(Edit1->Text());
    const long double angleH = StrToFloat(Edit2->Text());
    const long double angleV = StrToFloat(Edit3->Text());
    PolwarpHost->SelectWindow(PolwarpHost->GetCurrentWindow());
    const VqFloatMatrix* image = PolwarpHost->GetImage();
    // A null image becomes a default-constructed matrix, so the map function still receives a
    // valid reference.
    const VqFloatMatrix source = image ? *image : VqFloatMatrix();
    // The centre is the column of theta 0 and is counted in pixels. With centre 100 and a
    // horizontal step of 1, theta 30 reads column 130 at its own phi and column 70 at phi + 180,
    // and the two are averaged where both lie inside the source. A step of 0 gives positions that
    // are not finite, which are skipped, so the map stays 0.
    const VqFloatMatrix map = ThetaPhiToAzimuthalMap(source, centre, angleH, angleV);
    const int w = PolwarpHost->NewWindow();
    PolwarpHost->SelectWindow(w);
    PolwarpHost->SetImage(&map);
    PolwarpHost->Refresh();
    // Reached only after the map has been sent; an exception earlier leaves Result false from the
    // start of Execute.
    Result = true;
    Close();
}

void TFMPolwarp::Button2Click(TObject*)
{
    Result = false;
    Close();
}
