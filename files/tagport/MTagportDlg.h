// Tagport's progress form: the frame's form with a single-file open dialog.
#pragma once

#include "files/MFileProgressDlg.h"

class TFMTagportDlg : public TFMFileProgressDlg {
public:
    explicit TFMTagportDlg(TComponent* AOwner);
    ~TFMTagportDlg() override;
};

// Null until the frame's first Run and after the owner has freed the form.
extern TFMTagportDlg* FMTagportDlg;

// The form, created with the owner on first use.
TFMFileProgressDlg* TagportProgressForm(TWinControl* owner);
