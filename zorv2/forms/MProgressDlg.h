// The "Progress" dialog of the worker-thread steps: a few status lines written by the step's
// timer, a terminate button while the work runs and an OK button when it is finished. One
// dialog at a time, reached through FMProgressDlg and the progress functions below.
#pragma once

#include <string>
#include <vector>

#include "platform/vcl/vcl.h"

// What the terminate button asks of the step that showed the dialog.
class VqProgressDlgInterface {
public:
    virtual ~VqProgressDlgInterface() = default;
    virtual void Terminate() = 0;
};

class TFMProgressDlg : public TForm {
public:
    explicit TFMProgressDlg(TComponent* Owner);
    // Clears FMProgressDlg when it names this dialog (an owner may delete the dialog first).
    ~TFMProgressDlg() override;

    TMemo* Memo1;
    TPanel* Panel1;
    TButton* Button1;
    TButton* Button2;

    void FormCreate(TObject* Sender);
    void Button1Click(TObject* Sender);
    void Button2Click(TObject* Sender);
};

extern TFMProgressDlg* FMProgressDlg;

// Replaces the current dialog by a new one owned by owner, empties it, stores the interface for
// the terminate button, shows it in running mode.
void ShowProgressDlg(VqProgressDlgInterface* dlg, TComponent* owner);
// The others throw std::logic_error "Error" without a dialog, and do nothing when dlg is not the
// interface of the current dialog: a step whose dialog was replaced by a later step's leaves
// that one alone.
void MoveProgressDlg(VqProgressDlgInterface* dlg, int x, int y);   // bottom-right corner at (x, y)
void SetProgressDlgLines(VqProgressDlgInterface* dlg, std::vector<std::string> lines);
void SetProgressDlgRunning(VqProgressDlgInterface* dlg);
void SetProgressDlgFinished(VqProgressDlgInterface* dlg);
void HideProgressDlg(VqProgressDlgInterface* dlg);
