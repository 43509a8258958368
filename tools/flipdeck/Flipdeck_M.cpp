/*
 * Shows host pictures in one image control, driven by two timers that are not meant to run
 * together. Execute has to come first: it stores the host, copies its window list and fills the
 * combo boxes, whose item numbers then serve as indexes into that copy. Each tick turns a chosen
 * item into a window, selects that window in the host, fetches its bitmap and passes it to
 * ShowPicture. The ticks therefore change the host's current selection. Host, list and positions
 * are kept at file level, so they outlast a single run and are shared by all instances of the
 * form.
 */
#include "tools/flipdeck/Flipdeck_M.h"

#include <vector>

#include "vq_lib/Setcaptionstocombobox.h"
#include "vq_lib/vq_lib_tool_entry.h"

TFMFlipdeck* FMFlipdeck = nullptr;

namespace {

VqPexaHost* FlipdeckHost = nullptr;   // the host of the latest Execute
VqLongMatrix WindowList;              // the host's windows when Execute ran; item i = entry i
std::vector<TComboBox*> ComboList;    // ComboBox1 … ComboBox4, the order of the cycle
int CyclePosition = 0;                // the combo box the next Timer1 tick looks at first
int MirrorPhase = 0;                  // 0: the next Timer2 tick shows the plain picture

// Sizes the control to the bitmap so that it is shown at full size and the scroll box can scroll
// over it. Timer2Timer passes a local bitmap, so the image must hold its own content after Assign
// and not the pointer.
void ShowPicture(TImage* image, const TBitmap* picture)
{
    image->SetWidth(picture->Width());
    image->SetHeight(picture->Height());
    image->Picture()->Bitmap()->Assign(picture);
}

} // namespace

TFMFlipdeck::TFMFlipdeck(TComponent* AOwner) : TForm(AOwner)
{
    SetCaption("Switch images");
    SetBorderIcons(0);
    SetFormStyle(fsStayOnTop);
    SetClientWidth(353);
    SetClientHeight(480);

    PageControl1 = MakeToolControl<TPageControl>(this, this, "PageControl1", 0, 0, 353, 213);
    PageControl1->SetAlign(alTop);
    TabSheet1 = MakeToolControl<TTabSheet>(this, PageControl1, "TabSheet1", 0, 0, 345, 185);
    TabSheet1->SetCaption("Switch Images");
    Panel1 = MakeToolControl<TPanel>(this, TabSheet1, "Panel1", 0, 0, 345, 20);
    Panel1->SetCaption("Images");
    // On screen in the order 1, 4, 3, 2; the cycle goes 1, 2, 3, 4.
    ComboBox1 = MakeToolControl<TComboBox>(this, TabSheet1, "ComboBox1", 8, 26, 329, 21);
    ComboBox4 = MakeToolControl<TComboBox>(this, TabSheet1, "ComboBox4", 8, 50, 329, 21);
    ComboBox3 = MakeToolControl<TComboBox>(this, TabSheet1, "ComboBox3", 8, 74, 329, 21);
    ComboBox2 = MakeToolControl<TComboBox>(this, TabSheet1, "ComboBox2", 8, 98, 329, 21);
    Label1 = MakeToolControl<TLabel>(this, TabSheet1, "Label1", 8, 128, 130, 13);
    Label1->SetCaption("Swtiching speed (ms)");
    Edit1 = MakeToolControl<TEdit>(this, TabSheet1, "Edit1", 144, 124, 57, 21);
    Edit1->SetText("500");
    Button1 = MakeToolControl<TButton>(this, TabSheet1, "Button1", 144, 152, 97, 25);
    Button1->SetCaption("Switch image");
    Button3 = MakeToolControl<TButton>(this, TabSheet1, "Button3", 246, 152, 45, 25);
    Button3->SetCaption("Stop");
    Button2 = MakeToolControl<TButton>(this, TabSheet1, "Button2", 296, 152, 45, 25);
    Button2->SetCaption("Close");

    TabSheet2 = MakeToolControl<TTabSheet>(this, PageControl1, "TabSheet2", 0, 0, 345, 185);
    TabSheet2->SetCaption("Switch Vertical");
    Panel3 = MakeToolControl<TPanel>(this, TabSheet2, "Panel3", 0, 0, 345, 20);
    Panel3->SetCaption("Image");
    ComboBoxV = MakeToolControl<TComboBox>(this, TabSheet2, "ComboBoxV", 8, 26, 329, 21);
    RadioGroup1 = MakeToolControl<TRadioGroup>(this, TabSheet2, "RadioGroup1", 8, 54, 329, 44);
    RadioGroup1->SetCaption("Direction");
    for (const char* item : {"Vertical", "Horizontal", "Both"}) RadioGroup1->Items()->Add(item);
    RadioGroup1->SetColumns(3);
    // The item order matters: Timer2Timer reads index 0 as vertical, 1 as horizontal and 2 as
    // both.
    RadioGroup1->SetItemIndex(0);
    Label2 = MakeToolControl<TLabel>(this, TabSheet2, "Label2", 8, 128, 130, 13);
    Label2->SetCaption("Swtiching speed (ms)");
    Edit2 = MakeToolControl<TEdit>(this, TabSheet2, "Edit2", 144, 124, 57, 21);
    Edit2->SetText("500");
    Button4 = MakeToolControl<TButton>(this, TabSheet2, "Button4", 144, 152, 97, 25);
    Button4->SetCaption("Switch image");
    Button5 = MakeToolControl<TButton>(this, TabSheet2, "Button5", 246, 152, 45, 25);
    Button5->SetCaption("Stop");
    Button6 = MakeToolControl<TButton>(this, TabSheet2, "Button6", 296, 152, 45, 25);
    Button6->SetCaption("Close");
    // A drop-down list accepts no typed text, so a box's state is fully given by its item index,
    // which the ticks rely on.
    for (TComboBox* box : {ComboBox1, ComboBox2, ComboBox3, ComboBox4, ComboBoxV}) box->SetStyle(csDropDownList);
    PageControl1->SetActivePage(TabSheet1);

    ScrollBox1 = MakeToolControl<TScrollBox>(this, this, "ScrollBox1", 0, 213, 353, 267);
    ScrollBox1->SetAlign(alClient);
    Image1 = MakeToolControl<TImage>(this, ScrollBox1, "Image1", 0, 0, 105, 105);

    Timer1 = new TTimer(this);
    Timer1->SetName("Timer1");
    // Both timers stay off until a start button is clicked; the interval set here is replaced by
    // the edit field's number at that point.
    Timer1->SetEnabled(false);
    Timer1->SetInterval(500);
    Timer2 = new TTimer(this);
    Timer2->SetName("Timer2");
    Timer2->SetEnabled(false);
    Timer2->SetInterval(500);

    Button1->OnClick = [this](TObject* s) { Button1Click(s); };
    Button2->OnClick = [this](TObject* s) { Button2Click(s); };
    Button3->OnClick = [this](TObject* s) { Button3Click(s); };
    Button4->OnClick = [this](TObject* s) { Button4Click(s); };
    Button5->OnClick = [this](TObject* s) { Button5Click(s); };
    Button6->OnClick = [this](TObject* s) { Button6Click(s); };
    Timer1->OnTimer = [this](TObject* s) { Timer1Timer(s); };
    Timer2->OnTimer = [this](TObject* s) { Timer2Timer(s); };
}

TFMFlipdeck::~TFMFlipdeck()
{
    // The global is reset only when it refers to this form, so deleting another instance leaves it
    // valid.
    if (FMFlipdeck == this) FMFlipdeck = nullptr;
    // The boxes are owned by the form and go with it; an empty list makes Timer1Timer return at
    // once.
    ComboList.clear();
}

bool TFMFlipdeck::Execute(VqPexaHost* host)
{
    try {
        FlipdeckHost = host;
        const VqLongMatrix* windows = host->GetWindowList();
        // A missing list counts as an empty one. The copy keeps item numbers and windows matched
        // even if the host's own list changes later.
        WindowList = windows ? *windows : VqLongMatrix();
        ComboList = {ComboBox1, ComboBox2, ComboBox3, ComboBox4};
        // The switcher's build leaves the last window of the list selected in the host.
        for (TComboBox* box : {ComboBox1, ComboBox2, ComboBox3, ComboBox4, ComboBoxV})
            SetCaptionsToComboBox(box, WindowList, host, false);
        Show();
    } catch (...) {
        // Errors are reported here and do not travel on into the host; the result is false either
        // way.
        ShowToolException();
    }
    return false;
}

void TFMFlipdeck::Button1Click(TObject*)
{
    // The number is converted before either timer is touched, so text that is not an integer
    // raises an error and leaves the running state as it was.
    Timer1->SetInterval(StrToInt(Edit1->Text()));
    Timer1->SetEnabled(true);
    Timer2->SetEnabled(false);
}

void TFMFlipdeck::Button4Click(TObject*)
{
    Timer2->SetInterval(StrToInt(Edit2->Text()));
    Timer1->SetEnabled(false);
    Timer2->SetEnabled(true);
}

// Stopping keeps the cycle position and the picture, so a later start goes on with the next box.
void TFMFlipdeck::Button3Click(TObject*) { Timer1->SetEnabled(false); }

void TFMFlipdeck::Button5Click(TObject*) { Timer2->SetEnabled(false); }

void TFMFlipdeck::Button2Click(TObject*)
{
    // Closing a form normally just hides it, so a timer left running would go on switching the
    // host's window.
    Timer1->SetEnabled(false);
    Timer2->SetEnabled(false);
    Close();
}

void TFMFlipdeck::Button6Click(TObject* Sender) { Button2Click(Sender); }

// Shows the next chosen window of the cycle. With boxes 1 and 3 set and the others empty, the
// first tick shows box 1 and leaves the position at 1; the second skips box 2, shows box 3 and
// leaves it at 3; the third skips box 4 and returns to box 1.
void TFMFlipdeck::Timer1Timer(TObject*)
{
    try {
        const int count = static_cast<int>(ComboList.size());
        if (count == 0) return;
        if (CyclePosition >= count) CyclePosition = 0;
        // At most one round: every box looked at moves the cycle on, the one shown included. A
        // chosen window that cannot be selected any more is passed over like an empty box.
        for (int looked = 0; looked < count; ++looked) {
            TComboBox* box = ComboList[CyclePosition];
            // The position moves on before anything can fail, so a box whose window raises an
            // error is not the first one tried at the next tick.
            CyclePosition = (CyclePosition + 1) % count;
            const int item = box->ItemIndex();
            if (item < 0) continue;
            if (!FlipdeckHost->SelectWindow(WindowList.VectorAt(item))) continue;
            // A selected window without a bitmap still uses up the tick, and the previous picture
            // stays.
            if (const TBitmap* picture = FlipdeckHost->GetBitmap()) ShowPicture(Image1, picture);
            return;
        }
    } catch (...) {
        // a failed tick shows nothing; the next one tries again
    }
}

// Alternates between the plain picture and its mirror image. The window and the direction are read
// afresh at each tick, so a new choice takes effect without restarting the timer.
void TFMFlipdeck::Timer2Timer(TObject*)
{
    try {
        const int item = ComboBoxV->ItemIndex();
        if (item < 0) return;
        if (!FlipdeckHost->SelectWindow(WindowList.VectorAt(item))) return;
        const TBitmap* picture = FlipdeckHost->GetBitmap();
        if (!picture) return;
        const int W = picture->Width(), H = picture->Height();
        TBitmap mirrored;
        // The copy takes the source's pixel format and size, so both phases display alike.
        mirrored.SetPixelFormat(picture->PixelFormat());
        mirrored.SetSize(W, H);
        // Reversed corners make the canvas copy run backwards: the mirror image, pixel for pixel.
        TRect dest = Rect(0, 0, W, H);
        if (MirrorPhase == 1) {
            // The far corner is -1, not 0, to keep the full extent. For W = 4 the horizontal case
            // runs from 3 to -1, an extent of -4: source column 0 lands on 3 and column 3 on 0.
            // With no direction chosen the plain rectangle stays.
            switch (RadioGroup1->ItemIndex()) {
            case 0: dest = Rect(0, H - 1, W, -1); break;
            case 1: dest = Rect(W - 1, 0, -1, H); break;
            case 2: dest = Rect(W - 1, H - 1, -1, -1); break;
            default: break;
            }
        }
        mirrored.Canvas()->CopyRect(dest, picture->Canvas(), Rect(0, 0, W, H));
        ShowPicture(Image1, &mirrored);
        // The phase flips only after the picture is shown, so a tick that returns early or fails
        // does not use up its turn.
        MirrorPhase = 1 - MirrorPhase;
    } catch (...) {
        // the phase stays; the next tick tries again
    }
}
