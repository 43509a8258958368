/*
 * Keeps one shared progress form: the accessor creates it on demand, and the destructor resets the
 * global pointer so no dangling form is returned.
 */
#include "files/tagport/MTagportDlg.h"

TFMTagportDlg* FMTagportDlg = nullptr;

TFMTagportDlg::TFMTagportDlg(TComponent* AOwner) : TFMFileProgressDlg(AOwner, false) {}

TFMTagportDlg::~TFMTagportDlg()
{
    if (FMTagportDlg == this)
        FMTagportDlg = nullptr;
}

TFMFileProgressDlg* TagportProgressForm(TWinControl* owner)
{
    if (!FMTagportDlg)
        FMTagportDlg = new TFMTagportDlg(owner);
    return FMTagportDlg;
}
