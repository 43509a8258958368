/*
 * Keeps one shared progress form: the accessor creates it on demand, and the destructor clears the
 * global pointer so that a later call builds a new form.
 */
#include "files/scanport/MScanportDlg.h"

TFMScanportDlg* FMScanportDlg = nullptr;

TFMScanportDlg::TFMScanportDlg(TComponent* AOwner) : TFMFileProgressDlg(AOwner, true) {}

TFMScanportDlg::~TFMScanportDlg()
{
    if (FMScanportDlg == this)
        FMScanportDlg = nullptr;
}

TFMFileProgressDlg* ScanportProgressForm(TWinControl* owner)
{
    if (!FMScanportDlg)
        FMScanportDlg = new TFMScanportDlg(owner);
    return FMScanportDlg;
}
