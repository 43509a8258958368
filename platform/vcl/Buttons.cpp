// Bitmap buttons.
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Forms.h"

TBitBtn::TBitBtn(TComponent* AOwner) : TButton(AOwner) {}

// The table is indexed by the kind, so its rows must stay in the order of TBitBtnKind. An existing
// caption is kept: going from bkOK to bkCancel changes the modal result but leaves "OK" on the
// button.
void TBitBtn::SetKind(TBitBtnKind k)
{
    kind_ = k;
    struct Info { TModalResult result; const char* caption; };
    static const Info info[] = {{mrNone, ""},      {mrOk, "OK"},      {mrCancel, "Cancel"}, {mrNone, "&Help"},
                                {mrYes, "&Yes"},   {mrNo, "&No"},     {mrNone, "&Close"},   {mrAbort, "Abort"},
                                {mrRetry, "&Retry"}, {mrIgnore, "&Ignore"}, {mrAll, "&All"}};
    const Info& i = info[k];
    SetModalResult(i.result);
    if (Caption().empty()) SetCaption(i.caption);
}

void TBitBtn::Click()
{
    if (kind_ == bkClose) {
        // Climbs to the nearest enclosing form; without one the click is handled as an ordinary
        // one.
        for (TControl* p = Parent(); p; p = p->Parent())
            if (auto* f = dynamic_cast<TForm*>(p)) {
                f->Close();
                return;
            }
    }
    TButton::Click();
}
