/*
 * Builds the form's controls in code and reports a Cancel click through a bool that belongs to the
 * caller. SetProgress stores the pointer and shows the form, and Button1Click later writes true
 * through it. The click arrives while messages are processed, so the caller must run the message
 * loop between steps and test the flag itself.
 */
#include "files/MFileProgressDlg.h"

TFMFileProgressDlg::TFMFileProgressDlg(TComponent* AOwner, bool multiSelect) : TForm(AOwner)
{
    SetCaption("Processing");
    SetClientWidth(248);
    SetClientHeight(72);
    SetLeft(0);
    SetTop(0);
    Font()->SetName("Tahoma");
    Font()->SetHeight(-11);
    SetColor(clBtnFace);

    Label1 = new TLabel(this);
    Label1->SetParent(this);
    Label1->SetLeft(8);
    Label1->SetTop(0);
    Label1->SetCaption("Export images....");

    ProgressBar1 = new TProgressBar(this);
    ProgressBar1->SetParent(this);
    ProgressBar1->SetBounds(8, 16, 233, 16);

    Button1 = new TButton(this);
    Button1->SetParent(this);
    Button1->SetBounds(80, 40, 75, 25);
    Button1->SetCaption("Cancel");
    Button1->OnClick = [this](TObject* Sender) { Button1Click(Sender); };

    OpenDialog1 = new TOpenDialog(this);
    OpenDialog1->SetOptions(multiSelect ? (ofHideReadOnly | ofAllowMultiSelect | ofEnableSizing)
                                        : (ofHideReadOnly | ofEnableSizing));
    SaveDialog1 = new TSaveDialog(this);
    SaveDialog1->SetOptions(ofOverwritePrompt | ofHideReadOnly | ofEnableSizing);
}

void TFMFileProgressDlg::SetProgress(bool* cancelFlag, int position, int count)
{
    CancelFlag = cancelFlag;
    // The range is set before the position, which the bar limits to its current range.
    ProgressBar1->SetMin(0);
    ProgressBar1->SetMax(count);
    ProgressBar1->SetPosition(position);
    Show();
    BringToFront();
}

void TFMFileProgressDlg::Button1Click(TObject*)
{
    if (CancelFlag)
        *CancelFlag = true;
}
