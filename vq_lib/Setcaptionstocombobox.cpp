/*
 * Reads each title by selecting its window in the host, so the selection moves while the list is
 * built and is put back on both the normal and the exception path.
 */
#include "vq_lib/Setcaptionstocombobox.h"

#include <string>

#include "platform/vcl/StdCtrls.h"

void SetCaptionsToComboBox(TComboBox* combo, const VqLongMatrix& windows, VqPexaHost* host,
                           bool keepSelection)
{
    bool restore = false;
    int selected = -1;
    if (keepSelection) {
        try {
            selected = host->GetSelectedWindow();
            restore = true;
        } catch (...) {
            // nothing to restore
        }
    }
    combo->Items()->Clear();
    // A matrix without columns or rows counts as no windows, which leaves the combo box empty.
    const int n = windows.GetColSize() == 0 || windows.GetRowSize() == 0 ? 0 : windows.GetVectorSize();
    try {
        for (int i = 0; i < n; ++i) {
            std::string text;
            if (host->SelectWindow(windows.VectorAt(i))) {
                const char* title = host->GetTitle();
                if (title != nullptr) text = title;
            }
            combo->Items()->Add(text);
        }
    } catch (...) {
        if (restore) host->SelectWindow(selected);
        throw;
    }
    if (restore) host->SelectWindow(selected);
}
