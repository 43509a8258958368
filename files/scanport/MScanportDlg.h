// Scanport's progress form: the frame's form with an open dialog that takes several files.
#pragma once

#include "files/MFileProgressDlg.h"

class TFMScanportDlg : public TFMFileProgressDlg {
public:
    explicit TFMScanportDlg(TComponent* AOwner);
    ~TFMScanportDlg() override;
};

// Null until the frame's first Run and after the owner has freed the form.
extern TFMScanportDlg* FMScanportDlg;

// The form, created with the owner on first use.
TFMFileProgressDlg* ScanportProgressForm(TWinControl* owner);
