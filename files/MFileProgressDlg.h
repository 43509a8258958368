// The progress form of the file plug-ins: a bar and a Cancel button for a series export, and the
// open and save dialogs that every procedure of the frame uses. One design for both plug-ins;
// only the open dialog's multiple selection differs.
#pragma once

#include "platform/vcl/vcl.h"

class TFMFileProgressDlg : public TForm {
public:
    TFMFileProgressDlg(TComponent* AOwner, bool multiSelect);

    TLabel* Label1;
    TProgressBar* ProgressBar1;
    TButton* Button1;
    TOpenDialog* OpenDialog1;
    TSaveDialog* SaveDialog1;

    // Shows the form in front, its bar at position of count; Cancel sets *cancelFlag.
    void SetProgress(bool* cancelFlag, int position, int count);
    void Button1Click(TObject* Sender);

private:
    bool* CancelFlag = nullptr;
};
