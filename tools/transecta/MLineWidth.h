// The line-width dialog of the line-profile tool: an integer width of at least 1.
#pragma once

#include "platform/vcl/vcl.h"

class TFMLineWidth : public TForm {
public:
    explicit TFMLineWidth(TComponent* AOwner);
    ~TFMLineWidth() override;

    TEdit* Edit1;
    TUpDown* UpDown1;
    TButton* Button1;
    TButton* Button2;

    // Shows the dialog modally; true for OK. The width is the up-down's position.
    bool Execute();
    float GetWidth() const { return Width_; }

    void Button1Click(TObject* Sender);
    void Button2Click(TObject* Sender);
    void Edit1KeyUp(TObject* Sender, unsigned short& Key, TShiftState Shift);
    void UpDown1ChangingEx(TObject* Sender, bool& AllowChange, short NewValue, TUpDownDirection Direction);

private:
    float Width_ = 3;
    bool Result = false;
};

// Owned by the line-profile tool's form; null whenever that form is gone.
extern TFMLineWidth* FMLineWidth;
