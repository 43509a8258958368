// Bitmap buttons: a button whose Kind gives its caption and modal result; bkClose closes the
// parent form instead of firing OnClick, as in the class library.
#pragma once

#include "platform/vcl/StdCtrls.h"

enum TBitBtnKind { bkCustom, bkOK, bkCancel, bkHelp, bkYes, bkNo, bkClose, bkAbort, bkRetry, bkIgnore, bkAll };

class TBitBtn : public TButton {
public:
    explicit TBitBtn(TComponent* AOwner);
    TBitBtnKind Kind() const { return kind_; }
    void SetKind(TBitBtnKind k);   // sets the kind's modal result (and caption, for a button without one)
    void Click() override;

private:
    TBitBtnKind kind_ = bkCustom;
};
