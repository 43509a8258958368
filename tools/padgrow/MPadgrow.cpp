/*
 * Changes the size of the host's current image by padding or cropping it at a chosen corner.
 * Execute copies the image into the VqPadgrow object owned by the form and shows the dialog; the
 * buttons record the choice in that same object and close. Only then does Execute read the new
 * size and call Apply, which builds the image with ExtendImage and sends it to a new or the
 * selected window. FormCreate must have run before Execute, since it creates the shared object.
 */
#include "tools/padgrow/MPadgrow.h"

#include "tools/padgrow/Vqerror.h"
#include "vq_lib/vq_lib_builder.h"
#include "vq_lib/vq_lib_tool_entry.h"

TFMPadgrow* FMPadgrow = nullptr;

namespace {

// The radio group uses the same width and left edge, so the picture lines up beneath it.
constexpr int kPictureWidth = 185, kPictureHeight = 105;

template <class T>
T* Make(TFMPadgrow* form, const char* name, int left, int top, int width, int height)
{
    return MakeToolControl<T>(form, form, name, left, top, width, height);
}

TLabel* MakeLabel(TFMPadgrow* form, const char* name, const char* caption, int left, int top)
{
    TLabel* l = Make<TLabel>(form, name, left, top, 60, 13);
    l->SetCaption(caption);
    return l;
}

} // namespace

TFMPadgrow::TFMPadgrow(TComponent* AOwner) : TForm(AOwner)
{
    SetCaption("Extend Image Size");
    SetBorderStyle(bsDialog);
    SetClientWidth(400);
    SetClientHeight(268);
    vcl::SetOwnerWindow(this, dynamic_cast<TWinControl*>(AOwner));

    Label1 = MakeLabel(this, "Label1", "Original image size", 8, 8);
    Label2 = MakeLabel(this, "Label2", "Width", 16, 32);
    Edit1 = Make<TEdit>(this, "Edit1", 64, 28, 65, 21);
    Edit1->SetEnabled(false);
    Label3 = MakeLabel(this, "Label3", "Pixels", 136, 32);
    Label4 = MakeLabel(this, "Label4", "Height", 16, 56);
    Edit2 = Make<TEdit>(this, "Edit2", 64, 52, 65, 21);
    Edit2->SetEnabled(false);
    Label5 = MakeLabel(this, "Label5", "Pixels", 136, 56);
    Label6 = MakeLabel(this, "Label6", "New image size", 8, 92);
    Label6->Font()->SetStyle(fsBold);
    Label7 = MakeLabel(this, "Label7", "Width", 16, 116);
    Edit3 = Make<TEdit>(this, "Edit3", 64, 112, 65, 21);
    Label9 = MakeLabel(this, "Label9", "Pixels", 136, 116);
    Label8 = MakeLabel(this, "Label8", "Height", 16, 140);
    Edit4 = Make<TEdit>(this, "Edit4", 64, 136, 65, 21);
    Label10 = MakeLabel(this, "Label10", "Pixels", 136, 140);

    RadioGroup1 = Make<TRadioGroup>(this, "RadioGroup1", 204, 8, kPictureWidth, 113);
    RadioGroup1->SetCaption("Image Extention");
    for (const char* item : {"TYPE 1", "TYPE 2", "TYPE 3", "TYPE 4"}) RadioGroup1->Items()->Add(item);
    // Starts with no type chosen, which Accept refuses, so the user has to pick one before the
    // first run.
    RadioGroup1->SetItemIndex(-1);
    RadioGroup1->OnClick = [this](TObject* s) { RadioGroup1Click(s); };

    // The placement pictures, one per type, drawn here instead of read from resources.
    TImage** images[] = {&Image1, &Image2, &Image3, &Image4};
    const char* names[] = {"Image1", "Image2", "Image3", "Image4"};
    for (int type = 0; type < 4; ++type) {
        // The four pictures lie on the same rectangle; visibility decides which one is seen.
        TImage* image = Make<TImage>(this, names[type], 204, 128, kPictureWidth, kPictureHeight);
        image->Picture()->Bitmap()->SetSize(kPictureWidth, kPictureHeight);
        DrawPadgrowPlacement(image->Canvas(), kPictureWidth, kPictureHeight, type);
        *images[type] = image;
    }

    ButtonOK = Make<TButton>(this, "ButtonOK", 16, 236, 75, 25);
    ButtonOK->SetCaption("New");
    ButtonOK->OnClick = [this](TObject* s) { ButtonOKClick(s); };
    Button1 = Make<TButton>(this, "Button1", 104, 236, 75, 25);
    Button1->SetCaption("Modify");
    Button1->OnClick = [this](TObject* s) { Button1Click(s); };
    BitBtn1 = Make<TBitBtn>(this, "BitBtn1", 314, 236, 75, 25);
    BitBtn1->SetKind(bkCancel);
    BitBtn1->SetCaption("Cancel");
    BitBtn1->OnClick = [this](TObject* s) { BitBtn1Click(s); };

    // Comes last because FormCreate hides the four images and so needs them to exist.
    OnCreate = [this](TObject* s) { FormCreate(s); };
    DoCreate();
}

TFMPadgrow::~TFMPadgrow()
{
    FormDestroy(this);
    if (FMPadgrow == this) FMPadgrow = nullptr;
}

void TFMPadgrow::FormCreate(TObject*)
{
    // Execute dereferences this pointer without a test. The images are hidden because no type is
    // selected yet.
    Padgrow_ = std::make_unique<VqPadgrow>();
    for (TImage* image : {Image1, Image2, Image3, Image4}) image->Hide();
}

void TFMPadgrow::FormDestroy(TObject*)
{
    Padgrow_.reset();
}

bool TFMPadgrow::Execute(VqPexaHost* host)
{
    // The button handlers write to this same object while ShowModal runs, which is how their
    // choice reaches the code after it.
    VqPadgrow& p = *Padgrow_;
    p.Result = false;
    try {
        // Without a window that can be selected, "Modify" would change whatever was selected before.
        const int w = host->GetCurrentWindow();
        if (w < 0 || !host->SelectWindow(w)) throw VqError("Please select window");
        p.Host = host;
        const VqFloatMatrix* image = host->GetImage();
        // Copied before the dialog opens, so Apply does not depend on the host's image pointer
        // staying valid. A null image becomes a default-constructed matrix.
        p.Source = image ? *image : VqFloatMatrix();
        Edit1->SetText(IntToStr(p.Source.GetColSize()));
        Edit2->SetText(IntToStr(p.Source.GetRowSize()));
        ShowModal();
        // The sizes are parsed after the dialog has closed, so text that is not a number ends the
        // run instead of returning the user to the form.
        if (p.Result) {
            p.NewWidth = StrToInt(Edit3->Text());
            p.NewHeight = StrToInt(Edit4->Text());
            p.Type = RadioGroup1->ItemIndex();
            Apply(p);
        }
    } catch (const VqError& e) {
        ShowExceptionMessage(e);
    } catch (const EConvertError& e) {
        // The run ends with the framework's conversion message; nothing was sent.
        Application->ShowException(e.Message());
        p.Result = false;
    }
    return p.Result;
}

void TFMPadgrow::Apply(VqPadgrow& p)
{
    // Built before a window is requested, so a refused size or type leaves no empty window behind.
    const VqFloatMatrix result = ExtendImage(p.Source, p.NewWidth, p.NewHeight, p.Type, p.FillValue);
    if (p.NewWindowFlag) {
        const int w = p.Host->NewWindow();
        if (!p.Host->SelectWindow(w)) return;
    }
    // Goes to the selected window: the new one just selected, or, for "Modify", the one already
    // selected in the host.
    p.Host->SetImage(&result);
    p.Host->Refresh();
}

void TFMPadgrow::Accept(bool newWindow)
{
    // Returning without Close keeps the dialog open after the warning. The recorded choice changes
    // only once a type is selected.
    if (RadioGroup1->ItemIndex() < 0) {
        MessageDlg(kPadgrowNoType, mtWarning, mbOK);
        return;
    }
    Padgrow_->Result = true;
    Padgrow_->NewWindowFlag = newWindow;
    Close();
}

void TFMPadgrow::ButtonOKClick(TObject*) { Accept(true); }

void TFMPadgrow::Button1Click(TObject*) { Accept(false); }

void TFMPadgrow::BitBtn1Click(TObject*)
{
    Padgrow_->Result = false;
    Close();
}

void TFMPadgrow::RadioGroup1Click(TObject*)
{
    const int type = RadioGroup1->ItemIndex();
    TImage* images[] = {Image1, Image2, Image3, Image4};
    // With no type selected the index is -1, which matches no picture and hides all four.
    for (int i = 0; i < 4; ++i) images[i]->SetVisible(i == type);
}

void DrawPadgrowPlacement(TCanvas* canvas, int width, int height, int type)
{
    canvas->Brush()->SetColor(clBtnFace);
    canvas->FillRect(Rect(0, 0, width, height));
    // The new image: a white frame with a margin for the caption.
    const TRect frame = Rect(30, 18, width - 30, height - 8);
    canvas->Pen()->SetColor(clBlack);
    canvas->Brush()->SetColor(clWhite);
    canvas->Rectangle(frame);
    // The old image: the anchored corner, first row at the bottom as the host draws it.
    const int w = frame.Width() * 3 / 5, h = frame.Height() * 3 / 5;
    const bool lastCols = type == PadLastColFirstRow || type == PadLastColLastRow;
    const bool lastRows = type == PadFirstColLastRow || type == PadLastColLastRow;
    // For TYPE 3 in that picture the frame runs from 30 to 155 across and 18 to 97 down, so the
    // block starts at 155 - 75 = 80 and 97 - 47 = 50, the lower right corner.
    const int left = lastCols ? frame.Right - w : frame.Left;
    const int top = lastRows ? frame.Top : frame.Bottom - h;
    canvas->Brush()->SetColor(RGB(90, 140, 220));
    canvas->Rectangle(left, top, left + w, top + h);
    // Without a clear brush the text would paint its own background over the frame and the blue
    // block.
    canvas->Brush()->SetStyle(bsClear);
    canvas->Font()->SetColor(clBlack);
    canvas->TextOut(4, 2, "TYPE " + IntToStr(type + 1));
    canvas->TextOut(left + 4, top + 4, "old");
}
