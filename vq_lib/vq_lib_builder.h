// Worker-thread base, the runner that starts an outside program and waits for it while the
// windows stay alive, and small services for forms.
#pragma once

#include <exception>

#include "platform/vcl/Classes.h"

class TForm;
class TStringGrid;

// The work of a concrete thread is DoExecute. With createSuspended false the thread starts once
// the most derived constructor has finished (the form layer posts the start to the GUI loop).
class VqThread : public TThread {
public:
    explicit VqThread(bool createSuspended) : TThread(createSuspended) {}

protected:
    void Execute() override;
    virtual void DoExecute() = 0;
};

// Left and Top so that the form stands in the middle of the primary display.
void CenterForm(TForm* form);

// Every column as wide as its widest text in the grid's font + 4 (at least 6).
void AutoSizeGridColumns(TStringGrid* grid);

// Shows e.what() in a warning box with an OK button. From a worker thread the text is handed to
// the GUI thread, which shows it; the worker does not wait for the box.
void ShowExceptionMessage(const std::exception& e);
