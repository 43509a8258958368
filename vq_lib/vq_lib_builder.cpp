#include "vq_lib/vq_lib_builder.h"

#include <string>

#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Grids.h"

void VqThread::Execute() { DoExecute(); }

void CenterForm(TForm* form)
{
    form->SetLeft(Screen->Width() / 2 - form->Width() / 2);
    form->SetTop(Screen->Height() / 2 - form->Height() / 2);
}

void AutoSizeGridColumns(TStringGrid* grid)
{
    for (int c = 0; c < grid->ColCount(); ++c) {
        int w = 4;
        for (int r = 0; r < grid->RowCount(); ++r) {
            int t = grid->Canvas()->TextWidth(grid->Cells(c, r)) + 2;
            if (t > w) w = t;
        }
        grid->SetColWidths(c, w + 2);
    }
}

void ShowExceptionMessage(const std::exception& e)
{
    std::string text = e.what();
    if (vcl::IsMainThread()) {
        MessageDlg(text, mtWarning, mbOK, 0);
        return;
    }
    // A worker never opens a window.
    vcl::PostToMainThread([text] { MessageDlg(text, mtWarning, mbOK, 0); });
}
